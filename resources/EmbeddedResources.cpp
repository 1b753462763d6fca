/*
 * Looks up named blobs in a table built into the program and returns copies of their bytes,
 * inflating the compressed ones. load chains find and expand, and loadText turns its result into a
 * string. An unknown name and a failed inflation both come back empty, just as an empty resource
 * does.
 */
#include "resources/EmbeddedResources.h"

#include <zlib.h>

#include <algorithm>

namespace resources
{
namespace detail
{
extern const Resource table[];
extern const size_t tableSize;
} // namespace detail

const Resource* find (std::string_view name)
{
    const auto* begin = detail::table;
    const auto* end = detail::table + detail::tableSize;
    // The binary search relies on the table being sorted by name in byte order; an entry out of
    // place could be missed.
    const auto* it = std::lower_bound (begin, end, name, [] (const Resource& r, std::string_view n) { return std::string_view (r.name) < n; });
    return it != end && std::string_view (it->name) == name ? it : nullptr;
}

std::vector<unsigned char> expand (const Resource& resource)
{
    if (! resource.compressed)
        return { resource.data, resource.data + resource.storedSize };

    std::vector<unsigned char> out (resource.originalSize);
    z_stream zs {};
    // 15 is zlib's largest window, and adding 16 makes it accept only a gzip wrapper.
    if (inflateInit2 (&zs, 15 + 16) != Z_OK)
        return {};

    zs.next_in = const_cast<Bytef*> (resource.data);
    zs.avail_in = (uInt) resource.storedSize;
    zs.next_out = out.data();
    zs.avail_out = (uInt) out.size();
    const int rc = inflate (&zs, Z_FINISH);
    inflateEnd (&zs);

    // With originalSize 100, a stream of 120 bytes fills the buffer before its end and one of 90
    // leaves total_out short; both give an empty result.
    if (rc != Z_STREAM_END || zs.total_out != out.size())
        return {};
    return out;
}

std::vector<unsigned char> load (std::string_view name)
{
    if (const auto* r = find (name))
        return expand (*r);
    return {};
}

std::string loadText (std::string_view name)
{
    const auto bytes = load (name);
    return { bytes.begin(), bytes.end() };
}

std::vector<std::string> list (std::string_view prefix)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < detail::tableSize; ++i)
        if (std::string_view (detail::table[i].name).starts_with (prefix))
            names.emplace_back (detail::table[i].name);
    return names;
}
} // namespace resources
