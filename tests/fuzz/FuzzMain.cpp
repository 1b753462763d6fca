// The libFuzzer entry point of one fuzz target, chosen when it is built.

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    qvfuzz::QV_FUZZ_FUNCTION (data, size);
    return 0;
}
