#pragma once

#include "tools/zlt/model/ClipLibraryItem.h"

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

    explicit ClipLibrary (juce::ValueTree libraryNode) : tree (std::move (libraryNode)) {}

    /** The ITEMLIST child, when there is one. */
    std::optional<juce::ValueTree> findItemList() const;

    /** The first item, in child order, of this number. */
    std::optional<ClipLibraryItem> findItemByNumber (int n) const;

    /** The item of this number, or a new one appended at the end of the item
        list (which is created when missing). */
    ClipLibraryItem getOrCreateItemByNumber (int n);

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace zlt
