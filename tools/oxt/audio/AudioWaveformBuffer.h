#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace oxt
{
/** What the file system says of a source audio file; peaks belong to the
    file only while its stamp is unchanged. */
struct MediaFileStamp
{
    juce::int64 fileSize = 0;
    juce::int64 modifiedMillis = 0;

    /** The file's size and last modification time, now. */
    static MediaFileStamp of (const juce::File& file);

    bool operator== (const MediaFileStamp&) const = default;
};

/** The peaks of one audio file at three resolutions (256, 2048 and 16384
    sample frames a peak, finest first), each peak the range of all channels
    over its frames, quantised to -127..127. Immutable once handed out. */
class AudioWaveformBuffer
{
public:
    struct Level
    {
        int samplesPerPeak = 0;
        std::vector<juce::int8> mins;
        std::vector<juce::int8> maxs;

        bool operator== (const Level&) const = default;
    };

    static constexpr int finestSamplesPerPeak = 256;
    static constexpr int levelFactor = 8;
    static constexpr int numLevels = 3;

    /** The finest level as given and the two coarser ones derived from it. */
    static std::vector<Level> buildLevels (std::vector<juce::int8> mins, std::vector<juce::int8> maxs);

    /** Takes the fields when they are consistent (length at least 1, sample
        rate above 0, the three resolutions in order, each level as long as
        the length needs); otherwise changes nothing and answers false. */
    bool set (std::vector<Level> levels, juce::int64 lengthInSamples, int numChannels, double sampleRate, MediaFileStamp stamp);

    /** Draws the sample range into the area, one column a pixel, from the
        coarsest level that still has a peak a pixel. A count of 0 or less
        means up to the end. */
    void drawWaveform (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, juce::int64 startSample, juce::int64 numSamples) const;

    const std::vector<Level>& getLevels() const { return levels; }
    juce::int64 getLengthInSamples() const { return lengthInSamples; }
    int getNumChannels() const { return numChannels; }
    double getSampleRate() const { return sampleRate; }
    MediaFileStamp getStamp() const { return stamp; }

private:
    std::vector<Level> levels;
    juce::int64 lengthInSamples = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
    MediaFileStamp stamp;
};
} // namespace oxt
