// The libFuzzer entry points of one fuzz target, chosen when it is built.

#include "tests/fuzz/FuzzTargets.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#define QV_FUZZ_JOIN2(a, b) a##b
#define QV_FUZZ_JOIN(a, b) QV_FUZZ_JOIN2 (a, b)

// Hands libFuzzer -max_len from the target's own bound, unless the command
// line gives one: without it the inputs it makes stay under 4 KiB, where the
// tools take megabytes.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::string_view ((*argv)[i]).starts_with ("-max_len="))
            return 0;
    static std::string maxLen = "-max_len=" + std::to_string (qvfuzz::QV_FUZZ_JOIN (QV_FUZZ_FUNCTION, MaxBytes));
    static std::vector<char*> args (*argv, *argv + *argc);
    args.push_back (maxLen.data());
    args.push_back (nullptr);
    *argc += 1;
    *argv = args.data();
    std::fprintf (stderr, "INFO: %s (the largest input the tool takes, and one byte more)\n", maxLen.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    qvfuzz::QV_FUZZ_FUNCTION (data, size);
    return 0;
}
