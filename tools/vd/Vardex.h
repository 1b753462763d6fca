#pragma once

#include "engine/product/Product.h"

namespace vd
{
/** The Vardex tool. */
class Vardex : public Product
{
public:
    static constexpr const char* productCode = "VD";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Vardex"; }
    juce::String getDisplayName() const override { return "Vardex"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace vd
