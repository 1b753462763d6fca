// Replays one saved input of a fuzz target, a seed of corpus/ or an input
// that once broke something in findings/: the test suite runs one process
// per input, each a test of its own with a time-out of a few seconds, and
// this process keeps its memory within the bound the fuzzers give an input,
// so an input that comes back slow or large fails as a crash would.
//
//   <program> <target folder> <input file>
//
// The build hands the program its targets as QV_FUZZ_REPLAYS, a list of
// QV_FUZZ_REPLAY ("<folder>", <function>) taken from the targets table.

#include "tests/fuzz/FuzzTargets.h"

#include <juce_core/juce_core.h>

#include <sys/resource.h>

#include <cstdio>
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
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <target folder> <input file>\n", argv[0]);
        return 2;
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
    if (! limitMemory())
    {
        std::fprintf (stderr, "could not bound the memory\n");
        return 2;
    }
    replay->function (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    return 0;
}
