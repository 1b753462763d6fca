#pragma once

#include <juce_core/juce_core.h>

namespace oxt
{
/** The tool's cache of waveform peaks per media id. For now it only knows
    the peaks folder of the score's sidecar, where its peaks files live.
    Message thread only. */
class MediaPeakCache
{
public:
    /** Points the cache at a peaks folder (an empty File for none). */
    void setPeaksDir (const juce::File& folder);
    juce::File getPeaksDir() const { return peaksDir; }

private:
    juce::File peaksDir;
};
} // namespace oxt
