// Oxtera opening a score of 2,000 bars by 8 staves (a reply of about 20 MB),
// as a process: `oxt_open_score open FILE` serves the file as the reply to
// "retrieveScore", the kit's link reads it on its thread and hands the value
// to the message thread, where Oxtera's score loader decodes it. Beside its
// floor run the same way: python3 reading the same bytes with json.load
// (json_load.py, /usr/bin/python3). Both the time and the largest resident
// set of each process are set beside the floor's. Yardsticks: within 2.5
// times the floor's time and twice its memory.

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
constexpr int bars = 2000;
constexpr int staves = 8;

const std::string& replyFile()
{
    static const std::string path = [] {
        auto file = qvbench::scratchFile ("score-2000x8.json");
        qvbench::runProcess ({ QV_OXT_OPEN_SCORE, "make", std::to_string (bars), std::to_string (staves), file });
        return file;
    }();
    return path;
}

void runEach (benchmark::State& state, const std::vector<std::string>& command)
{
    double peak = 0;
    for (auto _ : state)
    {
        const auto run = qvbench::runMeasured (command);
        if (run.exitCode != 0)
        {
            state.SkipWithError ("the program failed");
            break;
        }
        peak = run.peakMiB;
    }
    state.counters["peak_MiB"] = peak;
}

void OpenScoreAsProcess (benchmark::State& state)
{
    runEach (state, { QV_OXT_OPEN_SCORE, "open", replyFile() });
}

void PythonJsonLoadsTheSame (benchmark::State& state)
{
    runEach (state, { "/usr/bin/python3", QV_JSON_LOAD, replyFile() });
}

BENCHMARK (OpenScoreAsProcess)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
BENCHMARK (PythonJsonLoadsTheSame)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

const bool floors = qvbench::floorOf ("OpenScoreAsProcess", "PythonJsonLoadsTheSame")
                    && qvbench::floorOf ("OpenScoreAsProcess", "PythonJsonLoadsTheSame", "peak_MiB");
} // namespace

int main (int argc, char** argv)
{
    const auto result = qvbench::runWithFloors (argc, argv);
    std::remove (replyFile().c_str());
    return result;
}
