#pragma once

#include "tools/tvr/cache/CacheText.h"

#include <optional>
#include <set>
#include <vector>

/** The steps the VST and AU plans share, whatever their row forms. */
namespace tvr::cachePlans
{
/** The rows of a cache text, one a line; `rowOf` reads the line without
    the blanks around it. A line it cannot read (std::nullopt) goes to
    `rejected` when given, and a row that carries its line (`rawLine`) gets
    it, each as the file has it, blanks and all: a rewrite writes back every
    byte of the lines it does not change. */
template <class RowOf>
auto parseRows (const juce::String& text, juce::StringArray* rejected, RowOf&& rowOf)
{
    std::vector<typename decltype (rowOf (juce::String()))::value_type> out;
    for (const auto& raw : cacheText::splitRawLines (text))
    {
        if (auto row = rowOf (raw.trim()))
        {
            if constexpr (requires { row->rawLine = raw; })
                row->rawLine = raw;
            out.push_back (std::move (*row));
        }
        else if (rejected != nullptr)
            rejected->add (raw);
    }
    return out;
}

/** The keys of the rows. */
template <class Row>
std::set<juce::String> keysOf (const std::vector<Row>& rows)
{
    std::set<juce::String> keys;
    for (const auto& r : rows)
        keys.insert (r.key);
    return keys;
}

/** The lines joined, then the lines the tool could not read: those are
    somebody's data and stay in the file. */
inline juce::String joinKeepingRejected (const juce::StringArray& lines, const juce::StringArray& rejected)
{
    return cacheText::joinLines (lines) + cacheText::joinLines (rejected);
}

/** The known file's new text without the handled rows, which go to
    `removed` in file order. */
template <class Row>
juce::String knownTextWithout (const std::vector<Row>& known, const std::set<juce::String>& handled, std::vector<Row>& removed, const juce::StringArray& rejected)
{
    juce::StringArray kept;
    for (const auto& r : known)
    {
        if (handled.count (r.key) > 0)
            removed.push_back (r);
        else
            kept.add (r.rawLine);
    }
    return joinKeepingRejected (kept, rejected);
}

/** The selected keys (made keys by `toKey`) the filter holds, each once;
    new ones are added to `restoredKeys` in selection order, and
    `recoverKnown` is called for every one so its known row can be found. */
template <class ToKey, class RecoverKnown>
std::set<juce::String> selectFiltered (const juce::StringArray& selectedKeys, const std::set<juce::String>& filterKeys, juce::StringArray& restoredKeys, ToKey&& toKey, RecoverKnown&& recoverKnown)
{
    std::set<juce::String> toRemove;
    for (const auto& s : selectedKeys)
    {
        if (s.isEmpty())
            continue;
        const juce::String k = toKey (s);
        if (filterKeys.count (k) == 0)
            continue;
        if (toRemove.insert (k).second)
            restoredKeys.add (k);
        recoverKnown (k);
    }
    return toRemove;
}
} // namespace tvr::cachePlans
