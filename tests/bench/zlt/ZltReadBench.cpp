// Zeltran's MIDI read at 5,000, 50,000 and 500,000 notes (the most its bound
// allows), of the file bench_zlt reads at 5,000 (NoteFiles.h: four tracks
// of eighth notes and chords in running status, a conductor track of meter
// changes). As a process, `zlt-midi read --summary FILE` (the file read into
// the import payload, its counts printed), beside its floor run the same
// way: mido_read.py, which reads the same file with mido, a MIDI library of
// plain Python (run by /usr/bin/python3, which sees Debian's python3-mido).
// In process, the read beside juce::MidiFile::readFrom of the same bytes
// without matching note-offs. Yardsticks: ten times the notes take about
// ten times the time, and the process stays under mido's time.

#include "tools/zlt/midi/MidiFileReader.h"

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tests/bench/zlt/NoteFiles.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
const std::string& benchDir = qvbench::scratchFolder();

std::string midiFile (int notes) { return benchDir + "/read-" + std::to_string (notes) + ".mid"; }

/** The file of that many notes, made once for the run. */
const juce::MemoryBlock& fileOf (int notes)
{
    static std::map<int, juce::MemoryBlock> made;
    auto& bytes = made[notes];
    if (bytes.isEmpty())
    {
        bytes = zltbench::noteFile (notes);
        juce::File (midiFile (notes)).replaceWithData (bytes.getData(), bytes.getSize());
    }
    return bytes;
}

void runEach (benchmark::State& state, const std::vector<std::string>& command)
{
    const auto& bytes = fileOf (static_cast<int> (state.range (0)));
    for (auto _ : state)
        if (qvbench::runProcess (command) != 0)
        {
            state.SkipWithError ("the program failed (scripts/install-deps.sh installs python3-mido)");
            break;
        }
    state.counters["bytes"] = static_cast<double> (bytes.getSize());
}

void ReadAsProcess (benchmark::State& state)
{
    runEach (state, { QV_ZLT_MIDI, "read", "--summary", midiFile (static_cast<int> (state.range (0))) });
}

void MidoReadsTheSame (benchmark::State& state)
{
    runEach (state, { "/usr/bin/python3", QV_MIDO_READ, midiFile (static_cast<int> (state.range (0))) });
}

// The largest size takes mido some seconds a run: three runs.
BENCHMARK (ReadAsProcess)->Arg (5000)->Arg (50000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (ReadAsProcess)->Arg (500000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);
BENCHMARK (MidoReadsTheSame)->Arg (5000)->Arg (50000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (MidoReadsTheSame)->Arg (500000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);

void ReadInProcess (benchmark::State& state)
{
    const auto& bytes = fileOf (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (zlt::parseMidiDataToScorePayload (bytes.getData(), bytes.getSize(), { false, {} }).ok());
}
BENCHMARK (ReadInProcess)->Arg (5000)->Arg (50000)->Arg (500000)->Unit (benchmark::kMillisecond);

void JuceReadFromWithoutMatching (benchmark::State& state)
{
    const auto& bytes = fileOf (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        benchmark::DoNotOptimize (file.readFrom (in, false));
    }
}
BENCHMARK (JuceReadFromWithoutMatching)->Arg (5000)->Arg (50000)->Arg (500000)->Unit (benchmark::kMillisecond);

const bool floors = [] {
    for (const auto* notes : { "5000", "50000", "500000" })
    {
        qvbench::floorOf (std::string ("ReadAsProcess/") + notes, std::string ("MidoReadsTheSame/") + notes);
        qvbench::floorOf (std::string ("ReadInProcess/") + notes, std::string ("JuceReadFromWithoutMatching/") + notes);
    }
    return true;
}();
} // namespace

int main (int argc, char** argv)
{
    const auto result = qvbench::runWithFloors (argc, argv);
    for (const auto notes : { 5000, 50000, 500000 })
        std::remove (midiFile (notes).c_str());
    return result;
}
