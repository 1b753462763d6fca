#pragma once

#include "lang/Outcome.h"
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

    /** Writes the pool; false, with the old file as it was, when its text
        would be past maxSidecarFileBytes, which the next load would refuse. */
    static bool write (const juce::File& file, MediaRegistry registry);

    /** Replaces every item of the registry with the file's sources; false,
        changing nothing, when the file is missing, does not parse, has no
        "sources" array, or holds a pool that could not be written back (its
        text, indented as the pool is written, past maxSidecarFileBytes: a
        16 MiB pool on one line was written back as 25 MB, which the next
        load refused, and the score's media were lost). */
    static bool load (const juce::File& file, MediaRegistry registry);

    /** Whether the registry's pool, with the item added, is still written
        within maxSidecarFileBytes: a new item past it is refused when it is
        taken; a refusal names the limit. */
    static lang::Outcome<bool> canTake (MediaRegistry registry, const juce::ValueTree& item);
};
} // namespace oxt::sidecar
