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
#include "tests/bench/zlt/NoteFiles.h"
#include "tests/bench/zlt/WriterFloors.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNotes = 5000; // a note-on and a note-off each
constexpr int numTracks = zltbench::noteFileTracks;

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
    const auto bytes = zltbench::noteFile (numNotes);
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
    const auto bytes = zltbench::noteFile (numNotes);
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
