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

    /** The root (from "diatonicRoot" and "chromaticRoot", -1 each when
        missing), then the root moved by each interval of calcIntervals. */
    std::vector<music::Pitch> calcStaffPitches() const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
