#pragma once

#include "engine/product/Product.h"

namespace cvt
{
/** The Corvent Assistant tool. */
class Corvent : public Product
{
public:
    static constexpr const char* productCode = "CVT";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Corvent"; }
    juce::String getDisplayName() const override { return "Corvent Assistant"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace cvt
