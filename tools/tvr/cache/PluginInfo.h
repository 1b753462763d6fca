#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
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

/** Sorts by a text of each plug-in compared without regard to case, made
    once per plug-in (textOf (plugin, text) adds its pieces). Plug-ins of
    the same text go as tieLess (index, index) orders them, their indices
    before the sort, or else keep their order. */
template <typename TextOf, typename TieLess>
void sortByText (juce::Array<PluginInfo>& plugins, TextOf textOf, TieLess tieLess)
{
    SortText text;
    std::vector<std::pair<std::pair<size_t, size_t>, int>> order;
    order.reserve (static_cast<size_t> (plugins.size()));
    for (int i = 0; i < plugins.size(); ++i)
    {
        textOf (plugins.getReference (i), text);
        order.push_back ({ text.take(), i });
    }
    std::stable_sort (order.begin(), order.end(), [&] (const auto& a, const auto& b)
                      {
                          if (const auto c = text.at (a.first).compare (text.at (b.first)); c != 0)
                              return c < 0;
                          return tieLess (a.second, b.second); });
    juce::Array<PluginInfo> sorted;
    sorted.ensureStorageAllocated (plugins.size());
    for (const auto& [piece, i] : order)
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
