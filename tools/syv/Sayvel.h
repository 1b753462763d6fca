#pragma once

#include "engine/product/Product.h"

namespace syv
{
/** The Sayvel tool. */
class Sayvel : public Product
{
public:
    static constexpr const char* productCode = "SYV";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Sayvel"; }
    juce::String getDisplayName() const override { return "Sayvel"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace syv
