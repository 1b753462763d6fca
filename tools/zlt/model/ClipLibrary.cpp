/*
 * Keeps numbered clips as children of one ITEMLIST node in a juce::ValueTree and adds up the
 * memory their texts hold. Lookups and sums leave the tree as it is; getOrCreateItemByNumber is
 * what adds nodes. mayStore stores nothing: its answer holds for the library as it stands at the
 * call.
 */
#include "tools/zlt/model/ClipLibrary.h"

namespace zlt
{
const juce::Identifier ClipLibrary::CLIP_LIBRARY { "CLIP_LIBRARY" };
const juce::Identifier ClipLibrary::ITEMLIST { "ITEMLIST" };

std::optional<juce::ValueTree> ClipLibrary::findItemList() const
{
    auto list = tree.getChildWithName (ITEMLIST);
    if (! list.isValid())
        return std::nullopt;
    return list;
}

std::optional<ClipLibraryItem> ClipLibrary::findItemByNumber (int n) const
{
    // Of two items with the same number the first in the list wins; children of other types are
    // passed over.
    if (const auto list = findItemList())
        for (const auto& child : *list)
            if (child.hasType (ClipLibraryItem::CLIP_LIBRARY_ITEM) && ClipLibraryItem (child).getNumber() == n)
                return ClipLibraryItem (child);
    return std::nullopt;
}

ClipLibraryItem ClipLibrary::getOrCreateItemByNumber (int n)
{
    if (auto found = findItemByNumber (n))
        return *found;
    auto list = tree.getChildWithName (ITEMLIST);
    if (! list.isValid())
    {
        list = juce::ValueTree (ITEMLIST);
        // A ValueTree is a handle to shared data, so the item appended to this list below lands in
        // the library's tree too. The null undo manager keeps these additions out of undo.
        tree.appendChild (list, nullptr);
    }
    juce::ValueTree item (ClipLibraryItem::CLIP_LIBRARY_ITEM);
    item.setProperty (ClipLibraryItem::number, n, nullptr);
    list.appendChild (item, nullptr);
    return ClipLibraryItem (item);
}

namespace
{
    // What a stored text holds; one that cannot be measured (it never
    // parses, and so is never shown) holds its text alone.
    juce::int64 memoryOfStored (const juce::ValueTree& item)
    {
        const auto text = item[ClipLibraryItem::chipContent].toString();
        return clipMemoryOfText (text).valueOr ((juce::int64) text.getNumBytesAsUTF8());
    }
} // namespace

juce::int64 ClipLibrary::heldMemory() const
{
    juce::int64 memory = 0;
    if (const auto list = findItemList())
        for (const auto& child : *list)
            if (child.hasType (ClipLibraryItem::CLIP_LIBRARY_ITEM))
                memory += memoryOfStored (child);
    return memory;
}

lang::Outcome<bool> ClipLibrary::mayStore (int n, juce::int64 memory, juce::int64 heldElsewhere, const lang::Limit<juce::int64>& limit) const
{
    const auto slot = findItemByNumber (n);
    // The slot's present text makes way for the new one, so it is taken off: 20 elsewhere, 100
    // here with 30 in the slot, and 50 new give 140. A total equal to the limit passes.
    const auto replaced = slot ? memoryOfStored (slot->getTree()) : 0;
    const auto held = heldElsewhere + heldMemory() - replaced + memory;
    if (held <= limit.value)
        return true;
    return lang::Outcome<bool>::failure (limit.errorText ("The kept clip and the clip library would hold " + juce::String (held) + " bytes of memory, more than "
                                                          + juce::String (limit.value) + " bytes")
                                         + ".");
}
} // namespace zlt
