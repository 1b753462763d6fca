#pragma once

#include "tools/oxt/audio/AudioWaveformBuffer.h"

namespace oxt::sidecar
{
/** The binary peaks file of one media item: "SCPK", version 2, the buffer's
    header and its three levels, little-endian. */
class PeaksIo
{
public:
    static constexpr int formatVersion = 2;

    /** Replaces the file in one step; false for a buffer without length or
        levels, or when the write fails. */
    static bool write (const juce::File& file, const AudioWaveformBuffer& buffer);

    /** False, leaving the buffer as it was, unless the file is a whole,
        consistent peaks file; bytes after the third level are ignored. */
    static bool read (const juce::File& file, AudioWaveformBuffer& buffer);
};
} // namespace oxt::sidecar
