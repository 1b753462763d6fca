#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvr
{
/** One listed audio plug-in. */
struct PluginInfo
{
    enum Format
    {
        vst = 0,
        au = 1
    };

    juce::String key; // VST: the path as the cache wrote it; AU: the identity key
    juce::String path; // VST: the same path; AU: the component bundle, or empty
    juce::String name;
    juce::String vendor; // may be empty
    int format = vst;
    bool blacklisted = false; // in its format's filter file
    std::optional<bool> loaded; // VST only, from the known row; unset without one
};

/** A format's listing, and what it could not read that the user is to be
    told, one sentence each. */
struct PluginListResult
{
    juce::Array<PluginInfo> plugins;
    juce::StringArray notices;
};

/** Where a row stood in its file: the lines just above and just below it,
    as the file has them ("" when it was the first or the last), so that it
    can go back there. */
struct RowPlace
{
    juce::String follows, precedes;
};

/** A format's blacklist plan: the two files' new texts, the known rows it
    takes out with where each stood, and the keys it could not exclude. */
template <class KnownRowType>
struct BlacklistPlanOf
{
    juce::String filterText, knownText;
    std::vector<KnownRowType> removedKnown;
    std::vector<RowPlace> removedPlaces; // one per removed row
    juce::StringArray errors;
};

/** Orders texts by code point, as juce::String's < does, by their UTF-8
    bytes (whose order is the code points'), without decoding them. A text
    holds no NUL: the caches' decoding gives a NUL byte another code point. */
struct ByCodePoint
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
    }
};

/** The text a list is sorted by, lowered as juce::String::toLowerCase
    lowers it, kept as UTF-8 bytes: ASCII is lowered here, a piece with
    other characters through JUCE. */
class SortText
{
public:
    void add (const juce::String& piece)
    {
        // Appended whole, then lowered where it lies.
        const auto from = bytes.size();
        bytes.append (piece.toRawUTF8());
        for (auto i = from; i < bytes.size(); ++i)
        {
            const auto c = bytes[i];
            if ((static_cast<unsigned char> (c) & 0x80) != 0)
            {
                bytes.resize (from);
                bytes.append (piece.toLowerCase().toRawUTF8());
                return;
            }
            if (c >= 'A' && c <= 'Z')
                bytes[i] = static_cast<char> (c - 'A' + 'a');
        }
    }

    void add (char c) { bytes += (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; }

    /** Ends the text of one plug-in: answers where it starts and its length. */
    std::pair<size_t, size_t> take()
    {
        const auto at = std::exchange (start, bytes.size());
        return { at, bytes.size() - at };
    }

    std::string_view at (std::pair<size_t, size_t> piece) const { return std::string_view (bytes).substr (piece.first, piece.second); }

private:
    std::string bytes; // every plug-in's text, one after another
    size_t start = 0;
};

/** The text one format's plug-ins are listed by: a VST plug-in's key, an AU
    unit's vendor and name. */
inline void addFormatText (const PluginInfo& p, SortText& text)
{
    if (p.format == PluginInfo::vst)
        return text.add (p.key);
    text.add (p.vendor);
    text.add (' ');
    text.add (p.name);
}

/** How a format's listing comes back: in the order the window lists that
    format (by addFormatText, plug-ins of the same text by their keys' code
    points), or as read, for a caller that orders both formats at once. */
enum class ListOrder
{
    byText,
    asRead
};

namespace detail
{
    /** Orders the indices of texts by their bytes, as std::string_view
        compares them, eight bytes at a time: a run of texts whose first
        eight bytes are the same is ordered by the next eight, and so on, so
        that each text is read a word at a time for each word its run shares,
        not once for every comparison of a sort over texts of long common
        beginnings (a vendor's plug-ins). Texts the same throughout go as
        tieLess (index, index) orders them, else by index. A text holds no
        NUL byte, so a word is padded past its end with zeros. */
    template <typename TieLess>
    class WordSort
    {
    public:
        WordSort (const SortText& t, const std::vector<std::pair<size_t, size_t>>& p, TieLess& less)
            : text (t), pieces (p), tieLess (less) {}

        void sort (std::vector<std::pair<std::uint64_t, int>>& order) { sortRun (order.begin(), order.end(), 0); }

    private:
        using Iterator = std::vector<std::pair<std::uint64_t, int>>::iterator;

        std::uint64_t wordAt (int i, size_t level) const
        {
            const auto piece = text.at (pieces[(size_t) i]);
            std::uint64_t word = 0;
            for (size_t b = 0, at = level * 8; b < 8; ++b, ++at)
                word = (word << 8) | (at < piece.size() ? static_cast<unsigned char> (piece[at]) : 0u);
            return word;
        }

        // Run by run, from a list of runs still to order rather than by
        // recursion: two long texts the same for a megabyte would otherwise
        // go as deep as their words.
        void sortRun (Iterator first, Iterator last, size_t firstLevel)
        {
            struct Run
            {
                Iterator begin, end;
                size_t level;
            };
            std::vector<Run> runs { { first, last, firstLevel } };
            while (! runs.empty())
            {
                const auto [begin, end, level] = runs.back();
                runs.pop_back();
                for (auto e = begin; e != end; ++e)
                    e->first = wordAt (e->second, level);
                // A word that a whole run shares (a common beginning: the
                // same folders, the same vendor) leaves it as it stood.
                if (! std::is_sorted (begin, end))
                    sortByWord (begin, end);
                for (auto run = begin; run != end;)
                {
                    auto runEnd = run + 1;
                    while (runEnd != end && runEnd->first == run->first)
                        ++runEnd;
                    if (runEnd - run > 1)
                    {
                        // The bytes this level's words reach, a plain variable: the
                        // clang that builds the fuzzers lets no lambda name a
                        // structured binding.
                        const size_t wordsEnd = (level + 1) * 8;
                        const auto ended = std::all_of (run, runEnd, [&] (const auto& e)
                                                        { return pieces[(size_t) e.second].second <= wordsEnd; });
                        if (ended) // the same texts, already by index
                            std::stable_sort (run, runEnd, [this] (const auto& a, const auto& b)
                                              { return tieLess (a.second, b.second); });
                        else
                            runs.push_back ({ run, runEnd, level + 1 });
                    }
                    run = runEnd;
                }
            }
        }

        /** The shortest run ordered by its words' bytes rather than by
            comparisons: below it a comparison sort is the quicker. */
        static constexpr std::ptrdiff_t minRadixRun = 256;

        // Orders the run as std::sort orders its entries, by word and then
        // by index: a stable sort by word, a byte at a time from the lowest,
        // keeps each word's entries in the order of their indices, in which
        // every run is (the first as made, each later one as the pass above
        // left it). A pass costs a read and a write of each entry, where a
        // comparison sort reads each entry at every one of its log2 n
        // levels; a byte the whole run shares costs no pass.
        void sortByWord (Iterator begin, Iterator end)
        {
            if (end - begin < minRadixRun)
                return std::sort (begin, end);
            const auto n = static_cast<size_t> (end - begin);
            std::array<std::array<size_t, 256>, 8> counts {};
            for (auto e = begin; e != end; ++e)
                for (size_t b = 0; b < 8; ++b)
                    ++counts[b][(e->first >> (8 * b)) & 0xff];
            scratch.resize (n);
            auto* from = &*begin;
            auto* to = scratch.data();
            for (size_t b = 0; b < 8; ++b)
            {
                auto& at = counts[b];
                if (at[(from->first >> (8 * b)) & 0xff] == n)
                    continue;
                size_t start = 0;
                for (auto& c : at)
                    start += std::exchange (c, start);
                for (size_t i = 0; i < n; ++i)
                    to[at[(from[i].first >> (8 * b)) & 0xff]++] = from[i];
                std::swap (from, to);
            }
            if (from != &*begin)
                std::copy (from, from + n, &*begin);
        }

        const SortText& text;
        const std::vector<std::pair<size_t, size_t>>& pieces;
        TieLess& tieLess;
        std::vector<std::pair<std::uint64_t, int>> scratch; // a run's entries between two passes
    };
} // namespace detail

/** Sorts by a text of each plug-in compared without regard to case, made
    once per plug-in (textOf (plugin, text) adds its pieces). Plug-ins of
    the same text go as tieLess (index, index) orders them, their indices
    before the sort, or else keep their order. */
template <typename TextOf, typename TieLess>
void sortByText (juce::Array<PluginInfo>& plugins, TextOf textOf, TieLess tieLess)
{
    SortText text;
    std::vector<std::pair<size_t, size_t>> pieces;
    pieces.reserve (static_cast<size_t> (plugins.size()));
    for (int i = 0; i < plugins.size(); ++i)
    {
        textOf (plugins.getReference (i), text);
        pieces.push_back (text.take());
    }
    // Each entry: the word of its text being compared, and its index (which
    // also orders entries of the same word, so that ties keep their order).
    std::vector<std::pair<std::uint64_t, int>> order;
    order.reserve (pieces.size());
    for (int i = 0; i < plugins.size(); ++i)
        order.push_back ({ 0, i });
    detail::WordSort<TieLess> (text, pieces, tieLess).sort (order);
    juce::Array<PluginInfo> sorted;
    sorted.ensureStorageAllocated (plugins.size());
    for (const auto& [word, i] : order)
        sorted.add (std::move (plugins.getReference (i)));
    plugins.swapWith (sorted);
}

/** Sorts plug-ins of the same text by `ties`, one piece of text per plug-in
    in their order, by code point. */
template <typename TextOf>
void sortByText (juce::Array<PluginInfo>& plugins, const std::vector<std::string_view>& ties, TextOf textOf)
{
    sortByText (plugins, std::move (textOf), [&ties] (int a, int b) { return ties[(size_t) a] < ties[(size_t) b]; });
}
} // namespace tvr
