#pragma once

#include "tools/oxt/io/SidecarPaths.h"
#include "tools/oxt/model/Score.h"

namespace oxt::sidecar
{
/** manifest.json of the sidecar: { "schemaVersion": 1, "sibBaseName",
    "writtenUtc" }. Written, never read. */
class SidecarManifestIo
{
public:
    /** Writes the manifest when the sidecar is created; false when the path
        is empty or the write fails. */
    static bool writeInitial (const SidecarPaths& paths, Score score);

    /** Writes the manifest again at a save. */
    static bool write (const SidecarPaths& paths, Score score);
};
} // namespace oxt::sidecar
