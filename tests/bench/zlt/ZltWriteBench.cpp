// Zeltran's export writer at 10,000, 100,000 and 1,000,000 notes (four
// staves of eighth notes with two command texts a bar, meters changing every
// eight bars). As a process, `zlt-midi write PAYLOAD OUT` (reading the
// payload's JSON, writing the file), beside its floor run the same way:
// mido_write.py, which reads the same payload and writes the same notes with
// mido, a MIDI library of plain Python (run by /usr/bin/python3, which sees
// Debian's python3-mido); the two files are checked byte for byte once
// before timing. In process, the writer from a parsed payload beside
// juce::MidiFile::writeTo of the file it makes. Yardsticks: ten times the
// notes take about ten times the time, and the process at 1,000,000 notes
// at most half of mido's.

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tests/bench/zlt/WriterFloors.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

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

std::string payloadFile (int notes) { return benchDir + "/payload-" + std::to_string (notes) + ".json"; }
std::string writerOut (int notes) { return benchDir + "/written-" + std::to_string (notes) + ".mid"; }
std::string midoOut (int notes) { return benchDir + "/mido-" + std::to_string (notes) + ".mid"; }

std::string bytesOf (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), {} };
}

/** The payload file of that many notes, written once for the run, with the
    answer whether both programs wrote the same bytes from it (empty when
    they did). */
const std::string& payloadChecked (int notes)
{
    static std::map<int, std::string> problems;
    if (const auto found = problems.find (notes); found != problems.end())
        return found->second;

    auto& problem = problems[notes];
    std::ofstream (payloadFile (notes), std::ios::binary) << exportPayload (notes);
    if (qvbench::runProcess ({ QV_ZLT_MIDI, "write", payloadFile (notes), writerOut (notes) }) != 0)
        problem = "zlt-midi write failed";
    else if (qvbench::runProcess ({ "/usr/bin/python3", QV_MIDO_WRITE, payloadFile (notes), midoOut (notes) }) != 0)
        problem = "mido_write.py failed (scripts/install-deps.sh installs python3-mido)";
    else if (bytesOf (writerOut (notes)) != bytesOf (midoOut (notes)))
        problem = "mido's file differs from the writer's";
    return problem;
}

void runEach (benchmark::State& state, const std::vector<std::string>& command)
{
    const auto notes = static_cast<int> (state.range (0));
    if (const auto& problem = payloadChecked (notes); ! problem.empty())
    {
        state.SkipWithError (problem.c_str());
        return;
    }
    for (auto _ : state)
        if (qvbench::runProcess (command) != 0)
        {
            state.SkipWithError ("the program failed");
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

// The largest size takes about a minute a run on mido's side: three runs.
BENCHMARK (WriteAsProcess)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (WriteAsProcess)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);
BENCHMARK (MidoWritesTheSame)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (MidoWritesTheSame)->Arg (1000000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3);

juce::var parsedPayload (int notes)
{
    return juce::JSON::parse (juce::String (exportPayload (notes)));
}

void WriteInProcess (benchmark::State& state)
{
    zltbench::timeWriter (state, parsedPayload (static_cast<int> (state.range (0))));
}
BENCHMARK (WriteInProcess)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond);

void JuceWriteToOfTheFile (benchmark::State& state)
{
    zltbench::timeJuceWriteTo (state, parsedPayload (static_cast<int> (state.range (0))));
}
BENCHMARK (JuceWriteToOfTheFile)->Arg (10000)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond);

const bool floors = [] {
    for (const auto* notes : { "10000", "100000", "1000000" })
    {
        qvbench::floorOf (std::string ("WriteAsProcess/") + notes, std::string ("MidoWritesTheSame/") + notes);
        qvbench::floorOf (std::string ("WriteInProcess/") + notes, std::string ("JuceWriteToOfTheFile/") + notes);
    }
    return true;
}();
} // namespace

int main (int argc, char** argv)
{
    const auto result = qvbench::runWithFloors (argc, argv);
    for (const auto notes : { 10000, 100000, 1000000 })
        for (const auto& path : { payloadFile (notes), writerOut (notes), midoOut (notes) })
            std::remove (path.c_str());
    return result;
}
