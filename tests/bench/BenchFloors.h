#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Every benchmark of the kit names its floor: the same work done by the
// plainest means at hand (JUCE alone, a bare process, a system tool),
// measured in the same run and in the same way. The run repeats each
// benchmark, interleaves the repetitions of all of them in random order (so
// the machine's drift falls on both sides alike), warms each up first and
// keeps the heap at its largest (so neither side pays for growing it), and
// ends with a table of the medians side by side and their ratio.
namespace qvbench
{
struct FloorPair
{
    std::string subject;
    std::string floor;
    std::string counter; ///< compared by this counter's medians; empty: by wall time
};

inline std::vector<FloorPair>& floorPairs()
{
    static std::vector<FloorPair> pairs;
    return pairs;
}

/** Names `floor` as the floor of `subject` (benchmark names with their
    arguments, e.g. "BM_PaintRoll/10000"); returns true so that it can
    initialise a static beside the benchmarks. */
inline bool floorOf (std::string subject, std::string floor)
{
    floorPairs().push_back ({ std::move (subject), std::move (floor), {} });
    return true;
}

/** The same for benchmarks that measure something other than time: the
    medians of the user counter named `counter` (e.g. "wakes_per_s") are set
    side by side. */
inline bool floorOf (std::string subject, std::string floor, std::string counter)
{
    floorPairs().push_back ({ std::move (subject), std::move (floor), std::move (counter) });
    return true;
}

/** The console's report, plus the median wall time of each benchmark kept
    for the table of floors. */
class FloorReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
        {
            const auto name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.error_occurred)
                failed[name] = true;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            {
                medianMs[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;
                for (const auto& [counter, value] : run.counters)
                    medianCounters[name + " " + counter] = value.value;
            }
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
            {
                medianMs.try_emplace (name, run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0);
                for (const auto& [counter, value] : run.counters)
                    medianCounters.try_emplace (name + " " + counter, value.value);
            }
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        if (floorPairs().empty())
            return;

        std::string unit;
        for (const auto& pair : floorPairs())
        {
            const auto& medians = pair.counter.empty() ? medianMs : medianCounters;
            const auto suffix = pair.counter.empty() ? std::string() : " " + pair.counter;
            const auto subject = medians.find (pair.subject + suffix);
            const auto floor = medians.find (pair.floor + suffix);
            if (subject == medians.end() || floor == medians.end())
                continue; // filtered out, or it failed

            const auto pairUnit = pair.counter.empty() ? std::string ("wall time, ms") : pair.counter;
            if (pairUnit != unit)
            {
                unit = pairUnit;
                std::printf ("\nmedians beside their floors (%s)\n", unit.c_str());
                std::printf ("%-44s %12s   %-44s %12s %8s\n", "benchmark", "median", "floor", "median", "ratio");
            }
            std::printf ("%-44s %12.4f   %-44s %12.4f %7.3gx\n", pair.subject.c_str(), subject->second, pair.floor.c_str(), floor->second,
                         floor->second > 0.0 ? subject->second / floor->second : 0.0);
        }
        std::fflush (stdout);
    }

    std::map<std::string, double> medianMs;
    std::map<std::string, double> medianCounters; ///< by "name counter"
    std::map<std::string, bool> failed;
};

/** Runs the benchmarks named on the command line with the defaults above
    (each one the command line does not set): 9 repetitions reported as
    aggregates, interleaved, a warm-up of 0.2 s. Answers 1, naming them,
    when any benchmark failed (SkipWithError), else 0. */
inline int runWithFloors (int argc, char** argv)
{
    std::vector<std::string> extra;
    const auto given = [&] (const char* flag)
    {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp (argv[i], flag, std::strlen (flag)) == 0)
                return true;
        return false;
    };
    if (! given ("--benchmark_repetitions"))
        extra.push_back ("--benchmark_repetitions=9");
    if (! given ("--benchmark_report_aggregates_only") && ! given ("--benchmark_display_aggregates_only"))
        extra.push_back ("--benchmark_display_aggregates_only=true");
    if (! given ("--benchmark_enable_random_interleaving"))
        extra.push_back ("--benchmark_enable_random_interleaving=true");
    if (! given ("--benchmark_min_warmup_time"))
        extra.push_back ("--benchmark_min_warmup_time=0.2");

    // The heap stays as large as the largest repetition made it: glibc would
    // otherwise give the top of the heap back after every repetition that
    // frees more than 128 KB, and take each large block straight from the
    // system, so that a side which allocates in blocks of a few hundred bytes
    // or of more than 128 KB pays page faults anew each time. Both sides run
    // in the one process, so both keep their memory alike.
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
    mallopt (M_MMAP_THRESHOLD, 32 << 20);

    std::vector<char*> args (argv, argv + argc);
    for (auto& e : extra)
        args.push_back (e.data());
    auto count = static_cast<int> (args.size());
    args.push_back (nullptr);

    benchmark::Initialize (&count, args.data());
    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    // A benchmark that could not measure what it says (its subject failed,
    // its check of the output did not hold) fails the program, so that
    // scripts/run-benchmarks.sh fails with it.
    if (! reporter.failed.empty())
    {
        std::printf ("\nfailed:");
        for (const auto& [name, failed] : reporter.failed)
            std::printf (" %s", name.c_str());
        std::printf ("\n");
        std::fflush (stdout);
        return 1;
    }
    return 0;
}
} // namespace qvbench
