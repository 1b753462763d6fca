#pragma once

#include "engine/product/Product.h"

namespace qln
{
/** The Quellan tool. */
class Quellan : public Product
{
public:
    static constexpr const char* productCode = "QLN";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Quellan"; }
    juce::String getDisplayName() const override { return "Quellan"; }
    juce::String getPlgFileContents() override;
    juce::String getMuseScorePluginContents() const override;

    /** Closes the tool's window and asks the kit to destroy the tool. */
    void closeGadget();
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace qln
