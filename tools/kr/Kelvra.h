#pragma once

#include "engine/product/Product.h"

namespace kr
{
/** The Kelvra tool. */
class Kelvra : public Product
{
public:
    static constexpr const char* productCode = "KR";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Kelvra"; }
    juce::String getDisplayName() const override { return "Kelvra"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace kr
