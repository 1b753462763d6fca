#pragma once

#include <juce_core/juce_core.h>

namespace qvtest
{
/** Writes a WAV of `frames` frames of 16-bit stereo at 44.1 kHz (a tone on
    the left, a level on the right): a small header and four bytes a frame.
    With `claimedDataBytes`, its header claims that much audio instead of
    what it holds, as a damaged or hostile file may. */
void writeWav16 (const juce::File& file, int frames, juce::uint32 claimedDataBytes = 0);
} // namespace qvtest
