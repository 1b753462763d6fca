// Tembrel's line in every meter from 2/4 to 12/8, through one cycle of the
// tool against its plug-in in the stand-in Sibelius, judged by the bass
// player's reading of TbWalk.h; and the notes of single bars of 5/4, 6/8,
// 5/8 and 7/8, alone and among other meters, written out by hand: a bar
// holds whole beats only, so the eighth over in 5/8 and 7/8 stays empty.

#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/ScoreLoader.h"

#include "tests/tools/tb/TbWalk.h"

using namespace tbtest;

// Every numerator from 2 to 12 over 4 and over 8, and 2/2 and 3/2, with
// seeded progressions and each jump size: every note on a beat of its bar
// and lasting it, no note in the eighth over of 5/8, 7/8, 11/8 and the like.
TEST (TbMeters, EveryMeterFromTwoFourToTwelveEightWalksItsBeats)
{
    Walk walk;
    std::vector<Meter> meters { { 2, 2 }, { 3, 2 } };
    for (const int denominator : { 4, 8 })
        for (int numerator = 2; numerator <= 12; ++numerator)
            meters.push_back ({ numerator, denominator });
    int failing = 0;
    for (const auto& meter : meters)
        for (unsigned seed = 1; seed <= 3; ++seed)
            for (const auto draw : { Draw::closest, Draw::fifth, Draw::octave })
            {
                const std::vector<Meter> bars (5, meter);
                const auto symbols = progression (bars, seed * 977 + (unsigned) meter.length());
                juce::StringArray chords;
                for (const auto& s : symbols)
                    chords.add (juce::String (s.bar) + ":" + juce::String (s.position) + " " + s.name());
                SCOPED_TRACE (meter.text() + " | " + chords.joinIntoString (", ") + " | draw " + juce::String ((int) draw));
                walk.open (bars);
                for (const auto& s : symbols)
                    putSymbol (*walk.bass->bars[(size_t) s.bar - 1], s);
                walk.run (draw);
                const auto wrong = walk.faults (symbols);
                EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << ": " << wrong.joinIntoString ("; ");
                failing += wrong.isEmpty() ? 0 : 1;
                ASSERT_LT (failing, 6) << "stopping after six failing cases";
            }
}

// One chord a bar, the bars' meters in the reply or their lengths alone:
// each bar's notes as "bar:position/duration". 5/4 walks five quarters and
// 6/8 two dotted ones; 5/8 sounds its start and link notes and 7/8 three
// quarters, the last eighth of either empty, alone or among other meters.
TEST (TbMeters, OddEighthsLeaveTheirLastEighthEmpty)
{
    struct Bar
    {
        int length, numerator = 0, denominator = 0; // 0: lengths only
    };
    struct Case
    {
        const char* what;
        std::vector<Bar> bars;
        const char* notes;
    };
    const Case cases[] {
        { "5/4", { { 1280, 5, 4 }, { 1280, 5, 4 } }, "1:0/256 1:256/256 1:512/256 1:768/256 1:1024/256 2:0/256" },
        { "6/8", { { 768, 6, 8 }, { 768, 6, 8 } }, "1:0/384 1:384/384 2:0/384" },
        { "5/8", { { 640, 5, 8 }, { 640, 5, 8 } }, "1:0/256 1:256/256 2:0/256" },
        { "7/8", { { 896, 7, 8 }, { 896, 7, 8 } }, "1:0/256 1:256/256 1:512/256 2:0/256" },
        { "5/8 as lengths only", { { 640 }, { 640 } }, "1:0/256 1:256/256 2:0/256" },
        { "7/8 as lengths only", { { 896 }, { 896 } }, "1:0/256 1:256/256 1:512/256 2:0/256" },
        { "4/4 7/8 6/8 5/8 7/8 4/4", { { 1024, 4, 4 }, { 896, 7, 8 }, { 768, 6, 8 }, { 640, 5, 8 }, { 896, 7, 8 }, { 1024, 4, 4 } },
          "1:0/256 1:256/256 1:512/256 1:768/256 2:0/256 2:256/256 2:512/256 3:0/384 3:384/384 4:0/256 4:256/256 "
          "5:0/256 5:256/256 5:512/256 6:0/256" },
    };
    // C7 and F in turn, a chord on each bar's first beat.
    const char* chords[] {
        R"({"pos": 0, "name": "C7", "chromaticBass": 48, "diatonicBass": 28, "diatonicRoot": 28, "chromaticRoot": 48, "pitchList": ["48", "52", "55", "58"], "suffixList": ["7"]})",
        R"({"pos": 0, "name": "F", "chromaticBass": 53, "diatonicBass": 31, "diatonicRoot": 31, "chromaticRoot": 53, "pitchList": ["53", "57", "60"], "suffixList": []})",
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray bars, staffBars;
        for (size_t i = 0; i < c.bars.size(); ++i)
        {
            const auto& b = c.bars[i];
            const auto number = juce::String ((int) i + 1);
            bars.add (R"({"barNumber": )" + number + R"(, "length": )" + juce::String (b.length)
                      + (b.numerator > 0 ? R"(, "numerator": )" + juce::String (b.numerator) + R"(, "denominator": )" + juce::String (b.denominator) : juce::String())
                      + "}");
            staffBars.add (R"({"barNumber": )" + number + R"(, "chordList": [)" + chords[i % 2] + "]}");
        }
        const auto reply = juce::JSON::parse (R"({"barList": [)" + bars.joinIntoString (", ") + R"(], "staffList": [{"staffNum": 1, "staffBarList": [)"
                                              + staffBars.joinIntoString (", ") + "]}]}");
        tb::Score score;
        ASSERT_TRUE (tb::ScoreLoader (score).load (reply).ok());
        juce::ValueTree state ("STATE");
        state.setProperty ("jumpToClosestWeight", 1.0f, nullptr);
        state.setProperty ("jumpToFifthWeight", 0.0f, nullptr);
        state.setProperty ("jumpToOctaveWeight", 0.0f, nullptr);
        tb::TbLine line ((tb::TbState (state)));
        line.setPitchRange (lowest, highest);
        const tb::Staff staff (score.getStaffList().getChild (0));
        ASSERT_TRUE (line.generate (score, staff).ok());
        juce::StringArray notes;
        for (const auto& bar : staff.findStaffBarList())
            for (const auto& n : bar.getChildWithName (tb::ids::NOTE_LIST))
                notes.add (bar.getProperty (tb::ids::barNumber).toString() + ":" + juce::String ((int) n.getProperty (tb::ids::position)) + "/"
                           + juce::String ((int) n.getProperty (tb::ids::duration)));
        EXPECT_EQ (notes.joinIntoString (" "), c.notes);
    }
}
