// Zeltran's export writer at 10,000, 100,000 and 500,000 notes (the most
// maxMidiNotes allows; four staves of eighth notes with two command texts a
// bar, meters changing every eight bars), and its refusal of 1,000,000. As
// a process, `zlt-midi write PAYLOAD OUT` (reading the payload's JSON,
// writing the file), beside its floor run the same way: mido_write.py,
// which reads the same payload and writes the same notes with mido, a MIDI
// library of plain Python (run by /usr/bin/python3, which sees Debian's
// python3-mido); the two files are checked byte for byte once before
// timing. Past the bound the writer must refuse by name (checked once, and
// on every run by its exit code), beside python reading the same JSON and
// nothing else (json_load.py): the refusal costs what reading the payload
// costs. In process, the writer from a parsed payload beside
// juce::MidiFile::writeTo of the file it makes, and its refusal beside a
// walk of the payload that counts its note lists' entries to the bound.
// Yardsticks: ten times the notes take about ten times the time, the
// process at most half of mido's, the writer in process within eight times
// JUCE's writeTo, and the refusal in process in milliseconds, allocating
// nothing to speak of.

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tests/bench/zlt/WriterFloors.h"
#include "tools/zlt/midi/MidiFileReader.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>

// Every allocation of this program through operator new, counted: what the
// writer's refusal allocates is read from it. (GCC takes the malloc and
// free beneath for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace
{
std::atomic<long long> allocatedBytes { 0 };
}

void* operator new (std::size_t size)
{
    allocatedBytes += (long long) size;
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
constexpr int numStaves = 4;
constexpr int potsPerBar = 6;
const std::string& benchDir = qvbench::scratchFolder();

// The payload's text: bars alternating eight of 4/4 and eight of 3/4 (only
// the first six eighths of each filled), each staff's bars with one note a
// pot, a controller at the downbeat and a pitch bend on the third eighth.
std::string exportPayload (int notes)
{
    const auto perStaff = notes / numStaves;
    const auto numBars = (perStaff + potsPerBar - 1) / potsPerBar;
    std::string json;
    json.reserve (static_cast<size_t> (notes) * 120 + 4096);
    json += "{\"barList\": [";
    for (int bar = 1; bar <= numBars; ++bar)
    {
        const bool common = (bar - 1) % 16 < 8;
        json += (bar > 1 ? ", " : "");
        json += "{\"barNumber\": " + std::to_string (bar) + ", \"meter\": \"" + (common ? "4/4" : "3/4") + "\", \"length\": " + (common ? "1024" : "768") + "}";
    }
    json += "], \"staffList\": [";
    for (int staff = 0; staff < numStaves; ++staff)
    {
        json += (staff > 0 ? ", " : "");
        json += "{\"header\": {\"fullInstrumentName\": \"Staff " + std::to_string (staff + 1) + "\"}, \"staffBarList\": [";
        for (int bar = 1, written = 0; bar <= numBars; ++bar)
        {
            json += (bar > 1 ? ", " : "");
            json += "{\"barNumber\": " + std::to_string (bar) + ", \"potList\": [";
            for (int pot = 0; pot < potsPerBar && written < perStaff; ++pot, ++written)
            {
                json += (pot > 0 ? ", " : "");
                json += "{\"position\": " + std::to_string (pot * 128) + ", \"duration\": 128, \"voice\": 1, \"noteList\": [{\"pitch\": "
                        + std::to_string (48 + staff * 5 + (bar * 7 + pot * 3) % 24) + ", \"tied\": false}]}";
            }
            json += "], \"commandList\": [{\"position\": 0, \"text\": \"~C7," + std::to_string (bar % 128) + "\"}, {\"position\": 256, \"text\": \"~B0,"
                    + std::to_string ((bar * 5) % 128) + "\"}]}";
        }
        json += "]}";
    }
    json += "]}";
    return json;
}

constexpr int pastTheBound = 1000000;
const std::string refusal = "MIDI file would hold more than " + std::to_string (zlt::MidiReadLimits::maxNotes.value) + " notes (limit maxMidiNotes).";

std::string payloadFile (int notes) { return benchDir + "/payload-" + std::to_string (notes) + ".json"; }
std::string writerOut (int notes) { return benchDir + "/written-" + std::to_string (notes) + ".mid"; }
std::string midoOut (int notes) { return benchDir + "/mido-" + std::to_string (notes) + ".mid"; }
std::string saidFile (int notes) { return benchDir + "/said-" + std::to_string (notes) + ".txt"; }

std::string bytesOf (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

/** The payload file of that many notes, written once for the run, with the
    answer whether it does what it must (empty when it does): within the
    bound both programs write the same bytes from it; past it the writer
    refuses it by name and writes nothing. */
const std::string& payloadChecked (int notes)
{
    static std::map<int, std::string> problems;
    if (const auto found = problems.find (notes); found != problems.end())
        return found->second;

    auto& problem = problems[notes];
    std::ofstream (payloadFile (notes), std::ios::binary) << exportPayload (notes);
    const auto wrote = qvbench::runMeasured ({ QV_ZLT_MIDI, "write", payloadFile (notes), writerOut (notes) }, saidFile (notes)).exitCode;
    if (notes > zlt::MidiReadLimits::maxNotes.value)
    {
        if (wrote != 1 || bytesOf (saidFile (notes)).find (refusal) == std::string::npos || std::ifstream (writerOut (notes)).good())
            problem = "zlt-midi write did not refuse the payload past the bound by name";
    }
    else if (wrote != 0)
        problem = "zlt-midi write failed";
    else if (qvbench::runProcess ({ "/usr/bin/python3", QV_MIDO_WRITE, payloadFile (notes), midoOut (notes) }) != 0)
        problem = "mido_write.py failed (scripts/install-deps.sh installs python3-mido)";
    else if (bytesOf (writerOut (notes)) != bytesOf (midoOut (notes)))
        problem = "mido's file differs from the writer's";
    return problem;
}

/** Runs the command as many times as the state asks, each run expected to
    end with that exit code. (Its peak memory is measured from outside: a
    child started from this program, which holds the parsed payloads of the
    benchmarks in process, is charged this program's peak by the system.) */
void runEach (benchmark::State& state, const std::vector<std::string>& command, int expectedExit = 0)
{
    const auto notes = static_cast<int> (state.range (0));
    if (const auto& problem = payloadChecked (notes); ! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    for (auto _ : state)
        if (qvbench::runProcess (command) != expectedExit)
        {
            state.SkipWithError ("the program ended otherwise than it must");
            break;
        }
    state.counters["notes"] = notes;
}

void WriteAsProcess (benchmark::State& state)
{
    const auto notes = static_cast<int> (state.range (0));
    runEach (state, { QV_ZLT_MIDI, "write", payloadFile (notes), writerOut (notes) });
}

void MidoWritesTheSame (benchmark::State& state)
{
    const auto notes = static_cast<int> (state.range (0));
    runEach (state, { "/usr/bin/python3", QV_MIDO_WRITE, payloadFile (notes), midoOut (notes) });
}

void RefuseAsProcess (benchmark::State& state)
{
    const auto notes = static_cast<int> (state.range (0));
    runEach (state, { QV_ZLT_MIDI, "write", payloadFile (notes), writerOut (notes) }, 1);
}

void PythonReadsThePayload (benchmark::State& state)
{
    const auto notes = static_cast<int> (state.range (0));
    runEach (state, { "/usr/bin/python3", QV_JSON_LOAD, payloadFile (notes) });
}

// The largest size takes about half a minute a run on mido's side: three runs.
BENCHMARK (WriteAsProcess)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (WriteAsProcess)->Arg (500000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);
BENCHMARK (MidoWritesTheSame)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (MidoWritesTheSame)->Arg (500000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);
BENCHMARK (RefuseAsProcess)->Arg (pastTheBound)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);
BENCHMARK (PythonReadsThePayload)->Arg (pastTheBound)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);

juce::var parsedPayload (int notes)
{
    return juce::JSON::parse (juce::String (exportPayload (notes)));
}

void WriteInProcess (benchmark::State& state)
{
    zltbench::timeWriter (state, parsedPayload (static_cast<int> (state.range (0))));
}
BENCHMARK (WriteInProcess)->Arg (10000)->Arg (100000)->Arg (500000)->Unit (benchmark::kMillisecond);

void JuceWriteToOfTheFile (benchmark::State& state)
{
    zltbench::timeJuceWriteTo (state, parsedPayload (static_cast<int> (state.range (0))));
}
BENCHMARK (JuceWriteToOfTheFile)->Arg (10000)->Arg (100000)->Arg (500000)->Unit (benchmark::kMillisecond);

// The writer's refusal of a parsed payload past the bound: it must refuse,
// by name, and what it allocates meanwhile is counted (the most of any
// run, in KiB).
void RefuseInProcess (benchmark::State& state)
{
    const auto payload = parsedPayload (static_cast<int> (state.range (0)));
    long long most = 0;
    for (auto _ : state)
    {
        const auto before = allocatedBytes.load();
        const auto written = zlt::writeMidiDataFromScoreData (payload);
        most = std::max (most, allocatedBytes.load() - before);
        if (written.ok() || written.errorText().toStdString() != refusal)
        {
            state.SkipWithError ("the writer did not refuse the payload past the bound by name");
            break;
        }
    }
    state.counters["allocated_KiB"] = (double) most / 1024.0;
}
BENCHMARK (RefuseInProcess)->Arg (pastTheBound)->Unit (benchmark::kMillisecond);

// Its floor: the payload's note lists walked with JUCE's own calls, their
// entries counted until they pass the bound.
void CountTheNoteListsToTheBound (benchmark::State& state)
{
    const auto payload = parsedPayload (static_cast<int> (state.range (0)));
    for (auto _ : state)
    {
        int entries = 0;
        for (const auto& staff : *payload["staffList"].getArray())
            for (const auto& bar : *staff["staffBarList"].getArray())
                for (const auto& pot : *bar["potList"].getArray())
                    if ((entries += pot["noteList"].size()) > zlt::MidiReadLimits::maxNotes.value)
                        goto counted;
    counted:
        benchmark::DoNotOptimize (entries);
    }
}
BENCHMARK (CountTheNoteListsToTheBound)->Arg (pastTheBound)->Unit (benchmark::kMillisecond);

const bool floors = [] {
    for (const auto* notes : { "10000", "100000", "500000" })
    {
        qvbench::floorOf (std::string ("WriteAsProcess/") + notes, std::string ("MidoWritesTheSame/") + notes);
        qvbench::floorOf (std::string ("WriteInProcess/") + notes, std::string ("JuceWriteToOfTheFile/") + notes);
    }
    const auto past = std::to_string (pastTheBound);
    qvbench::floorOf ("RefuseAsProcess/" + past, "PythonReadsThePayload/" + past);
    qvbench::floorOf ("RefuseInProcess/" + past, "CountTheNoteListsToTheBound/" + past);
    return true;
}();
} // namespace

int main (int argc, char** argv)
{
    const auto result = qvbench::runWithFloors (argc, argv);
    for (const auto notes : { 10000, 100000, 500000, pastTheBound })
        for (const auto& path : { payloadFile (notes), writerOut (notes), midoOut (notes), saidFile (notes) })
            std::remove (path.c_str());
    return result;
}
