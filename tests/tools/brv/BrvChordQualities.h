#pragma once

#include "music/Pitch.h"
#include "tools/brv/model/BrvFingering.h"
#include "tools/brv/model/BrvState.h"

#include <juce_core/juce_core.h>

namespace brvtest
{
/** Every note the music library spells without its octave: each letter
    with two flats to two sharps ("Cbb" to "C##"), in letter order. */
inline juce::StringArray spelledNotes()
{
    juce::StringArray notes;
    for (int letter = 0; letter < 7; ++letter)
        for (int accidentals = -2; accidentals <= 2; ++accidentals)
            notes.add (music::Pitch::fromDiatonicNumberAndAcc (35 + letter, accidentals).toStringNoOctave());
    return notes;
}

/** Chord qualities as a chord name writes them after its root, the
    diminished and half-diminished signs included. */
inline const juce::StringArray& qualities()
{
    static const juce::StringArray all = []
    {
        juce::StringArray q { "", "m", "5", "dim", "aug", "+", "6", "m6", "6/9", "7", "m7", "maj7", "m(maj7)", "dim7", "m7b5", "7b5",
                              "7#5", "9", "m9", "maj9", "maj9#11", "11", "m11", "13", "m13", "maj13", "7b9", "7#9", "7#11", "7b13",
                              "7b9#11", "13#11", "13b9", "7alt", "sus2", "sus4", "7sus4", "9sus4", "add9", "madd9", "min7", "maj7#5" };
        for (const auto* withSign : { "\xc2\xb0", "\xc2\xb0" "7", "\xc3\xb8", "\xc3\xb8" "7" }) // °, °7, ø, ø7
            q.add (juce::String::fromUTF8 (withSign));
        return q;
    }();
    return all;
}
/** A diagram of that chord whose only sounding string is the C string at
    the fret (C2 and the fret's semitones above). */
inline brv::BrvState cStringAt (const juce::String& chordName, int fret)
{
    brv::BrvFingering f;
    f.setChordName (chordName);
    f.addOrUpdateSpot (4, fret, std::nullopt);
    for (int s = 1; s <= 3; ++s)
        f.setStringMode (s, brv::BrvFingering::StringMode::Muted);
    brv::BrvState state;
    state.setFingeringText (f.toString());
    return state;
}
} // namespace brvtest
