#pragma once

#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PluginInfo.h"
#include "tools/tvr/cache/RestorableLookup.h"

#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

/** The steps the VST and AU plans share, whatever their row forms. */
namespace tvr::cachePlans
{
/** The rows of a cache text, one a line; `rowOf` reads the line's bytes
    without the blanks around them. A line it cannot read (std::nullopt)
    goes to `rejected` when given, and a row that carries its line
    (`rawLine`) gets it, each as the file has it, blanks and all: a rewrite
    writes back every byte of the lines it does not change. */
template <class RowOf>
auto parseRows (const juce::String& text, juce::StringArray* rejected, RowOf&& rowOf)
{
    std::vector<typename decltype (rowOf (std::string_view()))::value_type> out;
    cacheText::forEachRawLine (cacheText::bytesOf (text), [&] (std::string_view raw)
                               {
                                   if (auto row = rowOf (cacheText::trimmed (raw)))
                                   {
                                       if constexpr (requires { row->rawLine = juce::String(); })
                                           row->rawLine = cacheText::textOf (raw);
                                       out.push_back (std::move (*row));
                                   }
                                   else if (rejected != nullptr)
                                       rejected->add (cacheText::textOf (raw)); });
    return out;
}

/** Hands take (row) each row of a cache text whose key fresh (key) takes,
    in the text's order, with its line as the file has it: keyOf (line)
    finds a line's key (none for a line no row reads) without making its
    row, and rowOf (line) makes the row only then, so that a text of many
    rows of few keys costs its lines, not its rows. */
template <class KeyOf, class RowOf, class Fresh, class Take>
void forEachNewRow (const juce::String& text, KeyOf&& keyOf, RowOf&& rowOf, Fresh&& fresh, Take&& take)
{
    cacheText::forEachRawLine (cacheText::bytesOf (text), [&] (std::string_view raw)
                               {
                                   const auto line = cacheText::trimmed (raw);
                                   const std::optional<std::string_view> key = keyOf (line);
                                   if (! key || ! fresh (*key))
                                       return;
                                   auto row = rowOf (line);
                                   row->rawLine = cacheText::textOf (raw);
                                   take (std::move (*row)); });
}

/** A set of keys, asked only whether it holds one. */
using KeySet = std::unordered_set<juce::String>;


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

/** Every line of a cache text, each with its row: `rowOf` reads a line's
    bytes without the blanks around them, as parseRows reads them. */
template <class RowOf>
auto fileLines (const juce::String& text, RowOf&& rowOf)
{
    using Row = typename decltype (rowOf (std::string_view()))::value_type;
    std::vector<FileLine<Row>> lines;
    cacheText::forEachRawLine (cacheText::bytesOf (text), [&] (std::string_view raw)
                               {
                                   auto row = rowOf (cacheText::trimmed (raw));
                                   auto line = cacheText::textOf (raw);
                                   if constexpr (requires { row->rawLine = juce::String(); })
                                       if (row)
                                           row->rawLine = line;
                                   lines.push_back ({ std::move (line), std::move (row) }); });
    return lines;
}

/** The keys of the lines' rows. */
template <class Row>
KeySet keysOf (const std::vector<FileLine<Row>>& lines)
{
    KeySet keys;
    for (const auto& l : lines)
        if (l.row)
            keys.insert (l.row->key);
    return keys;
}

/** A row out of the known file, as the store keeps it: its line as the
    file had it, and where it stood (the line before it and the line after
    it in the file with every row out of it back). */
struct AbsentRow
{
    juce::String line;
    std::optional<RowPlace> place;
};

/** One line of the known file as it would stand with the rows out of it
    back: a line of the file (`present`, its index there) or a row out of it
    (`absent`, its index among the absent rows); the other index is -1. */
struct FullLine
{
    juce::String text;
    int present = -1, absent = -1;
};

/** The known file's lines with every absent row back where it stood: after
    the line it followed (the file's start for ""), itself perhaps a row out
    of the file, so that rows taken out and put back in any order find
    their places; a row whose line before it is gone goes before the line
    it preceded, else last; rows without a place go last, in the store's
    order. Linear in the lines and rows. */
std::vector<FullLine> fullOrder (const juce::StringArray& present, const std::vector<AbsentRow>& absent);

/** The rows the store holds that are out of the known file: those whose
    line reads (`parse`, text to rows) as a row under the member's own key,
    and whose key the file does not hold; each with its key. */
template <class Parse>
std::vector<std::pair<juce::String, AbsentRow>> absentRowsOf (RestorableLookup& lookup, const KeySet& presentKeys, Parse&& parse)
{
    std::vector<std::pair<juce::String, AbsentRow>> rows;
    for (const auto& [key, e] : lookup.storedRows())
    {
        if (presentKeys.count (key) > 0)
            continue;
        const auto parsed = parse (e.line);
        if (parsed.size() == 1 && parsed.front().key == key)
            rows.push_back ({ key, { e.line, e.place } });
    }
    return rows;
}

/** The lines of the known file's lines, as the file has them. */
template <class Row>
juce::StringArray textsOf (const std::vector<FileLine<Row>>& lines)
{
    juce::StringArray texts;
    texts.ensureStorageAllocated ((int) lines.size());
    for (const auto& l : lines)
        texts.add (l.text);
    return texts;
}

/** The known file's new text without the handled rows, which go to
    `removed` in file order, each with where it stood in `places`: among the
    file's lines and the rows already out of it (`absent`), so that it goes
    back there whatever else is put back before it. */
template <class Row>
juce::String knownTextWithout (const std::vector<FileLine<Row>>& known, const std::vector<AbsentRow>& absent, const std::set<juce::String>& handled, std::vector<Row>& removed, std::vector<RowPlace>& places)
{
    const auto full = fullOrder (textsOf (known), absent);
    std::vector<size_t> at (known.size());
    for (size_t p = 0; p < full.size(); ++p)
        if (full[p].present >= 0)
            at[(size_t) full[p].present] = p;

    juce::StringArray kept;
    for (size_t i = 0; i < known.size(); ++i)
    {
        const auto& l = known[i];
        if (l.row && handled.count (l.row->key) > 0)
        {
            const auto p = at[i];
            removed.push_back (*l.row);
            places.push_back ({ p > 0 ? full[p - 1].text : juce::String(), p + 1 < full.size() ? full[p + 1].text : juce::String() });
        }
        else
            kept.add (l.text);
    }
    return cacheText::joinLines (kept);
}

/** The selected keys (made keys by `toKey`) the filter holds, each once;
    new ones are added to `restoredKeys` in selection order, and
    `recoverKnown` is called for every one so its known row can be found. */
template <class ToKey, class RecoverKnown>
std::set<juce::String> selectFiltered (const juce::StringArray& selectedKeys, const KeySet& filterKeys, juce::StringArray& restoredKeys, ToKey&& toKey, RecoverKnown&& recoverKnown)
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
        {
            restoredKeys.add (k);
            recoverKnown (k);
        }
    }
    return toRemove;
}

/** A restore over a format's two files: the filter loses the lines of the
    selected keys it holds (made keys by `toKey`), and the known list gets
    back each of their removed rows that `lookup` finds, where it stood
    among the file's lines and the rows still out of it (`parse` reads a
    text into the format's known rows); every other line stays as it is,
    where it is. */
template <class FilterRow, class KnownRow, class ToKey, class Parse, class Plan>
void planRestore (const std::vector<FileLine<FilterRow>>& filter, const std::vector<FileLine<KnownRow>>& known,
                  const juce::StringArray& selectedKeys, ToKey&& toKey, RestorableLookup& lookup, Parse&& parse, Plan& plan)
{
    const auto knownKeys = keysOf (known);
    std::vector<AbsentRow> absent;
    std::unordered_map<juce::String, size_t> absentByKey;
    for (auto& [key, row] : absentRowsOf (lookup, knownKeys, parse))
    {
        absentByKey.emplace (key, absent.size());
        absent.push_back (std::move (row));
    }

    std::set<int> back;
    const auto toRemove = selectFiltered (selectedKeys, keysOf (filter), plan.restoredKeys, toKey, [&] (const juce::String& k)
                                          {
                                              if (knownKeys.count (k) > 0)
                                                  return;
                                              if (const auto stored = absentByKey.find (k); stored != absentByKey.end())
                                              {
                                                  back.insert ((int) stored->second);
                                                  return;
                                              }
                                              // From an older store or a backup.
                                              if (auto e = lookup.find (k))
                                              {
                                                  back.insert ((int) absent.size());
                                                  absent.push_back ({ e->line, e->place });
                                              } });

    juce::StringArray filterLines;
    for (const auto& l : filter)
        if (! l.row || toRemove.count (l.row->key) == 0)
            filterLines.add (l.text);
    plan.filterText = cacheText::joinLines (filterLines);

    juce::StringArray knownLines;
    for (const auto& l : fullOrder (textsOf (known), absent))
        if (l.present >= 0 || back.count (l.absent) > 0)
            knownLines.add (l.text);
    plan.knownText = cacheText::joinLines (knownLines);
}
} // namespace tvr::cachePlans
