/*
 * Renders diagnostics built from differing sets of parts and checks that each part left out takes
 * its separator with it, so that no empty place shows in the line.
 */
#include "lang/Diagnostic.h"

#include <gtest/gtest.h>

namespace
{
TEST (Diagnostic, FormatsOnlyThePlaceItHas)
{
    struct Case
    {
        lang::Diagnostic diagnostic;
        const char* expected;
    };
    // A line of 0 leaves out both line and column. An offset of 0 is a real place and prints as
    // "byte 0"; only -1, or no offset given, leaves it out.
    const Case cases[] = {
        { { "KWE.plg", 12, 5, "unknown name 'x'" }, "KWE.plg:12:5: unknown name 'x'" },
        { { "KWE.plg", 0, 0, "the file is too large" }, "KWE.plg: the file is too large" },
        { { {}, 3, 1, "unexpected ')'" }, "3:1: unexpected ')'" },
        { { {}, 0, 0, "no input" }, "no input" },
        // An offset and an object follow the file and line.
        { { "score.pdf", 0, 0, "bad stream length", 812, "object 12 0" }, "score.pdf: byte 812: object 12 0: bad stream length" },
        { { "song.mid", 0, 0, "the track ends early", 0 }, "song.mid: byte 0: the track ends early" },
        { { {}, 0, 0, "id beyond the 32-bit range", -1, "H99999999999:x" }, "H99999999999:x: id beyond the 32-bit range" },
        { { "a.orvex", 2, 7, "unknown name", -1, "routine go" }, "a.orvex:2:7: routine go: unknown name" },
        // A lead stands before the place, as the caller wrote it.
        { { "score.pdf", 0, 0, "bad stream length", 812, "object 12 0", "Could not open " }, "Could not open score.pdf: byte 812: object 12 0: bad stream length" },
        { { {}, 0, 0, "no pages", -1, {}, "Rounding failed: " }, "Rounding failed: no pages" },
    };
    for (const auto& c : cases)
    {
        // The expected text serves as the row's label, so a failure tells which row it came from.
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (c.diagnostic.toString(), juce::String (c.expected));
    }
}
} // namespace
