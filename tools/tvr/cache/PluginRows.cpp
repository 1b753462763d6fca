#include "tools/tvr/cache/PluginRows.h"

#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePathsSvc.h"

namespace tvr
{
void PluginRows::add (PluginInfo::Format format, std::string_view vendor, std::string_view name, std::string_view key, const juce::String& path, bool blacklisted, std::optional<bool> loaded)
{
    auto* at = texts.room (vendor.size() + name.size() + key.size());
    Row row { at, (std::uint32_t) vendor.size(), (std::uint32_t) name.size(), (std::uint32_t) key.size(), (std::uint8_t) format, blacklisted,
              (std::int8_t) (loaded ? (*loaded ? 1 : 0) : -1), path };
    for (const auto piece : { vendor, name, key })
    {
        std::memcpy (at, piece.data(), piece.size());
        at += piece.size();
    }
    rows.push_back (std::move (row));
}

namespace
{
    // The text each format's plug-ins are listed by: a VST plug-in's key,
    // an AU unit's vendor and name.
    template <typename Row>
    void addFormatText (const Row& r, SortText& text)
    {
        if (r.format == PluginInfo::vst)
            return text.add (r.key());
        text.add (r.vendor());
        text.add (' ');
        text.add (r.name());
    }

    // The key a plug-in's filter matches: a VST path's as the filter keys
    // it, an AU unit's as it stands.
    template <typename Row>
    juce::String filterKeyOf (const Row& r)
    {
        const auto key = cacheText::textOf (r.key());
        return r.format == PluginInfo::vst ? PloguePathsSvc::normalizePathKey (key) : key;
    }
} // namespace

std::vector<std::uint32_t> PluginRows::sorted (Order order) const
{
    SortText text;
    size_t bytes = 0;
    for (const auto& r : rows)
        bytes += r.vendorBytes + r.nameBytes + r.keyBytes + 4;
    text.reserve (bytes);
    std::vector<std::uint32_t> starts;
    starts.reserve (rows.size());
    for (const auto& r : rows)
    {
        if (order == Order::both)
        {
            // VST (0) before AU (1): the format leads the text compared.
            text.add (r.format == PluginInfo::vst ? '0' : '1');
            text.add (r.vendor());
            text.add (' ');
            text.add (r.name());
            text.add (' ');
            text.add (r.key());
        }
        else
            addFormatText (r, text);
        starts.push_back (text.take());
    }
    // Plug-ins of the same text (rare, so their keys are made only then).
    return sortedIndices (text, starts, [this, order] (int a, int b)
                          {
                              const auto& x = rows[(size_t) a];
                              const auto& y = rows[(size_t) b];
                              if (order == Order::both)
                              {
                                  // As each format lists them, then by the key each was found by.
                                  SortText formatTexts;
                                  addFormatText (x, formatTexts);
                                  const auto first = formatTexts.take();
                                  addFormatText (y, formatTexts);
                                  const auto second = formatTexts.take();
                                  if (const auto c = formatTexts.at (first).compare (formatTexts.at (second)); c != 0)
                                      return c < 0;
                              }
                              if (order == Order::au)
                                  return x.key() < y.key();
                              return ByCodePoint() (filterKeyOf (x), filterKeyOf (y)); });
}

juce::Array<PluginInfo> PluginRows::take (const std::vector<std::uint32_t>& order) const
{
    juce::Array<PluginInfo> plugins;
    plugins.ensureStorageAllocated ((int) order.size());
    // One string for each vendor: a sorted list meets each vendor's
    // plug-ins together, so the last one's is nearly always the one.
    cacheText::SharedTexts vendors;
    std::string_view lastVendor;
    juce::String vendor;
    for (const auto i : order)
    {
        const auto& r = rows[i];
        if (r.vendor() != lastVendor)
        {
            lastVendor = r.vendor();
            vendor = vendors.of (lastVendor);
        }
        PluginInfo p;
        p.key = cacheText::textOf (r.key());
        p.path = r.format == PluginInfo::vst ? p.key : r.path;
        // A unit named by its line alone shows one text as both.
        p.name = r.name() == r.vendor() ? vendor : r.name() == r.key() ? p.key : cacheText::textOf (r.name());
        p.vendor = vendor;
        p.format = r.format;
        p.blacklisted = r.blacklisted;
        if (r.loaded >= 0)
            p.loaded = r.loaded == 1;
        plugins.add (std::move (p));
    }
    return plugins;
}
} // namespace tvr
