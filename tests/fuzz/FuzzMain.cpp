// The libFuzzer entry points of one fuzz target, chosen when it is built.

#include "tests/fuzz/FullSizeSeeds.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/ProcessCost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define QV_FUZZ_JOIN2(a, b) a##b
#define QV_FUZZ_JOIN(a, b) QV_FUZZ_JOIN2 (a, b)

namespace
{
const size_t maxBytes = qvfuzz::QV_FUZZ_JOIN (QV_FUZZ_FUNCTION, MaxBytes);
const size_t sizedSeedSmallest = 64 * 1024, sizedSeedLargest = 4 * 1024 * 1024;

// "-qv_full_size_seed=FILE": writes the target's seeds (QV_FUZZ_SEEDS)
// grown to the largest input the tool takes into FILE, and ends.
void writeFullSizeSeedAndExit (std::string_view file)
{
    const auto seed = qvfuzz::fullSizeSeed (qvfuzz::seedsIn (juce::File (QV_FUZZ_SEEDS)), maxBytes - 1);
    const juce::File out (juce::String (file.data(), file.size()));
    const bool written = seed.getSize() > 0 && out.getParentDirectory().createDirectory() && out.replaceWithData (seed.getData(), seed.getSize());
    std::fprintf (stderr, "INFO: full-size seed of %zu bytes%s %s\n", seed.getSize(), written ? " written to" : ", not written to", out.getFullPathName().toRawUTF8());
    std::exit (written ? 0 : 1);
}

// "-qv_sized_seeds=FOLDER": writes the target's seeds grown to each size of
// a ladder below its full size, 64 KiB and four times as much at each step
// up to 4 MiB, as far as the tool takes, into FOLDER (one file a size,
// named by it), and ends. libFuzzer grows an input a few bytes at a time
// and keeps it only for new coverage, so from the small seeds alone a
// minute's fuzzing kept nothing past a megabyte (a MIDI file of 1 KiB);
// handed these as a corpus of their own, it mutates inputs of megabytes
// from its start.
void writeSizedSeedsAndExit (std::string_view folder)
{
    const juce::File out (juce::String (folder.data(), folder.size()));
    const auto seeds = qvfuzz::seedsIn (juce::File (QV_FUZZ_SEEDS));
    int written = 0;
    bool failed = ! out.createDirectory();
    for (size_t bytes = sizedSeedSmallest; ! failed && bytes <= sizedSeedLargest && bytes < maxBytes - 1; bytes *= 4)
    {
        const auto seed = qvfuzz::fullSizeSeed (seeds, bytes);
        if (seed.getSize() == 0)
            continue;
        failed = ! out.getChildFile (juce::String ((juce::int64) bytes)).replaceWithData (seed.getData(), seed.getSize());
        written += failed ? 0 : 1;
    }
    std::fprintf (stderr, "INFO: %d seeds of sizes up to %zu bytes %s %s\n", written, std::min (sizedSeedLargest, maxBytes - 1),
                  failed ? "not all written to" : "written to", out.getFullPathName().toRawUTF8());
    std::exit (failed ? 1 : 0);
}

// "-qv_print_cost=1": each input's processor time and the process's peak
// memory are printed after it, as the grown seeds' costs are recorded
// (tests/fuzz/seed-costs.txt).
bool printCost = false;

// What one input may cost, in ms of processor time: the dearest rate of the
// grown seeds (QV_FUZZ_MS_PER_MIB, ms a MiB of input, the full-size seed's
// and those of the ladder) for the input's size, times
// QV_FUZZ_TIME_FACTOR, and never less than QV_FUZZ_FLOOR_MS. The readers'
// costs grow no faster than their input, so an input that takes longer for
// its size is a finding however small it is, while one of any size has the
// room its seeds need. The full-size seed's rate alone was no bound where a
// reader refuses a full-size input early by a count of its own (a MIDI file
// past its notes, a content stream past its tokens): an input just inside
// that count, a sixteenth of the full size, cost ten times as much.
double boundMsFor (size_t size)
{
    const auto scaled = (double) QV_FUZZ_TIME_FACTOR * QV_FUZZ_MS_PER_MIB * (double) size / (1024.0 * 1024.0);
    return std::max ((double) QV_FUZZ_FLOOR_MS, scaled);
}
} // namespace

// Hands libFuzzer the target's own settings, unless the command line gives
// them: -max_len from the target's bound (without it the inputs stay under
// 4 KiB, where the tools take megabytes), -len_control=0 so that inputs may
// grow to that bound at once rather than creep towards it, and what one
// input of this target may cost under the address sanitizer, from its grown
// seeds' recorded costs: -timeout (QV_FUZZ_INPUT_SECONDS,
// the wall clock, which ends an input that never ends; one that ends is
// held to its own bound for its size, below) and -rss_limit_mb with
// -malloc_limit_mb (QV_FUZZ_INPUT_MEGABYTES). An input within its time is
// no finding: libFuzzer's own report of slow inputs (from 10 s, written
// beside the findings) waits for that time too.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    std::vector<std::string> settings { "-max_len=" + std::to_string (maxBytes), "-len_control=0",
                                        "-timeout=" + std::to_string (QV_FUZZ_INPUT_SECONDS),
                                        "-report_slow_units=" + std::to_string (QV_FUZZ_INPUT_SECONDS),
                                        "-rss_limit_mb=" + std::to_string (QV_FUZZ_INPUT_MEGABYTES),
                                        "-malloc_limit_mb=" + std::to_string (QV_FUZZ_INPUT_MEGABYTES) };
    for (int i = 1; i < *argc; ++i)
    {
        const std::string_view arg ((*argv)[i]);
        if (arg.starts_with ("-qv_full_size_seed="))
            writeFullSizeSeedAndExit (arg.substr (arg.find ('=') + 1));
        if (arg.starts_with ("-qv_sized_seeds="))
            writeSizedSeedsAndExit (arg.substr (arg.find ('=') + 1));
        if (arg == "-qv_print_cost=1")
            printCost = true;
        std::erase_if (settings, [arg] (const std::string& s) { return arg.starts_with (s.substr (0, s.find ('=') + 1)); });
    }

    static std::vector<std::string> kept (settings);
    static std::vector<char*> args;
    for (int i = 0; i < *argc; ++i)
        if (! std::string_view ((*argv)[i]).starts_with ("-qv_"))
            args.push_back ((*argv)[i]);
    for (auto& setting : kept)
    {
        args.push_back (setting.data());
        std::fprintf (stderr, "INFO: %s (the target's own)\n", setting.c_str());
    }
    std::fprintf (stderr, "INFO: an input may take %d ms of processor time, or %d times %d ms a MiB of its size (the target's own)\n",
                  QV_FUZZ_FLOOR_MS, QV_FUZZ_TIME_FACTOR, QV_FUZZ_MS_PER_MIB);
    args.push_back (nullptr);
    *argc = (int) args.size() - 1;
    *argv = args.data();
    return 0;
}

// An input past its bound ends the run as a crash does, so that libFuzzer
// saves it beside the findings.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto before = qvfuzz::processorTimeMs();
    qvfuzz::QV_FUZZ_FUNCTION (data, size);
    const auto took = qvfuzz::processorTimeMs() - before;
    if (printCost)
        std::fprintf (stderr, "INFO: an input of %zu bytes took %.0f ms of processor time; peak memory %ld MB\n", size, took, qvfuzz::peakMegabytes());
    if (const auto bound = boundMsFor (size); took > bound)
    {
        std::fprintf (stderr, "ERROR: qv: an input of %zu bytes took %.0f ms of processor time, past its bound of %.0f ms\n", size, took, bound);
        std::abort();
    }
    return 0;
}
