#pragma once

#include "tools/tvr/cache/KeyTable.h"
#include "tools/tvr/cache/PluginInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tvr
{
/** Plug-ins as a listing reads them, before any PluginInfo is made: each
    one's vendor, name and key copied, one after another, into blocks of
    their own, with what else it shows. A listing sorts them by their texts
    and only then makes each PluginInfo, in the order it lists them: its
    strings are made, and later let go, one after another in one stretch of
    the heap, where a list made as read and then sorted lets them go at
    random places of it. */
class PluginRows
{
public:
    /** Adds a plug-in: its texts' UTF-8 (copied), the bundle of an AU unit
        (a VST plug-in's path is its key), and what else it shows. */
    void add (PluginInfo::Format format, std::string_view vendor, std::string_view name, std::string_view key, const juce::String& path, bool blacklisted, std::optional<bool> loaded);

    size_t size() const noexcept { return rows.size(); }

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
    std::vector<std::uint32_t> sorted (Order order) const;

    /** The plug-ins of the rows at those indices, in that order. */
    juce::Array<PluginInfo> take (const std::vector<std::uint32_t>& order) const;

private:
    struct Row
    {
        const char* texts; // the vendor, then the name, then the key
        std::uint32_t vendorBytes, nameBytes, keyBytes;
        std::uint8_t format;
        bool blacklisted;
        std::int8_t loaded; // -1 when unset
        juce::String path; // an AU unit's bundle

        std::string_view vendor() const noexcept { return { texts, vendorBytes }; }
        std::string_view name() const noexcept { return { texts + vendorBytes, nameBytes }; }
        std::string_view key() const noexcept { return { texts + vendorBytes + nameBytes, keyBytes }; }
    };

    cacheText::TextArena texts;
    std::vector<Row> rows;
};
} // namespace tvr
