#pragma once

#include "music/Interval.h"
#include "music/Pitch.h"
#include "tools/tb/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace tb
{
/** A chord symbol of the passage: name, bass and root numbers, its bar
    ("barId") and offset in ticks ("pos"), pitch list and suffix list texts. */
class Chord
{
public:
    static inline const juce::Identifier& type = ids::CHORD;

    Chord() : tree (type) {}
    explicit Chord (juce::ValueTree t) : tree (std::move (t)) {}

    juce::String getName() const { return tree.getProperty (ids::name).toString(); }
    int getChromaticBass() const { return tree.getProperty (ids::chromaticBass); }
    int getBarId() const { return tree.getProperty (ids::barId); }
    int getPos() const { return tree.getProperty (ids::pos); }
    juce::String getPitchList() const { return tree.getProperty (ids::pitchList).toString(); }
    juce::String getSuffixList() const { return tree.getProperty (ids::suffixList).toString(); }

    /** The intervals of every suffix in order, duplicates kept. */
    std::vector<music::Interval> calcIntervals() const;

    /** The chord's tones spelled, each pitch class by the first that has
        it: the root (from "diatonicRoot" and "chromaticRoot", -1 each when
        missing), then the root moved by each interval of calcIntervals.
        With a root, then also the bass as the symbol spells it ("diatonicBass"
        and "chromaticBass"), the tones the suffixes' alterations name, and
        last a spelling from the root for every other semitone, so that a
        chord without a suffix (Eb) is spelled as the major triad it is (G,
        Bb), never with the host's sharps. */
    std::vector<music::Pitch> calcStaffPitches() const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
