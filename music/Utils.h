#pragma once

#include "music/Interval.h"

namespace music::Utils
{
/** Moves a spelled pitch by an interval: the letter follows the degree and
    the accidentals make up the exact semitone distance, so F#4 up a minor
    second is G4 and down a minor second is E#4. */
Pitch transposePitchByInterval (const Pitch& pitch, const Interval& interval);

/** Whether a chord symbol's text marks no chord: "N.C." or "NC", in either
    case, its dots and blanks aside. */
bool isNoChordName (const juce::String& name);
} // namespace music::Utils
