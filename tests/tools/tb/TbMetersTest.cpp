// Tembrel's line in every meter from 2/4 to 12/8, and in 5/8 and 7/8 as
// their bars are grouped, through one cycle of the tool against its plug-in
// in the stand-in Sibelius, judged by the bass player's reading of
// TbWalk.h: a note on each beat of the grouping, lasting the beat, no part
// of a chord's span silent.

#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/ScoreLoader.h"

#include "tests/tools/tb/TbWalk.h"

using namespace tbtest;

namespace
{
void walkAndJudge (Walk& walk, const std::vector<Meter>& meters, const std::vector<Symbol>& symbols, Draw draw)
{
    juce::StringArray chords, shown;
    for (const auto& s : symbols)
        chords.add (juce::String (s.bar) + ":" + juce::String (s.position) + " " + s.name());
    for (const auto& m : meters)
        shown.add (m.text());
    SCOPED_TRACE (shown.joinIntoString (" ") + " | " + chords.joinIntoString (", ") + " | draw " + juce::String ((int) draw));
    walk.open (meters);
    for (const auto& s : symbols)
        putSymbol (*walk.bass->bars[(size_t) s.bar - 1], s);
    walk.run (draw);
    const auto wrong = walk.faults (symbols);
    EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << ": " << wrong.joinIntoString ("; ");
}
} // namespace

// The last eighth of every 7/8 bar was left silent (quarters at 0, 256 and
// 512, nothing from 768 to 896), alone or among other meters, and 5/8's so.
// Every numerator from 2 to 12 over 4 and over 8, and 2/2 and 3/2, with
// seeded progressions and each jump size.
TEST (TbMeters, EveryMeterFromTwoFourToTwelveEightFillsItsBars)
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
                walkAndJudge (walk, bars, progression (bars, seed * 977 + (unsigned) meter.length()), draw);
                failing += HasFailure() ? 1 : 0;
                ASSERT_LT (failing, 6) << "stopping after six failing cases";
            }
}

// 5/8 as 2+3 and 3+2, 7/8 as 2+2+3, 3+2+2 and 2+3+2, told by chord symbols
// on the beats of the grouping; a bar whose only chord stands on its first
// beat keeps the grouping of the bar before it; and the same bars among
// other meters.
TEST (TbMeters, FiveAndSevenEightWalkTheirGroupings)
{
    Walk walk;
    const char* roots[] = { "D", "G", "C", "A", "F", "Bb", "E" };
    const char* kinds[] = { "m7", "7", "maj7", "7", "", "7", "m" };
    int next = 0;
    auto onBeats = [&] (const Meter& meter, int bar)
    {
        std::vector<Symbol> chords;
        for (const auto& [at, lasting] : meter.beatsIn (meter.length()))
        {
            chords.push_back (chordOn (bar, at, roots[next % 7], kinds[next % 7]));
            ++next;
        }
        return chords;
    };
    const std::vector<std::vector<int>> groupings[] = {
        { { 2, 3 }, { 3, 2 } },                    // 5/8
        { { 2, 2, 3 }, { 3, 2, 2 }, { 2, 3, 2 } }, // 7/8
    };
    for (const auto& ofMeter : groupings)
        for (const auto& grouping : ofMeter)
            for (const auto draw : { Draw::closest, Draw::octave })
            {
                const Meter meter { grouping.size() == 2 ? 5 : 7, 8, grouping };
                std::vector<Symbol> symbols = onBeats (meter, 1);
                symbols.push_back (chordOn (2, 0, "G", "7"));
                for (const auto& s : onBeats (meter, 3))
                    symbols.push_back (s);
                symbols.push_back (chordOn (4, 0, "C", ""));
                walkAndJudge (walk, std::vector<Meter> (4, meter), symbols, draw);

                // Among other meters.
                const Meter common { 4, 4 }, sixEight { 6, 8 };
                std::vector<Symbol> mixed { chordOn (1, 0, "C", "maj7") };
                for (const auto& s : onBeats (meter, 2))
                    mixed.push_back (s);
                mixed.push_back (chordOn (3, 0, "F", "7"));
                mixed.push_back (chordOn (4, 0, "Bb", "7"));
                mixed.push_back (chordOn (5, 0, "Eb", ""));
                // Bar 4's one chord tells no grouping, and the bar before it
                // is of another meter: it walks as its meter is counted.
                walkAndJudge (walk, { common, meter, sixEight, Meter { meter.numerator, 8 }, common }, mixed, draw);
            }
}

// A reply of bar lengths only, as the plug-in sent before it sent meters,
// walks quarters: the last of a span that is no whole number of them lasts
// to the next chord (7/8 and 5/8 bars left an eighth silent).
TEST (TbMeters, RepliesWithoutMetersLeaveNoPartOfABarSilent)
{
    struct Case
    {
        int length;
        const char* notes; // position/duration of bar 1's notes
    };
    const Case cases[] { { 896, "0/256 256/256 512/384" }, { 640, "0/256 256/384" }, { 384, "0/384" }, { 1024, "0/256 256/256 512/256 768/256" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        const auto reply = juce::JSON::parse (R"({"barList": [{"barNumber": 1, "length": )" + juce::String (c.length) + R"(}, {"barNumber": 2, "length": )" + juce::String (c.length) + R"(}],
            "staffList": [{"staffNum": 1, "staffBarList": [
              {"barNumber": 1, "chordList": [{"pos": 0, "name": "C7", "chromaticBass": 48, "diatonicBass": 28, "diatonicRoot": 28, "chromaticRoot": 48,
                                              "pitchList": ["48", "52", "55", "58"], "suffixList": ["7"]}]},
              {"barNumber": 2, "chordList": [{"pos": 0, "name": "F", "chromaticBass": 53, "diatonicBass": 31, "diatonicRoot": 31, "chromaticRoot": 53,
                                              "pitchList": ["53", "57", "60"], "suffixList": []}]}]}]})");
        tb::Score score;
        ASSERT_TRUE (tb::ScoreLoader (score).load (reply).ok());
        juce::ValueTree state ("STATE");
        tb::TbLine line ((tb::TbState (state)));
        line.setPitchRange (lowest, highest);
        const tb::Staff staff (score.getStaffList().getChild (0));
        ASSERT_TRUE (line.generate (score, staff).ok());
        juce::StringArray notes;
        for (const auto& n : staff.findStaffBarList().getChild (0).getChildWithName (tb::ids::NOTE_LIST))
            notes.add (juce::String ((int) n.getProperty (tb::ids::position)) + "/" + juce::String ((int) n.getProperty (tb::ids::duration)));
        EXPECT_EQ (notes.joinIntoString (" "), c.notes);
    }
}
