// Zeltran's MIDI files: reading a file of 10,000 note events into the import
// payload, beside its floor juce::MidiFile::readFrom of the same bytes (the
// reader's first step, without matching note-offs, which the reader does
// itself), and beside a second floor, the payload's JUCE objects alone (as
// many notes, each a juce::DynamicObject of the same seven integer members,
// built and freed with nothing read); and writing an export payload, beside
// juce::MidiFile::writeTo of the file it makes. Yardstick: the whole read
// costs at most 1.5 times JUCE's read.

#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/PayloadKeys.h"

#include "tests/bench/BenchFloors.h"
#include "tests/bench/zlt/WriterFloors.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNotes = 5000; // a note-on and a note-off each
constexpr int numTracks = 4;

// Four staves of eighth notes and chords at 480 to the quarter, with a meter
// change every 16 bars on the conductor track.
juce::MemoryBlock makeFile()
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int bar = 0; bar < 2000; bar += 16)
        conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent ((bar / 16) % 2 == 0 ? 4 : 3, 4), bar * 1920.0);
    file.addTrack (conductor);

    for (int t = 0; t < numTracks; ++t)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < numNotes / numTracks; ++i)
        {
            const auto start = (i / 2) * 240.0;
            const auto pitch = 48 + t * 7 + (i * 5) % 24;
            track.addEvent (juce::MidiMessage::noteOn (1 + t, pitch, static_cast<juce::uint8> (64 + i % 60)), start);
            track.addEvent (juce::MidiMessage::noteOff (1 + t, pitch), start + 230.0 + (i % 3));
        }
        track.sort();
        file.addTrack (track);
    }

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, 1);
    out.flush();
    return bytes;
}

juce::var makeExportPayload()
{
    juce::MemoryOutputStream json;
    json << "{\"barList\": [";
    const auto numBars = numNotes / numTracks / 8;
    for (int bar = 1; bar <= numBars; ++bar)
        json << (bar > 1 ? ", " : "") << "{\"barNumber\": " << bar << ", \"meter\": \"" << (bar % 16 < 8 ? "4/4" : "3/4")
             << "\", \"length\": " << (bar % 16 < 8 ? 1024 : 768) << "}";
    json << "], \"staffList\": [";
    for (int staff = 0; staff < numTracks; ++staff)
    {
        json << (staff > 0 ? ", " : "") << "{\"header\": {\"fullInstrumentName\": \"Staff " << staff << "\"}, \"staffBarList\": [";
        for (int bar = 1; bar <= numBars; ++bar)
        {
            json << (bar > 1 ? ", " : "") << "{\"barNumber\": " << bar << ", \"potList\": [";
            for (int pot = 0; pot < 6; ++pot)
                json << (pot > 0 ? ", " : "") << "{\"position\": " << pot * 128 << ", \"duration\": 128, \"voice\": 1, \"noteList\": [{\"pitch\": "
                     << 50 + (bar + pot) % 24 << ", \"tied\": false}]}";
            json << "], \"commandList\": [{\"position\": 0, \"text\": \"~C7," << bar % 128 << "\"}, {\"position\": 256, \"text\": \"~B0,64\"}]}";
        }
        json << "]}";
    }
    json << "]}";
    return juce::JSON::parse (json.toString());
}

void BM_JuceReadFrom (benchmark::State& state)
{
    const auto bytes = makeFile();
    for (auto _ : state)
    {
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        int type = 0;
        benchmark::DoNotOptimize (file.readFrom (in, false, &type));
    }
}
BENCHMARK (BM_JuceReadFrom)->Unit (benchmark::kMillisecond);

void BM_ReadImportPayload (benchmark::State& state)
{
    const auto bytes = makeFile();
    const auto snap = zlt::SnapSettings::fromString ("Sixteenth");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (zlt::parseMidiDataToScorePayload (bytes.getData(), bytes.getSize(), snap).ok());
    }
}
BENCHMARK (BM_ReadImportPayload)->Unit (benchmark::kMillisecond);

// What the payload's objects cost in JUCE alone: one object per note, its
// members set in the payload's order, in one list, then let go.
void BM_PayloadObjectsAlone (benchmark::State& state)
{
    using namespace zlt::keys;
    const juce::Identifier* members[] = { &relativeTicks, &pitch, &duration, &velocity, &relativeBarIndex, &positionInBar, &voice };

    for (auto _ : state)
    {
        juce::Array<juce::var> noteList;
        noteList.ensureStorageAllocated (numNotes);

        for (int i = 0; i < numNotes; ++i)
        {
            auto* note = new juce::DynamicObject();
            for (const auto* member : members)
                note->getProperties().set (*member, i);
            noteList.add (juce::var (note));
        }
        benchmark::DoNotOptimize (noteList.size());
    }
}
BENCHMARK (BM_PayloadObjectsAlone)->Unit (benchmark::kMillisecond);

void BM_WriteMidiFile (benchmark::State& state)
{
    zltbench::timeWriter (state, makeExportPayload());
}
BENCHMARK (BM_WriteMidiFile)->Unit (benchmark::kMillisecond);

void BM_JuceWriteTo (benchmark::State& state)
{
    zltbench::timeJuceWriteTo (state, makeExportPayload());
}
BENCHMARK (BM_JuceWriteTo)->Unit (benchmark::kMillisecond);

const bool floors = qvbench::floorOf ("BM_ReadImportPayload", "BM_JuceReadFrom")
                    && qvbench::floorOf ("BM_ReadImportPayload", "BM_PayloadObjectsAlone")
                    && qvbench::floorOf ("BM_WriteMidiFile", "BM_JuceWriteTo");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
