// Replays one saved input of a fuzz target, a seed of corpus/ or an input
// that once broke something in findings/: the test suite runs one process
// per input, each a test of its own, and this process keeps its memory
// within the bound the fuzzers give an input and its processor time within
// the input's own bound, so an input that comes back slow or large fails as
// a crash would. Processor time, not the wall clock: it is what the input
// costs, and stays what it is on a machine busy with other work.
//
//   <program> <target folder> <input file> [<bound in ms of processor time>]
//
// The build hands the program its targets as QV_FUZZ_REPLAYS, a list of
// QV_FUZZ_REPLAY ("<folder>", <function>) taken from the targets table, and
// each input its bound from tests/fuzz/replay-costs.txt.

#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/ProcessCost.h"

#include <juce_core/juce_core.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct Replay
{
    const char* folder;
    void (*function) (const std::uint8_t*, size_t);
};

#define QV_FUZZ_REPLAY(folder, function) Replay { folder, qvfuzz::function },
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
} // namespace

int main (int argc, char** argv)
{
    const double boundMs = argc == 4 ? std::strtod (argv[3], nullptr) : 0.0;
    const bool help = argc == 2 && (std::strcmp (argv[1], "help") == 0 || std::strcmp (argv[1], "--help") == 0);
    if (help || (argc != 3 && argc != 4) || (argc == 4 && ! (boundMs > 0.0)))
    {
        std::fprintf (help ? stdout : stderr, "usage: %s <target folder> <input file> [<bound in ms of processor time>]\n", argv[0]);
        return help ? 0 : 2;
    }
    const Replay* replay = nullptr;
    for (const auto& row : replays)
        if (std::strcmp (row.folder, argv[1]) == 0)
            replay = &row;
    juce::MemoryBlock bytes;
    if (replay == nullptr || ! juce::File (juce::CharPointer_UTF8 (argv[2])).loadFileAsData (bytes))
    {
        std::fprintf (stderr, "no target %s, or no input %s\n", argv[1], argv[2]);
        return 2;
    }
    if (! limitMemory() || (boundMs > 0.0 && ! limitProcessorTime (boundMs)))
    {
        std::fprintf (stderr, "could not bound the memory or the processor time\n");
        return 2;
    }
    const double before = qvfuzz::processorTimeMs();
    replay->function (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    const double took = qvfuzz::processorTimeMs() - before;
    std::printf ("%.0f ms of processor time\n", took);
    if (boundMs > 0.0 && took > boundMs)
    {
        std::fprintf (stderr, "the replay took %.0f ms of processor time, over its bound of %.0f ms\n", took, boundMs);
        return 1;
    }
    return 0;
}
