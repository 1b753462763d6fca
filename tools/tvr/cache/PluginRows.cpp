#include "tools/tvr/cache/PluginRows.h"

#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePathsSvc.h"

#include <algorithm>

namespace tvr
{
namespace
{
    // Whether no byte is past ASCII, eight at a time.
    bool isAscii (std::string_view bytes)
    {
        std::uint64_t any = 0;
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8)
        {
            std::uint64_t word;
            std::memcpy (&word, bytes.data() + i, sizeof word);
            any |= word;
        }
        for (; i < bytes.size(); ++i)
            any |= static_cast<unsigned char> (bytes[i]);
        return (any & 0x8080808080808080ull) == 0;
    }
} // namespace

void PluginRows::moveTexts (size_t size)
{
    auto* moved = size > 0 ? new char[size] : nullptr;
    if (used > 0 && moved != nullptr)
        std::memcpy (moved, texts, used);
    delete[] texts;
    texts = moved;
    capacity = size;
}

char* PluginRows::extend (size_t bytes)
{
    // Half as large again as asked, when the block must move.
    if (used + bytes > capacity)
        moveTexts (std::max (used + bytes, capacity + capacity / 2));
    auto* at = texts + used;
    used += bytes;
    return at;
}

void PluginRows::reserve (size_t moreRows, size_t moreBytes)
{
    rows.reserve (rows.size() + moreRows);
    // With room for the word a sort reads past the last text.
    if (used + moreBytes + 8 > capacity)
        moveTexts (used + moreBytes + 8);
}

void PluginRows::add (PluginInfo::Format format, std::string_view vendor, std::string_view name, std::string_view key, juce::String path, bool blacklisted, std::optional<bool> loaded)
{
    const auto at = used;
    auto* p = extend (vendor.size() + name.size() + key.size() + 3);
    const auto put = [&p] (std::string_view piece, char after)
    {
        std::memcpy (p, piece.data(), piece.size());
        p += piece.size();
        *p++ = after;
    };
    put (vendor, ' ');
    put (name, ' ');
    put (key, '\0');
    // A text past ASCII is lowered here, as a sort would lower it, once.
    const auto ascii = isAscii ({ texts + at, used - at });
    if (! ascii)
    {
        SortText lowered;
        lowered.add ({ vendor, " ", name, " ", key });
        const auto text = lowered.at (lowered.take());
        std::memcpy (extend (text.size() + 1), text.data(), text.size() + 1);
    }
    rows.push_back ({ (std::uint32_t) at, (std::uint32_t) vendor.size(), (std::uint32_t) name.size(), (std::uint32_t) key.size(), (std::uint8_t) format, blacklisted,
                      (std::int8_t) (loaded ? (*loaded ? 1 : 0) : -1), ! ascii, std::move (path) });
}

void PluginRows::addFormatText (const Row& r, SortText& text) const
{
    if (r.format == PluginInfo::vst)
        return text.add (key (r));
    text.add ({ vendor (r), " ", name (r) });
}

juce::String PluginRows::filterKeyOf (const Row& r) const
{
    // A VST path's as the filter keys it, an AU unit's as it stands.
    const auto k = cacheText::textOf (key (r));
    return r.format == PluginInfo::vst ? PloguePathsSvc::normalizePathKey (k) : k;
}

std::vector<std::uint32_t> PluginRows::sorted (Order order)
{
    // Plug-ins of the same text (rare, so their keys are made only then).
    const auto tieLess = [this, order] (int a, int b)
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
            return key (x) < key (y);
        return ByCodePoint() (filterKeyOf (x), filterKeyOf (y));
    };
    if (order != Order::both)
    {
        SortText text;
        std::vector<std::uint32_t> starts;
        starts.reserve (rows.size());
        for (const auto& r : rows)
        {
            addFormatText (r, text);
            starts.push_back (text.take());
        }
        return sortedIndices (text, starts, tieLess);
    }
    // Both formats: each one's rows by their texts where they lie, VST (the
    // first of the two) before AU. Room for a word read past the last one.
    std::memset (extend (8), 0, 8);
    std::vector<std::uint32_t> indices;
    indices.reserve (rows.size());
    const auto vstRows = (size_t) std::count_if (rows.begin(), rows.end(), [] (const Row& r) { return r.format == PluginInfo::vst; });
    for (const auto format : { PluginInfo::vst, PluginInfo::au })
    {
        std::vector<std::uint32_t> ofFormat, starts;
        ofFormat.reserve (format == PluginInfo::vst ? vstRows : rows.size() - vstRows);
        starts.reserve (ofFormat.capacity());
        for (std::uint32_t i = 0; i < rows.size(); ++i)
            if (rows[i].format == format)
            {
                ofFormat.push_back (i);
                starts.push_back (sortTextAt (rows[i]));
            }
        for (const auto i : sortedIndices (texts, starts, [&] (int a, int b) { return tieLess ((int) ofFormat[(size_t) a], (int) ofFormat[(size_t) b]); }))
            indices.push_back (ofFormat[i]);
    }
    used -= 8;
    return indices;
}

void PluginRows::take (const std::vector<std::uint32_t>& order, juce::Array<PluginInfo>& plugins) const
{
    // Each plug-in filled in where it is listed, not made aside and moved.
    const auto first = plugins.size();
    plugins.resize (first + (int) order.size());
    // One string for each vendor: a sorted list meets each vendor's
    // plug-ins together, so the last one's is nearly always the one.
    cacheText::SharedTexts vendors;
    std::string_view lastVendor;
    juce::String shared;
    // The rows are read in the listed order, at random places: each row is
    // asked for a few plug-ins ahead, and its texts once it has come, to
    // their end (they often cross into the next line of the cache).
    constexpr size_t rowsAhead = 16, textsAhead = 8;
    for (size_t k = 0; k < order.size(); ++k)
    {
        if (k + rowsAhead < order.size())
            __builtin_prefetch (&rows[order[k + rowsAhead]]);
        if (k + textsAhead < order.size())
        {
            const auto& ahead = rows[order[k + textsAhead]];
            __builtin_prefetch (texts + ahead.at);
            __builtin_prefetch (texts + ahead.at + ahead.vendorBytes + ahead.nameBytes + ahead.keyBytes + 2);
        }
        const auto& r = rows[order[k]];
        const auto v = vendor (r), n = name (r), kText = key (r);
        if (v != lastVendor)
        {
            lastVendor = v;
            shared = vendors.of (v);
        }
        auto& p = plugins.getReference (first + (int) k);
        p.key = cacheText::textOfWellFormed (kText);
        p.path = r.format == PluginInfo::vst ? p.key : r.path;
        // A unit named by its line alone shows one text as both.
        p.name = n == v ? shared : n == kText ? p.key : cacheText::textOfWellFormed (n);
        p.vendor = shared;
        p.format = r.format;
        p.blacklisted = r.blacklisted;
        if (r.loaded >= 0)
            p.loaded = r.loaded == 1;
    }
}
} // namespace tvr
