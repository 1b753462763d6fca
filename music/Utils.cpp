/*
 * Respells pitches moved by an interval and recognises chord text that marks no chord.
 */
#include "music/Utils.h"

namespace music::Utils
{
Pitch transposePitchByInterval (const Pitch& pitch, const Interval& interval)
{
    auto result = Pitch::fromDiatonicNumberAndAcc (pitch.getDiatonicNumber() + interval.getDegree().getZeroBased(), 0);
    // C up a minor third: E is 4 semitones up, 3 are wanted, so one flat.
    result.setAccidentals (pitch.getMidiNumber() + interval.getSemitones() - result.getMidiNumber());
    return result;
}

bool isNoChordName (const juce::String& name) { return name.removeCharacters (". ").toUpperCase() == "NC"; }
} // namespace music::Utils
