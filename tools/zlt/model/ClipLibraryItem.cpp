/*
 * Keeps a slot's clip in its node as JSON text, so each read parses that text anew and a change to
 * the returned value reaches the node only through another store.
 */
#include "tools/zlt/model/ClipLibraryItem.h"

#include "tools/zlt/model/ClipText.h"

namespace zlt
{
const juce::Identifier ClipLibraryItem::CLIP_LIBRARY_ITEM { "CLIP_LIBRARY_ITEM" };
const juce::Identifier ClipLibraryItem::number { "number" };
const juce::Identifier ClipLibraryItem::chipContent { "chipContent" };
const juce::Identifier ClipLibraryItem::transferMode { "transferMode" };

void ClipLibraryItem::setChipContentVar (const juce::var& clip)
{
    tree.setProperty (chipContent, clipToText (clip), nullptr);
}

juce::var ClipLibraryItem::getChipContentVar() const
{
    return clipFromText (tree[chipContent].toString());
}
} // namespace zlt
