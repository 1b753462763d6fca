#pragma once

#include "lang/Limit.h"

#include <cstddef>
#include <cstdint>

namespace manuscript
{
/** The bounds that a plug-in text and a running plug-in must keep. A plug-in
    under test is untrusted input: going past one of these ends the load or the
    call with an error that names the limit, never with a hang or a crash. */
struct Limits
{
    /** Largest plug-in file, in bytes. */
    lang::Limit<size_t> maxPluginBytes { "maxPluginBytes", 8 * 1024 * 1024 };

    /** Deepest nesting of blocks, brackets and operators in one method body
        (a chain of n operators counts n). */
    lang::Limit<int> maxNesting { "maxNesting", 100 };

    /** Deepest chain of plug-in method calls. */
    lang::Limit<int> maxCallDepth { "maxCallDepth", 120 };

    /** Deepest recursion of the interpreter, calls and expressions together,
        so that no plug-in can run the C++ stack out. */
    lang::Limit<int> maxEvalDepth { "maxEvalDepth", 3000 };

    /** Statements and calls one call from the host may run. */
    lang::Limit<int64_t> maxSteps { "maxSteps", 20'000'000 };

    /** Longest text a plug-in may build, in characters. */
    lang::Limit<int> maxTextLength { "maxTextLength", 16 * 1024 * 1024 };

    /** Most elements of one array, sparse array or dictionary. */
    lang::Limit<int64_t> maxElements { "maxElements", 1'000'000 };

    /** Largest text file ReadTextFile reads, in bytes. */
    lang::Limit<int64_t> maxFileBytes { "maxFileBytes", 64 * 1024 * 1024 };
};
} // namespace manuscript
