#pragma once

#include "tools/tb/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tb
{
/** Tembrel's state tree, as far as the line generator reads it: the three
    jump weights (0 to 1) the window's knobs write. */
class TbState
{
public:
    explicit TbState (juce::ValueTree t) : tree (std::move (t)) {}

    float getJumpToClosestWeight() const { return (float) tree.getProperty (ids::jumpToClosestWeight, 0.5f); }
    float getJumpToFifthWeight() const { return (float) tree.getProperty (ids::jumpToFifthWeight, 1.0f); }
    float getJumpToOctaveWeight() const { return (float) tree.getProperty (ids::jumpToOctaveWeight, 1.0f); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
