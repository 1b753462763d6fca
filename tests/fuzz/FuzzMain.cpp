// The libFuzzer entry points of one fuzz target, chosen when it is built.

#include "tests/fuzz/FullSizeSeeds.h"
#include "tests/fuzz/FuzzTargets.h"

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
} // namespace

// Hands libFuzzer the target's own settings, unless the command line gives
// them: -max_len from the target's bound (without it the inputs stay under
// 4 KiB, where the tools take megabytes), -len_control=0 so that inputs may
// grow to that bound at once rather than creep towards it, and -timeout and
// -rss_limit_mb (with -malloc_limit_mb), what one input of this target may
// cost under the address sanitizer (QV_FUZZ_INPUT_SECONDS and
// QV_FUZZ_INPUT_MEGABYTES, from the targets' tables). An input within its
// time is no finding: libFuzzer's own report of slow inputs (from 10 s,
// written beside the findings) waits for that time too.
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
        std::erase_if (settings, [arg] (const std::string& s) { return arg.starts_with (s.substr (0, s.find ('=') + 1)); });
    }

    static std::vector<std::string> kept (settings);
    static std::vector<char*> args (*argv, *argv + *argc);
    for (auto& setting : kept)
    {
        args.push_back (setting.data());
        std::fprintf (stderr, "INFO: %s (the target's own)\n", setting.c_str());
    }
    args.push_back (nullptr);
    *argc = (int) args.size() - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    qvfuzz::QV_FUZZ_FUNCTION (data, size);
    return 0;
}
