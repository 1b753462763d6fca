#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/oxt/audio/AudioWaveformBuffer.h"

namespace oxt::sidecar
{
/** The binary peaks file of one media item: "SCPK", version 2, the buffer's
    header and its three levels, little-endian. */
class PeaksIo
{
public:
    static constexpr int formatVersion = 2;

    /** The largest peaks file read: two bytes a peak, one peak for every
        256 frames, so a day of audio at 192 kHz takes some 140 MB. */
    static constexpr lang::Limit<juce::int64> maxFileBytes { "maxPeaksFileBytes", 256 * 1024 * 1024 };

    /** Replaces the file in one step; a failure for a buffer without length
        or levels, one whose file would be past maxFileBytes (which read
        would refuse; said by the limit's name, before anything is written),
        or when the write fails (in the system's words). */
    static lang::Outcome<bool> write (const juce::File& file, const AudioWaveformBuffer& buffer);

    /** False, leaving the buffer as it was, unless the file is a whole,
        consistent peaks file, a regular file within maxFileBytes (a FIFO is
        refused at once); bytes after the third level are ignored. */
    static bool read (const juce::File& file, AudioWaveformBuffer& buffer);
};
} // namespace oxt::sidecar
