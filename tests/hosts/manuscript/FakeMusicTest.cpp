/*
 * Checks the musical side of the fake score through plug-ins, not by calling the music functions
 * themselves. A test opens a Session, arranges its score from C++ where it needs one, loads a
 * small plug-in named M and calls its methods. What comes back is compared as JSON text, or the
 * score's own objects are read afterwards. The score and the selection have to be ready before the
 * call, for the plug-in walks whatever is there when it runs. Refused input shows as a call that
 * did not return.
 */
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;
using manuscript::Value;

namespace
{
// The first number counts letters from one name to the other, the second tells the quality: from
// C, D gives [1, 5] and F# gives [3, 6], while the minor third Eb gives [2, 4]. Going down turns
// only the degree negative, as E4 to C4 shows with [-2, 5].
TEST (ManuScriptMusic, IntervalsBetweenNamesAsTransposeTakesThem)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool upward;
        const char* degreeAndCode;
    };
    const Case cases[] = {
        { "C major", "D", true, "[1, 5]" },
        { "C major", "Eb", true, "[2, 4]" },
        { "C", "F#", true, "[3, 6]" },
        { "B", "C", true, "[1, 4]" }, // across the octave
        { "Bb major", "Bb", true, "[0, 5]" },
        { "C4", "C#4", true, "[0, 6]" },
        { "E4", "C4", false, "[-2, 5]" },
        { "C", "Ebb", true, "[2, -1]" }, // a diminished third has no code
    };
    // One session serves all the rows, since Between only computes and leaves nothing behind in
    // the score.
    Session session;
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Between", "(a, b, up) {\n\treturn CreateSparseArray(Sibelius.CalculateDegree(a, b, up), Sibelius.CalculateInterval(a, b, up));\n}" } }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + c.to);
        const auto result = session.call ("M", "Between", { Value::text (c.from), Value::text (c.to), Value::boolean (c.upward) });
        ASSERT_TRUE (result.returned()) << result.error.toString();
        EXPECT_EQ (mstest::json (result.value), c.degreeAndCode);
    }
    // "C major" is accepted as a name above, but the mode without a tonic is not a note and must
    // make the call fail.
    EXPECT_FALSE (session.call ("M", "Between", { Value::text ("major"), Value::text ("C"), Value::boolean (true) }).returned());
}

// The plug-in passes true as third argument, which lets double accidentals stand: degree 6 with
// code 6 takes E4 (64) up 12 semitones and seven letters less one, to D##5 (76).
TEST (ManuScriptMusic, TransposesEveryNoteOfANoteRestAndRefusesWhatItDoesNotModel)
{
    struct Case
    {
        int degree;
        int code;
        const char* notes; // empty: refused
    };
    const Case cases[] = {
        { 2, 5, "E4 G#4" },
        { -1, 5, "Bb3 D4" },
        { 4, 5, "G4 B4" },
        { 3, 6, "F#4 A#4" },
        { 0, 5, "C4 E4" },
        { 0, 6, "Cb4 Eb4" }, // degree 0 is the unison downward
        { 1, 7, "" },
        { 6, 6, "B#4 D##5" },
        { 40, 5, "" }, // above MIDI 127
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.degree) + ", " + juce::String (c.code));
        // Transpose changes the chord in place, so each row starts from a session and a chord of
        // its own.
        Session session;
        // The notes are given highest first, yet describe() is expected to list them lowest first.
        // The reference stays good only while the bar lives: setBarLengths would replace the bars
        // and the chord with them.
        auto& chord = session.getScore()->addStaff().bars[0]->addNoteRest (0, { "E4", "C4" });
        session.getScore()->selection->selectPassage (1, 1, 1, 1);
        mstest::loadOk (session, "M", mstest::pluginText ({ { "Move", "(d, t) {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr.Transpose(d, t, true);\n\t}\n\treturn null;\n}" } }));
        const auto result = session.call ("M", "Move", { Value::integer (c.degree), Value::integer (c.code) });
        EXPECT_EQ (result.returned(), juce::String (c.notes).isNotEmpty()) << result.error.toString();
        // A refused transposition must leave the chord as it was, not half moved, hence the
        // comparison with the starting notes.
        EXPECT_EQ (chord.describe(), juce::String (c.notes).isEmpty() ? "C4 E4" : c.notes);
    }

    // Without double accidentals an augmented seventh up from E4 is E5, not D##5.
    Session session;
    auto& simplified = session.getScore()->addStaff().bars[0]->addNoteRest (0, { "E4" });
    session.getScore()->selection->selectPassage (1, 1, 1, 1);
    // A fourth argument is refused: the host's NoteRest.Transpose takes three.
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Simplify", "() {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr.Transpose(6, 6, false);\n\t}\n\treturn null;\n}" },
                                                        { "Four", "() {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr.Transpose(6, 6, false, false);\n\t}\n\treturn null;\n}" } }));
    // Four goes before Simplify because both walk the same chord: had the refused call moved the
    // note, Simplify would not start from E4 and the last check would fail.
    EXPECT_TRUE (session.call ("M", "Four").error.message.contains ("NoteRest.Transpose takes 2 to 3 arguments")) << session.call ("M", "Four").error.toString();
    EXPECT_TRUE (session.call ("M", "Simplify").returned());
    EXPECT_EQ (simplified.describe(), "E5");
}

TEST (ManuScriptMusic, WalksAPassagesNoteRestsAndReadsTheirLowestNotes)
{
    Session session;
    auto& score = *session.getScore();
    // The lengths are set before the staves are added, for addStaff copies its bars from the
    // system staff.
    score.setBarLengths ({ 1024, 1024, 1024 });
    auto& top = score.addStaff();
    auto& drums = score.addStaff();
    drums.initialInstrumentType->category = 1;
    top.bars[0]->addNoteRest (0, { "C4" });
    top.bars[0]->addNoteRest (512, { "G4", "Bb3" });
    top.bars[1]->addNoteRest (0, {});
    top.bars[2]->addNoteRest (0, { "F##5" });
    top.bars[2]->addNoteRest (256, { "A4" });
    drums.bars[1]->addNoteRest (0, { "D2" });
    // Both ends cut something off: C4 at 0 lies before the start at 256, and A4 at 256 lies on the
    // end, which is exclusive. The drum staff's D2 in bar 2 comes after the top staff's bar 3, as
    // the walk finishes one staff before the next.
    score.selection->selectPassage (1, 3, 1, 2, 256, 256);

    // A rest has no lowest note, so the plug-in asks for NoteCount before it reads Lowest.
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Walk", "() {\n\tout = CreateSparseArray();\n"
                                                                  "\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n"
                                                                  "\t\tname = 'rest';\n\t\tif (nr.NoteCount != 0) {\n\t\t\tname = nr.Lowest.Name;\n\t\t}\n"
                                                                  "\t\tout.Push(nr.ParentBar.BarNumber & ':' & name & ':' & nr.ParentBar.ParentStaff.InitialInstrumentType.Category);\n"
                                                                  "\t}\n\treturn out;\n}" } }));
    const auto result = session.call ("M", "Walk");
    ASSERT_TRUE (result.returned()) << result.error.toString();
    // From position 256 of bar 1 to before 256 of bar 3.
    EXPECT_EQ (mstest::json (result.value), R"(["1:Bb:0", "2:rest:0", "3:F##:0", "2:D:1"])");
}

// Text.Select marks the text, not the passage, so the count of 1 before Clear proves that the
// untyped walk finds such texts, and the 0 after it that Clear reaches them.
TEST (ManuScriptMusic, ClearingTheSelectionForgetsTextsSelectedOneByOne)
{
    Session session;
    auto& score = *session.getScore();
    score.setBarLengths ({ 1024 });
    auto& staff = score.addStaff();
    staff.bars[0]->addText (0, "dolce");
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Pick", "() {\n\tfor each Text t in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\tt.Select();\n\t}\n\treturn null;\n}" },
                                                         { "Count", "() {\n\tn = 0;\n\tfor each obj in Sibelius.ActiveScore.Selection {\n\t\tn = n + 1;\n\t}\n\treturn n;\n}" },
                                                         { "Clear", "() {\n\tSibelius.ActiveScore.Selection.Clear();\n\treturn null;\n}" } }));
    ASSERT_TRUE (session.call ("M", "Pick").returned());
    EXPECT_EQ (mstest::json (session.call ("M", "Count").value), "1");
    ASSERT_TRUE (session.call ("M", "Clear").returned());
    EXPECT_EQ (mstest::json (session.call ("M", "Count").value), "0");
}

TEST (ManuScriptMusic, KeySignaturesHoldFromWhereTheyAreAddedForEveryStaff)
{
    Session session;
    auto& score = *session.getScore();
    score.setBarLengths ({ 1024, 1024, 1024 });
    score.addStaff();
    score.addStaff();
    score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("Bb", true);
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Add", "(staff, bar, at, name, major) {\n\treturn Sibelius.ActiveScore.NthStaff(staff).NthBar(bar).AddKeySignatureFromText(at, name, major, false).AsText;\n}" }, { "KeyAt", "(staff, bar, at) {\n\tkey = Sibelius.ActiveScore.NthStaff(staff).NthBar(bar).GetKeySignatureAt(at);\n\treturn CreateSparseArray(key.AsText, key.Major);\n}" } }));
    auto add = [&] (int staff, int bar, int at, const char* name, bool major)
    {
        return session.call ("M", "Add", { Value::integer (staff), Value::integer (bar), Value::integer (at), Value::text (name), Value::boolean (major) });
    };
    // Gives the error message in place of the JSON when the call fails, so that a mismatch shows
    // the reason.
    auto keyAt = [&] (int staff, int bar, int at)
    {
        const auto result = session.call ("M", "KeyAt", { Value::integer (staff), Value::integer (bar), Value::integer (at) });
        return result.returned() ? mstest::json (result.value) : result.error.message;
    };
    ASSERT_TRUE (add (1, 2, 512, "C#", true).returned());
    EXPECT_EQ (mstest::json (add (1, 2, 512, "F#", false).value), "\"F# minor\""); // replaces the one there
    // H is no tonic, C4 carries an octave, and 2048 lies beyond a bar of 1024. Had either of the
    // first two been placed at 0, the lookup at 511 below would no longer find Bb major.
    EXPECT_FALSE (add (1, 2, 0, "H", true).returned());
    EXPECT_FALSE (add (1, 2, 0, "C4", true).returned());
    EXPECT_FALSE (add (1, 2, 2048, "C", true).returned());

    EXPECT_EQ (keyAt (1, 1, 1000), R"(["Bb major", true])");
    // The key was added through staff 1 and is read through staff 2. 511 still has the initial key
    // and 512 the new one, so a signature counts from its own position on.
    EXPECT_EQ (keyAt (2, 2, 511), R"(["Bb major", true])");
    EXPECT_EQ (keyAt (2, 2, 512), R"(["F# minor", false])");
    EXPECT_EQ (keyAt (1, 3, 0), R"(["F# minor", false])");
}

// The same method starts and then stops, so the second call also shows that the playing state
// outlives a call within a session.
TEST (ManuScriptMusic, PlaysFromThePositionSet)
{
    Session session;
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Toggle", "() {\n\tif (Sibelius.Playing) {\n\t\tSibelius.Stop();\n\t} else {\n"
                                                                    "\t\tSibelius.ActiveScore.SetPlaybackPos(3, 256);\n\t\tSibelius.Play();\n\t}\n\treturn Sibelius.Playing;\n}" } }));
    EXPECT_EQ (mstest::json (session.call ("M", "Toggle").value), "true");
    EXPECT_EQ (session.getScore()->playback.bar, 3);
    EXPECT_EQ (session.getScore()->playback.position, 256);
    EXPECT_EQ (mstest::json (session.call ("M", "Toggle").value), "false");
}
} // namespace
