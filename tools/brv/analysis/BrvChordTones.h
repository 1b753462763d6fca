#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace brv
{
/** The tones a chord name holds, each spelled on the letter of its degree
    above the root: B°7 holds B, D, F and Ab, C+ holds C, E and G#. The name
    is read as chord symbols write it: the root (a letter and its sharps or
    flats), then its quality and extensions ("m", "-", "dim", "°", "ø",
    "aug", "+", "sus2", "sus4", "5", "6", "6/9", "7", "maj7", "9", "11",
    "13", "add9", "b5", "#5", "b9", "#9", "#11", "b13", "alt", "omit3" and
    the like), up to a last slash that names a bass. No state. */
class BrvChordTones
{
public:
    /** The chord's tones: its root, its third (or the tone that suspends
        it), fifth, seventh and sixth, then its tensions; each a note name
        without octave ("Ab", "F##"). Empty for a name that does not start
        with a root letter A to G; a tone that would need more than two
        sharps or flats is left out. */
    static juce::StringArray of (const juce::String& chordName);

    /** The first of the chord's tones that sounds this pitch class (0 is
        C); none when the chord holds no such tone. */
    static std::optional<juce::String> toneOfPitchClass (const juce::String& chordName, int pitchClass);

    /** The pitch class (0 to 11, 0 is C) of a note name without octave
        ("Ab", "F##"). */
    static int pitchClassOf (const juce::String& noteName);
};
} // namespace brv
