#pragma once

#include "engine/product/Product.h"

namespace lv
{
/** The Lyrvane tool. */
class Lyrvane : public Product
{
public:
    static constexpr const char* productCode = "LV";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Lyrvane"; }
    juce::String getDisplayName() const override { return "Lyrvane"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace lv
