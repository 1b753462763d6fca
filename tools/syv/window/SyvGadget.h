#pragma once

#include "tools/syv/model/State.h"
#include "tools/syv/window/SignatureBuilder.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/BoundProperty.h"

#include <functional>

namespace syv
{
/** "All Staves" and "Selected Staves", one of them pressed: the state's
    "applyTarget", an unrecognised text counting as all staves. */
class ApplyTargetWidget : public juce::Component
{
public:
    explicit ApplyTargetWidget (State state);

    void syncFromState();

    GadgetButton& getAllStavesButton() { return allStaves; }
    GadgetButton& getSelectedStavesButton() { return selectedStaves; }

    void resized() override;

private:
    State state;
    GadgetButton allStaves, selectedStaves;
    gui::BoundProperty<juce::var> applyTarget; // the state's, as the two buttons show it
};

/** Sayvel's window: the signature builder, the "Apply Sound" toggle, the
    apply target and "Apply". It keeps no data of its own; every widget
    reads and writes the tool's state tree. Message thread. */
class SyvGadget : public Gadget2
{
public:
    static inline const juce::Colour kOptionsPanelColor { 0xffdbbb99 };

    explicit SyvGadget (State state);

    /** Runs when "Apply" is clicked. */
    std::function<void()> onApply;

    SignatureBuilder& getBuilder() { return builder; }
    ApplyTargetWidget& getApplyTargetWidget() { return applyTarget; }
    GadgetButton& getApplyButton() { return applyButton; }
    GadgetButton& getSoundButton() { return soundButton; }

    void paintBodyOverlays (juce::Graphics& g) override;
    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

private:
    State state;
    SignatureBuilder builder;
    ApplyTargetWidget applyTarget;
    GadgetButton applyButton, soundButton;
    juce::Image headImage;
    gui::BoundProperty<juce::var> applyPitchShift; // the state's, as "Apply Sound" shows it
};
} // namespace syv
