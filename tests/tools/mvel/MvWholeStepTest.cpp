// A Morvel step is done whole or not at all: the cases that once left a
// score half-transposed, a step that cannot be done, and the passage of
// another score; through the kit's "Apply" argument and the tool's plug-in in
// the stand-in Sibelius.

#include "tests/tools/mvel/MorvelPluginFixture.h"
#include "tools/mvel/model/MvApplyArg.h"

namespace
{
/** A passage of single notes in bar 1 of the fixture's piano staff, in the
    key given, selected. */
struct Passage : mvtest::MorvelSession
{
    Passage (const char* tonic, bool major, const juce::StringArray& names)
    {
        score.initialKey = std::make_shared<manuscript::FakeKeySignature> (tonic, major);
        for (int i = 0; i < names.size(); ++i)
            piano.bars[0]->addNoteRest (i * 256, juce::StringArray (names[i]));
        score.selection->selectPassage (1, 1, 1, 1);
    }

    void applyState (std::initializer_list<std::pair<const char*, juce::String>> properties, mvel::ApplySubAction sub)
    {
        mvel::MvState state (juce::ValueTree ("STATE"));
        for (const auto& [name, value] : properties)
            state.getTree().setProperty (name, value, nullptr);
        const auto result = call ("Apply", { manuscript::JsonBridge::fromJson (session.getHost(), mvel::buildApplyArg (state, sub)) });
        ASSERT_TRUE (result.returned()) << result.error.toString();
    }

    void byInterval (const char* interval, const char* sourceKey, mvel::ApplySubAction sub)
    {
        applyState ({ { "transposingMode", "Interval" }, { "selectedInterval", interval }, { "sourceKey", sourceKey } }, sub);
    }

    void byKey (const char* key, mvel::ApplySubAction sub)
    {
        applyState ({ { "transposingMode", "Key" }, { "selectedKey", key }, { "knobKeyType", "Major" } }, sub);
    }

    std::vector<juce::String>& messages() { return session.getRecord().messageBoxes; }
};
} // namespace

// Each stopped on "... cannot be transposed so far" with the notes before
// the double accidental moved and those after it not, or (Db with Bbb4) gave
// Cbb5, a semitone up, for Ab4. The signature set afterwards once wrote the
// new key over the half-moved notes.
TEST (MvWholeStep, AUnisonOnADoubleAccidentalMovesEveryNoteAndSetsItsKey)
{
    struct Case
    {
        const char* tonic;
        bool major;
        juce::StringArray notes;
        const char* interval;
        const char* after;
        const char* key;
    };
    const Case cases[] = {
        { "G#", false, { "D#4", "F##4", "A#4" }, "Aug1", "E4 | G#4 | B4", "A minor" },
        { "G#", false, { "D#4", "F##4", "A#4" }, "-Dim1", "E4 | G#4 | B4", "A minor" },
        { "D#", false, { "A#3", "C##4", "E#4" }, "Aug1", "B3 | D#4 | F#4", "E minor" },
        { "Gb", true, { "Db4", "Ebb4", "F4" }, "-Aug1", "C4 | Db4 | E4", "F major" },
        { "Db", true, { "Ab4", "Bbb4", "C5" }, "Dim1", "G4 | Ab4 | B4", "C major" },
    };
    for (const auto& c : cases)
    {
        const auto source = juce::String (c.tonic) + (c.major ? "_Major" : "_Minor");
        SCOPED_TRACE (source + " " + c.interval);
        Passage passage (c.tonic, c.major, c.notes);
        passage.byInterval (c.interval, source.toRawUTF8(), mvel::ApplySubAction::TransposeMusic);
        passage.byInterval (c.interval, source.toRawUTF8(), mvel::ApplySubAction::InsertSignature);
        EXPECT_EQ (passage.notesOf (passage.piano), c.after);
        EXPECT_EQ (passage.keyAtBar (1), c.key);
        EXPECT_TRUE (passage.messages().empty());
    }
}

// A step that takes one note out of the host's range is refused before any
// note moves, says why, and the signature that would go with it is not
// written; the next step that can be done is done, with its signature.
TEST (MvWholeStep, AStepThatCannotBeDoneChangesNothingAndSaysWhy)
{
    Passage passage ("C", true, { "C4", "G9", "E4" });
    passage.byInterval ("Maj2", "C_Major", mvel::ApplySubAction::TransposeMusic);
    EXPECT_EQ (passage.notesOf (passage.piano), "C4 | G9 | E4");
    EXPECT_EQ (passage.messages(), std::vector<juce::String> { "Nothing was transposed: G9 would leave the range of notes (MIDI pitches 0 to 127)." });

    passage.byInterval ("Maj2", "C_Major", mvel::ApplySubAction::InsertSignature);
    EXPECT_EQ (passage.keyAtBar (1), "none");
    ASSERT_EQ (passage.messages().size(), 2u);
    EXPECT_EQ (passage.messages()[1], "The key signature was not changed: the passage could not be transposed, so it is still in C major.");

    // Key mode refuses the same way.
    passage.byKey ("D_Major", mvel::ApplySubAction::TransposeMusic);
    passage.byKey ("D_Major", mvel::ApplySubAction::InsertSignature);
    EXPECT_EQ (passage.notesOf (passage.piano), "C4 | G9 | E4");
    EXPECT_EQ (passage.keyAtBar (1), "none");
    EXPECT_EQ (passage.messages().size(), 4u);

    passage.byInterval ("-Maj2", "C_Major", mvel::ApplySubAction::TransposeMusic);
    passage.byInterval ("-Maj2", "C_Major", mvel::ApplySubAction::InsertSignature);
    EXPECT_EQ (passage.notesOf (passage.piano), "Bb3 | F9 | D4");
    EXPECT_EQ (passage.keyAtBar (1), "Bb major");
    EXPECT_EQ (passage.messages().size(), 4u);
}

// C to A, the A major signature, then C again left the passage an octave
// above where it began. The signature that follows a key change keeps the
// passage's first octave: C and then D land where they would from C.
TEST (MvWholeStep, ReturningToTheFirstKeyAfterItsSignatureRestoresTheFirstOctave)
{
    Passage passage ("C", true, { "C4", "E4", "G4" });
    passage.byKey ("A_Major", mvel::ApplySubAction::TransposeMusic);
    EXPECT_EQ (passage.notesOf (passage.piano), "A4 | C#5 | E5");
    passage.byKey ("A_Major", mvel::ApplySubAction::InsertSignature);
    EXPECT_EQ (passage.keyAtBar (1), "A major");
    passage.byKey ("C_Major", mvel::ApplySubAction::TransposeMusic);
    EXPECT_EQ (passage.notesOf (passage.piano), "C4 | E4 | G4");
    passage.byKey ("D_Major", mvel::ApplySubAction::TransposeMusic);
    EXPECT_EQ (passage.notesOf (passage.piano), "D4 | F#4 | A4");
}

// The passage stored from one score was transposed again when another score,
// selected at the same bar, asked for a key: the first score's notes moved
// and the open score's did not.
TEST (MvWholeStep, APassageSelectedInAnotherScoreIsTakenFromThatScore)
{
    Passage first ("C", true, { "C4" });
    first.byKey ("D_Major", mvel::ApplySubAction::TransposeMusic);

    auto other = std::make_shared<manuscript::FakeScore>();
    auto& staff = other->addStaff();
    staff.bars[0]->addNoteRest (0, { "G4" });
    other->selection->selectPassage (1, 1, 1, 1);
    const auto kept = first.session.getScore();
    first.session.setScore (other);
    first.byKey ("A_Major", mvel::ApplySubAction::TransposeMusic);

    EXPECT_EQ (first.notesOf (staff), "E5");
    EXPECT_EQ (first.notesOf (first.piano), "D4");
}
