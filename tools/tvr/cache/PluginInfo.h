#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <optional>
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

/** A format's listing. */
struct PluginListResult
{
    juce::Array<PluginInfo> plugins;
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

/** Sorts stably by a text of each plug-in compared without regard to case;
    the text is made once per plug-in, not once per comparison. */
template <typename TextOf>
void sortByText (juce::Array<PluginInfo>& plugins, TextOf textOf)
{
    std::vector<std::pair<juce::String, int>> order;
    order.reserve (static_cast<size_t> (plugins.size()));
    for (int i = 0; i < plugins.size(); ++i)
        order.push_back ({ textOf (plugins.getReference (i)).toLowerCase(), i });
    std::stable_sort (order.begin(), order.end(), [] (const auto& a, const auto& b)
                      { return ByCodePoint() (a.first, b.first); });
    juce::Array<PluginInfo> sorted;
    sorted.ensureStorageAllocated (plugins.size());
    for (const auto& [text, i] : order)
        sorted.add (std::move (plugins.getReference (i)));
    plugins.swapWith (sorted);
}
} // namespace tvr
