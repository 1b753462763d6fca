// The helper library's selection, note, bar and file functions, run in the
// ManuScript runner over a fake score of two staves.

#include "tests/engine/plugin/HelperLibraryFixture.h"
#include "tests/hosts/manuscript/FakeScore.h"

using manuscript::Value;

namespace
{
// Adds two staves to the base fixture's score and gives tests short ways to place notes and hand
// them to KWE. Staff and bar numbers count from 1, as in ManuScript.
struct HelperLibraryOnScore : qvtest::HelperLibrary
{
    std::shared_ptr<manuscript::FakeScore> score;

    void SetUp() override
    {
        // The base comes first: it loads KWE and sets the bar lengths of the score that the staves
        // are then added to.
        HelperLibrary::SetUp();
        score = session.getScore();
        score->addStaff();
        score->addStaff();
    }

    // Turns the numbers into vector indexes without a range check, so both must be at least 1 and
    // exist in the score.
    manuscript::FakeBar& bar (int staffNum, int barNumber) { return *score->staves[(size_t) staffNum - 1]->bars[(size_t) barNumber - 1]; }

    std::shared_ptr<manuscript::FakeNoteRest> noteRest (int staffNum, int barNumber, int position, int duration = 256)
    {
        // The bar already owns the new object; shared_from_this shares that ownership, so the
        // selection and the score refer to the same note. Each call adds another one, even at the
        // same position.
        return bar (staffNum, barNumber).addNoteRest (position, duration, { 60 }).shared_from_this();
    }

    Value wrap (const juce::String& type, std::shared_ptr<manuscript::HostModel> model)
    {
        return session.getHost().getTypes().wrap (type, std::move (model));
    }

    juce::String startOfSelection()
    {
        // The flag keeps the JSON on one line, so it can be compared as one string. A selection
        // without a start comes out as "null".
        return juce::JSON::toString (eval ("return KWE.selection_findTopStartLocation(Sibelius.ActiveScore.Selection);"), true);
    }
};
} // namespace

TEST_F (HelperLibraryOnScore, WhereASelectionStarts)
{
    // The arguments are first and last bar, first and last staff, then the start and end
    // positions.
    score->selection->selectPassage (2, 3, 2, 2, 128, 512);
    EXPECT_EQ (startOfSelection(), R"({"barNumber": 2, "topStaffNumber": 2, "position": 128})");

    // Single objects: the first in the selection's order, wherever it stands.
    score->selection->selectNoteRests ({ noteRest (2, 3, 256), noteRest (1, 1, 0) });
    EXPECT_EQ (startOfSelection(), R"({"barNumber": 3, "topStaffNumber": 2, "position": 256})");

    score->selection->clear();
    EXPECT_EQ (startOfSelection(), "null");
}

TEST_F (HelperLibraryOnScore, SelectedNoteRestsBecomeOnePassage)
{
    // True only if the selection was changed; one that is empty or already a passage is left alone
    // and gives false.
    const auto toPassage = [this] { return (bool) eval ("return KWE.selection_toPassage(Sibelius.ActiveScore.Selection);"); };
    // Refers to the selection that KWE changes in place, so the checks below see each new state.
    const auto& sel = *score->selection;

    score->selection->selectPassage (1, 2, 1, 1);
    EXPECT_FALSE (toPassage()) << "already a passage";
    EXPECT_EQ (sel.lastBarNumber, 2);

    score->selection->clear();
    EXPECT_FALSE (toPassage()) << "nothing selected";
    EXPECT_FALSE (sel.isPassage);

    // Leftmost and rightmost by bar, then position; staves in order of first
    // appearance, the lowest number on top and the others included.
    score->selection->selectNoteRests ({ noteRest (2, 2, 256), noteRest (1, 1, 512, 128), noteRest (2, 3, 0, 512), noteRest (1, 3, 0, 128) });
    EXPECT_TRUE (toPassage());
    EXPECT_TRUE (sel.isPassage);
    EXPECT_EQ (sel.firstBarNumber, 1);
    EXPECT_EQ (sel.firstBarSr, 512);
    EXPECT_EQ (sel.lastBarNumber, 3);
    // Two notes stand at bar 3, position 0. The end comes from the one listed first, with 0 + 512,
    // and not from the other with 0 + 128.
    EXPECT_EQ (sel.lastBarSr, 512) << "the rightmost's position plus its duration";
    EXPECT_EQ (sel.topStaff, 1);
    // The passage's own range is staff 1 alone. Staff 2 is listed as included instead of
    // stretching the range down to it.
    EXPECT_EQ (sel.bottomStaff, 1);
    EXPECT_EQ (sel.includedStaves, std::vector<int> { 2 });

    // Two in one bar: the later one ends the passage.
    score->selection->selectNoteRests ({ noteRest (2, 2, 512, 64), noteRest (2, 2, 128) });
    EXPECT_TRUE (toPassage());
    EXPECT_EQ (sel.firstBarSr, 128);
    // The note at 512 lasts 64 ticks, so the end is 576, although the note at 128 was listed last.
    EXPECT_EQ (sel.lastBarSr, 576);
    EXPECT_EQ (sel.topStaff, 2);
    EXPECT_TRUE (sel.includedStaves.empty());
}

TEST_F (HelperLibraryOnScore, ANotesHeightFromTheClefInForce)
{
    // Staff 1 starts in treble and turns to bass at the middle of bar 2;
    // staff 2 starts in alto. Middle C is diatonic pitch 35.
    bar (1, 2).addObject ("Clef", 384).styleId = "clef.bass";
    score->staves[1]->initialClefStyleId = "clef.alto";

    struct Case
    {
        int staff, bar, position, diatonicPitch, dy;
    };
    // The height is the note's diatonic pitch less that of the clef's middle line, times 16.
    // Middle C gives (35 - 41) * 16 = -96 in treble, 96 in bass and 0 in alto. The last case also
    // shows that staff 1's clef change does not reach staff 2.
    const Case cases[] = {
        { 1, 1, 0, 35, (35 - 41) * 16 },   // the staff's first clef
        { 1, 2, 256, 35, (35 - 41) * 16 }, // before the change
        { 1, 2, 384, 35, (35 - 29) * 16 }, // at it
        { 1, 3, 0, 42, (42 - 29) * 16 },   // carried into the next bar
        { 2, 2, 384, 35, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.staff) + "/" + juce::String (c.bar) + "/" + juce::String (c.position));
        auto& nr = bar (c.staff, c.bar).addNoteRest (c.position, 256);
        // The MIDI pitch is 60 in each case, even where the diatonic pitch is 42, so only the
        // diatonic pitch can account for the result.
        nr.addNote (60, c.diatonicPitch);
        EXPECT_EQ ((int) run ("utils_GetNoteDy", { wrap ("Note", nr.notes.back()) }), c.dy);
    }
}

TEST_F (HelperLibraryOnScore, TicksBetweenObjectsAndPositionsPastABar)
{
    // Bars of 1024, 768 and 1024 ticks.
    struct Distance
    {
        int fromBar, fromPos, toBar, toPos, ticks;
    };
    // Across bars the rest of the first bar counts, then any whole bars, then the target's
    // position: 1:1000 to 2:10 is 24 + 10 = 34. The result is negative if the second object comes
    // first.
    const Distance distances[] = {
        { 1, 100, 1, 600, 500 },
        { 1, 600, 1, 100, -500 },
        { 1, 1000, 2, 10, 34 },
        { 1, 0, 3, 5, 1024 + 768 + 5 },
        { 2, 700, 3, 0, 68 },
    };
    for (const auto& d : distances)
    {
        SCOPED_TRACE (juce::String (d.fromBar) + ":" + juce::String (d.fromPos) + " -> " + juce::String (d.toBar) + ":" + juce::String (d.toPos));
        EXPECT_EQ ((int) run ("utils_GetTicksDistanceForObjects", { wrap ("NoteRest", noteRest (1, d.fromBar, d.fromPos)),
                                                                    wrap ("NoteRest", noteRest (1, d.toBar, d.toPos)) }),
                   d.ticks);
    }

    struct Real
    {
        int bar, pos;
        const char* expected;
    };
    // A position past the bar's end runs on into the following bars: 1800 - 1024 - 768 leaves 8 in
    // bar 3. A position equal to the bar's length is already the next bar's start. The score has
    // 2816 ticks, so from bar 1 position 2815 is the last that exists and 2816 gives null.
    const Real reals[] = {
        { 1, 0, "1,0" },    { 1, 1023, "1,1023" }, { 1, 1024, "2,0" },   { 1, 1800, "3,8" },
        { 2, 800, "3,32" }, { 1, 2815, "3,1023" }, { 1, 2816, "null" }, { 3, 5000, "null" },
    };
    for (const auto& r : reals)
    {
        SCOPED_TRACE (juce::String (r.bar) + ":" + juce::String (r.pos));
        // The function returns a bar and a position as an array, or null, so null is ruled out
        // before the elements are read.
        EXPECT_EQ (eval ("r = KWE.utils_FindRealBarAndPos(Sibelius.ActiveScore.NthStaff(1).NthBar(" + juce::String (r.bar) + "), "
                         + juce::String (r.pos) + "); if (r = null) { return 'null'; } return r[0].BarNumber & ',' & r[1];")
                      .toString(),
                   r.expected);
    }
}

TEST_F (HelperLibraryOnScore, AFileIsReplacedByItsNewContentOrTheCallSaysNo)
{
    const auto file = home.getHome().getChildFile ("state.txt");
    // Longer than the new content and on two lines, so anything left over from it would show up
    // below.
    ASSERT_TRUE (file.replaceWithText ("an older and much longer content\nwith two lines"));

    const auto write = [this] (const juce::File& f, const juce::String& content) {
        return (bool) run ("file_createOrReplaceWithContent", { Value::text (f.getFullPathName()), Value::text (content) });
    };
    // Has characters outside ASCII, written here as UTF-8 bytes, so the read back also checks that
    // the encoding survives.
    const auto content = juce::String::fromUTF8 ("neu \xc3\xa9t\xc3\xa9");
    EXPECT_TRUE (write (file, content));
    const auto lines = eval ("return Sibelius.ReadTextFile('" + file.getFullPathName() + "', true);");
    ASSERT_TRUE (lines.isArray());
    EXPECT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0].toString(), content);

    // The parent folder does not exist. The call has to report false without creating anything.
    const auto nowhere = home.getHome().getChildFile ("missing/state.txt");
    EXPECT_FALSE (write (nowhere, "x"));
    EXPECT_FALSE (nowhere.exists());
}
