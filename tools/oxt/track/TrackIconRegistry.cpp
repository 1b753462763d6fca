/*
 * Maps icon numbers to embedded PNG bytes. The table is built once, from a list of names that
 * become resource paths, and its entries point into the embedded data instead of copying it. Reads
 * by id go through a range check.
 */
#include "tools/oxt/track/TrackIconRegistry.h"

#include "resources/EmbeddedResources.h"

#include <string>

namespace oxt
{
namespace
{
    // The position is the id, and the factory presets use it as a bare number (0 violin, 37
    // singers), so inserting or reordering names changes their pictures. A name short of numIcons
    // would leave a null pointer for std::string.
    constexpr const char* iconNames[TrackIconRegistry::numIcons] = {
        "violin", "piano", "trumpet", "flute", "bassoon", "contrabassoon", "french_horn", "trombone", "tuba",
        "string_viola", "string_cello", "string_bass", "harp", "guitar_classic", "guitar_strato", "guitar_les_paul",
        "guitar_sg", "bass_electric", "clarinet", "clarinet_bass", "oboe", "cor_anglais", "timpani", "drum_kit",
        "cymbals", "euphonium", "flute_piccolo", "glockenspiel", "guitar_acoustic", "quads", "saxophone_alto",
        "saxophone_bass", "saxophone_soprano", "saxophone_tenor", "snare_drum", "bass_drum", "cymbals_suspended",
        "singers", "slap_sticks", "triangle", "tubular_bells",
    };
} // namespace

const std::vector<TrackIconRegistry::IconEntry>& TrackIconRegistry::getIconTable()
{
    static const std::vector<IconEntry> table = [] {
        std::vector<IconEntry> entries;

        for (IconId id = 0; id < numIcons; ++id)
        {
            // Pictures are stored as they are (PNG is not compressed again),
            // so the table can point at the embedded bytes.
            const auto* resource = resources::find ("oxt/track-icons/" + std::string (iconNames[id]) + ".png");
            const auto usable = resource != nullptr && ! resource->compressed;
            // An unusable picture still gets a row, without data, so that index and id stay equal.
            entries.push_back ({ id, usable ? resource->data : nullptr, usable ? resource->storedSize : 0 });
        }

        return entries;
    }();

    return table;
}

TrackIconRegistry::IconEntry TrackIconRegistry::getIconEntry (IconId id) const
{
    const auto& table = getIconTable();
    return (id >= 0 && id < numIcons) ? table[static_cast<std::size_t> (id)] : IconEntry {};
}
} // namespace oxt
