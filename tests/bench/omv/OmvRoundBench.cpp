// Omvelle's rounding of the 20-page LilyPond score with the default
// settings, as a whole process (omv-pdf round: loading the bytes, rounding
// every page, writing the update), beside two floors run the same way, as
// processes started without a shell: qpdf rewriting the same file with every
// stream inflated and deflated again (`qpdf --recompress-flate
// --compression-level=6`), and mupdf's `mutool clean` rewriting it.
// Yardstick: the rounding takes at most twice qpdf's time.

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
const std::string score = QV_OMV_BENCH_SCORE;
const std::string out = QV_OMV_BENCH_OUT;

void runEach (benchmark::State& state, const std::vector<std::string>& command, const char* failure)
{
    for (auto _ : state)
        if (qvbench::runProcess (command) != 0)
        {
            state.SkipWithError (failure);
            break;
        }
    std::remove (out.c_str());
}

void RoundScore (benchmark::State& state)
{
    runEach (state, { QV_OMV_PDF, "round", score, out }, "omv-pdf round failed");
}
BENCHMARK (RoundScore)->Unit (benchmark::kMillisecond)->UseRealTime();

void QpdfRecompress (benchmark::State& state)
{
    runEach (state, { "qpdf", "--recompress-flate", "--compression-level=6", score, out }, "qpdf failed (scripts/install-deps.sh installs it)");
}
BENCHMARK (QpdfRecompress)->Unit (benchmark::kMillisecond)->UseRealTime();

void MutoolClean (benchmark::State& state)
{
    runEach (state, { "mutool", "clean", score, out }, "mutool failed (scripts/install-deps.sh installs mupdf-tools)");
}
BENCHMARK (MutoolClean)->Unit (benchmark::kMillisecond)->UseRealTime();

const bool floors = qvbench::floorOf ("RoundScore", "QpdfRecompress") && qvbench::floorOf ("RoundScore", "MutoolClean");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
