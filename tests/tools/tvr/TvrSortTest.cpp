// The order the listing sorts by: texts compared by their lowered UTF-8
// bytes, ties broken by the caller's rule and else left as they came, held
// to a plain stable sort over texts that share beginnings of every length
// about a word of eight bytes, end where another goes on, hold bytes past
// ASCII, or are the same for two megabytes, in short lists and in lists of
// thousands.

#include "tools/tvr/cache/PluginInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using tvr::PluginInfo;

PluginInfo plugin (const juce::String& name, const juce::String& key)
{
    PluginInfo p;
    p.name = name;
    p.key = key;
    return p;
}

// The names in order, with each one's key, as a stable sort by the lowered
// name and then by `tieLess` leaves them.
juce::StringArray expectedOrder (const juce::Array<PluginInfo>& plugins, bool tiesByKey)
{
    std::vector<PluginInfo> v (plugins.begin(), plugins.end());
    std::stable_sort (v.begin(), v.end(), [&] (const PluginInfo& a, const PluginInfo& b)
                      {
                          const std::string x = a.name.toLowerCase().toRawUTF8(), y = b.name.toLowerCase().toRawUTF8();
                          if (x != y)
                              return x < y;
                          return tiesByKey && tvr::ByCodePoint() (a.key, b.key); });
    juce::StringArray order;
    for (const auto& p : v)
        order.add (p.name.substring (0, 40) + "|" + p.key);
    return order;
}

juce::StringArray sortedOrder (juce::Array<PluginInfo> plugins, bool tiesByKey)
{
    const auto before = plugins;
    tvr::sortByText (
        plugins, [] (const PluginInfo& p, tvr::SortText& text) { text.add (p.name); },
        [&] (int a, int b) { return tiesByKey && tvr::ByCodePoint() (before.getReference (a).key, before.getReference (b).key); });
    juce::StringArray order;
    for (const auto& p : plugins)
        order.add (p.name.substring (0, 40) + "|" + p.key);
    return order;
}

TEST (TvrSort, TextsOfSharedBeginningsSortAsAPlainSortOfTheirBytes)
{
    juce::Array<PluginInfo> plugins;
    int key = 0;
    const auto add = [&] (const juce::String& name) { plugins.add (plugin (name, juce::String (1000 - key++))); };
    // Every length from nothing to three words, each a beginning of the next.
    const juce::String base ("Vendor Plugin Name Long!");
    for (int length = base.length(); length >= 0; --length)
        add (base.substring (0, length));
    // The same beginnings, then a byte below, at and above a blank, or
    // past ASCII, at each place around the first word's end.
    for (int at : { 6, 7, 8, 9, 15, 16, 17 })
        for (const auto& next : juce::StringArray { "!", " ", "a", "Z", juce::String::fromUTF8 ("\xc3\xa9"), juce::String::fromUTF8 ("\xe2\x82\xac") })
            add (base.substring (0, at) + next + "tail");
    add (juce::String::fromUTF8 ("\xc3\x9c" "ber Synth"));
    add (juce::String::fromUTF8 ("\xc3\xbc" "ber synth"));
    add ("UBER SYNTH");
    // The same texts but for case, in several places.
    for (int i = 0; i < 3; ++i)
    {
        add ("Same Name Plugin");
        add ("same name plugin");
        add ("SAME NAME");
    }
    std::reverse (plugins.begin(), plugins.end());

    // The same, and then all of them again and again, each time with its
    // own keys: a list long enough, and runs of one word long enough, to be
    // ordered by their words' bytes rather than by comparisons.
    auto many = plugins;
    for (int copy = 0; many.size() < 6000; ++copy)
        for (const auto& p : plugins)
            many.add (plugin (copy % 2 == 0 ? p.name : p.name.toUpperCase(), p.key + "/" + juce::String (copy)));
    for (const auto* list : { &plugins, &many })
        for (const bool tiesByKey : { false, true })
        {
            SCOPED_TRACE (juce::String (list->size()) + (tiesByKey ? " plug-ins, ties by key" : " plug-ins, ties as they came"));
            EXPECT_EQ (sortedOrder (*list, tiesByKey), expectedOrder (*list, tiesByKey));
        }
}

TEST (TvrSort, TwoTextsTheSameForTwoMegabytesSortByTheirTie)
{
    const auto name = juce::String::repeatedString ("AbCdEfGh", 256 * 1024);
    juce::Array<PluginInfo> plugins;
    plugins.add (plugin (name, "b"));
    plugins.add (plugin (name + "a", "c"));
    plugins.add (plugin (name, "a"));
    plugins.add (plugin (name.toLowerCase(), "d"));
    EXPECT_EQ (sortedOrder (plugins, true), expectedOrder (plugins, true));
    EXPECT_EQ (sortedOrder (plugins, false), expectedOrder (plugins, false));
}
} // namespace
