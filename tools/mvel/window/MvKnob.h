#pragma once

#include "tools/mvel/model/MvKnobOptions.h"
#include "tools/mvel/window/IMorvel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace mvel
{
/** What the plate asks of its knob. */
class IMvKnob
{
public:
    virtual ~IMvKnob() = default;
    virtual int getNumOptions() const = 0;
    virtual juce::String getOptionLabel (int index) const = 0;
    virtual bool optionIsSourceKey (int index) const = 0;
};

/** The option labels and the disc on the passage's key, drawn around the
    knob. Repaints when the keys in the state change. */
class MvKnobPlate : public juce::Component,
                    private juce::ValueTree::Listener
{
public:
    MvKnobPlate (IMvKnob& knob, MvState state);
    ~MvKnobPlate() override;

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;

    IMvKnob& knob;
    MvState state;
    juce::ValueTree tree;
};

/** The circle-of-keys knob: fifteen options, keys in Key mode and degrees in
    Interval mode; a drag picks the nearest and writes it to the state, which
    moves the handle. Message thread. */
class MvKnob : public juce::Component,
               private IMvKnob,
               private juce::ValueTree::Listener
{
public:
    MvKnob (IMorvel& tool, MvState state);
    ~MvKnob() override;

    int getNumOptions() const override { return MvKnobOptions::numOptions; }
    juce::String getOptionLabel (int index) const override;
    bool optionIsSourceKey (int index) const override;

    /** The option the handle points at. */
    int getSelectedIndex() const { return selectedIndex; }

    /** Follows the state: the mode, the knob key type and the option. */
    void setSelectedOptionLocally();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent& event) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;
    void placeHandle();

    IMorvel& tool;
    MvState state;
    juce::ValueTree tree;
    int selectedIndex = 0;
    MvDragMemory drags;
    MvState::TransposingMode mode = MvState::TransposingMode::Key;
    mv::Key::Type keyType = mv::Key::Major;
    std::unique_ptr<juce::Drawable> handle;
    MvKnobPlate plate;
};
} // namespace mvel
