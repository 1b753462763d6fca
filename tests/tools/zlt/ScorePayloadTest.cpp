/*
 * Checks how score payload JSON becomes bar positions, notes and MIDI events. Tests of staff data
 * first lay a bar list into a table and an index, then pass both to the staff functions, which use
 * them to turn a bar number and a position within the bar into an absolute time. Staff input is
 * put together as JSON text by small helpers, so parsing is tested along with the arithmetic.
 * Score times are whole ticks; the MIDI side uses 3.75 MIDI ticks for each of them, so a quarter
 * of 256 becomes 960.
 */
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <gtest/gtest.h>

namespace
{
using zlttest::json;

// Lays out a bar list and keeps the outcome as plain fields. When the layout fails, the table and
// index stay empty and total stays -1.0, so a test should look at error before it reads rows.
struct Geometry
{
    zlt::ScorePayloadBarTable table;
    zlt::ScorePayloadBarIndex index;
    double total = -1.0;
    juce::String error;

    explicit Geometry (const juce::String& barList)
    {
        const auto laid = zlt::buildScorePayloadBarTable (json (barList));
        error = laid.errorText();
        if (laid.ok())
        {
            table = laid->table;
            index = laid->index;
            total = laid->totalMidiTicks;
        }
    }
};

// Numbering starts at 5 so that a bar number cannot be mistaken for a row: bar 6 is row 1. The
// lengths put the starts at 0, 1024 and 1792 and the end at 2816, which is 2816 * 3.75 = 10560
// MIDI ticks.
const char* threeBars = R"([{"barNumber": 5, "meter": "4/4", "length": 1024},
                            {"barNumber": 6, "meter": "3/4", "length": 768},
                            {"barNumber": 7, "meter": "4/4", "length": 1024}])";

TEST (ScorePayload, VarToIntFollowsOneRule)
{
    struct Case
    {
        juce::var value;
        int expected;
    };

    // A 64-bit integer keeps its low 32 bits, so 0x100000005 gives 5, while a double is cut toward
    // zero and held at the int limit. Text gives its leading integer after blanks and a sign, or 0
    // without one. A bool, a void value, an array and an object all give 0.
    const Case cases[] = {
        { 42, 42 },
        { juce::int64 { 0x100000005 }, 5 },
        { juce::int64 { -1 }, -1 },
        { 3.99, 3 },
        { -3.99, -3 },
        { 1.0e20, std::numeric_limits<int>::max() },
        { std::nan (""), 0 },
        { "  -12abc", -12 },
        { "+7", 7 },
        { "abc", 0 },
        { true, 0 },
        { juce::var(), 0 },
        { juce::Array<juce::var> { 1 }, 0 },
        { json ("{\"a\": 1}"), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString().toStdString());
        EXPECT_EQ (zlt::varToInt (c.value), c.expected);
    }

    // The bool rule is not simply varToInt compared with zero: true counts as true here, although
    // varToInt turns it into 0.
    EXPECT_TRUE (zlt::varToBool (true));
    EXPECT_TRUE (zlt::varToBool (2));
    EXPECT_FALSE (zlt::varToBool (0));
    EXPECT_FALSE (zlt::varToBool (juce::var()));
}

TEST (ScorePayload, BarTableLaysBarsEndToEnd)
{
    Geometry g (threeBars);
    ASSERT_TRUE (g.error.isEmpty());
    ASSERT_EQ (g.table.size(), 3u);

    const int starts[] = { 0, 1024, 1792 };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (g.table[i].startTicks, starts[i]);
        EXPECT_DOUBLE_EQ (g.table[i].startMidiTicks, starts[i] * 3.75);
    }

    EXPECT_EQ (g.table[1].numerator, 3);
    EXPECT_EQ (g.table[1].denominator, 4);
    EXPECT_DOUBLE_EQ (g.total, 10560.0);
    EXPECT_EQ (g.index.at (6), 1);
}

TEST (ScorePayload, BarTableMetersDuplicatesAndFailures)
{
    // Four meters that cannot be split into two numbers, one of them absent, leave numerator and
    // denominator at 0 without failing the layout. The bare 7 is no bar object and is skipped, so
    // five entries give four rows.
    Geometry meters (R"([{"barNumber": 1, "meter": "/4", "length": 10}, {"barNumber": 2, "meter": "44", "length": 10},
                         {"barNumber": 3, "meter": "", "length": 10}, {"barNumber": 1, "length": 10}, 7])");
    ASSERT_TRUE (meters.error.isEmpty());
    ASSERT_EQ (meters.table.size(), 4u);
    for (const auto& row : meters.table)
        EXPECT_EQ (row.numerator + row.denominator, 0);
    // Both rows for bar 1 stay in the table; only the index entry is replaced, and it now points
    // to row 3.
    EXPECT_EQ (meters.index.at (1), 3) << "the later row wins";

    Geometry notArray ("{}");
    EXPECT_EQ (notArray.error, "Score payload is missing the bar list.");

    // A list that is an array but holds no bar objects fails with a different text than a value
    // that is no array at all.
    Geometry empty ("[1, \"bar\"]");
    EXPECT_EQ (empty.error, "Score payload contains no bars in the selection.");

    // Lengths from outside cannot wrap the running start.
    Geometry huge (R"([{"barNumber": 1, "length": 2147483647}, {"barNumber": 2, "length": 2147483647}, {"barNumber": 3, "length": 5}])");
    ASSERT_TRUE (huge.error.isEmpty());
    // The third start would be 2147483647 + 2147483647 = 4294967294, so it is held at the largest
    // int.
    EXPECT_EQ (huge.table[2].startTicks, std::numeric_limits<int>::max());
}

// Both lists are given as comma-separated JSON objects without the brackets, and an empty string
// makes an empty list. The text goes in unescaped, so callers must pass valid JSON.
juce::String staffBar (int bar, const juce::String& pots, const juce::String& commands = {})
{
    return "{\"barNumber\": " + juce::String (bar) + ", \"potList\": [" + pots + "], \"commandList\": [" + commands + "]}";
}

juce::String pot (int position, int duration, int voice, const juce::String& notes)
{
    return "{\"position\": " + juce::String (position) + ", \"duration\": " + juce::String (duration) + ", \"voice\": " + juce::String (voice)
         + ", \"noteList\": [" + notes + "]}";
}

TEST (ScorePayload, StaffNotesSkipUnknownBarsAndPitches)
{
    Geometry g (threeBars);
    // Bar 6 starts at 1024, so position 256 becomes 1280. Pitches 128 and -1 are dropped, but a
    // note without a pitch is kept as pitch 0. Bar 99 is not in the index, so its otherwise valid
    // note is lost.
    const auto staff = json ("[" + staffBar (6, pot (256, 256, 2, R"({"pitch": 60}, {"pitch": 128}, {"pitch": -1}, {"tied": true})")) + ", "
                             + staffBar (99, pot (0, 256, 1, R"({"pitch": 61})")) + "]");

    const auto notes = zlt::parseStaffNotes (staff, g.table, g.index);
    const std::vector<zlt::ScorePayloadNote> expected {
        { 1280, 256, 60, 2, false },
        { 1280, 256, 0, 2, true },
    };
    EXPECT_EQ (notes, expected);
}

TEST (ScorePayload, TiesMergeWithinTwoTicksInOneVoice)
{
    using Note = zlt::ScorePayloadNote;

    struct Case
    {
        const char* name;
        std::vector<Note> in;
        std::vector<Note> out;
    };

    // A merged note runs to the end of the later one and takes over its tied flag: with a gap of 2
    // it ends at 258 + 256 = 514, and a chain whose last note is tied stays tied. In the stale
    // case the note at 1000 is too far from the tie, and the one at 1256 touches an untied note,
    // so nothing merges.
    const Case cases[] = {
        { "tied pair", { { 0, 256, 60, 1, true }, { 256, 256, 60, 1, false } }, { { 0, 512, 60, 1, false } } },
        { "gap of 2", { { 0, 256, 60, 1, true }, { 258, 256, 60, 1, false } }, { { 0, 514, 60, 1, false } } },
        { "overlap of 2", { { 0, 256, 60, 1, true }, { 254, 256, 60, 1, false } }, { { 0, 510, 60, 1, false } } },
        { "gap of 3", { { 0, 256, 60, 1, true }, { 259, 256, 60, 1, false } }, { { 0, 256, 60, 1, true }, { 259, 256, 60, 1, false } } },
        { "other voice", { { 0, 256, 60, 1, true }, { 256, 256, 60, 2, false } }, { { 0, 256, 60, 1, true }, { 256, 256, 60, 2, false } } },
        { "chain of three", { { 0, 256, 60, 1, true }, { 256, 256, 60, 1, true }, { 512, 128, 60, 1, true } }, { { 0, 640, 60, 1, true } } },
        { "other pitch between", { { 0, 256, 60, 1, true }, { 0, 512, 64, 1, false }, { 256, 256, 60, 1, false } },
          { { 0, 512, 60, 1, false }, { 0, 512, 64, 1, false } } },
        { "stale tie then new note", { { 0, 256, 60, 1, true }, { 1000, 256, 60, 1, false }, { 1256, 10, 60, 1, false } },
          { { 0, 256, 60, 1, true }, { 1000, 256, 60, 1, false }, { 1256, 10, 60, 1, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (zlt::resolveTies (c.in), c.out);
    }
}

TEST (ScorePayload, IterationsGiveTimesInTheirUnits)
{
    Geometry g (threeBars);
    std::vector<std::tuple<double, double, int>> seen;
    const auto record = [&seen] (double start, double end, int pitch) { seen.emplace_back (start, end, pitch); };

    // The tied pair is joined before the callback runs, hence one call. It starts at 1024 * 3.75 =
    // 3840 and lasts 512 * 3.75 = 1920, ending at 5760.
    zlt::forEachNoteInStaffBarList (json ("[" + staffBar (6, pot (0, 256, 1, R"({"pitch": 60, "tied": true})") + ", " + pot (256, 256, 1, R"({"pitch": 60})")) + "]"),
                                    g.table, g.index, record);
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0], std::make_tuple (3840.0, 5760.0, 60));

    seen.clear();
    zlt::forEachNoteInFlatImportStaffList (json (R"([{"noteList": [{"relativeTicks": 10, "duration": 0, "pitch": 60},
                                                                   {"relativeTicks": 5, "duration": 7, "pitch": 128}, 3]}, 4])"),
                                           record);
    ASSERT_EQ (seen.size(), 1u);
    // Flat import times are passed on unscaled, so tick 10 stays 10.0. A duration of 0 is raised
    // to 1, which gives the end 11. Pitch 128 and the entries that are no objects make no call.
    EXPECT_EQ (seen[0], std::make_tuple (10.0, 11.0, 60));

    zlt::forEachNoteInFlatImportStaffList (json ("{}"), record);
    // With no bars to walk, an empty callback is accepted because nothing calls it.
    zlt::forEachNoteInStaffBarList (json ("[]"), g.table, g.index, {});
    EXPECT_EQ (seen.size(), 1u);
}

TEST (ScorePayload, CommandsBecomeControllerAndPitchWheelEvents)
{
    struct Case
    {
        const char* text;
        int controller; // -1: pitch wheel, -2: no event
        int value;
    };

    // Controller values are held within 0 to 127, but a controller number out of range, such as
    // 200, drops the event. For the pitch wheel, 64 and 127 are spread over the 14-bit range as
    // value * 129, giving 8256 and 16383, while 500 is taken as it stands; results are held within
    // 0 to 16383. Text without a comma gives no event.
    const Case cases[] = {
        { "~C7,100", 7, 100 },
        { "~C7,300", 7, 127 },
        { "~C 10 , -5", 10, 0 },
        { "~C200,5", -2, 0 },
        { "~C,64", 0, 64 },
        { "~X,5C", 0, 5 }, // a "C" after the comma names controller 0
        { "\xc3\xa9~C7,9", 7, 9 }, // read by characters, not bytes
        { "~B0,64", -1, 8256 },
        { "~B0,127", -1, 16383 },
        { "~B0,500", -1, 500 },
        { "~B0,-3", -1, 0 },
        { "~B0,99999", -1, 16383 },
        { "~N1,2", -2, 0 },
        { "~C7", -2, 0 },
        { "plain text", -2, 0 },
    };

    Geometry g (R"([{"barNumber": 1, "length": 1024}, {"barNumber": 2, "length": 1024}])");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::MidiMessageSequence track;
        const auto staff = json ("[" + staffBar (2, {}, "{\"position\": 64, \"text\": \"" + juce::String (c.text) + "\"}") + "]");
        zlt::appendStaffBarsToMidiTrack (track, staff, g.table, g.index);

        if (c.controller == -2)
        {
            EXPECT_EQ (track.getNumEvents(), 0);
            continue;
        }

        // This must stop the test on failure, since getEventPointer (0) gives null for an empty
        // track and the next line dereferences it.
        ASSERT_EQ (track.getNumEvents(), 1);
        const auto& message = track.getEventPointer (0)->message;
        // The command sits at position 64 of bar 2, which starts at 1024: 1088 * 3.75 = 4080.
        EXPECT_DOUBLE_EQ (message.getTimeStamp(), 4080.0);
        EXPECT_EQ (message.getChannel(), 1);

        if (c.controller == -1)
        {
            ASSERT_TRUE (message.isPitchWheel());
            EXPECT_EQ (message.getPitchWheelValue(), c.value);
        }
        else
        {
            ASSERT_TRUE (message.isController());
            EXPECT_EQ (message.getControllerNumber(), c.controller);
            EXPECT_EQ (message.getControllerValue(), c.value);
        }
    }
}

TEST (ScorePayload, StaffRenderingKeepsTheOrderOfEqualTimes)
{
    Geometry g (R"([{"barNumber": 1, "length": 1024}])");
    juce::MidiMessageSequence track;
    // Chords and pedal commands share the times 0 and 960 on purpose. Events at one time keep the
    // order in which they were added, notes before commands. At 960 the note-offs of the first
    // chord must come before the next note-on, or a repeated pitch would be cut off as it starts.
    const auto staff = json ("[" + staffBar (1, pot (0, 256, 1, R"({"pitch": 60}, {"pitch": 64})") + ", " + pot (256, 256, 1, R"({"pitch": 62})"),
                                             R"({"position": 0, "text": "~C64,127"}, {"position": 256, "text": "~C64,0"})")
                             + "]");
    zlt::appendStaffBarsToMidiTrack (track, staff, g.table, g.index);

    juce::StringArray events;
    for (const auto* holder : track)
        events.add (juce::String (holder->message.getTimeStamp()) + " " + holder->message.getDescription());

    EXPECT_EQ (events.joinIntoString (" | "),
               "0 Note on C3 Velocity 100 Channel 1 | 0 Note on E3 Velocity 100 Channel 1 | 0 Controller Hold Pedal (on/off): 127 Channel 1 | "
               "960 Note off C3 Velocity 0 Channel 1 | 960 Note off E3 Velocity 0 Channel 1 | 960 Note on D3 Velocity 100 Channel 1 | "
               "960 Controller Hold Pedal (on/off): 0 Channel 1 | 1920 Note off D3 Velocity 0 Channel 1");
}

TEST (ScorePayload, ExportPayloadTest)
{
    // Only the shape counts: an object whose barList is an array with at least one entry. The
    // entry itself is not examined, so a bare 1 is enough, while the same object wrapped in an
    // array is refused.
    EXPECT_TRUE (zlt::isExportScorePayload (json (R"({"barList": [1]})")));
    EXPECT_FALSE (zlt::isExportScorePayload (json (R"({"barList": []})")));
    EXPECT_FALSE (zlt::isExportScorePayload (json (R"({"barList": {}})")));
    EXPECT_FALSE (zlt::isExportScorePayload (json (R"([{"barList": [1]}])")));
}
} // namespace
