#pragma once

#include "ui/gui/MessageSender.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt::header
{
/** The small painted toggle of a track header: a 21 x 21 rounded button
    with a one-letter label that glows in its on colour while on. It sends
    no messages itself; BtnMute and BtnSolo bind it to a track. */
class HeaderButton : public juce::Component,
                     public gui::MessageSender
{
public:
    HeaderButton();

    void paint (juce::Graphics& g) override;

    juce::String label { "B" };
    juce::Colour onColour { juce::Colours::red };
    bool isOn = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderButton)
};

/** An audio track's own switch (mute or solo): present and true. */
bool readTrackFlag (const juce::ValueTree& track, const juce::Identifier& flag);

/** Whether a change to `changed` can move a switch of `track`: the track
    keeps an audio track's switches, its own staff a notation track's. */
bool holdsTrackSwitch (const juce::ValueTree& changed, const juce::ValueTree& track);

/** Flips an audio track's own switch; absent counts as false. */
void toggleTrackFlag (juce::ValueTree track, const juce::Identifier& flag);
} // namespace oxt::header
