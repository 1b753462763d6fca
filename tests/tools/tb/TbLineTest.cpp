#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/ScoreLoader.h"

#include <gtest/gtest.h>

using namespace tb;

namespace
{
enum Draw
{
    closest,
    fifth,
    octave,
    untouched
};

// Knob weights of 0 and 1 force every draw.
juce::ValueTree stateForcing (Draw draw)
{
    juce::ValueTree tree ("TB_STATE");
    if (draw == untouched)
        return tree;
    tree.setProperty (ids::jumpToClosestWeight, draw == closest ? 1.0f : 0.0f, nullptr);
    tree.setProperty (ids::jumpToFifthWeight, draw == fifth ? 1.0f : 0.0f, nullptr);
    tree.setProperty (ids::jumpToOctaveWeight, draw == octave ? 1.0f : 0.0f, nullptr);
    return tree;
}

struct ChordAt
{
    int bar, pos;
    int bass;
    std::vector<int> pitches;
};

// A passage of one staff: bars 1..n of the lengths given and its chords,
// loaded through the fetch reply's reader.
struct Passage
{
    Score score;
    Staff staff;

    Passage (std::vector<int> barLengths, std::vector<ChordAt> chords)
    {
        juce::Array<juce::var> bars, staffBars;
        for (size_t i = 0; i < barLengths.size(); ++i)
        {
            auto* bar = new juce::DynamicObject();
            bar->setProperty ("barNumber", (int) i + 1);
            bar->setProperty ("length", barLengths[i]);
            bars.add (bar);

            juce::Array<juce::var> chordList;
            for (const auto& c : chords)
            {
                if (c.bar != (int) i + 1)
                    continue;
                auto* chord = new juce::DynamicObject();
                chord->setProperty ("chromaticBass", c.bass);
                chord->setProperty ("pos", c.pos);
                chord->setProperty ("chromaticRoot", c.bass);
                chord->setProperty ("diatonicRoot", -1);
                juce::Array<juce::var> pitches;
                for (auto p : c.pitches)
                    pitches.add (p);
                chord->setProperty ("pitchList", pitches);
                chordList.add (chord);
            }
            auto* staffBar = new juce::DynamicObject();
            staffBar->setProperty ("barNumber", (int) i + 1);
            staffBar->setProperty ("chordList", chordList);
            staffBars.add (staffBar);
        }
        auto* staffObject = new juce::DynamicObject();
        staffObject->setProperty ("staffNum", 1);
        staffObject->setProperty ("staffBarList", staffBars);
        auto* reply = new juce::DynamicObject();
        reply->setProperty ("barList", bars);
        reply->setProperty ("staffList", juce::Array<juce::var> { juce::var (staffObject) });

        ScoreLoader loader (score);
        EXPECT_TRUE (loader.load (juce::var (reply)).valueOr (false));
        staff = Staff (score.getStaffList().getChild (0));
    }

    /** "bar:position=pitch" of every written note, in staff order. */
    juce::String generate (Draw draw)
    {
        TbLine line (TbState (stateForcing (draw)));
        line.setPitchRange (28, 55);
        line.generate (score, staff);
        return written();
    }

    juce::String written() const
    {
        juce::StringArray notes;
        for (const auto& bar : staff.findStaffBarList())
            for (const auto& n : bar.getChildWithName (ids::NOTE_LIST))
                notes.add (n.getProperty (ids::barNumber).toString() + ":" + n.getProperty (ids::position).toString() + "="
                           + n.getProperty (ids::pitch).toString());
        return notes.joinIntoString (" ");
    }
};

const std::vector<int> c7 { 48, 52, 55, 58 }, f7 { 53, 57, 60, 63 };
} // namespace

TEST (TbLine, JumpSizeDrawnByTheKnobsShapesTheFirstBar)
{
    struct Case
    {
        Draw draw;
        const char* line;
    };
    const Case cases[] = {
        { fifth, "1:0=48 1:256=55 1:512=52 1:768=55 2:0=53" },
        { closest, "1:0=48 1:256=52 1:512=48 1:768=55 2:0=53" },
        { octave, "1:0=48 1:256=52 1:512=48 1:768=55 2:0=53" }, // 60 folds back onto 48: the closest jump instead
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        Passage p ({ 1024, 1024 }, { { 1, 0, 48, c7 }, { 2, 0, 53, f7 } });
        EXPECT_EQ (p.generate (c.draw), c.line);
    }
}

TEST (TbLine, NotesAreSpelledFromTheChordAndLastRunsNotesGo)
{
    Passage p ({ 1024, 1024 }, { { 1, 0, 48, c7 }, { 2, 0, 53, f7 } });
    // Spelling uses the chord's root numbers: bar 1 a real C7, bar 2 a C
    // over an F bass, which is none of its tones.
    auto chord = p.staff.getAllChords()[0].getTree();
    chord.setProperty (ids::diatonicRoot, 28, nullptr);
    chord.setProperty (ids::suffixList, "7", nullptr);
    auto slash = p.staff.getAllChords()[1].getTree();
    slash.setProperty (ids::diatonicRoot, 28, nullptr);
    slash.setProperty (ids::chromaticRoot, 48, nullptr);

    p.generate (fifth);
    p.generate (fifth); // a second run replaces the first
    const auto notes = p.staff.findStaffBar (1)->getNoteList();
    ASSERT_EQ (notes.getNumChildren(), 4);
    EXPECT_EQ (Note (notes.getChild (1)).getInfo(), "StaffPitch:G3");
    EXPECT_EQ (Note (notes.getChild (1)).getDiatonicPitch(), 32);
    EXPECT_EQ (Note (notes.getChild (1)).getDuration(), 256);
    // The F is none of the chord's tones: it is spelled from the root, a
    // fourth above C (it once kept no spelling, and the host chose one).
    const auto bar2 = p.staff.findStaffBar (2)->getNoteList();
    EXPECT_EQ (Note (bar2.getChild (0)).getInfo(), "StaffPitch:F3");
    EXPECT_EQ (Note (bar2.getChild (0)).getDiatonicPitch(), 31);
}

TEST (TbLine, SegmentsAndZones)
{
    struct Case
    {
        const char* what;
        std::vector<int> bars;
        std::vector<ChordAt> chords;
        const char* line;
    };
    const Case cases[] = {
        { "two chords per bar: start and link notes only", { 1024, 1024 }, { { 1, 0, 48, c7 }, { 1, 512, 53, f7 }, { 2, 0, 48, c7 } },
          "1:0=48 1:256=55 1:512=53 1:768=45 2:0=48" },
        { "a chord at 384 starts at 512, one at 383 at 256", { 1024, 1024 }, { { 1, 0, 48, c7 }, { 1, 384, 53, f7 }, { 2, 383, 48, c7 } },
          "1:0=48 1:256=55 1:512=53 1:768=48 2:0=45 2:256=48" },
        { "5/8: start and link, the last eighth empty", { 640, 1024 }, { { 1, 0, 48, c7 }, { 2, 0, 53, f7 } },
          "1:0=48 1:256=55 2:0=53" },
        { "two chords on one quarter: both start notes, the first alone", { 1024, 1024 }, { { 1, 0, 48, c7 }, { 1, 100, 53, f7 }, { 2, 0, 48, c7 } },
          "1:0=48 1:0=53 1:256=48 1:512=51 1:768=45 2:0=48" },
        { "bars without chords repeat the last one; those before the first stay empty", { 1024, 1024, 1024, 1024 }, { { 2, 0, 48, c7 } },
          "2:0=48 2:256=55 2:512=48 2:768=46 3:0=48 3:256=43 3:512=48 3:768=46 4:0=48" },
        { "no pitch list: no link note, the octave jump", { 1024, 1024 }, { { 1, 0, 40, {} }, { 2, 0, 53, f7 } },
          "1:0=40 1:256=52 2:0=53" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Passage p (c.bars, c.chords);
        EXPECT_EQ (p.generate (fifth), c.line);
    }
}

TEST (TbLine, TheLinkNoteLeadsByAStepOrFallsBackToTheClosestTone)
{
    // Bar 2 "Am" as segment 1 (jump down), "octave" drawn, into G (bass 43):
    // A1 33 below, link A2 45, and of the tones left C2 and E2 tie: C2 first.
    Passage p ({ 1024, 1024, 1024 }, { { 1, 0, 48, c7 }, { 2, 0, 57, { 57, 60, 64 } }, { 3, 0, 43, { 43, 47, 50 } } });
    EXPECT_EQ (p.generate (octave).fromFirstOccurrenceOf ("2:0=", true, false).upToFirstOccurrenceOf (" 3:", false, false),
               "2:0=45 2:256=33 2:512=36 2:768=45");

    // A tone of the next bass note's class is never a candidate; every other
    // lies 3 or more semitones away, so the closest of them is taken.
    Passage far ({ 1024, 1024 }, { { 1, 0, 48, { 48, 52, 55 } }, { 2, 0, 36, { 36 } } });
    far.generate (fifth);
    EXPECT_EQ (far.generate (fifth).fromFirstOccurrenceOf ("1:768=", false, false).upToFirstOccurrenceOf (" ", false, false), "40");
}

TEST (TbLine, WeightsOfZeroGiveTheClosestJumpWithoutADraw)
{
    juce::ValueTree zero ("TB_STATE");
    zero.setProperty (ids::jumpToClosestWeight, 0.0f, nullptr);
    zero.setProperty (ids::jumpToFifthWeight, 0.0f, nullptr);
    zero.setProperty (ids::jumpToOctaveWeight, 0.0f, nullptr);
    TbLine line { TbState (zero) };
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (line.calculateJumpSize(), TbLine::JumpSize::closest);

    // Untouched knobs draw all three sizes.
    TbLine defaults { TbState (stateForcing (untouched)) };
    std::set<TbLine::JumpSize> seen;
    for (int i = 0; i < 400 && seen.size() < 3; ++i)
        seen.insert (defaults.calculateJumpSize());
    EXPECT_EQ (seen.size(), 3u);
}
