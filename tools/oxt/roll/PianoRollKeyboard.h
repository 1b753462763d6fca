#pragma once

#include "tools/oxt/roll/RollInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace oxt::roll
{
class RollPort;

/** The piano keyboard left of a roll, drawn from the port's vertical
    geometry; a picture only. Message thread only. */
class PianoRollKeyboard : public juce::Component
{
public:
    explicit PianoRollKeyboard (IRollPort& port);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    const std::vector<int>& getBlackKeys() const { return blackKeys; }
    const std::vector<int>& getWhiteKeys() const { return whiteKeys; }

    /** "C" and the octave for a C ("C-1" for pitch 0); empty for other keys. */
    static juce::String labelOf (int pitch);

private:
    IRollPort& port;
    std::vector<int> blackKeys, whiteKeys;
};

/** The part of a track header that holds the keyboard of the staff's roll. */
class PianoRollLaneHeader : public juce::Component
{
public:
    PianoRollLaneHeader() = default;

    /** Replaces the keyboard by one on that port. */
    void setRollPort (IRollPort& port);
    /** The port's scroll callback repaints this header's keyboard. */
    void wireRollPortScrollRepaint (RollPort& port);

    PianoRollKeyboard* getKeyboard() { return keyboard.get(); }
    void resized() override;

private:
    std::unique_ptr<PianoRollKeyboard> keyboard;
};
} // namespace oxt::roll
