#pragma once

#include "engine/product/Product.h"

namespace omv
{
/** The Omvelle tool. */
class Omvelle : public Product
{
public:
    static constexpr const char* productCode = "OMV";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Omvelle"; }
    juce::String getDisplayName() const override { return "Omvelle"; }
    juce::String getPlgFileContents() override;
    bool supportsStandAlone() const override { return true; }
    bool outlivesSummonerHost() const override { return true; }
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace omv
