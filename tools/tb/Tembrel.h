#pragma once

#include "engine/product/Product.h"

namespace tb
{
/** The Tembrel tool. */
class Tembrel : public Product
{
public:
    static constexpr const char* productCode = "TB";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Tembrel"; }
    juce::String getDisplayName() const override { return "Tembrel"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace tb
