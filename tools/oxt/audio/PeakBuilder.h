#pragma once

#include "tools/oxt/audio/AudioWaveformBuffer.h"

#include <functional>
#include <memory>

namespace juce
{
class AudioFormatReader;
}

namespace oxt
{
/** Scans an audio file into its peaks. Runs on any thread. */
class PeakBuilder
{
public:
    static constexpr int blockFrames = 65536;

    /** Null when the file cannot be read, is empty, fails on the way or
        shouldCancel (asked before each block; may be empty) says so. */
    static std::shared_ptr<const AudioWaveformBuffer> build (const juce::File& source, const std::function<bool()>& shouldCancel);

    /** The same over an open reader, with the stamp of its file. A length
        whose peaks could not be held answers null. */
    static std::shared_ptr<const AudioWaveformBuffer> build (juce::AudioFormatReader& reader, MediaFileStamp stamp, const std::function<bool()>& shouldCancel);

    /** value * 127 rounded half to even, limited to -127..127. */
    static juce::int8 quantise (float value);
};
} // namespace oxt
