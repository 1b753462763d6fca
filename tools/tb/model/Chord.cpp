#include "tools/tb/model/Chord.h"

#include "music/Utils.h"
#include "tools/tb/model/ChordLists.h"

namespace tb
{
std::vector<music::Interval> Chord::calcIntervals() const
{
    std::vector<music::Interval> intervals;
    const auto suffixes = ChordSuffixList::fromString (getSuffixList());
    for (auto id : suffixes.get())
        for (const auto& i : ChordSuffix::getIntervals (id))
            intervals.push_back (i);
    return intervals;
}

std::vector<music::Pitch> Chord::calcStaffPitches() const
{
    const auto root = music::Pitch::fromDiatonicNumberAndMidiNumber (tree.getProperty (ids::diatonicRoot, -1),
                                                                      tree.getProperty (ids::chromaticRoot, -1));
    std::vector<music::Pitch> pitches { root };
    for (const auto& i : calcIntervals())
        pitches.push_back (music::Utils::transposePitchByInterval (root, i));
    return pitches;
}
} // namespace tb
