#pragma once

#include "tools/oxt/model/Ids.h"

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

    /** Whether the property is one a view shows: where the hit point stands
        (barId, pos) or its label. Its number and time draw nothing. */
    static bool isShown (const juce::Identifier& property)
    {
        return property == ids::barId || property == ids::pos || property == ids::label;
    }

private:
    juce::ValueTree tree;
};
} // namespace oxt
