// Tembrel on passages built to exhaust it: a chord's position read as the
// integer it is and refused past its bound (77777777777 ticks was cut to 468M
// and made a line of 1.8M quarters, each searching back through the rest),
// and the line's work, counted in what it looks at (getSteps), in proportion
// to what it covers.

#include "tools/tb/Tembrel.h"
#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/BarTable.h"
#include "tools/tb/model/ScoreLoader.h"
#include "tools/tb/model/TbLimits.h"

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include <gtest/gtest.h>

#include <random>

using namespace tb;

namespace
{
const juce::String bound (limits::maxPassageTicks.value);

// A "fetch" reply of one staff: `bars` and `chords` are the JSON texts of
// the bar list and of bar 1's chord list; further staff bars may follow.
juce::var reply (const juce::String& bars, const juce::String& chords, const juce::String& moreStaffBars = {})
{
    return juce::JSON::parse (R"({"barList": [)" + bars + R"(], "staffList": [{"staffNum": 1, "staffBarList": [{"barNumber": 1, "chordList": [)"
                              + chords + "]}" + moreStaffBars + "]}]}");
}

juce::String chord (const juce::String& pos, const juce::String& pitches = "48, 52, 55, 58")
{
    return R"({"chromaticBass": 48, "chromaticRoot": 48, "diatonicRoot": 28, "pos": )" + pos + R"(, "pitchList": [)" + pitches + "]}";
}

juce::String numbers (int count)
{
    juce::StringArray list;
    for (int i = 0; i < count; ++i)
        list.add (juce::String (40 + i % 20));
    return list.joinIntoString (", ");
}

const juce::String fourFour = R"({"barNumber": 1, "length": 1024}, {"barNumber": 2, "length": 1024})";

int notesOf (const Staff& staff)
{
    int count = 0;
    for (const auto& bar : staff.findStaffBarList())
        count += bar.getChildWithName (ids::NOTE_LIST).getNumChildren();
    return count;
}
} // namespace

TEST (TbHardening, TickCountsAreReadWholeAndRefusedPastTheirBoundByName)
{
    struct Case
    {
        const char* what;
        juce::var reply;
        const char* refusal; // the limit named, or null when read
    };
    const Case cases[] = {
        { "a chord at 77777777777 ticks, once cut to 468M", reply (fourFour, chord ("77777777777")), "maxPassageTicks" },
        { "the same as a text", reply (fourFour, chord ("\"077777777777\"")), "maxPassageTicks" },
        { "as a fraction", reply (fourFour, chord ("1e20")), "maxPassageTicks" },
        { "before its bar", reply (fourFour, chord ("-77777777777")), "maxPassageTicks" },
        { "a chord at the bound", reply (fourFour, chord (bound)), nullptr },
        { "a chord one tick past it", reply (fourFour, chord (juce::String (limits::maxPassageTicks.value + 1))), "maxPassageTicks" },
        { "a bar of 2^40 ticks", reply (R"({"barNumber": 1, "length": 1099511627776})", chord ("0")), "maxPassageTicks" },
        { "bars past it together", reply (R"({"barNumber": 1, "length": 10000000}, {"barNumber": 2, "length": 10000000})", chord ("0")),
          "maxPassageTicks" },
        { "bars of both signs past it together", reply (R"({"barNumber": 1, "length": 10000000}, {"barNumber": 2, "length": -10000000})", chord ("0")),
          "maxPassageTicks" },
        { "a chord of 64 pitches", reply (fourFour, chord ("0", numbers (64))), nullptr },
        { "a chord of 65 pitches", reply (fourFour, chord ("0", numbers (65))), "maxChordEntries" },
        { "a chord of 65 suffixes", reply (fourFour, R"({"pos": 0, "suffixList": [)" + numbers (65) + "]}"), "maxChordEntries" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Score score;
        const auto loaded = ScoreLoader (score).load (c.reply);
        if (c.refusal == nullptr)
        {
            ASSERT_TRUE (loaded.ok()) << loaded.errorText();
            EXPECT_EQ (Staff (score.getStaffList().getChild (0)).getAllChords().size(), 1u);
            continue;
        }
        ASSERT_FALSE (loaded.ok());
        EXPECT_TRUE (loaded.errorText().contains ("(limit " + juce::String (c.refusal) + ")")) << loaded.errorText();
        EXPECT_EQ (score.getTree().getNumChildren(), 0); // nothing of a refused reply is kept
    }

    Score score;
    const auto refused = ScoreLoader (score).load (reply (fourFour, chord ("77777777777")));
    EXPECT_EQ (refused.errorText(), "a chord more than 16777216 ticks from the start of its bar (limit maxPassageTicks)");
}

// Each case was quadratic: a segment searched back through itself for every
// quarter, and every bar looked through every chord and every quarter
// through every bar. Now the run looks at each a few times.
TEST (TbHardening, TheLinesWorkIsInProportionToWhatItCovers)
{
    struct Case
    {
        const char* what;
        juce::var reply;
        int quarters;
    };
    // Joined once: a juce::String grown by appending copies itself each time.
    juce::StringArray barTexts, withChords, withoutChords;
    for (int bar = 1; bar <= 20000; ++bar)
    {
        barTexts.add (R"({"barNumber": )" + juce::String (bar) + R"(, "length": 256})");
        withChords.add (R"(, {"barNumber": )" + juce::String (bar) + R"(, "chordList": [)" + chord ("0") + "]}");
        withoutChords.add (R"(, {"barNumber": )" + juce::String (bar) + R"(, "chordList": []})");
    }
    const auto quarterBars = barTexts.joinIntoString (", ");
    const auto staffBars = withChords.joinIntoString ("", 1), emptyStaffBars = withoutChords.joinIntoString ("", 1);
    const Case cases[] = {
        { "a chord a quarter short of the bound after the first",
          reply (fourFour, chord ("0") + ", " + chord (juce::String (limits::maxPassageTicks.value - 256)), R"(, {"barNumber": 2, "chordList": []})"),
          int (limits::maxPassageTicks.value / 256) },
        { "20,000 bars of a quarter, a chord in each", reply (quarterBars, chord ("0"), staffBars), 20000 },
        { "20,000 bars of a quarter, the first chord repeated in each", reply (quarterBars, chord ("0"), emptyStaffBars), 20000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Score score;
        ASSERT_TRUE (ScoreLoader (score).load (c.reply).ok());
        const Staff staff (score.getStaffList().getChild (0));
        TbLine line { TbState (juce::ValueTree ("TB_STATE")) };
        line.setPitchRange (28, 55);
        ASSERT_TRUE (line.generate (score, staff).ok());

        EXPECT_GE (notesOf (staff), c.quarters - 1);
        const auto bars = score.findBarList().getNumChildren();
        EXPECT_LE (line.getSteps(), 4u * std::uint64_t (c.quarters + 2 * bars)) << line.getSteps() << " steps";
    }
}

// Chords that stand past their bars, out of order, each span nearly the whole
// passage: the line is refused before it touches the staff.
TEST (TbHardening, ALineLongerThanThePassageBoundIsRefusedByName)
{
    const auto far = juce::String (10000000);
    Score score;
    ASSERT_TRUE (ScoreLoader (score)
                     .load (reply (fourFour + R"(, {"barNumber": 3, "length": 1024})", chord ("0") + ", " + chord (far),
                                   R"(, {"barNumber": 2, "chordList": [)" + chord ("0") + ", " + chord (far) + "]}"))
                     .ok());
    Staff staff (score.getStaffList().getChild (0));
    staff.findStaffBar (1)->addNote (Note());

    TbLine line { TbState (juce::ValueTree ("TB_STATE")) };
    line.setPitchRange (28, 55);
    const auto made = line.generate (score, staff);
    ASSERT_FALSE (made.ok());
    EXPECT_EQ (made.errorText(), "a line of more than 16777216 ticks (limit maxPassageTicks)");
    EXPECT_EQ (notesOf (staff), 1);
    EXPECT_TRUE (line.getSegments().empty());
}

// The table gives the answers of the score's own walks over any bar list:
// numbers out of order, repeated, missing, negative lengths.
TEST (TbHardening, TheBarTableAnswersAsTheScoreDoes)
{
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };

    for (int run = 0; run < 2000; ++run)
    {
        Score score;
        juce::String bars; // "number:length ..." for the message
        const int count = pick (-1, 10); // -1: no bar list at all
        if (count >= 0)
            score.getBarList();
        for (int i = 0; i < count; ++i)
        {
            Bar bar;
            bar.setBarNumber (pick (-2, 8));
            bar.setLength (pick (-3, 12) * 128);
            score.addBar (bar);
            bars << bar.getBarNumber() << ":" << bar.getLength() << " ";
        }
        const BarTable table (score);
        for (int query = 0; query < 20; ++query)
        {
            const auto bar = pick (-3, 10), pos = pick (-4000, 8000);
            const Poser other = Poser::at (pick (-3, 10), pick (-4000, 8000));
            EXPECT_EQ (table.hasBar (bar), score.findBar (bar).has_value());
            EXPECT_EQ (table.ticksDiff (Poser::at (bar, pos), other), score.ticksDiff (Poser::at (bar, pos), other));
            const auto real = table.getRealLocation (bar, pos), expected = score.getRealLocation (bar, pos);
            ASSERT_EQ (std::make_pair (real.bar, real.pos), std::make_pair (expected.bar, expected.pos))
                << "bar " << bar << " pos " << pos << " over " << (count < 0 ? juce::String ("no list") : bars);
        }
    }
}

// The tool: a reply with a chord at 82M ticks alerts with the limit's name and
// writes nothing.
TEST (TbHardening, TheToolAlertsWithTheLimitForAChordPastIt)
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<Tembrel> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });

    tool.fetchAndWrite();
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "fetch");
    sender.reply (0, reply (fourFour, chord ("0") + ", " + chord ("82000000")));
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "fetch");
    EXPECT_EQ (services.presenter->messages().joinIntoString ("|"),
               "The passage cannot be read: a chord more than 16777216 ticks from the start of its bar (limit maxPassageTicks)");
}
