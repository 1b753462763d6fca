#pragma once

#include "tools/zlt/model/ClipLibraryItem.h"
#include "tools/zlt/model/ClipText.h"

#include <optional>

namespace zlt
{
/** The clip library node of the state: a CLIP_LIBRARY node whose ITEMLIST
    child holds the stored slots in the order they were first stored (never
    sorted by number). Copied by value. Message thread. */
class ClipLibrary
{
public:
    static const juce::Identifier CLIP_LIBRARY;
    static const juce::Identifier ITEMLIST;

    /** The slots the library window shows, numbered 1 to slotCount. */
    static constexpr int slotCount = 5;

    explicit ClipLibrary (juce::ValueTree libraryNode) : tree (std::move (libraryNode)) {}

    /** The ITEMLIST child, when there is one. */
    std::optional<juce::ValueTree> findItemList() const;

    /** The first item, in child order, of this number. */
    std::optional<ClipLibraryItem> findItemByNumber (int n) const;

    /** The item of this number, or a new one appended at the end of the item
        list (which is created when missing). */
    ClipLibraryItem getOrCreateItemByNumber (int n);

    /** The memory the items' clips hold, as clipMemoryOf counts each (an
        item whose clip is still in its file holds none). */
    juce::int64 heldMemory() const;

    /** Whether a clip that holds `memory` (clipMemoryOf) may be stored into
        the slot of number n beside `heldElsewhere` (the kept clip's): what
        they then hold with the library, the slot's own clip replaced, stays
        within `limit`; else why not, naming the limit. */
    lang::Outcome<bool> mayStore (int n, juce::int64 memory, juce::int64 heldElsewhere = 0, const lang::Limit<juce::int64>& limit = maxClipMemory) const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace zlt
