#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** A HITPOINT of the host: its number in the host's list (id), its bar id,
    offset (pos, ticks), time (timeMillis) and label. The hit-point actions
    read and write the properties directly. */
class HitPoint
{
public:
    explicit HitPoint (juce::ValueTree node) : tree (std::move (node)) {}

    juce::ValueTree getValueTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace oxt
