#pragma once

#include "engine/Product.h"

namespace oxt
{
/** The Oxtera tool. */
class Oxtera : public Product
{
public:
    static constexpr const char* productCode = "OXT";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Oxtera"; }
    juce::String getDisplayName() const override { return "Oxtera"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace oxt
