#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace zlt
{
/** One numbered slot of the clip library: a CLIP_LIBRARY_ITEM node with its
    "number", its clip text and the clip's direction. Copied by value; all
    copies see the same node. Message thread. */
class ClipLibraryItem
{
public:
    static const juce::Identifier CLIP_LIBRARY_ITEM;
    static const juce::Identifier number;
    static const juce::Identifier chipContent;
    static const juce::Identifier transferMode;

    explicit ClipLibraryItem (juce::ValueTree itemNode) : tree (std::move (itemNode)) {}

    /** The slot number; an item without one counts as -1. */
    int getNumber() const { return tree.getProperty (number, -1); }

    /** Stores the clip as its indented JSON text; void or undefined empties it. */
    void setChipContentVar (const juce::var& clip);

    /** The stored clip; void when it is absent, empty or does not parse. */
    juce::var getChipContentVar() const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace zlt
