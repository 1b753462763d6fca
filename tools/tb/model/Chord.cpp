/*
 * Derives a chord's intervals and spelled pitches from the properties of its tree.
 * calcStaffPitches appends pitches in order of preference and removes no duplicates, so the order
 * of its steps decides the spelling for a reader that takes the first match of each pitch class.
 */
#include "tools/tb/model/Chord.h"

#include "music/Utils.h"
#include "tools/tb/model/ChordLists.h"

#include <cstdlib>

namespace tb
{
std::vector<music::Interval> Chord::calcIntervals() const
{
    std::vector<music::Interval> intervals;
    const auto suffixes = ChordSuffixList::fromString (getSuffixList());
    // An unknown suffix has id 0 and adds no intervals.
    for (auto id : suffixes.get())
        for (const auto& i : ChordSuffix::getIntervals (id))
            intervals.push_back (i);
    return intervals;
}

std::vector<music::Pitch> Chord::calcStaffPitches() const
{
    const int diatonicRoot = tree.getProperty (ids::diatonicRoot, -1);
    const int chromaticRoot = tree.getProperty (ids::chromaticRoot, -1);
    const auto root = music::Pitch::fromDiatonicNumberAndMidiNumber (diatonicRoot, chromaticRoot);
    std::vector<music::Pitch> pitches { root };
    for (const auto& i : calcIntervals())
        pitches.push_back (music::Utils::transposePitchByInterval (root, i));

    // Nothing to spell from without a root.
    if (diatonicRoot < 0 || chromaticRoot < 0)
        return pitches;

    const int diatonicBass = tree.getProperty (ids::diatonicBass, 0);
    const int chromaticBass = tree.getProperty (ids::chromaticBass, -1);
    if (diatonicBass > 0 && chromaticBass >= 0)
    {
        const auto bass = music::Pitch::fromDiatonicNumberAndMidiNumber (diatonicBass, chromaticBass);
        const auto natural = music::Pitch::fromDiatonicNumberAndAcc (diatonicBass, 0);
        // Two semitones is as far as a double sharp or double flat moves a note; a bass further
        // from its natural is left out.
        if (std::abs (bass.getMidiNumber() - natural.getMidiNumber()) <= 2)
            pitches.push_back (bass);
    }
    const auto suffixes = ChordSuffixList::fromString (getSuffixList());
    for (auto id : suffixes.get())
        for (const auto& i : ChordSuffix::getSpellingIntervals (id))
            pitches.push_back (music::Utils::transposePitchByInterval (root, i));
    // These come last so that they only settle semitones still unspelled: over C, a #9 suffix has
    // by now put D# ahead of the Eb given here.
    for (const auto& i : ChordSuffix::getDefaultSpellingIntervals())
        pitches.push_back (music::Utils::transposePitchByInterval (root, i));
    return pitches;
}
} // namespace tb
