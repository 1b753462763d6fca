#pragma once

#include "tools/brv/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brv
{
/** Brevon's state tree, as far as its core reads it: the current
    fingering's JSON text, the single source of truth. */
class BrvState
{
public:
    BrvState() : tree (ids::BRV_STATE) {}
    explicit BrvState (juce::ValueTree t) : tree (std::move (t)) {}

    juce::String getFingeringText() const { return tree.getProperty (ids::fingering).toString(); }
    void setFingeringText (const juce::String& text) { tree.setProperty (ids::fingering, text, nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace brv
