#pragma once

#include "tools/oxt/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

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

    /** With a colour (ARGB), backgroundColor = its text form as
        juce::Colour::toString writes it (eight lower-case hex digits, alpha
        first); without one the property is removed. */
    void setBackgroundColorOp (std::optional<juce::uint32> argb)
    {
        if (argb)
            tree.setProperty (ids::backgroundColor, juce::String::toHexString (*argb).paddedLeft ('0', 8), nullptr);
        else
            tree.removeProperty (ids::backgroundColor, nullptr);
    }

private:
    juce::ValueTree tree;
};
} // namespace oxt
