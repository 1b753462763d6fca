#pragma once

#include "engine/product/Product.h"

namespace tvr
{
/** The Tovrin tool. */
class Tovrin : public Product
{
public:
    static constexpr const char* productCode = "TVR";

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Tovrin"; }
    juce::String getDisplayName() const override { return "Tovrin"; }
    juce::String getPlgFileContents() override;
    bool supportsStandAlone() const override { return true; }
    bool outlivesSummonerHost() const override { return true; }
    shared::ProductMetadata::ImageData getStandaloneIconData() const override;

    /** Closes the tool's window and asks the kit to destroy the tool. */
    void closeGadget();
    void onOpenInterface (bool firstOpen, juce::String payload) override;
};
} // namespace tvr
