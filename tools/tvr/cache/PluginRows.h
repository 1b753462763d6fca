#pragma once

#include "tools/tvr/cache/PluginInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tvr
{
/** Plug-ins as a listing reads them, before any PluginInfo is made: each
    one's vendor, name and key copied, one after another, into one block,
    with what else it shows. A listing sorts them by their texts where they
    lie and only then makes each PluginInfo, in the order it lists them: its
    strings are made, and later let go, one after another in one stretch of
    the heap, where a list made as read and then sorted lets them go at
    random places of it. */
class PluginRows
{
public:
    PluginRows() = default;
    PluginRows (const PluginRows&) = delete;
    PluginRows& operator= (const PluginRows&) = delete;
    ~PluginRows() { moveTexts (0); }

    /** Adds a plug-in: its texts' UTF-8 (copied), the bundle of an AU unit
        (a VST plug-in's path is its key), and what else it shows. */
    void add (PluginInfo::Format format, std::string_view vendor, std::string_view name, std::string_view key, juce::String path, bool blacklisted, std::optional<bool> loaded);

    /** Marks the plug-in of that row (counted from the first added) as in
        its format's filter. */
    void exclude (size_t row) { rows[row].blacklisted = true; }

    size_t size() const noexcept { return rows.size(); }


    /** Room for that many more rows and bytes of their texts, added without
        the lists moving. */
    void reserve (size_t moreRows, size_t moreBytes);

    /** The orders a list is shown in. vst: by the key, without regard to
        case, the same but for case by the key as the filter matches it
        (PloguePathsSvc::normalizePathKey); au: by vendor and name, the
        same by the key's code points; both: VST before AU, then by vendor,
        name and key, the same as each format orders them, then by the key
        its filter matches. Plug-ins the same throughout keep the order they
        were added in. */
    enum class Order
    {
        vst,
        au,
        both
    };

    /** The rows' indices in that order. */
    std::vector<std::uint32_t> sorted (Order order);

    /** Adds the plug-ins of the rows at those indices, in that order, to
        the list. */
    void take (const std::vector<std::uint32_t>& order, juce::Array<PluginInfo>& into) const;

    /** The plug-ins of the rows in that order. */
    juce::Array<PluginInfo> take (Order order)
    {
        juce::Array<PluginInfo> plugins;
        take (sorted (order), plugins);
        return plugins;
    }

private:
    // A row's texts lie in `texts` from `at`: its vendor, a blank, its name,
    // a blank, its key and a NUL, as its sort text has them but for case;
    // when a piece of them is past ASCII, the lowered text follows, so that
    // ASCII is lowered where a sort reads it.
    struct Row
    {
        std::uint32_t at, vendorBytes, nameBytes, keyBytes;
        std::uint8_t format;
        bool blacklisted;
        std::int8_t loaded; // -1 when unset
        bool lowered; // a lowered text follows
        juce::String path; // an AU unit's bundle
    };

    std::string_view vendor (const Row& r) const noexcept { return { texts + r.at, r.vendorBytes }; }
    std::string_view name (const Row& r) const noexcept { return { texts + r.at + r.vendorBytes + 1, r.nameBytes }; }
    std::string_view key (const Row& r) const noexcept { return { texts + r.at + r.vendorBytes + r.nameBytes + 2, r.keyBytes }; }

    /** Where the row's text, lowered, starts. */
    std::uint32_t sortTextAt (const Row& r) const noexcept { return r.lowered ? r.at + r.vendorBytes + r.nameBytes + r.keyBytes + 3 : r.at; }

    /** The text each format's rows are listed by: a VST plug-in's key, an
        AU unit's vendor and name. */
    void addFormatText (const Row& r, SortText& text) const;

    /** The key a row's filter matches. */
    juce::String filterKeyOf (const Row& r) const;

    /** Room for that many more bytes at the texts' end, which then count. */
    char* extend (size_t bytes);

    /** The texts moved to a block of that size. */
    void moveTexts (size_t size);

    char* texts = nullptr; // written, never cleared first
    size_t used = 0, capacity = 0;
    std::vector<Row> rows;
};
} // namespace tvr
