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
        tree.appendChild (list, nullptr);
    }
    juce::ValueTree item (ClipLibraryItem::CLIP_LIBRARY_ITEM);
    item.setProperty (ClipLibraryItem::number, n, nullptr);
    list.appendChild (item, nullptr);
    return ClipLibraryItem (item);
}

juce::int64 ClipLibrary::heldTextBytes() const
{
    juce::int64 bytes = 0;
    if (const auto list = findItemList())
        for (const auto& child : *list)
            if (child.hasType (ClipLibraryItem::CLIP_LIBRARY_ITEM))
                bytes += (juce::int64) child[ClipLibraryItem::chipContent].toString().getNumBytesAsUTF8();
    return bytes;
}

lang::Outcome<bool> ClipLibrary::mayStore (int n, juce::int64 bytes, const lang::Limit<juce::int64>& limit) const
{
    const auto slot = findItemByNumber (n);
    const auto replaced = slot ? (juce::int64) slot->getTree()[ClipLibraryItem::chipContent].toString().getNumBytesAsUTF8() : 0;
    const auto held = heldTextBytes() - replaced + bytes;
    if (held <= limit.value)
        return true;
    return lang::Outcome<bool>::failure (limit.errorText ("The clip library would hold " + juce::String (held) + " bytes of clips, more than "
                                                          + juce::String (limit.value) + " bytes")
                                         + ".");
}
} // namespace zlt
