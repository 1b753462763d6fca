/*
 * Checks the rhythmic grid in its text form and its arithmetic, at 256 ticks to a quarter.
 * QuantizeValue reads a note name with an optional tuplet, prints it again and gives the grid
 * step; SnapSettings puts an on/off switch in front of such a value and moves tick positions onto
 * its grid. Each table runs one text through reading, printing and, where it applies, the numbers,
 * so a change to the text form shows in both directions.
 */
#include "tools/zlt/payload/QuantizeValue.h"
#include "tools/zlt/payload/SnapSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using zlt::QuantizeValue;
using zlt::SnapSettings;
using Resolution = QuantizeValue::Resolution;

TEST (QuantizeValue, TextsReadPrintAndGiveTheirGridStep)
{
    struct Case
    {
        const char* text;
        Resolution resolution;
        // The tuplet is n notes in the time of m, so the step is the plain one times m / n with
        // the fraction cut off: Quarter@3:2 is 256 * 2 / 3 = 170.67, giving 170, not 171.
        int n, m;
        const char* printed;
        int ticks;
    };

    // Name and tuplet fall back separately: "@3:2" has no known name and becomes a Sixteenth, yet
    // keeps its tuplet, for 64 * 2 / 3 = 42 ticks. A plus sign or a space before a number is
    // accepted when reading and gone when printing.
    const Case cases[] = {
        { "Whole", Resolution::Whole, 1, 1, "Whole", 1024 },
        { "Half", Resolution::Half, 1, 1, "Half", 512 },
        { "Quarter", Resolution::Quarter, 1, 1, "Quarter", 256 },
        { "Eighth", Resolution::Eighth, 1, 1, "Eighth", 128 },
        { "Sixteenth", Resolution::Sixteenth, 1, 1, "Sixteenth", 64 },
        { "ThirtySecond", Resolution::ThirtySecond, 1, 1, "ThirtySecond", 32 },
        { "SixtyFourth", Resolution::SixtyFourth, 1, 1, "SixtyFourth", 16 },
        { "Eighth@3:2", Resolution::Eighth, 3, 2, "Eighth@3:2", 85 },
        { "Sixteenth@5:4", Resolution::Sixteenth, 5, 4, "Sixteenth@5:4", 51 },
        { "Quarter@3:2", Resolution::Quarter, 3, 2, "Quarter@3:2", 170 },
        { "Whole@7:4", Resolution::Whole, 7, 4, "Whole@7:4", 585 },
        { "Eighth@+3: 2", Resolution::Eighth, 3, 2, "Eighth@3:2", 85 },
        // malformed tuplets fall back to none
        { "Eighth@3", Resolution::Eighth, 1, 1, "Eighth", 128 },
        { "Eighth@0:2", Resolution::Eighth, 1, 1, "Eighth", 128 },
        { "Eighth@3:-2", Resolution::Eighth, 1, 1, "Eighth", 128 },
        { "Eighth@:", Resolution::Eighth, 1, 1, "Eighth", 128 },
        // equal numbers are kept but mean no tuplet
        { "Eighth@2:2", Resolution::Eighth, 2, 2, "Eighth", 128 },
        // names are matched exactly
        { "eighth", Resolution::Sixteenth, 1, 1, "Sixteenth", 64 },
        { " Eighth", Resolution::Sixteenth, 1, 1, "Sixteenth", 64 },
        { "", Resolution::Sixteenth, 1, 1, "Sixteenth", 64 },
        { "@3:2", Resolution::Sixteenth, 3, 2, "Sixteenth@3:2", 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto value = QuantizeValue::fromString (c.text);
        EXPECT_EQ (value.resolution, c.resolution);
        EXPECT_EQ (value.tuplet.n, c.n);
        EXPECT_EQ (value.tuplet.m, c.m);
        EXPECT_EQ (value.toString(), c.printed);
        EXPECT_EQ (value.toTicks(), c.ticks);
    }
}

TEST (QuantizeValue, AValueBuiltInCodeOutsideTheTablesStaysSafe)
{
    // A resolution matching no known name must print and measure as the same fallback, Sixteenth
    // and 64, so that text and step agree.
    QuantizeValue unknown { static_cast<Resolution> (3), { 1, 1 } };
    EXPECT_EQ (unknown.toString(), "Sixteenth");
    EXPECT_EQ (unknown.toTicks(), 64);

    // Reading text cannot produce n = 0, since "Eighth@0:2" falls back to 1:1, but code can build
    // it. The step is then 0 instead of a division by zero, so a caller that divides by the step
    // has to allow for 0.
    QuantizeValue noPlayedNotes { Resolution::Eighth, { 0, 2 } };
    EXPECT_EQ (noPlayedNotes.toTicks(), 0);
}

TEST (SnapSettings, TextsReadAndPrint)
{
    struct Case
    {
        const char* text;
        bool enabled;
        const char* value;
        const char* printed;
    };

    // The prefix is matched in any case and printed in lower case, and it needs its colon: "off"
    // alone is read as an unknown note name, which leaves snapping on with the Sixteenth fallback.
    // With "off:" the value is empty and falls back too, but snapping is off.
    const Case cases[] = {
        { "", true, "Sixteenth", "Sixteenth" },
        { "Sixteenth", true, "Sixteenth", "Sixteenth" },
        { "Eighth@3:2", true, "Eighth@3:2", "Eighth@3:2" },
        { "off:Sixteenth", false, "Sixteenth", "off:Sixteenth" },
        { "off:Quarter@5:4", false, "Quarter@5:4", "off:Quarter@5:4" },
        { "OFF:Quarter", false, "Quarter", "off:Quarter" },
        { "off:", false, "Sixteenth", "off:Sixteenth" },
        { "off", true, "Sixteenth", "Sixteenth" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto snap = SnapSettings::fromString (c.text);
        EXPECT_EQ (snap.enabled, c.enabled);
        EXPECT_EQ (snap.value.toString(), c.value);
        EXPECT_EQ (snap.toString(), c.printed);
    }
}

TEST (SnapSettings, SnapsToTheNearestGridPoint)
{
    struct Case
    {
        const char* snap;
        int ticks;
        int expected;
    };

    // For positive ticks a halfway point goes up: 96 lies midway between 64 and 128 and gives 128,
    // while 95 gives 64. With the odd step 85, 42 goes down and 43 up. The largest int would snap
    // to 2147483648, which an int cannot hold, so it stays at the largest int, off the grid.
    // Switched off, ticks come back unchanged.
    const Case cases[] = {
        { "Sixteenth", 95, 64 },
        { "Sixteenth", 96, 128 },
        { "Sixteenth", 31, 0 },
        { "Sixteenth", 32, 64 },
        { "Sixteenth", -95, 0 },
        { "Sixteenth", 31, 0 },
        { "Sixteenth", -96, -64 },
        { "Eighth@3:2", 42, 0 },
        { "Eighth@3:2", 43, 85 },
        { "off:Sixteenth", 95, 95 },
        { "off:Sixteenth", -7, -7 },
        { "Sixteenth", std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
        { "Sixteenth", std::numeric_limits<int>::min(), -2147483584 },
    };

    for (const auto& c : cases)
    {
        // The trace names the ticks as well, because many cases share one snap text.
        SCOPED_TRACE (juce::String (c.snap) + " " + juce::String (c.ticks));
        EXPECT_EQ (SnapSettings::fromString (c.snap).snapToNearest (c.ticks), c.expected);
    }

    // The 64-bit form keeps what the 32-bit one has to saturate.
    EXPECT_EQ (SnapSettings::fromString ("Sixteenth").snapToNearest (juce::int64 { std::numeric_limits<int>::max() }),
               juce::int64 { std::numeric_limits<int>::max() } + 1);
}
} // namespace
