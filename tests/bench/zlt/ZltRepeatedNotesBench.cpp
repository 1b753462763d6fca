// Zeltran's MIDI reader on a track of repeated note-ons of one key (the
// shape of a file that once held the window for a minute: JUCE's matching
// of note pairs is quadratic in it), at 40,000 and at ten times as many
// events (about 160 KB and 1.6 MB, each note-on a note, within the reader's
// bound of 500,000), beside its floor, juce::MidiFile::readFrom
// of the same bytes without matching. Yardstick: the read stays within a
// small multiple of the floor at both sizes, so it grows as the floor does,
// in proportion to the file.

#include "tools/zlt/midi/MidiFileReader.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
juce::MemoryBlock repeatedNoteOns (int events)
{
    juce::MemoryOutputStream body;
    for (int i = 0; i < events; ++i)
    {
        body.writeByte (1); // one tick apart
        body.writeByte (static_cast<char> (0x90));
        body.writeByte (60);
        body.writeByte (static_cast<char> (64 + i % 32));
    }
    const juce::uint8 end[] = { 0, 0xff, 0x2f, 0 };
    body.write (end, sizeof (end));

    juce::MemoryOutputStream file;
    const juce::uint8 header[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0, 'M', 'T', 'r', 'k' };
    file.write (header, sizeof (header));
    file.writeIntBigEndian (static_cast<int> (body.getDataSize()));
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}

void ReadRepeatedNotes (benchmark::State& state)
{
    const auto bytes = repeatedNoteOns (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (zlt::parseMidiDataToScorePayload (bytes.getData(), bytes.getSize(), { false, {} }).ok());
    }
    state.counters["bytes"] = static_cast<double> (bytes.getSize());
}
BENCHMARK (ReadRepeatedNotes)->Arg (40000)->Arg (400000)->Unit (benchmark::kMillisecond);

void JuceReadFromWithoutMatching (benchmark::State& state)
{
    const auto bytes = repeatedNoteOns (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        benchmark::DoNotOptimize (file.readFrom (in, false));
    }
}
BENCHMARK (JuceReadFromWithoutMatching)->Arg (40000)->Arg (400000)->Unit (benchmark::kMillisecond);

const bool floors = qvbench::floorOf ("ReadRepeatedNotes/40000", "JuceReadFromWithoutMatching/40000")
                    && qvbench::floorOf ("ReadRepeatedNotes/400000", "JuceReadFromWithoutMatching/400000");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
