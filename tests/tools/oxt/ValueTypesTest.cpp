/*
 * Pins down how the small value types read and print their text forms, mostly with tables of
 * input, expected value and printed text. Unusable text gives a fallback instead of an error: a
 * clear Poser, a zero Meter, a Sixteenth, or the default of an enumeration. Out-of-range values
 * cast in code are covered too, since they bypass the parsing.
 */
#include "tools/oxt/model/HeightMode.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/KeyEditorActiveTool.h"
#include "tools/oxt/model/LaneType.h"
#include "tools/oxt/model/MediaStatus.h"
#include "tools/oxt/model/Meter.h"
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/oxt/model/QuantizeValue.h"
#include "tools/oxt/model/Region.h"
#include "tools/oxt/model/TrackType.h"

#include <gtest/gtest.h>

using namespace oxt;

TEST (Poser, TextFormsAndFallbacks)
{
    struct Case
    {
        const char* text;
        bool clear;
        int barId, pos;
        const char* printed;
    };
    // The text must have exactly two parts around one comma, or the result is clear, with -1 for
    // both numbers and nothing printed. Within the parts parsing is lenient: blanks are skipped,
    // an empty or non-numeric part is 0, a leading plus is not understood and also gives 0, and
    // numbers too large for an int stop at its limits.
    const Case cases[] = {
        { "12,384", false, 12, 384, "12,384" },
        { "12,", false, 12, 0, "12,0" },
        { ",5", false, 0, 5, "0,5" },
        { "a,b", false, 0, 0, "0,0" },
        { " 7, -3", false, 7, -3, "7,-3" },
        { "+4,2", false, 0, 2, "0,2" },
        { "99999999999,-99999999999", false, 2147483647, -2147483648, "2147483647,-2147483648" },
        { "12", true, -1, -1, "" },
        { "1,2,3", true, -1, -1, "" },
        { "", true, -1, -1, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto p = Poser::fromString (c.text);
        EXPECT_EQ (p.isClear(), c.clear);
        EXPECT_EQ (p.getBarId(), c.barId);
        EXPECT_EQ (p.getPos(), c.pos);
        EXPECT_EQ (p.toString(), c.printed);
    }
}

TEST (Poser, EqualityLooksAtTheNumbersOfClearedPosers)
{
    Poser cleared (3, 5);
    cleared.clear();
    EXPECT_TRUE (cleared.isClear());
    // Both are clear, yet they differ, because equality compares the numbers as well. Ask
    // isClear() rather than comparing with Poser().
    EXPECT_NE (cleared, Poser());

    Poser other (3, 5);
    other.clear();
    EXPECT_EQ (cleared, other);
}

TEST (Poser, OrderIsPartialAroundClearPosers)
{
    EXPECT_LT (Poser (2, 900), Poser (3, 0));
    EXPECT_LT (Poser (3, 10), Poser (3, 20));
    EXPECT_GE (Poser (3, 20), Poser (3, 20));

    const Poser clear;
    const Poser set (1, 1);
    // Each comparison with a clear Poser is false, so !(a < b) does not imply a >= b. Clear ones
    // must be kept out of a sort, which needs a consistent order.
    EXPECT_FALSE (clear < set);
    EXPECT_FALSE (clear >= set);
    EXPECT_FALSE (set <= clear);
    EXPECT_FALSE (set > clear);
}

TEST (Region, TextForms)
{
    // A default region has both ends set to 0,0, unlike one read from empty text, whose ends are
    // clear and which prints as "|".
    EXPECT_EQ (Region().toString(), "0,0|0,0");
    EXPECT_EQ (Region::fromString ("3,0|8,1024").toString(), "3,0|8,1024");

    const auto onlyFrom = Region::fromString ("3,0");
    EXPECT_EQ (onlyFrom.from, Poser (3, 0));
    EXPECT_TRUE (onlyFrom.to.isClear());

    for (const char* text : { "", "|" })
    {
        const auto region = Region::fromString (text);
        EXPECT_TRUE (region.from.isClear());
        EXPECT_TRUE (region.to.isClear());
        EXPECT_EQ (region.toString(), "|");
    }
}

TEST (Meter, TextFormsAndBeatTicks)
{
    struct Case
    {
        const char* text;
        int numerator, denominator, beatTicks;
    };
    // A beat is 1024 ticks divided by the denominator, so 8 gives 128. Text without exactly two
    // parts gives 0/0, while "4/" keeps its numerator; a zero denominator yields 0 ticks.
    const Case cases[] = {
        { "6/8", 6, 8, 128 },
        { "4/4", 4, 4, 256 },
        { "2/2", 2, 2, 512 },
        { "3", 0, 0, 0 },
        { "4/4/4", 0, 0, 0 },
        { "4/", 4, 0, 0 },
        { "x/y", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto m = Meter::fromString (c.text);
        EXPECT_EQ (m, Meter (c.numerator, c.denominator));
        EXPECT_EQ (m.getBeatTicks(), c.beatTicks);
    }
    EXPECT_EQ (Meter (6, 8).toString(), "6/8");
}

TEST (QuantizeValue, TicksAndTextForms)
{
    struct Case
    {
        const char* text;
        int ticks;
        const char* printed;
    };
    // A tuplet a:b scales the note's ticks by b/a and drops the fraction: Eighth@3:2 is 128 * 2 /
    // 3 = 85. An even ratio such as 2:2 is not printed. Names are case-sensitive, and an unknown
    // or missing one becomes Sixteenth but keeps a valid tuplet, so "@3:2" is 64 * 2 / 3 = 42. An
    // incomplete or zero tuplet is ignored.
    const Case cases[] = {
        { "Sixteenth", 64, "Sixteenth" },
        { "Whole", 1024, "Whole" },
        { "SixtyFourth", 16, "SixtyFourth" },
        { "Eighth@3:2", 85, "Eighth@3:2" },
        { "Quarter@3:2", 170, "Quarter@3:2" },
        { "Half@3:2", 341, "Half@3:2" },
        { "Sixteenth@5:4", 51, "Sixteenth@5:4" },
        { "Eighth@6:4", 85, "Eighth@6:4" },
        { "Sixteenth@7:4", 36, "Sixteenth@7:4" },
        { "Sixteenth@9:8", 56, "Sixteenth@9:8" },
        { "Eighth@2:2", 128, "Eighth" },
        { "eighth", 64, "Sixteenth" },
        { "", 64, "Sixteenth" },
        { "Quarter@3", 256, "Quarter" },
        { "Quarter@0:2", 256, "Quarter" },
        { "@3:2", 42, "Sixteenth@3:2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto q = QuantizeValue::fromString (c.text);
        EXPECT_EQ (q.toTicks(), c.ticks);
        EXPECT_EQ (q.toString(), c.printed);
    }
}

TEST (QuantizeValue, ValuesBuiltInCodeNeverDivideByZero)
{
    EXPECT_EQ (QuantizeValue (static_cast<QuantizeValue::Resolution> (0)).toTicks(), 64);
    EXPECT_EQ (QuantizeValue (QuantizeValue::Resolution::Quarter, { 0, 2 }).toTicks(), 256);
}

TEST (QuantizeValue, TupletNames)
{
    const auto& standard = QuantizeValue::Tuplet::getStandardTuplets();
    ASSERT_EQ (standard.size(), 6u);

    juce::StringArray names;
    for (const auto& t : standard)
        names.add (t.toDisplayName());
    EXPECT_EQ (names.joinIntoString (","), "None,Triplet,Quintuplet,Sextuplet,Septuplet,Nonuplet");

    EXPECT_EQ (QuantizeValue::Tuplet::fromString ("3:4").toDisplayName(), "3:4");
    // The display name goes by the standard list, so 2:2 appears as a ratio and not as None.
    EXPECT_EQ (QuantizeValue::Tuplet::fromString ("2:2").toDisplayName(), "2:2");
}

TEST (NotePreviewInfo, TextForms)
{
    EXPECT_EQ (NotePreviewInfo (3, 0, 0).dur, 1);

    const auto text = NotePreviewInfo (4, 300, 200).toString();
    EXPECT_TRUE (text.contains ("\n")) << "the multi-line form";
    EXPECT_LT (text.indexOf ("previewBarId"), text.indexOf ("previewPos"));
    const auto back = NotePreviewInfo::fromString (text);
    EXPECT_EQ (back.barId, 4);
    EXPECT_EQ (back.pos, 300);
    EXPECT_EQ (back.dur, 200);

    for (const char* bad : { "", "not json", "[1, 2]" })
    {
        const auto p = NotePreviewInfo::fromString (bad);
        EXPECT_EQ (p.barId + p.pos + p.dur, 0) << bad;
    }
    // An object without fields still gets the minimum length of 1, whereas text that is no object
    // leaves dur at 0.
    EXPECT_EQ (NotePreviewInfo::fromString ("{}").dur, 1);
}

TEST (Enumerations, FallbacksAndCase)
{
    // Height modes and tools match by exact case and otherwise fall back, here to AutoFit and
    // Pointer; track types accept "AUDIO".
    EXPECT_EQ (HeightMode::fromString ("fixed"), HeightMode::AutoFit);
    EXPECT_EQ (HeightMode::fromString ("Fixed"), HeightMode::Fixed);
    EXPECT_EQ (TrackType::fromString ("AUDIO"), TrackType::Audio);
    EXPECT_EQ (TrackType::fromString ("Notation "), TrackType::Notation);
    EXPECT_EQ (MediaStatus::fromString (""), MediaStatus::Missing);
    EXPECT_EQ (MediaStatus::fromString ("Unsupported"), MediaStatus::Unsupported);
    EXPECT_EQ (KeyEditorActiveTool::fromString ("Scissors"), KeyEditorActiveTool::Scissors);
    EXPECT_EQ (KeyEditorActiveTool::fromString ("scissors"), KeyEditorActiveTool::Pointer);
    EXPECT_EQ (LaneType::fromString ("Velocity").toString(), "Velocity");

    // Values outside the enumeration print the name of a fallback.
    EXPECT_EQ (HeightMode (static_cast<HeightMode::Value> (9)).toString(), "AutoFit");
    EXPECT_EQ (KeyEditorActiveTool (static_cast<KeyEditorActiveTool::Value> (9)).toString(), "Pointer");
    EXPECT_EQ (LaneType (static_cast<LaneType::Value> (-1)).toString(), "None");
    EXPECT_EQ (MediaStatus (static_cast<MediaStatus::Value> (7)).toString(), "Missing");
    EXPECT_EQ (TrackType (static_cast<TrackType::Value> (2)).toString(), "Notation");
}
