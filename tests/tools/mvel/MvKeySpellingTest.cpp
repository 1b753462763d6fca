/*
 * Follows the spelling of notes and keys through the plug-in, by key and by interval, and compares
 * it with the key name the kit puts in its own argument. Each plug-in case sets the opening key,
 * selects a passage, applies one or more changes and reads the staff or the signature back as
 * text. Two rules run through the cases: a new key starts from the stored passage, not from the
 * last result, and a key reached by interval is renamed when it would need more than seven sharps
 * or flats.
 */
#include "tests/tools/mvel/MorvelPluginFixture.h"
#include "tools/mvel/model/MvApplyArg.h"

using mvtest::MorvelPlugin;

// A key change to the same letter (Eb to E) has degree 0, and the plug-in
// once transposed only when the degree was not 0: nothing moved.
TEST_F (MorvelPlugin, SameLetterKeyChangesMoveByTheChromaticStep)
{
    struct Case
    {
        const char* tonic;
        std::vector<juce::StringArray> notes;
        const char* destination;
        const char* after;
    };
    // Eb to E keeps every letter and raises each note a semitone, so G4 becomes G#4 and not Ab4. E
    // to Eb is the same step down, and C to C must leave the notes as they are.
    const Case cases[] = {
        { "Eb", { { "Eb4", "G4" }, { "Bb4" } }, "E", "E4 G#4 | B4" },
        { "Bb", { { "Bb3", "D4", "F4" } }, "B", "B3 D#4 F#4" },
        { "F", { { "F4", "A4" }, { "C5" } }, "F#", "F#4 A#4 | C#5" },
        { "E", { { "E4", "G#4" }, { "B4" } }, "Eb", "Eb4 G4 | Bb4" },
        { "C", { { "C4", "E4" } }, "C", "C4 E4" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tonic) + " to " + c.destination);
        // Each case gets a session of its own, so no passage stored for an earlier case can be
        // taken as the starting point. The test's own session lends only its static helpers.
        mvtest::MorvelSession fixture;
        fixture.score.initialKey = std::make_shared<manuscript::FakeKeySignature> (c.tonic, true);
        int position = 0;
        for (const auto& chord : c.notes)
            fixture.piano.bars[0]->addNoteRest ((position++) * 256, chord);
        fixture.score.selection->selectPassage (1, 1, 1, 1);
        fixture.apply (keyArg ("TransposeMusic", c.destination));
        EXPECT_EQ (notesOf (fixture.piano), c.after);
        EXPECT_TRUE (fixture.session.getRecord().messageBoxes.empty());
    }
}

TEST_F (MorvelPlugin, AChromaticStepIsUndoneBeforeTheNextKeyIsTried)
{
    score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("Eb", true);
    piano.bars[0]->addNoteRest (0, { "Eb4", "G4", "Bb4" });
    score.selection->selectPassage (1, 1, 1, 1);
    apply (keyArg ("TransposeMusic", "E"));
    EXPECT_EQ (notesOf (piano), "E4 G#4 B4");
    // Back to the passage's own key, then on to F: each from the stored passage.
    apply (keyArg ("TransposeMusic", "Eb"));
    EXPECT_EQ (notesOf (piano), "Eb4 G4 Bb4");
    apply (keyArg ("TransposeMusic", "E"));
    // From the stored Eb passage F lies a whole tone up, so Eb4 becomes F4. The same whole tone
    // counted from the E major notes now on the staff would give F#4.
    apply (keyArg ("TransposeMusic", "F"));
    EXPECT_EQ (notesOf (piano), "F4 A4 C5");
}

// B major up a major third gave "D#" major, a key of nine sharps.
TEST_F (MorvelPlugin, AKeyReachedByIntervalHasAtMostSevenAccidentals)
{
    struct Case
    {
        const char* tonic;
        bool major;
        const char* degree;
        const char* type;
        const char* inserted;
    };
    // Ab down a major third is Fb, eight flats, so E is inserted; G# minor up a major third is B#
    // minor, nine sharps, so C minor is. C# major has exactly seven sharps and keeps its name.
    // Type "6" in the F# case is an augmented fifth, which reaches C## and so D.
    const Case cases[] = {
        { "B", true, "2", "5", "Eb major" },  { "Ab", true, "-2", "5", "E major" }, { "G#", false, "2", "5", "C minor" },
        { "A", true, "2", "5", "C# major" },  { "C#", true, "1", "5", "Eb major" }, { "Gb", true, "-3", "5", "Db major" },
        { "F#", true, "4", "6", "D major" }, { "Eb", false, "-1", "4", "D minor" },
    };
    score.selection->selectPassage (2, 2, 1, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tonic) + (c.major ? " major " : " minor ") + c.degree + "/" + c.type);
        // One session and one selection serve all the cases, so the bars and the opening key are
        // set anew before each insertion.
        score.setBarLengths ({ 1024, 1024 });
        score.initialKey = std::make_shared<manuscript::FakeKeySignature> (c.tonic, c.major);
        apply (intervalArg ("InsertSignature", c.degree, c.type));
        EXPECT_EQ (keyAtBar (2), c.inserted);
    }
}

TEST_F (MorvelPlugin, MusicTransposedByIntervalIsSpelledInThatKey)
{
    score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("B", true);
    piano.bars[0]->addNoteRest (0, { "B3", "D#4", "F#4" });
    piano.bars[0]->addNoteRest (256, { "A#4" });
    score.selection->selectPassage (1, 1, 1, 1);
    apply (intervalArg ("TransposeMusic", "2", "5"));
    // Letter by letter the chord would be D#4 F##4 A#4 and the last note C##5. In Eb major the
    // same pitches read Eb4 G4 Bb4 and D5.
    EXPECT_EQ (notesOf (piano), "Eb4 G4 Bb4 | D5");

    // Down a major third from Ab: E major, not Fb.
    mvtest::MorvelSession flats;
    flats.score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("Ab", true);
    flats.piano.bars[0]->addNoteRest (0, { "Ab4", "C5", "Eb5" });
    flats.score.selection->selectPassage (1, 1, 1, 1);
    flats.apply (intervalArg ("TransposeMusic", "-2", "5"));
    EXPECT_EQ (notesOf (flats.piano), "E4 G#4 B4");
}

// The kit names the same key for a signature set by interval.
TEST (MvApplyArgSpelling, TheSignatureKeyNameKeepsWithinSevenAccidentals)
{
    struct Case
    {
        const char* source;
        const char* interval;
        const char* name;
    };
    // These four pairs also stand in the plug-in's table above, and both sides must agree on the
    // name: a change to the limit in one of them has to be made in the other.
    const Case cases[] = { { "B_Major", "Maj3", "Eb" }, { "Ab_Major", "-Maj3", "E" }, { "G#_Minor", "Maj3", "C" }, { "A_Major", "Maj3", "C#" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " " + c.interval);
        mvel::MvState state (juce::ValueTree ("STATE"));
        state.getTree().setProperty ("transposingMode", "Interval", nullptr);
        state.getTree().setProperty ("selectedInterval", c.interval, nullptr);
        state.getTree().setProperty ("sourceKey", c.source, nullptr);
        const auto arg = mvel::buildApplyArg (state, mvel::ApplySubAction::InsertSignature);
        EXPECT_EQ (arg["destKeyName"].toString(), c.name);
    }
}
