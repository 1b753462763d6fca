#include "tools/oxt/audio/PeakBuilder.h"

#include "platform/AudioFiles.h"

#include <cmath>
#include <limits>
#include <new>

namespace oxt
{
juce::int8 PeakBuilder::quantise (float value)
{
    const auto q = std::nearbyint (static_cast<double> (value) * 127.0);
    return static_cast<juce::int8> (juce::jlimit (-127.0, 127.0, std::isnan (q) ? 0.0 : q));
}

std::shared_ptr<const AudioWaveformBuffer> PeakBuilder::build (const juce::File& source, const std::function<bool()>& shouldCancel)
{
    const auto stamp = MediaFileStamp::of (source);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Read through the descriptor that was checked: a FIFO named like audio
    // is refused at once, and the length a header claims is cut to what the
    // file can hold, so no build reads past its end.
    const auto read = platform::files::openAudioFile (formats, source);
    if (read.reader == nullptr)
        return nullptr;

    return build (*read.reader, stamp, shouldCancel);
}

std::shared_ptr<const AudioWaveformBuffer> PeakBuilder::build (juce::AudioFormatReader& reader, MediaFileStamp stamp, const std::function<bool()>& shouldCancel)
{
    const auto length = reader.lengthInSamples;
    const auto channels = static_cast<int> (reader.numChannels);

    if (length <= 0 || channels <= 0)
        return nullptr;

    // A header may claim any length: one whose peak count does not fit the
    // peaks file's 32-bit count, or whose peaks cannot be allocated, fails
    // the build instead of the kit.
    const auto peakCount = (length + AudioWaveformBuffer::finestSamplesPerPeak - 1) / AudioWaveformBuffer::finestSamplesPerPeak;
    if (peakCount > std::numeric_limits<juce::int32>::max())
        return nullptr;

    std::vector<juce::int8> mins, maxs;
    juce::AudioBuffer<float> block;

    try
    {
        mins.assign ((size_t) peakCount, 0);
        maxs.assign ((size_t) peakCount, 0);
        block.setSize (channels, blockFrames);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }

    for (juce::int64 start = 0; start < length; start += blockFrames)
    {
        if (shouldCancel && shouldCancel())
            return nullptr;

        const auto frames = static_cast<int> (juce::jmin<juce::int64> (blockFrames, length - start));
        if (! reader.read (block.getArrayOfWritePointers(), channels, start, frames))
            return nullptr;

        for (int group = 0; group < frames; group += AudioWaveformBuffer::finestSamplesPerPeak)
        {
            const auto groupFrames = juce::jmin (AudioWaveformBuffer::finestSamplesPerPeak, frames - group);
            auto lo = 0.0f, hi = 0.0f;

            for (int ch = 0; ch < channels; ++ch)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (block.getReadPointer (ch, group), groupFrames);
                lo = juce::jmin (lo, range.getStart());
                hi = juce::jmax (hi, range.getEnd());
            }

            const auto peak = static_cast<size_t> ((start + group) / AudioWaveformBuffer::finestSamplesPerPeak);
            mins[peak] = quantise (lo);
            maxs[peak] = quantise (hi);
        }
    }

    auto buffer = std::make_shared<AudioWaveformBuffer>();
    if (! buffer->set (AudioWaveformBuffer::buildLevels (std::move (mins), std::move (maxs)), length, channels, reader.sampleRate, stamp))
        return nullptr;

    return buffer;
}
} // namespace oxt
