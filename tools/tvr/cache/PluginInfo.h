#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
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

/** The texts a list is sorted by, one after another, each lowered as
    juce::String::toLowerCase lowers it and ended by a NUL (a text holds
    none), kept as UTF-8 bytes: ASCII is lowered here, eight bytes at a
    time, a piece with other characters through JUCE. */
class SortText
{
public:
    void add (std::string_view piece)
    {
        // Appended whole, then lowered where it lies.
        const auto from = bytes.size();
        bytes.append (piece);
        if (! lowerAscii (bytes.data() + from, piece.size()))
        {
            bytes.resize (from);
            bytes.append (juce::String (juce::CharPointer_UTF8 (piece.data()), juce::CharPointer_UTF8 (piece.data() + piece.size())).toLowerCase().toRawUTF8());
        }
    }

    void add (const juce::String& piece) { add (std::string_view (piece.toRawUTF8())); }

    /** The pieces, one after another: lowered at once when all are ASCII,
        as each would be. */
    void add (std::initializer_list<std::string_view> pieces)
    {
        const auto from = bytes.size();
        size_t size = 0;
        for (const auto piece : pieces)
            size += piece.size();
        bytes.resize (from + size);
        auto* at = bytes.data() + from;
        for (const auto piece : pieces)
        {
            std::memcpy (at, piece.data(), piece.size());
            at += piece.size();
        }
        if (lowerAscii (bytes.data() + from, size))
            return;
        bytes.resize (from);
        for (const auto piece : pieces)
            add (piece);
    }

    void add (char c) { bytes += (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; }

    /** Ends the text of one plug-in: answers where it starts. */
    std::uint32_t take()
    {
        bytes += '\0';
        return static_cast<std::uint32_t> (std::exchange (start, bytes.size()));
    }

    /** The text that starts there. */
    std::string_view at (std::uint32_t from) const { return bytes.data() + from; }

    /** Every text, with room after the last for a word read at its end. */
    const char* padded()
    {
        if (! paddedOnce)
            bytes.append (8, '\0');
        paddedOnce = true;
        return bytes.data();
    }

    void reserve (size_t size) { bytes.reserve (size + 8); }

private:
    // Lowers the ASCII letters of the bytes, eight at a time: false, having
    // lowered some, when a byte is past ASCII.
    static bool lowerAscii (char* p, size_t size)
    {
        constexpr std::uint64_t highs = 0x8080808080808080ull, ones = 0x0101010101010101ull;
        for (; size >= 8; p += 8, size -= 8)
        {
            std::uint64_t word;
            std::memcpy (&word, p, sizeof word);
            if ((word & highs) != 0)
                return false;
            // A byte from 'A' to 'Z' sets its high bit in the first sum and
            // not in the second, and gains 0x20 (that bit, moved down two).
            const auto atLeastA = word + ones * (0x80 - 'A'), pastZ = word + ones * (0x7f - 'Z');
            word |= (atLeastA & ~pastZ & highs) >> 2;
            std::memcpy (p, &word, sizeof word);
        }
        for (; size > 0; ++p, --size)
        {
            if ((static_cast<unsigned char> (*p) & 0x80) != 0)
                return false;
            if (*p >= 'A' && *p <= 'Z')
                *p = static_cast<char> (*p - 'A' + 'a');
        }
        return true;
    }

    std::string bytes; // every plug-in's text, one after another
    size_t start = 0;
    bool paddedOnce = false;
};

namespace detail
{
    /** A text being sorted: the word of it being compared, its index and
        where it starts among the texts. */
    struct SortEntry
    {
        std::uint64_t word;
        std::uint32_t index, at;
    };

    /** Orders the entries of texts by their bytes, as std::string_view
        compares them, eight bytes at a time: a run of texts whose first
        eight bytes are the same is ordered by the next eight, and so on, so
        that each text is read a word at a time for each word its run shares,
        not once for every comparison of a sort over texts of long common
        beginnings (a vendor's plug-ins). Texts the same throughout go as
        tieLess (index, index) orders them, else by index. The texts are
        SortText's, each ended by a NUL: a word is padded past its end with
        zeros. */
    template <typename TieLess>
    class WordSort
    {
    public:
        WordSort (const char* t, TieLess& less) : text (t), tieLess (less) {}

        void sort (std::vector<SortEntry>& order) { sortRun (order.begin(), order.end(), 0); }

    private:
        using Iterator = std::vector<SortEntry>::iterator;

        // The eight bytes of the text from level * 8, the first the highest,
        // zeros from its NUL on. A text that ended just before the level is
        // read no further than its NUL: a run that reaches a level shares
        // its words, so every text of it ended where its word did, or after.
        std::uint64_t wordAt (const SortEntry& e, size_t level) const
        {
            const char* p = text + e.at + level * 8;
            if constexpr (std::endian::native == std::endian::little)
            {
                std::uint64_t word;
                std::memcpy (&word, p, sizeof word);
                constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
                if (const auto zeros = (word - ones) & ~word & highs; zeros != 0)
                {
                    const auto before = std::countr_zero (zeros) / 8; // the bytes before the NUL
                    word = before == 0 ? 0 : word & (~std::uint64_t { 0 } >> (64 - 8 * before));
                }
                return byteSwapped (lowered (word));
            }
            else
            {
                std::uint64_t word = 0;
                for (size_t b = 0; b < 8 && p[b] != 0; ++b)
                    word |= (std::uint64_t) static_cast<unsigned char> (p[b]) << (56 - 8 * b);
                return lowered (word);
            }
        }

        // The word with its ASCII capitals lowered, as SortText lowers them,
        // so that a text may be sorted where it lies: a byte from 'A' to 'Z'
        // sets its high bit in the first sum and not in the second (sums of
        // its low seven bits, which carry into no other byte), and gains
        // 0x20; a byte past ASCII is left as it is. A lowered text has none.
        static std::uint64_t lowered (std::uint64_t word)
        {
            constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
            const auto low = word & ~highs;
            const auto capitals = (low + ones * (0x80 - 'A')) & ~(low + ones * (0x80 - 'Z' - 1)) & ~word & highs;
            return word | (capitals >> 2);
        }

        static std::uint64_t byteSwapped (std::uint64_t w)
        {
            w = ((w & 0x00ff00ff00ff00ffull) << 8) | ((w >> 8) & 0x00ff00ff00ff00ffull);
            w = ((w & 0x0000ffff0000ffffull) << 16) | ((w >> 16) & 0x0000ffff0000ffffull);
            return (w << 32) | (w >> 32);
        }

        // Whether the text ends within the level's word or right after it.
        bool endsBy (const SortEntry& e, size_t level) const { return std::memchr (text + e.at + level * 8, 0, 9) != nullptr; }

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
                // The texts are read at random places but for the first
                // level: each is asked for a few entries ahead.
                constexpr std::ptrdiff_t ahead = 8;
                for (auto e = begin; e != end; ++e)
                {
                    if (end - e > ahead)
                        __builtin_prefetch (text + e[ahead].at + level * 8);
                    e->word = wordAt (*e, level);
                }
                // A word that a whole run shares (a common beginning: the
                // same folders, the same vendor) leaves it as it stood.
                if (! std::is_sorted (begin, end, byWord))
                    sortByWord (begin, end);
                for (auto run = begin; run != end;)
                {
                    auto runEnd = run + 1;
                    while (runEnd != end && runEnd->word == run->word)
                        ++runEnd;
                    if (runEnd - run > 1)
                    {
                        // The level as a plain variable: the clang that builds
                        // the fuzzers lets no lambda name a structured binding.
                        const size_t atLevel = level;
                        const auto ended = std::all_of (run, runEnd, [&] (const SortEntry& e) { return endsBy (e, atLevel); });
                        if (ended) // the same texts, already by index
                            std::stable_sort (run, runEnd, [this] (const SortEntry& a, const SortEntry& b)
                                              { return tieLess ((int) a.index, (int) b.index); });
                        else
                            runs.push_back ({ run, runEnd, level + 1 });
                    }
                    run = runEnd;
                }
            }
        }

        static bool byWord (const SortEntry& a, const SortEntry& b) noexcept { return a.word < b.word || (a.word == b.word && a.index < b.index); }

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
                return std::sort (begin, end, byWord);
            const auto n = static_cast<size_t> (end - begin);
            std::array<std::array<size_t, 256>, 8> counts {};
            for (auto e = begin; e != end; ++e)
                for (size_t b = 0; b < 8; ++b)
                    ++counts[b][(e->word >> (8 * b)) & 0xff];
            scratch.resize (n);
            auto* from = &*begin;
            auto* to = scratch.data();
            for (size_t b = 0; b < 8; ++b)
            {
                auto& at = counts[b];
                if (at[(from->word >> (8 * b)) & 0xff] == n)
                    continue;
                size_t start = 0;
                for (auto& c : at)
                    start += std::exchange (c, start);
                for (size_t i = 0; i < n; ++i)
                    to[at[(from[i].word >> (8 * b)) & 0xff]++] = from[i];
                std::swap (from, to);
            }
            if (from != &*begin)
                std::copy (from, from + n, &*begin);
        }

        const char* text;
        TieLess& tieLess;
        std::vector<SortEntry> scratch; // a run's entries between two passes
    };
} // namespace detail

/** The indices of the texts in their order (WordSort's), compared without
    regard to ASCII case: the texts start in `text` where `starts` says, one
    for each index, each ended by a NUL, with eight bytes after the last.
    Texts the same go as tieLess (index, index) orders them, else by index. */
template <typename TieLess>
std::vector<std::uint32_t> sortedIndices (const char* text, const std::vector<std::uint32_t>& starts, TieLess tieLess)
{
    // Each entry: the word of its text being compared, its index (which
    // also orders entries of the same word, so that ties keep their
    // order), and where its text starts.
    std::vector<detail::SortEntry> order;
    order.reserve (starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        order.push_back ({ 0, static_cast<std::uint32_t> (i), starts[i] });
    detail::WordSort<TieLess> (text, tieLess).sort (order);
    std::vector<std::uint32_t> indices;
    indices.reserve (order.size());
    for (const auto& e : order)
        indices.push_back (e.index);
    return indices;
}

/** The same, for SortText's texts. */
template <typename TieLess>
std::vector<std::uint32_t> sortedIndices (SortText& text, const std::vector<std::uint32_t>& starts, TieLess tieLess)
{
    return sortedIndices (text.padded(), starts, std::move (tieLess));
}

/** Sorts by a text of each plug-in compared without regard to case, made
    once per plug-in (textOf (plugin, text) adds its pieces). Plug-ins of
    the same text go as tieLess (index, index) orders them, their indices
    before the sort, or else keep their order. */
template <typename TextOf, typename TieLess>
void sortByText (juce::Array<PluginInfo>& plugins, TextOf textOf, TieLess tieLess)
{
    SortText text;
    std::vector<std::uint32_t> starts;
    starts.reserve (static_cast<size_t> (plugins.size()));
    for (int i = 0; i < plugins.size(); ++i)
    {
        textOf (plugins.getReference (i), text);
        starts.push_back (text.take());
    }
    juce::Array<PluginInfo> sorted;
    sorted.ensureStorageAllocated (plugins.size());
    for (const auto i : sortedIndices (text, starts, std::move (tieLess)))
        sorted.add (std::move (plugins.getReference ((int) i)));
    plugins.swapWith (sorted);
}
} // namespace tvr
