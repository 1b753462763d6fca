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

// "-qv_print_cost=1": each input's processor time and the process's peak
// memory are printed after it, as the full-size seed's cost is recorded
// (tests/fuzz/seed-costs.txt).
bool printCost = false;

// What one input may cost, in ms of processor time: the full-size seed's
// recorded cost (QV_FUZZ_SEED_MS) in proportion to the input's size, times
// QV_FUZZ_TIME_FACTOR, and never less than QV_FUZZ_FLOOR_MS. The readers'
// costs are linear in their input, so an input that takes longer for its
// size is a finding however small it is, while a full-size one has the
// room its seed needs.
double boundMsFor (size_t size)
{
    const auto scaled = (double) QV_FUZZ_TIME_FACTOR * QV_FUZZ_SEED_MS * (double) size / (double) (maxBytes - 1);
    return std::max ((double) QV_FUZZ_FLOOR_MS, scaled);
}
} // namespace

// Hands libFuzzer the target's own settings, unless the command line gives
// them: -max_len from the target's bound (without it the inputs stay under
// 4 KiB, where the tools take megabytes), -len_control=0 so that inputs may
// grow to that bound at once rather than creep towards it, and what one
// input of this target may cost at full size under the address sanitizer,
// from its full-size seed's recorded cost: -timeout (QV_FUZZ_INPUT_SECONDS,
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
    std::fprintf (stderr, "INFO: an input may take %d ms of processor time, or %d times %d ms for a full-size one in proportion to its size (the target's own)\n",
                  QV_FUZZ_FLOOR_MS, QV_FUZZ_TIME_FACTOR, QV_FUZZ_SEED_MS);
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
