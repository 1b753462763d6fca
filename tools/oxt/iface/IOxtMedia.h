#pragma once

#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/model/Track.h"

namespace oxt
{
/** The score's audio: its waveform peaks and new audio tracks. Message
    thread only. */
class IOxtMedia
{
public:
    virtual ~IOxtMedia() = default;

    /** The waveform peaks, pointed at the score's sidecar folder by each load. */
    virtual MediaPeakCache& getMediaPeakCache() = 0;

    /** A new audio track, the score's sidecar folder created for it when
        missing and the score metadata stored in the host. */
    virtual Track addAudioTrack (juce::StringRef name) = 0;
};
} // namespace oxt
