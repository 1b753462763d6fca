#pragma once

#include "tools/brv/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brv
{
/** Brevon's state tree "BRV_STATE": the current fingering's JSON text (the
    single source of truth), the diagram size and the window's placement. */
class BrvState
{
public:
    BrvState() : tree (ids::BRV_STATE) {}
    explicit BrvState (juce::ValueTree t) : tree (std::move (t)) {}

    juce::String getFingeringText() const { return tree.getProperty (ids::fingering).toString(); }
    void setFingeringText (const juce::String& text) { tree.setProperty (ids::fingering, text, nullptr); }

    /** "Small", "Default" or "Big" as stored; any other text reads as "Default". */
    juce::String getDiagramSizeText() const
    {
        const auto text = tree.getProperty (ids::diagramSize).toString();
        return text == "Small" || text == "Big" ? text : juce::String ("Default");
    }

    juce::ValueTree getTree() const { return tree; }
    /** The wrapper's own handle: JUCE keeps listeners per handle, so a
        listener must be added here, never to a copy that dies. */
    juce::ValueTree& getTree() { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace brv
