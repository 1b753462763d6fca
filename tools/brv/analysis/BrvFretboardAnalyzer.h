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

    /** None for a muted string; else its highest spot's fret, 0 without a spot. */
    std::optional<int> findSoundingFretNumberForString (int stringNumber) const;

    /** The lowest sounding pitch's name, respelled, at its string's fret;
        "C" at fret 4 when every string is muted. */
    BrvFingering::BassNote deduceBassNote() const;

    /** The note respelled within the key of the chord name's root: the
        spelling nearest the key on the circle of fifths, at most one sharp
        or flat (Bb under G minor, B under F major, F# under G minor), ties
        going to the side of the key's signature. A chord name without a
        root letter leaves the note as it is. */
    juce::String correctEnharmonic (const juce::String& noteName) const;

private:
    BrvFingering fingering() const { return BrvFingering::fromString (state.getFingeringText()); }

    std::array<int, 4> openStrings; // C, G, D, A
    BrvState state;
};
} // namespace brv
