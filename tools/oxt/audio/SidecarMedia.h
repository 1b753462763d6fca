#pragma once

#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/model/Score.h"

namespace oxt::audio
{
/** The sidecar folder with what it means for the audio side: the peak cache
    follows the score's sidecar and the media read from the folder are probed
    again. Message thread only. */
class SidecarMedia
{
public:
    /** Run after a full load of the score: points the peak cache (when given)
        at the sidecar's peaks folder, then reads the folder as
        sidecar::SidecarStore::load does and, when it read the media pool,
        probes every media item again. False when there is no sidecar or its
        media pool could not be read. */
    static bool load (Score score, MediaPeakCache* peakCache);

    /** sidecar::SidecarStore::save, then (when a peak cache is given and the
        save went through) points the cache at the sidecar's peaks folder and
        has it write the peaks it holds that are not there yet. */
    static bool save (Score score, MediaPeakCache* peakCache);
};
} // namespace oxt::audio
