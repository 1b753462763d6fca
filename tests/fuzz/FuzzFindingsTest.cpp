// Replays one saved input of a fuzz target, a seed of corpus/ or an input
// that once broke something in findings/: the test suite runs one process
// per input, each a test of its own, and this process keeps its memory
// within the bound the fuzzers give an input and its processor time within
// the input's own bound, so an input that comes back slow or large fails as
// a crash would. Processor time, not the wall clock: it is what the input
// costs, and stays what it is on a machine busy with other work.
//
// It also holds a target's recorded costs to what the target costs now
// (--recorded): the input's, or the target's seeds grown to a size as the
// fuzz run grows them (--grown), measured in processor time and peak
// memory, each within twice its record either way; and for a grown seed the
// figures recorded under the sanitizer, which never make a reader cheaper,
// no less than half the plain ones (--sanitized). So a rewrite of a reader
// that changes what it costs fails here until its row is measured again.
//
//   <program> <target folder> <input file> [<bound in ms of processor time>] [--recorded <ms>]
//   <program> <target folder> --grown <bytes> --recorded <ms> <MB> [--sanitized <ms a MiB> <MB>]
//
// The build hands the program its targets as QV_FUZZ_REPLAYS, a list of
// QV_FUZZ_REPLAY ("<folder>", <function>) taken from the targets table, the
// folder of their seeds as QV_FUZZ_CORPUS, each input its bound from
// tests/fuzz/replay-costs.txt and each target its recorded costs from
// tests/fuzz/seed-costs.txt.

#include "tests/fuzz/FullSizeSeeds.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/ProcessCost.h"

#include <juce_core/juce_core.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace
{
struct Replay
{
    const char* folder;
    void (*function) (const std::uint8_t*, size_t);
    size_t maxBytes; // the largest input the target takes, plus one
};

#define QV_FUZZ_REPLAY(folder, function) Replay { folder, qvfuzz::function, qvfuzz::function##MaxBytes },
const Replay replays[] = { QV_FUZZ_REPLAYS };
#undef QV_FUZZ_REPLAY

// The fuzzers' bound of one input's memory (scripts/run-fuzzers.sh). A build
// with the address sanitizer reserves terabytes of address space for itself,
// so there the sanitizer's own checks stand in for it.
constexpr rlim_t memoryLimitBytes = rlim_t (2048) << 20;

bool limitMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    const rlimit limit { memoryLimitBytes, memoryLimitBytes };
    return setrlimit (RLIMIT_AS, &limit) == 0;
}

// The kernel ends a replay that spins far past its bound (SIGXCPU at the
// soft limit); one that ends is judged by the time it took.
bool limitProcessorTime (double boundMs)
{
    const auto seconds = (rlim_t) std::ceil (boundMs / 1000.0) + 2;
    const rlimit limit { seconds, seconds + 5 };
    return setrlimit (RLIMIT_CPU, &limit) == 0;
}

// Keeps this process to the processor it runs on.
bool keepToOneProcessor()
{
    const int processor = sched_getcpu();
    if (processor < 0)
        return false;
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (processor, &one);
    return sched_setaffinity (0, sizeof (one), &one) == 0;
}

// Below these a cost is mostly noise on a busy machine (page faults, cold
// caches), and is compared as if it were this.
constexpr double costFloorMs = 200.0, costFloorMegabytes = 32.0;

// The runs of an input whose cost is held to its record: its least is taken.
// A machine busy with other work slows every run made in the same moment
// (shared caches, a shared core), so while the least is still dearer than
// twice the record the runs go on, a pause apart, up to the most: a reader
// that costs more now is dearer in all of them.
constexpr int costRuns = 3, mostCostRuns = 12;
constexpr int pauseBetweenDearRunsMs = 250;

bool withinTwice (double measured, double recorded, double floor)
{
    const auto m = std::max (measured, floor), r = std::max (recorded, floor);
    return m <= 2.0 * r && r <= 2.0 * m;
}

struct Arguments
{
    const char* folder = nullptr;
    const char* input = nullptr; // a saved input, or none with --grown
    double boundMs = 0.0;
    size_t grownBytes = 0;
    std::optional<double> recordedMs, recordedMegabytes, sanitizedMsPerMiB, sanitizedMegabytes;
};

// A number, or "-" for none recorded.
bool readFigure (const char* text, std::optional<double>& figure)
{
    if (std::strcmp (text, "-") == 0)
        return true;
    char* end = nullptr;
    const double value = std::strtod (text, &end);
    if (end == text || *end != 0 || ! (value >= 0.0))
        return false;
    figure = value;
    return true;
}

std::optional<Arguments> readArguments (int argc, char** argv)
{
    if (argc < 3)
        return std::nullopt;
    Arguments a;
    a.folder = argv[1];
    int i = 2;
    if (std::strcmp (argv[i], "--grown") == 0)
    {
        if (i + 1 >= argc || (a.grownBytes = (size_t) std::strtoull (argv[i + 1], nullptr, 10)) == 0)
            return std::nullopt;
        i += 2;
    }
    else
    {
        a.input = argv[i++];
        if (i < argc && std::string_view (argv[i]).substr (0, 2) != "--")
            if (! ((a.boundMs = std::strtod (argv[i++], nullptr)) > 0.0))
                return std::nullopt;
    }
    while (i < argc)
    {
        const std::string_view option (argv[i]);
        const int figures = option == "--recorded" ? (a.input != nullptr ? 1 : 2) : option == "--sanitized" && a.input == nullptr ? 2 : 0;
        if (figures == 0 || i + figures >= argc)
            return std::nullopt;
        auto& first = option == "--recorded" ? a.recordedMs : a.sanitizedMsPerMiB;
        auto& second = option == "--recorded" ? a.recordedMegabytes : a.sanitizedMegabytes;
        if (! readFigure (argv[i + 1], first) || (figures == 2 && ! readFigure (argv[i + 2], second)))
            return std::nullopt;
        i += 1 + figures;
    }
    if (a.input == nullptr && ! (a.recordedMs && a.recordedMegabytes))
        return std::nullopt;
    return a;
}

// The target's recorded costs against what this run measured: true when
// they hold, else a line for each that does not.
bool costsHold (const Arguments& a, const Replay& replay, size_t bytes, double tookMs, double peakMegabytes)
{
    bool hold = true;
    const auto fail = [&hold] (const juce::String& line)
    {
        std::fprintf (stderr, "%s\n", line.toRawUTF8());
        hold = false;
    };
    const juce::String what = juce::String (replay.folder) + ": " + (a.input != nullptr ? juce::String (a.input) : "its seeds grown to " + juce::String ((juce::int64) bytes) + " bytes");
    const juce::String table = a.input != nullptr ? "tests/fuzz/replay-costs.txt" : "tests/fuzz/seed-costs.txt";
    std::printf ("%s took %.0f ms of processor time (recorded %s) and %.0f MB at its peak (recorded %s)\n", what.toRawUTF8(), tookMs,
                 a.recordedMs ? juce::String (juce::roundToInt (*a.recordedMs)).toRawUTF8() : "-", peakMegabytes,
                 a.recordedMegabytes ? juce::String (juce::roundToInt (*a.recordedMegabytes)).toRawUTF8() : "-");
    if (a.recordedMs && ! withinTwice (tookMs, *a.recordedMs, costFloorMs))
        fail (what + " took " + juce::String (juce::roundToInt (tookMs)) + " ms of processor time, more than twice off the " + juce::String (juce::roundToInt (*a.recordedMs))
              + " ms " + table + " records: measure its row again");
    if (a.recordedMegabytes && ! withinTwice (peakMegabytes, *a.recordedMegabytes, costFloorMegabytes))
        fail (what + " peaked at " + juce::String (juce::roundToInt (peakMegabytes)) + " MB, more than twice off the " + juce::String (juce::roundToInt (*a.recordedMegabytes))
              + " MB " + table + " records: measure its row again");
    // The sanitizer adds work to every read: figures recorded under it
    // below half the plain build's are stale.
    const auto mib = (double) bytes / (1024.0 * 1024.0);
    if (a.sanitizedMsPerMiB && std::max (tookMs, costFloorMs) / mib > 2.0 * std::max (*a.sanitizedMsPerMiB, costFloorMs / mib))
        fail (what + " took " + juce::String (juce::roundToInt (tookMs / mib)) + " ms a MiB in the plain build, more than twice the " + juce::String (juce::roundToInt (*a.sanitizedMsPerMiB))
              + " ms a MiB " + table + " records under the sanitizer: make fuzz measures its row again");
    if (a.sanitizedMegabytes && std::max (peakMegabytes, costFloorMegabytes) > 2.0 * std::max (*a.sanitizedMegabytes, costFloorMegabytes))
        fail (what + " peaked at " + juce::String (juce::roundToInt (peakMegabytes)) + " MB in the plain build, more than twice the " + juce::String (juce::roundToInt (*a.sanitizedMegabytes))
              + " MB " + table + " records under the sanitizer: make fuzz measures its row again");
    return hold;
}
} // namespace

int main (int argc, char** argv)
{
    const bool help = argc == 2 && (std::strcmp (argv[1], "help") == 0 || std::strcmp (argv[1], "--help") == 0);
    const auto arguments = help ? std::nullopt : readArguments (argc, argv);
    if (! arguments)
    {
        std::fprintf (help ? stdout : stderr,
                      "usage: %s <target folder> <input file> [<bound in ms of processor time>] [--recorded <ms>]\n"
                      "       %s <target folder> --grown <bytes> --recorded <ms> <MB> [--sanitized <ms a MiB> <MB>]\n",
                      argv[0], argv[0]);
        return help ? 0 : 2;
    }
    const auto& a = *arguments;
    const Replay* replay = nullptr;
    for (const auto& row : replays)
        if (std::strcmp (row.folder, a.folder) == 0)
            replay = &row;
    juce::MemoryBlock bytes;
    if (replay != nullptr && a.input == nullptr)
        bytes = qvfuzz::fullSizeSeed (qvfuzz::seedsIn (juce::File (QV_FUZZ_CORPUS).getChildFile (a.folder)), std::min (a.grownBytes, replay->maxBytes - 1));
    if (replay == nullptr || (a.input != nullptr ? ! juce::File (juce::CharPointer_UTF8 (a.input)).loadFileAsData (bytes) : bytes.getSize() == 0))
    {
        std::fprintf (stderr, "no target %s, or no input %s\n", a.folder, a.input != nullptr ? a.input : "grown from its seeds");
        return 2;
    }
    if (! limitMemory() || (a.boundMs > 0.0 && ! limitProcessorTime (a.boundMs)))
    {
        std::fprintf (stderr, "could not bound the memory or the processor time\n");
        return 2;
    }
    // A cost held to its record is the least of a few runs: the first of
    // them also pays for faulting its memory in, and any may be held up by
    // a machine busy with other work, never sped up. And it is measured on
    // one processor: a reader that spreads its work over as many threads as
    // the process may use (Omvelle's rounding) spends more processor time
    // the more it has, twice as much on 15 as on one.
    const bool recorded = a.recordedMs || a.recordedMegabytes;
    if (recorded && ! keepToOneProcessor())
    {
        std::fprintf (stderr, "could not keep the process to one processor\n");
        return 2;
    }
    const auto dearerThanRecorded = [&a] (double ms) { return a.recordedMs && std::max (ms, costFloorMs) > 2.0 * std::max (*a.recordedMs, costFloorMs); };
    double took = 0.0;
    for (int run = 0; run < (recorded ? costRuns : 1) || (run < mostCostRuns && dearerThanRecorded (took)); ++run)
    {
        if (run >= costRuns)
            juce::Thread::sleep (pauseBetweenDearRunsMs);
        const double before = qvfuzz::processorTimeMs();
        replay->function (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
        const double once = qvfuzz::processorTimeMs() - before;
        took = run == 0 ? once : std::min (took, once);
    }
    if (a.input != nullptr)
    {
        std::printf ("%.0f ms of processor time\n", took);
        if (a.boundMs > 0.0 && took > a.boundMs)
        {
            std::fprintf (stderr, "the replay took %.0f ms of processor time, over its bound of %.0f ms\n", took, a.boundMs);
            return 1;
        }
    }
    if (recorded)
        return costsHold (a, *replay, bytes.getSize(), took, (double) qvfuzz::peakMegabytes()) ? 0 : 1;
    return 0;
}
