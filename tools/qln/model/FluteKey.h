#pragma once

#include "music/Interval.h"
#include "tools/qln/model/QlnFingering.h"

#include <vector>

namespace qln
{
/** The key of the player's flute, as text ("G4", "A3"; the default "F#"
    has no octave): the transposition between concert pitch and Nakai
    tablature, and the written range a flute plays. */
class FluteKey
{
public:
    struct TransposeIntervalInfo
    {
        music::Interval interval;
        int concertOctaves = 0;
    };

    struct PlayableNotesInfo
    {
        int lowestPitch = 0; // MIDI
        int highestPitch = 0;
        std::vector<int> uncomfortablePitches;
    };

    /** An empty text is "F#". */
    explicit FluteKey (const juce::String& text) : key (text.isEmpty() ? juce::String ("F#") : text) {}

    juce::String getKey() const { return key; }

    /** The key's note with its octave: a key written without one (the
        default "F#", a "G" from an older state) is in octave 4, as the key
        field stores a key typed without one. "F#4", "G4", "A3". */
    juce::String getKeyWithOctave() const { return getPitch().toString(); }

    /** The interval between F#4 and the key's note moved to octave 4 (Concert:
        from F#4; NakaiTab: to F#4), and the key's octave less 4 (a key
        without an octave counts as octave 4: no octave to move). */
    TransposeIntervalInfo getTransposeIntervalInfo (TransposeDirection direction) const;

    /** F#4 (66) to a major tenth above (A#5, 82); G4 is uncomfortable. */
    static PlayableNotesInfo getPlayableNotesInfo();

private:
    /** The key's note; octave 0, which the key field never stores, stands
        for a key written without an octave. */
    music::Pitch getPitch() const;

    juce::String key;
};
} // namespace qln
