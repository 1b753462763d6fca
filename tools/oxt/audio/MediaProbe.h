#pragma once

#include "tools/oxt/model/MediaRegistry.h"

namespace oxt::audio
{
/** Locates every item of the registry and probes its file again, rewriting
    sampleRate, numChannels, lengthInSamples and status. Message thread only. */
void resolveAll (MediaRegistry registry);

/** Opens the file with the basic audio formats and writes what it found
    into the item; without a reader the status becomes Unsupported for an
    existing file, else Missing, and the measurements stay. */
void applyProbe (MediaItem item, const juce::File& file);
} // namespace oxt::audio
