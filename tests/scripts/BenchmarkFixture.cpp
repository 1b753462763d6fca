// A benchmark program for the test of the benchmark run: a benchmark and its
// floor, and, when the program's name says "fails", a benchmark that cannot
// measure what it says.

#include "tests/bench/BenchFloors.h"

#include <cstring>

namespace
{
bool named (const char* program, const char* word)
{
    return std::strstr (program, word) != nullptr;
}

void Subject (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (state.iterations());
}
BENCHMARK (Subject);

void Floor (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (state.iterations());
}
BENCHMARK (Floor);

const bool floors = qvbench::floorOf ("Subject", "Floor");
} // namespace

int main (int argc, char** argv)
{
    if (named (argv[0], "fails"))
        benchmark::RegisterBenchmark ("CannotMeasure", [] (benchmark::State& state) { state.SkipWithError ("its check did not hold"); });
    return qvbench::runWithFloors (argc, argv);
}
