#pragma once

#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PluginInfo.h"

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

/** One line of a cache file as the file has it (blanks and all), with the
    row read from it, or none for a line the tool cannot read. A rewrite
    works on these in the file's order: the lines it does not change stay
    where they are, byte for byte, the unreadable ones too. */
template <class Row>
struct FileLine
{
    juce::String text;
    std::optional<Row> row;
};

/** Every line of a cache text, each with its row: `parse` reads a text into
    rows (the format's own parser), here one line at a time. */
template <class Parse>
auto fileLines (const juce::String& text, Parse&& parse)
{
    using Row = typename decltype (parse (juce::String()))::value_type;
    std::vector<FileLine<Row>> lines;
    for (const auto& raw : cacheText::splitRawLines (text))
    {
        auto rows = parse (raw);
        lines.push_back ({ raw, rows.empty() ? std::nullopt : std::optional<Row> (std::move (rows.front())) });
    }
    return lines;
}

/** The keys of the lines' rows. */
template <class Row>
std::set<juce::String> keysOf (const std::vector<FileLine<Row>>& lines)
{
    std::set<juce::String> keys;
    for (const auto& l : lines)
        if (l.row)
            keys.insert (l.row->key);
    return keys;
}

/** The known file's new text without the handled rows, which go to
    `removed` in file order, each with where it stood (the lines around it
    as the file has them) in `places`. */
template <class Row>
juce::String knownTextWithout (const std::vector<FileLine<Row>>& known, const std::set<juce::String>& handled, std::vector<Row>& removed, std::vector<RowPlace>& places)
{
    juce::StringArray kept;
    for (size_t i = 0; i < known.size(); ++i)
    {
        const auto& l = known[i];
        if (l.row && handled.count (l.row->key) > 0)
        {
            removed.push_back (*l.row);
            places.push_back ({ i > 0 ? known[i - 1].text : juce::String(), i + 1 < known.size() ? known[i + 1].text : juce::String() });
        }
        else
            kept.add (l.text);
    }
    return cacheText::joinLines (kept);
}

/** Where a row goes back among `lines`: right below the line it followed,
    else right above the line it preceded, else first or last as it was;
    a row without a place, or whose neighbours are both gone, goes last. */
inline int placeIndex (const juce::StringArray& lines, const std::optional<RowPlace>& place)
{
    if (! place)
        return lines.size();
    if (place->follows.isNotEmpty())
        if (const auto i = lines.indexOf (place->follows); i >= 0)
            return i + 1;
    if (place->precedes.isNotEmpty())
        if (const auto i = lines.indexOf (place->precedes); i >= 0)
            return i;
    if (place->follows.isEmpty())
        return 0;
    return lines.size();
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

/** A restore over a format's two files: the filter loses the lines of the
    selected keys it holds (made keys by `toKey`), and the known list gets
    back each of their removed rows that `resolve` finds (a key to an
    optional RestorableStore::Entry), where it stood; every other line
    stays as it is, where it is. */
template <class FilterRow, class KnownRow, class ToKey, class Resolve, class Plan>
void planRestore (const std::vector<FileLine<FilterRow>>& filter, const std::vector<FileLine<KnownRow>>& known,
                  const juce::StringArray& selectedKeys, ToKey&& toKey, Resolve&& resolve, Plan& plan)
{
    auto knownKeys = keysOf (known);
    juce::StringArray knownLines;
    for (const auto& l : known)
        knownLines.add (l.text);

    const auto toRemove = selectFiltered (selectedKeys, keysOf (filter), plan.restoredKeys, toKey, [&] (const juce::String& k)
                                          {
                                              if (knownKeys.count (k) > 0)
                                                  return;
                                              if (auto e = resolve (k))
                                              {
                                                  knownLines.insert (placeIndex (knownLines, e->place), e->line);
                                                  knownKeys.insert (k);
                                              } });

    juce::StringArray filterLines;
    for (const auto& l : filter)
        if (! l.row || toRemove.count (l.row->key) == 0)
            filterLines.add (l.text);
    plan.filterText = cacheText::joinLines (filterLines);
    plan.knownText = cacheText::joinLines (knownLines);
}
} // namespace tvr::cachePlans
