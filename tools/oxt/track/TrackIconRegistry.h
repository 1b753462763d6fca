#pragma once

#include <cstddef>
#include <vector>

namespace oxt
{
/** The embedded instrument pictures of the track headers: 41 square PNGs,
    numbered 0 to 40. */
class TrackIconRegistry
{
public:
    /** The number of an instrument picture, 0 to 40. */
    using IconId = int;

    static constexpr int numIcons = 41;

    struct IconEntry
    {
        IconId id = -1;
        const void* data = nullptr;
        std::size_t size = 0;
    };

    /** The table, indexed by id, filled on first use. */
    static const std::vector<IconEntry>& getIconTable();

    /** The entry of that id; an entry without data for an id outside 0..40. */
    IconEntry getIconEntry (IconId id) const;
};
} // namespace oxt
