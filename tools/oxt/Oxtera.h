#pragma once

#include "engine/product/Product.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/SelectionSvc.h"

namespace oxt
{
/** The Oxtera tool. */
class Oxtera : public Product
{
public:
    static constexpr const char* productCode = "OXT";

    /** Builds the tool unwired, with its empty score tree and the one score
        and selection service over it, which live as long as the tool. */
    Oxtera();
    ~Oxtera() override;

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Oxtera"; }
    juce::String getDisplayName() const override { return "Oxtera"; }
    juce::String getPlgFileContents() override;
    void onOpenInterface (bool firstOpen, juce::String payload) override;

    Score& getScore() { return score; }
    SelectionSvc& getSelectionSvc() { return selection; }

private:
    juce::ValueTree scoreTree;
    Score score;
    SelectionSvc selection;
};
} // namespace oxt
