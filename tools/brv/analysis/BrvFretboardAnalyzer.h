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

    /** The name spelled with flats when the chord name asks for flats, with sharps otherwise. */
    juce::String correctEnharmonic (const juce::String& noteName) const;

private:
    BrvFingering fingering() const { return BrvFingering::fromString (state.getFingeringText()); }

    std::array<int, 4> openStrings; // C, G, D, A
    BrvState state;
};
} // namespace brv
