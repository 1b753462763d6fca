#pragma once

#include "tools/zlt/midi/MidiFileWriter.h"

#include <benchmark/benchmark.h>

// The two sides of the export writer's floor in process, for every
// benchmark of Zeltran that writes.
namespace zltbench
{
/** Times the writer making a MIDI file of the payload. */
inline void timeWriter (benchmark::State& state, const juce::var& payload)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (zlt::writeMidiDataFromScoreData (payload).ok());
}

/** Times the writer's floor: juce::MidiFile::writeTo of the file the writer
    makes of the payload, read back into JUCE's objects first. */
inline void timeJuceWriteTo (benchmark::State& state, const juce::var& payload)
{
    const auto written = zlt::writeMidiDataFromScoreData (payload).valueOr ({});
    if (written.isEmpty())
        state.SkipWithError ("the writer failed");
    juce::MemoryInputStream in (written, false);
    juce::MidiFile file;
    file.readFrom (in, false);
    for (auto _ : state)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        benchmark::DoNotOptimize (file.writeTo (out, 1));
    }
}
} // namespace zltbench
