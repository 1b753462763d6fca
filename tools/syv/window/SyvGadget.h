#pragma once

#include "tools/syv/model/State.h"
#include "tools/syv/window/SignatureBuilder.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"

#include <functional>

namespace syv
{
/** "All Staves" and "Selected Staves", one of them pressed: the state's
    "applyTarget", an unrecognised text counting as all staves. */
class ApplyTargetWidget : public juce::Component,
                          public juce::ValueTree::Listener
{
public:
    explicit ApplyTargetWidget (State state);
    ~ApplyTargetWidget() override;

    void syncFromState();

    GadgetButton& getAllStavesButton() { return allStaves; }
    GadgetButton& getSelectedStavesButton() { return selectedStaves; }

    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

private:
    State state;
    juce::ValueTree listened; // JUCE keeps listeners on this handle, not on the shared data
    GadgetButton allStaves, selectedStaves;
};

/** Sayvel's window: the signature builder, the "Apply Sound" toggle, the
    apply target and "Apply". It keeps no data of its own; every widget
    reads and writes the tool's state tree. Message thread. */
class SyvGadget : public Gadget2,
                  public juce::ValueTree::Listener
{
public:
    static inline const juce::Colour kOptionsPanelColor { 0xffdbbb99 };

    explicit SyvGadget (State state);
    ~SyvGadget() override;

    /** Runs when "Apply" is clicked. */
    std::function<void()> onApply;

    SignatureBuilder& getBuilder() { return builder; }
    ApplyTargetWidget& getApplyTargetWidget() { return applyTarget; }
    GadgetButton& getApplyButton() { return applyButton; }
    GadgetButton& getSoundButton() { return soundButton; }

    void paintBodyOverlays (juce::Graphics& g) override;
    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

private:
    State state;
    juce::ValueTree listened;
    SignatureBuilder builder;
    ApplyTargetWidget applyTarget;
    GadgetButton applyButton, soundButton;
    juce::Image headImage;
};
} // namespace syv
