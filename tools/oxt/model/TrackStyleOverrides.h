#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** TRACK_STYLE_OVERRIDES: the user's sparse overrides of a staff's track
    style. Each of backgroundColor (a juce::Colour text), initials and iconId
    is present only when overridden. */
class TrackStyleOverrides
{
public:
    explicit TrackStyleOverrides (juce::ValueTree node) : tree (std::move (node)) {}

    juce::ValueTree getValueTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace oxt
