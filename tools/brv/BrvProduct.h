#pragma once

#include "engine/product/Product.h"

namespace brv
{
/** The Brevon tool. */
class BrvProduct : public Product
{
public:
    static constexpr const char* productCode = "BRV";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Brevon"; }
    juce::String getDisplayName() const override { return "Brevon"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace brv
