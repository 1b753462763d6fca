#pragma once

#include "engine/product/Product.h"

namespace zlt
{
/** The Zeltran tool. */
class Zeltran : public Product
{
public:
    static constexpr const char* productCode = "ZLT";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Zeltran"; }
    juce::String getDisplayName() const override { return "Zeltran"; }
    juce::String getPlgFileContents() override;
    bool supportsMuseScore() const override { return true; }
    juce::String getMuseScorePluginContents() const override;

    /** Closes the tool's window and asks the kit to destroy the tool. */
    void closeGadget();
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace zlt
