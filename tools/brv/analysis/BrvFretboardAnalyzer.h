#pragma once

#include "tools/brv/model/BrvFingering.h"
#include "tools/brv/model/BrvState.h"

#include <array>

namespace brv
{
/** Finds the lowest pitch the diagram in the state makes sound on the
    cello and names it for the chord. Reads the state's fingering text
    afresh on every call. Message thread. */
class BrvFretboardAnalyzer
{
public:
    explicit BrvFretboardAnalyzer (BrvState state);

    /** None for a muted string; else its highest spot's fret, 0 without a
        spot (a string without a mark sounds as an open one does). */
    std::optional<int> findSoundingFretNumberForString (int stringNumber) const;

    /** The lowest sounding pitch's name at its string's fret: as the chord
        name's slash writes it when the slash names that pitch (Ab under
        "B°7/Ab"), else respelled for the chord (correctEnharmonic); "C" at
        fret 4 when every string is muted. */
    BrvFingering::BassNote deduceBassNote() const;

    /** What "Add Bass Note" proposes: deduceBassNote, or, for a slash chord
        whose slash names another pitch than the lowest the diagram sounds
        (or whose strings are all muted), and for the mark of no chord
        ("N.C."), no note and the sentence that says why. */
    struct BassProposal
    {
        std::optional<BrvFingering::BassNote> bass;
        juce::String refusal;
    };
    BassProposal proposeBassNote() const;

    /** The bass a chord name writes after its last "/": a letter A to G
        with its sharps or flats ("Ab", "F#", "Bbb"), as written; none
        without a slash, or when what follows it is no note ("C6/9"). */
    static std::optional<juce::String> slashBassOf (const juce::String& chordName);

    /** The note respelled for the chord name: as the chord's own tone when
        it is one (Ab under B°7, G# under C+, Bb under A7b9), else within the
        key of the chord's root: the spelling nearest the key on the circle
        of fifths, at most one sharp or flat (Bb under G minor, B under F
        major, F# under G minor), ties going to the side of the key's
        signature. A chord name without a root letter leaves the note as it
        is. */
    juce::String correctEnharmonic (const juce::String& noteName) const;

private:
    /** The lowest sounding pitch (MIDI) and its string's fret; none when
        every string is muted. */
    std::optional<std::pair<int, int>> lowestSounding() const;
    BrvFingering fingering() const { return BrvFingering::fromString (state.getFingeringText()); }

    std::array<int, 4> openStrings; // C, G, D, A
    BrvState state;
};
} // namespace brv
