// Tembrel's line as a bass player tries it, one step past the spelled
// chords: every meter the "fetch" reply carries, every kind of chord the
// host names, bars of no chord (N.C.), each jump size, and real scores' own
// meters, each through one cycle of the tool with its "fetch" and "write"
// answered by its plug-in in the stand-in Sibelius, and the line judged by
// an oracle written from the meters and the chords' tones (TbWalk.h).

#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/ScoreLoader.h"

#include "tests/tools/tb/TbWalk.h"

using namespace tbtest;

// An N.C. bar got two B1 notes spelled by the host and its beats 3 and 4
// left empty; 6/8 was walked as 3/4 (quarters at 0, 256 and 512), the reply
// carrying bar lengths only; 5/4 and 6/8 lines leapt 19 semitones (Bb1 to
// F3); C13 put its ninth, D, on beat 3; Cb dim7 sent a spelling the host
// cannot write. Each of these, then seeded
// progressions over every meter the reply carries and every kind of chord,
// with each jump size, walk as a bass player reads a line.
TEST (TbMusician, EveryMeterChordKindAndNoChordBarWalksOnTheBeats)
{
    Walk walk;
    struct Case
    {
        const char* what;
        std::vector<Meter> meters;
        std::vector<Symbol> symbols;
    };
    const Meter common { 4, 4 }, fiveFour { 5, 4 }, sixEight { 6, 8 };
    std::vector<Case> cases {
        { "N.C. between two chords", { common, common, common, common }, { chordOn (1, 0, "C", "7"), { 2, 0, true }, chordOn (3, 0, "F", "7"), chordOn (4, 0, "C", "") } },
        { "N.C. on beat 3", { common, common, common }, { chordOn (1, 0, "G", "7"), { 1, 512, true }, chordOn (2, 0, "C", "maj7"), chordOn (3, 0, "C", "") } },
        { "6/8", { sixEight, sixEight, sixEight, sixEight }, { chordOn (1, 0, "D", "m7"), chordOn (2, 0, "G", "7"), chordOn (3, 0, "C", "maj7"), chordOn (4, 0, "C", "") } },
        { "5/4 from Bb", { fiveFour, fiveFour, fiveFour }, { chordOn (1, 0, "Bb", "7"), chordOn (2, 0, "Eb", "7"), chordOn (3, 0, "Bb", "") } },
        { "6/8 from Bb", { sixEight, sixEight, sixEight }, { chordOn (1, 0, "Bb", "7"), chordOn (2, 0, "F", "7"), chordOn (3, 0, "Bb", "") } },
        { "C13 to D", { common, common, common }, { chordOn (1, 0, "C", "13"), chordOn (2, 0, "D", ""), chordOn (3, 0, "C", "") } },
        // Its seventh is B triple flat: the host cannot write that, and the
        // plug-in stopped with the rest of the line unwritten.
        { "Cb dim7", { common, common, common }, { chordOn (1, 0, "Cb", "dim7"), chordOn (2, 0, "Bb", "7"), chordOn (3, 0, "Eb", "") } },
    };
    for (const auto& meter : everyMeter())
        for (unsigned seed = 1; seed <= 8; ++seed)
        {
            std::vector<Meter> meters (6, meter);
            cases.push_back ({ "seeded", meters, progression (meters, seed * 131 + (unsigned) meter.length()) });
        }
    // Meters changing bar by bar.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        std::mt19937 random (seed);
        std::vector<Meter> meters;
        for (int bar = 0; bar < 8; ++bar)
            meters.push_back (everyMeter()[random() % everyMeter().size()]);
        cases.push_back ({ "meters changing", meters, progression (meters, seed) });
    }

    int failing = 0;
    for (size_t c = 0; c < cases.size(); ++c)
        for (const auto draw : { Draw::closest, Draw::fifth, Draw::octave })
        {
            const auto& k = cases[c];
            juce::StringArray chords, meters;
            for (const auto& s : k.symbols)
                chords.add (juce::String (s.bar) + ":" + juce::String (s.position) + " " + s.name());
            for (const auto& m : k.meters)
                meters.add (m.text());
            SCOPED_TRACE (juce::String (k.what) + " (case " + juce::String ((int) c) + ", draw " + juce::String ((int) draw) + "): " + meters.joinIntoString (" ") + " | "
                          + chords.joinIntoString (", "));
            walk.open (k.meters);
            for (const auto& s : k.symbols)
                putSymbol (*walk.bass->bars[(size_t) s.bar - 1], s);
            walk.run (draw);
            const auto wrong = walk.faults (k.symbols);
            EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << ": " << wrong.joinIntoString ("; ");
            failing += wrong.isEmpty() ? 0 : 1;
            ASSERT_LT (failing, 12) << "stopping after twelve failing cases";
        }
}

// Real scores' own bars (a pickup, meters changing from 3/4 to 2/2 to 6/8,
// 3/8 and 2/4 throughout) carry the chord file's chord symbols, one a bar
// and a second on the middle beat of every third bar, on a bass staff of
// their own: the line walks their meters as the oracle reads them.
TEST (TbMusician, RealScoresMetersWalkOnTheirBeats)
{
    Walk walk;
    // The chords as the chord-symbol file gives them, in its order.
    const auto chordFile = musicxml::RealScores::open ("demos_ComprehensiveChordSymbolsTestFile.mxl");
    std::vector<std::shared_ptr<manuscript::FakeGuitarFrame>> frames;
    for (const auto& staff : chordFile->staves)
        for (const auto& bar : staff->bars)
            for (const auto& f : bar->guitarFrames)
                frames.push_back (f);
    ASSERT_GT (frames.size(), 40u);

    for (const auto* name : { "weber_concertino_clarinet.mxl", "haydn_opus74no1_movement2.mxl", "verdi_laDonnaEMobile.mxl", "joplin_maple_leaf_rag.mxl", "beethoven_opus18no1_movement3.mxl", "schumann_robert_opus48no2.mxl", "handel_rinaldo_Lascia_chio_pianga.mxl" })
    {
        SCOPED_TRACE (name);
        walk.open (juce::String (name));
        std::vector<Symbol> symbols;
        std::vector<std::unique_ptr<Kind>> kinds;
        size_t next = 0;
        for (const auto& bar : walk.bass->bars)
        {
            const auto meter = walk.meterOf (bar->number);
            auto lay = [&] (int position)
            {
                const auto& f = *frames[next++ % frames.size()];
                auto& put = bar->addGuitarFrame (position);
                put = f;
                put.position = position;
                // The oracle's view of the same symbol: its tones as the file gives them.
                kinds.push_back (std::make_unique<Kind> (Kind { "", {}, f.suffixes }));
                for (const auto p : f.closePitches)
                    kinds.back()->tones.push_back (p - f.chromaticRoot);
                Symbol s { bar->number, position };
                s.letter = ((f.diatonicRoot % 7) + 7) % 7;
                s.alter = f.chromaticRoot - (48 + naturals[s.letter]);
                s.kind = kinds.back().get();
                if (f.chromaticBass != f.chromaticRoot)
                {
                    s.bassLetter = ((f.diatonicBass % 7) + 7) % 7;
                    s.bassAlter = f.chromaticBass - (48 + naturals[s.bassLetter]);
                }
                symbols.push_back (s);
            };
            if (bar->length < meter.beat())
                continue; // a pickup shorter than a beat
            lay (0);
            const auto beats = meter.beats (bar->length);
            if (bar->number % 3 == 0 && beats >= 2)
                lay (beats / 2 * meter.beat());
        }
        walk.run (Draw::closest);
        const auto wrong = walk.faults (symbols);
        EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << ": " << wrong.joinIntoString ("; ");
    }
}

// A reply of bar lengths only, as the plug-in sent before it sent the
// meters, still walks quarters; a meter no bar can have is refused with a
// sentence that names it, before any note is made.
TEST (TbMusician, RepliesWithoutMetersWalkQuartersAndABadMeterIsRefused)
{
    auto reply = [] (const juce::String& meter)
    {
        return juce::JSON::parse (R"({"barList": [{"barNumber": 1, "length": 768)" + meter + R"(}, {"barNumber": 2, "length": 768)" + meter + R"(}],
            "staffList": [{"staffNum": 1, "staffBarList": [
              {"barNumber": 1, "chordList": [{"pos": 0, "name": "C7", "chromaticBass": 48, "diatonicBass": 28, "diatonicRoot": 28, "chromaticRoot": 48,
                                              "pitchList": ["48", "52", "55", "58"], "suffixList": ["7"]}]},
              {"barNumber": 2, "chordList": [{"pos": 0, "name": "F", "chromaticBass": 53, "diatonicBass": 31, "diatonicRoot": 31, "chromaticRoot": 53,
                                              "pitchList": ["53", "57", "60"], "suffixList": []}]}]}]})");
    };
    struct Case
    {
        const char* meter;
        const char* positions; // of bar 1's notes, or the refusal
    };
    const Case cases[] {
        { "", "0/256 256/256 512/256" },
        { R"(, "numerator": 6, "denominator": 8)", "0/384 384/384" },
        { R"(, "numerator": 3, "denominator": 4)", "0/256 256/256 512/256" },
        { R"(, "numerator": 6, "denominator": 0)", "bar 1 has the time signature 6/0, which no bar can have" },
        { R"(, "numerator": 0, "denominator": 4)", "bar 1 has the time signature 0/4, which no bar can have" },
        { R"(, "numerator": 6, "denominator": 12)", "bar 1 has the time signature 6/12, which no bar can have" },
        { R"(, "numerator": 6)", "bar 1 has the time signature 6/, which no bar can have" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.meter);
        tb::Score score;
        const auto loaded = tb::ScoreLoader (score).load (reply (c.meter));
        if (! loaded.ok())
        {
            EXPECT_EQ (loaded.errorText(), c.positions);
            EXPECT_EQ (score.getTree().getNumChildren(), 0);
            continue;
        }
        juce::ValueTree state ("STATE");
        state.setProperty ("jumpToClosestWeight", 1.0f, nullptr);
        state.setProperty ("jumpToFifthWeight", 0.0f, nullptr);
        state.setProperty ("jumpToOctaveWeight", 0.0f, nullptr);
        tb::TbLine line ((tb::TbState (state)));
        line.setPitchRange (lowest, highest);
        const tb::Staff staff (score.getStaffList().getChild (0));
        ASSERT_TRUE (line.generate (score, staff).ok());
        juce::StringArray positions;
        for (const auto& n : staff.findStaffBarList().getChild (0).getChildWithName (tb::ids::NOTE_LIST))
            positions.add (juce::String ((int) n.getProperty (tb::ids::position)) + "/" + juce::String ((int) n.getProperty (tb::ids::duration)));
        EXPECT_EQ (positions.joinIntoString (" "), c.positions);
    }
}
