#pragma once

#include "tools/oxt/model/MediaRegistry.h"

namespace oxt::sidecar
{
/** media-pool.json of the sidecar: the media registry.

    pool   := { "schemaVersion": 1, "sources": [ source* ] }
    source := { "id", "location", "path", "displayName", "sampleRate",
                "numChannels", "lengthInSamples", "status" } */
class MediaPoolIo
{
public:
    static juce::String encode (MediaRegistry registry);
    static bool write (const juce::File& file, MediaRegistry registry);

    /** Replaces every item of the registry with the file's sources; false,
        changing nothing, when the file is missing, does not parse, or has no
        "sources" array. */
    static bool load (const juce::File& file, MediaRegistry registry);
};
} // namespace oxt::sidecar
