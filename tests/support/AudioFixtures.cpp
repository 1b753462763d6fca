/*
 * Makes a short stereo WAV in memory with JUCE's writer, overwrites its size fields when a false
 * length is asked for, and puts the bytes on disk in one write.
 */
#include "tests/support/AudioFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvtest
{
void writeWav16 (const juce::File& file, int frames, juce::uint32 claimedDataBytes)
{
    juce::MemoryBlock bytes;
    {
        juce::AudioBuffer<float> audio (2, frames);
        for (int i = 0; i < frames; ++i)
        {
            audio.setSample (0, i, std::sin ((float) i * 0.1f) * 0.5f);
            audio.setSample (1, i, 0.25f);
        }
        auto* out = new juce::MemoryOutputStream (bytes, false);
        // The writer owns the stream, and its destructor completes the header, so this block must
        // close before the bytes are patched or saved.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (out, 44100, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
    }

    if (claimedDataBytes != 0)
    {
        // The RIFF size and the size of the "data" chunk, little-endian; the
        // chunks before it (JUCE's writer leaves room for a larger header)
        // are walked by their sizes.
        auto* bytesOf = static_cast<juce::uint8*> (bytes.getData());
        const auto put = [bytesOf] (size_t at, juce::uint32 value)
        {
            for (size_t i = 0; i < 4; ++i)
                bytesOf[at + i] = (juce::uint8) (value >> (8 * i));
        };
        for (size_t at = 12; at + 8 <= bytes.getSize();)
        {
            const auto size = juce::ByteOrder::littleEndianInt (bytesOf + at + 4);
            if (std::memcmp (bytesOf + at, "data", 4) == 0)
            {
                // The RIFF size leaves out its own first 8 bytes: a data chunk at 36 claiming 1000
                // bytes gives 36 + 1000 = 1036. The 64-bit sum is capped, so a huge claim can't
                // wrap.
                put (4, (juce::uint32) std::min<juce::uint64> (0xffffffffu, at + (juce::uint64) claimedDataBytes));
                put (at + 4, claimedDataBytes);
                break;
            }
            // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
    }
    file.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace qvtest
