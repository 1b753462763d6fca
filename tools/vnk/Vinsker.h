#pragma once

#include "engine/product/Product.h"

namespace vnk
{
/** The Vinsker Parts Creator tool. */
class Vinsker : public Product
{
public:
    static constexpr const char* productCode = "VNK";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Vinsker"; }
    juce::String getDisplayName() const override { return "Vinsker Parts Creator"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace vnk
