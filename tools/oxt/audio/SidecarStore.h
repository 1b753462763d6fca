#pragma once

#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/audio/SidecarPaths.h"
#include "tools/oxt/model/Score.h"

namespace oxt::sidecar
{
/** The score's sidecar folder: the media pool and one file per audio track,
    beside the score file. A score has one only when it has a file path and
    at least one audio track; otherwise every operation does nothing and
    answers false. Message thread only. */
class SidecarStore
{
public:
    /** Run after every load of the score: points the peak cache (when given)
        at the sidecar's peaks folder, then fills the media registry and the
        audio tracks' clips from the folder, or saves a new sidecar when the
        folder or its media pool is missing. */
    static bool load (Score score, MediaPeakCache* peakCache);

    /** Writes the folders, the manifest, the media pool and every audio
        track's file; answers whether the media pool was written. */
    static bool save (Score score, MediaPeakCache* peakCache);
};
} // namespace oxt::sidecar
