/*
 * Shrinks an audio file's peaks into coarser levels, checks them and paints them as a waveform.
 * buildLevels makes the three levels that set expects, and drawWaveform reads only what set has
 * stored, so a buffer that was never filled draws nothing. Both set and drawWaveform rely on the
 * finest level coming first.
 */
#include "tools/oxt/audio/AudioWaveformBuffer.h"

#include <algorithm>

namespace oxt
{
namespace
{
    // Rounds the peak count up, so the last peak may cover fewer finer ones: 20 peaks give (20 +
    // 7) / 8 = 3, the third taken from peaks 16 to 19. maxs must be as long as mins, whose size
    // bounds both ranges.
    AudioWaveformBuffer::Level coarser (const AudioWaveformBuffer::Level& finer)
    {
        AudioWaveformBuffer::Level level;
        level.samplesPerPeak = finer.samplesPerPeak * AudioWaveformBuffer::levelFactor;
        const auto count = (finer.mins.size() + AudioWaveformBuffer::levelFactor - 1) / AudioWaveformBuffer::levelFactor;
        level.mins.resize (count);
        level.maxs.resize (count);

        for (size_t j = 0; j < count; ++j)
        {
            const auto from = j * AudioWaveformBuffer::levelFactor;
            const auto to = std::min (from + AudioWaveformBuffer::levelFactor, finer.mins.size());
            level.mins[j] = *std::min_element (finer.mins.begin() + (std::ptrdiff_t) from, finer.mins.begin() + (std::ptrdiff_t) to);
            level.maxs[j] = *std::max_element (finer.maxs.begin() + (std::ptrdiff_t) from, finer.maxs.begin() + (std::ptrdiff_t) to);
        }

        return level;
    }
} // namespace

MediaFileStamp MediaFileStamp::of (const juce::File& file)
{
    return { file.getSize(), file.getLastModificationTime().toMilliseconds() };
}

std::vector<AudioWaveformBuffer::Level> AudioWaveformBuffer::buildLevels (std::vector<juce::int8> mins, std::vector<juce::int8> maxs)
{
    std::vector<Level> out;
    out.push_back ({ finestSamplesPerPeak, std::move (mins), std::move (maxs) });
    out.push_back (coarser (out[0]));
    out.push_back (coarser (out[1]));
    return out;
}

bool AudioWaveformBuffer::set (std::vector<Level> newLevels, juce::int64 length, int channels, double rate, MediaFileStamp newStamp)
{
    // The rate test is a negation so that NaN is refused too.
    if (length < 1 || ! (rate > 0.0) || newLevels.size() != (size_t) numLevels)
        return false;

    // Walks the levels with the size each must have, rounding up: a length of 5000 needs 20 peaks
    // of 256, 3 of 2048 and 1 of 16384.
    auto samplesPerPeak = finestSamplesPerPeak;
    for (const auto& level : newLevels)
    {
        const auto expected = (length + samplesPerPeak - 1) / samplesPerPeak;
        if (level.samplesPerPeak != samplesPerPeak || level.mins.size() != level.maxs.size() || (juce::int64) level.mins.size() != expected)
            return false;
        samplesPerPeak *= levelFactor;
    }

    levels = std::move (newLevels);
    lengthInSamples = length;
    numChannels = channels;
    sampleRate = rate;
    stamp = newStamp;
    return true;
}

void AudioWaveformBuffer::drawWaveform (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, juce::int64 startSample, juce::int64 numSamples) const
{
    if (lengthInSamples <= 0 || area.getWidth() < 2 || area.getHeight() < 2 || levels.empty())
        return;

    const auto first = juce::jlimit<juce::int64> (0, lengthInSamples, startSample);
    const auto count = juce::jmin (numSamples > 0 ? numSamples : lengthInSamples - first, lengthInSamples - first);
    if (count <= 0)
        return;

    const auto samplesPerPixel = static_cast<double> (count) / area.getWidth();

    const Level* level = &levels.front();
    // The last match wins: 4096 samples a pixel picks 2048, while 100 matches none and keeps 256.
    for (const auto& candidate : levels)
        if (candidate.samplesPerPeak <= samplesPerPixel)
            level = &candidate;

    const auto peakCount = static_cast<juce::int64> (level->mins.size());
    if (peakCount == 0)
        return;

    const auto centre = area.getY() + area.getHeight() / 2.0f;
    // A peak of 127 reaches 45% of the height from the centre, which leaves a margin above and
    // below.
    const auto scale = 0.45f * area.getHeight() / 127.0f;
    const auto perPeak = static_cast<juce::int64> (level->samplesPerPeak);

    // Each column is filled on its own: the columns never overlap, and a
    // rectangle is filled straight into the clip's rectangles, where one
    // list of them all would be turned into an edge table and sorted first.
    g.setColour (colour);

    for (int i = 0; i < area.getWidth(); ++i)
    {
        const auto s0 = first + static_cast<juce::int64> (i * samplesPerPixel);
        const auto s1 = first + static_cast<juce::int64> ((i + 1) * samplesPerPixel);
        const auto lo = juce::jlimit<juce::int64> (0, peakCount - 1, s0 / perPeak);
        // hi is one past the last peak touched. At 3000 samples a pixel on the 2048 level, column
        // 1 spans 3000 to 6000 and takes peaks 1 and 2.
        auto hi = (s1 + perPeak - 1) / perPeak;
        // Below one sample a pixel s0 and s1 can be equal on a peak boundary, which gives an empty
        // range; one peak is then taken.
        hi = lo >= hi ? lo + 1 : juce::jmin (hi, peakCount);

        auto lowest = level->mins[(size_t) lo];
        auto highest = level->maxs[(size_t) lo];
        for (auto p = lo + 1; p < hi; ++p)
        {
            lowest = std::min (lowest, level->mins[(size_t) p]);
            highest = std::max (highest, level->maxs[(size_t) p]);
        }

        const auto y = centre - highest * scale;
        const auto height = juce::jmax (1.0f, (centre - lowest * scale) - y);
        g.fillRect (juce::Rectangle<float> (static_cast<float> (area.getX() + i), y, 1.0f, height));
    }
}
} // namespace oxt
