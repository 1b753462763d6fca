#pragma once

#include "engine/product/Product.h"

namespace mvel
{
/** The Morvel tool. */
class Morvel : public Product
{
public:
    static constexpr const char* productCode = "MV";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Morvel"; }
    juce::String getDisplayName() const override { return "Morvel"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace mvel
