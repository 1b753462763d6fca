#pragma once

#include "tools/omv/rounding/RoundOptions.h"

#include <juce_data_structures/juce_data_structures.h>

namespace omv
{
/** The tool's view of its state tree OMV_STATE. A fresh tree has no
    properties; every reader supplies its default when one is absent. */
class State
{
public:
    /** Wraps the tree; an invalid tree is replaced by a fresh OMV_STATE. */
    explicit State (juce::ValueTree tree = {});

    juce::ValueTree getTree() const { return tree; }

    /** The rounding settings; absent properties give their defaults, and
        lineRadiusPt is 0 when specifyCornerRadius is present and false. */
    rounding::RoundOptions toRoundOptions() const;

    /** True for exactly the thirteen rounding settings. */
    static bool isRoundingSetting (const juce::Identifier& property);

private:
    juce::ValueTree tree;
};
} // namespace omv
