#include "tools/tb/model/ChordLists.h"
#include "tools/tb/model/Score.h"
#include "tools/tb/model/ScoreLoader.h"

#include <gtest/gtest.h>

using namespace tb;

namespace
{
// Bars 1..n of the given lengths, in order.
Score scoreOfBars (std::initializer_list<int> lengths)
{
    Score score;
    int number = 1;
    for (auto length : lengths)
    {
        Bar bar;
        bar.setBarNumber (number++);
        bar.setLength (length);
        score.addBar (bar);
    }
    return score;
}

Chord chordWith (const juce::String& pitchList, const juce::String& suffixList, int diatonicRoot, int chromaticRoot)
{
    juce::ValueTree tree (ids::CHORD);
    tree.setProperty (ids::pitchList, pitchList, nullptr);
    tree.setProperty (ids::suffixList, suffixList, nullptr);
    tree.setProperty (ids::diatonicRoot, diatonicRoot, nullptr);
    tree.setProperty (ids::chromaticRoot, chromaticRoot, nullptr);
    return Chord (tree);
}

juce::StringArray spelled (const Chord& chord)
{
    juce::StringArray names;
    for (const auto& p : chord.calcStaffPitches())
        names.add (p.toString());
    return names;
}
} // namespace

TEST (TbChordLists, SuffixTextsKeepTheirPlacesAndUnknownOnesBecomeEmpty)
{
    EXPECT_EQ (ChordSuffix::getSibeliusMap().size(), 42u);
    EXPECT_EQ (ChordSuffix::fromSibeliusString ("halfdim"), 9);
    EXPECT_EQ (ChordSuffix::fromSibeliusString ("/"), 42);
    EXPECT_EQ (ChordSuffix::fromSibeliusString ("MAJ7"), 0); // exact, case-sensitive
    EXPECT_EQ (ChordSuffix::toSibeliusString (43), "");

    EXPECT_EQ (ChordSuffixList::fromSibeliusStringList ({ "m", "Maj7", "7" }).toString(), "m,,7");
    // The reading form trims and lower-cases, so the host's variant is found there.
    EXPECT_EQ (ChordSuffixList::fromString (" m , MAJ7,6/9").get(), (std::vector<int> { 2, 7, 32 }));
    EXPECT_EQ (ChordSuffixList::fromString ("m,,7").get(), (std::vector<int> { 2, 0, 6 }));

    EXPECT_EQ (ChordPitchList::fromString ("48,52,x,55abc").get(), (std::vector<int> { 48, 52, 0, 55 }));
    EXPECT_TRUE (ChordPitchList::fromString ("").get().empty());
    EXPECT_EQ (ChordPitchList (juce::Array<juce::var> { 48, "52", 55.0 }).toString(), "48,52,55");
}

TEST (TbChordLists, IntervalsAndSpelledTones)
{
    // "m" then "7": duplicates kept, in suffix order.
    const auto mAnd7 = chordWith ("", "m,7", 30, 57).calcIntervals();
    ASSERT_EQ (mAnd7.size(), 5u);
    EXPECT_EQ (mAnd7[0].toString(), "Min3");
    EXPECT_EQ (mAnd7[2].toString(), "Maj3");
    EXPECT_EQ (mAnd7[4].toString(), "Min7");

    struct Case
    {
        const char* suffixes;
        int diatonicRoot, chromaticRoot;
        const char* tones;
    };
    // The root and its suffixes' tones come first; the spelling of every
    // other semitone from the root follows them.
    const Case cases[] = {
        { "7", 28, 48, "C3 E3 G3 Bb3" },           // C7
        { "halfdim", 29, 50, "D3 F3 Ab3 C4" },     // Dm7b5
        { "dim7", 32, 56, "G#3 B3 D4 F4" },        // G#dim7: the diminished seventh is F
        { "b9", 28, 48, "C3 Db4" },                 // adds no interval, but names its tone
        { "6", 28, 48, "C3 A3" },
        { "MAJ7", 28, 48, "C3 E3 G3 B3" },         // an upper-case suffix is found by the reading form
        { "Maj7x", 28, 48, "C3 Db3" },              // not in the table: no interval
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.suffixes);
        const auto tones = juce::StringArray::fromTokens (c.tones, " ", "");
        auto all = spelled (chordWith ("", c.suffixes, c.diatonicRoot, c.chromaticRoot));
        all.removeRange (tones.size(), all.size());
        EXPECT_EQ (all.joinIntoString (" "), tones.joinIntoString (" "));
    }

    // Without a root nothing is spelled beyond what the suffixes give.
    EXPECT_EQ (spelled (chordWith ("", "", -1, -1)).size(), 1);
}

TEST (TbScore, LocationsAndTicks)
{
    auto score = scoreOfBars ({ 1024, 640, 1024 });
    EXPECT_EQ (score.locationToTicks (2, 10), 1034);
    EXPECT_EQ (score.locationToTicks (9, 0), 2688); // a bar that is not there counts every bar
    EXPECT_EQ (Score().locationToTicks (3, 7), 7);

    struct Case
    {
        int ticks, bar, pos;
    };
    const Case cases[] = { { 0, 1, 0 }, { 1023, 1, 1023 }, { 1024, 2, 0 }, { 1664, 3, 0 }, { 9999, 3, 8335 }, { -5, 1, -5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ticks);
        const auto p = score.ticksToLocation (c.ticks);
        EXPECT_EQ (p.bar, c.bar);
        EXPECT_EQ (p.pos, c.pos);
    }
    EXPECT_EQ (Score().ticksToLocation (500).bar, 1);

    EXPECT_EQ (score.getRealLocation (1, 1024 + 768).bar, 3); // past bar 2's 640 ticks
    EXPECT_EQ (score.getRealLocation (1, 1024 + 768).pos, 128);
    const auto past = score.getRealLocation (3, 1024 + 256); // the last bar keeps the overflow
    EXPECT_EQ (past.bar, 3);
    EXPECT_EQ (past.pos, 1280);
    EXPECT_EQ (score.ticksDiff (Poser::at (2, 0), Poser::at (1, 256)), 768);

    Score empty;
    empty.getRealLocation (1, 0);
    EXPECT_TRUE (empty.findBarList().isValid()); // made on the way
    EXPECT_EQ (empty.findLastBarNumber(), 0);
}

TEST (TbScore, StaffAccessors)
{
    Staff staff;
    StaffBar bar3;
    bar3.setBarNumber (3);
    staff.addStaffBar (bar3);
    EXPECT_FALSE (bar3.getNoteList().isValid()); // never made by reading

    auto detached = staff.getOrCreateStaffBar (4);
    EXPECT_FALSE (detached.getTree().getParent().isValid());
    EXPECT_EQ (staff.getOrCreateStaffBar (3).getTree(), bar3.getTree());

    bar3.addNote (Note());
    staff.clearNotes();
    EXPECT_EQ (bar3.getNoteList().getNumChildren(), 0);
}

TEST (TbScoreLoader, ReadsTheFetchReply)
{
    Score score;
    ScoreLoader loader (score);
    const auto reply = juce::JSON::parse (R"({
        "barList": [ {"barNumber": 12, "length": 1024}, 7, {"barNumber": "13", "length": 768} ],
        "staffList": [ {"staffNum": 2, "staffBarList": [
            {"barNumber": "12", "chordList": [
                {"name": "Cm7", "chromaticBass": 48, "diatonicBass": 28, "diatonicRoot": 28, "chromaticRoot": 48,
                 "pos": 256, "pitchList": [48, 51, "55", 58], "suffixList": ["m", "7", "Maj"]}
            ]},
            {"barNumber": 13, "chordList": [ {"name": "F", "pos": 0} ]}
        ]} ]
    })");
    ASSERT_TRUE (loader.load (reply).valueOr (false));

    EXPECT_EQ (score.findLastBarNumber(), 13);
    EXPECT_EQ (score.findBarList().getNumChildren(), 2);
    EXPECT_EQ (score.findBar (13)->getLength(), 768);

    const Staff staff (score.getStaffList().getChild (0));
    EXPECT_EQ (staff.getStaffNum(), 2);
    const auto bars = staff.findStaffBarList();
    EXPECT_FALSE (bars.getChild (0).hasProperty (ids::barNumber)); // a text is no bar number
    const auto chords = staff.getAllChords();
    ASSERT_EQ (chords.size(), 2u);
    EXPECT_EQ (chords[0].getBarId(), 12); // though the chord still learns its bar
    EXPECT_EQ (chords[0].getPos(), 256);
    EXPECT_EQ (chords[0].getPitchList(), "48,51,55,58");
    EXPECT_EQ (chords[0].getSuffixList(), "m,7,");
    EXPECT_FALSE (chords[1].getTree().hasProperty (ids::pitchList));
    EXPECT_EQ (chords[1].getTree().getProperty (ids::diatonicRoot).toString(), "0");

    EXPECT_FALSE (loader.load (false).valueOr (true));
    EXPECT_FALSE (loader.load (juce::JSON::parse ("[{}]")).valueOr (true)); // an array is no reply, though JUCE's var calls it an object
    EXPECT_EQ (score.getTree().getNumChildren(), 0);
}
