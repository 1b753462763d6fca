// Morvel as a musician hears it: key changes between keys that sound alike,
// and unisons both ways, through the kit's "Apply" argument and the tool's
// plug-in in the stand-in Sibelius.

#include "tests/tools/mvel/MorvelPluginFixture.h"
#include "tools/mvel/model/MvApplyArg.h"

namespace
{
/** A passage of the notes given (note-rests of one or more notes) in bar 1
    of the fixture's piano staff, in the key given, selected. */
struct Passage : mvtest::MorvelSession
{
    Passage (const char* tonic, bool major, const std::vector<juce::StringArray>& noteRests)
    {
        score.initialKey = std::make_shared<manuscript::FakeKeySignature> (tonic, major);
        int position = 0;
        for (const auto& chord : noteRests)
            piano.bars[0]->addNoteRest ((position++) * 256, chord);
        score.selection->selectPassage (1, 1, 1, 1);
    }

    /** Sends "Apply" as the kit builds it from these state properties. */
    void applyState (std::initializer_list<std::pair<const char*, const char*>> properties, mvel::ApplySubAction sub)
    {
        mvel::MvState state (juce::ValueTree ("STATE"));
        for (const auto& [name, value] : properties)
            state.getTree().setProperty (name, value, nullptr);
        const auto arg = mvel::buildApplyArg (state, sub);
        const auto result = call ("Apply", { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        ASSERT_TRUE (result.returned()) << result.error.toString();
        EXPECT_TRUE (session.getRecord().messageBoxes.empty());
    }

    /** The MIDI pitches of the first bar, note-rest by note-rest. */
    juce::String sounding() const
    {
        juce::StringArray out;
        for (const auto& nr : piano.bars[0]->noteRests)
        {
            juce::StringArray chord;
            for (const auto& n : nr->notes)
                chord.add (juce::String (n->pitch));
            out.add (chord.joinIntoString (" "));
        }
        return out.joinIntoString (" | ");
    }
};
} // namespace

// F# to Gb, C# to Db, B to Cb and F#m to Gbm failed in the plug-in
// ("interval type -1") and nothing moved; Gb to F#, Db to C#, Cb to B and
// Abm to G#m moved the music up an octave. Each is a respelling: every
// note sounds where it did, on the new key's letters, and going back to
// the passage's own key brings its spelling back.
TEST (MvEnharmonicKeys, AKeyThatSoundsTheSameRespellsWithoutMovingAPitch)
{
    struct Case
    {
        const char* tonic;
        bool major;
        std::vector<juce::StringArray> notes;
        const char* selectedKey;
        const char* after;
    };
    const Case cases[] = {
        { "F#", true, { { "F#4", "A#4", "C#5" }, { "B4" }, { "E#5" } }, "Gb_Major", "Gb4 Bb4 Db5 | Cb5 | F5" },
        { "C#", true, { { "C#4", "E#4", "G#4" }, { "F#4" }, { "B#4" } }, "Db_Major", "Db4 F4 Ab4 | Gb4 | C5" },
        { "B", true, { { "B3", "D#4", "F#4" }, { "E4" }, { "A#4" } }, "Cb_Major", "Cb4 Eb4 Gb4 | Fb4 | Bb4" },
        { "F#", false, { { "F#4", "A4", "C#5" }, { "B4" }, { "E#5" } }, "Gb_Minor", "Gb4 Bbb4 Db5 | Cb5 | F5" },
        { "Gb", true, { { "Gb4", "Bb4", "Db5" }, { "Cb5" }, { "F5" } }, "F#_Major", "F#4 A#4 C#5 | B4 | E#5" },
        { "Db", true, { { "Db4", "F4", "Ab4" }, { "Gb4" }, { "C5" } }, "C#_Major", "C#4 E#4 G#4 | F#4 | B#4" },
        { "Cb", true, { { "Cb4", "Eb4", "Gb4" }, { "Fb4" }, { "Bb4" } }, "B_Major", "B3 D#4 F#4 | E4 | A#4" },
        { "Ab", false, { { "Ab4", "Cb5", "Eb5" }, { "Db5" }, { "G5" } }, "G#_Minor", "G#4 B4 D#5 | C#5 | F##5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tonic) + (c.major ? " major to " : " minor to ") + c.selectedKey);
        Passage passage (c.tonic, c.major, c.notes);
        const auto before = passage.notesOf (passage.piano);
        const auto pitches = passage.sounding();
        const char* type = c.major ? "Major" : "Minor";

        passage.applyState ({ { "transposingMode", "Key" }, { "selectedKey", c.selectedKey }, { "knobKeyType", type } },
                            mvel::ApplySubAction::TransposeMusic);
        EXPECT_EQ (passage.notesOf (passage.piano), c.after);
        EXPECT_EQ (passage.sounding(), pitches);

        const auto own = juce::String (c.tonic) + (c.major ? "_Major" : "_Minor");
        passage.applyState ({ { "transposingMode", "Key" }, { "selectedKey", own.toRawUTF8() }, { "knobKeyType", type } },
                            mvel::ApplySubAction::TransposeMusic);
        EXPECT_EQ (passage.notesOf (passage.piano), before);
    }
}

// C + Aug1 gave C# notes under a "Cb major" signature, A minor + Aug1 "Ab
// minor", F# + Dim1 Gbb, Bbb and Dbb under "G major", and Eb + Aug1 failed;
// -Aug1 went up as Aug1 did. Up, an augmented unison raises and a
// diminished one lowers; down, the other way round; the signature follows
// the notes, within seven sharps or flats.
TEST (MvUnisons, AugmentedAndDiminishedUnisonsBothWaysGiveTheirNotesAndSignatures)
{
    struct Key
    {
        const char* tonic;
        bool major;
        juce::StringArray triad;
        const char* raised;    // notes and signature a semitone up
        const char* raisedKey;
        const char* lowered;   // a semitone down
        const char* loweredKey;
    };
    const Key keys[] = {
        { "C", true, { "C4", "E4", "G4" }, "C#4 E#4 G#4", "C# major", "Cb4 Eb4 Gb4", "Cb major" },
        { "Eb", true, { "Eb4", "G4", "Bb4" }, "E4 G#4 B4", "E major", "D4 F#4 A4", "D major" },
        { "F#", true, { "F#4", "A#4", "C#5" }, "G4 B4 D5", "G major", "F4 A4 C5", "F major" },
        { "Bb", true, { "Bb3", "D4", "F4" }, "B3 D#4 F#4", "B major", "A3 C#4 E4", "A major" },
        { "A", false, { "A3", "C4", "E4" }, "A#3 C#4 E#4", "A# minor", "Ab3 Cb4 Eb4", "Ab minor" },
    };
    struct Interval
    {
        const char* text;
        bool raises;
    };
    const Interval intervals[] = { { "Aug1", true }, { "-Aug1", false }, { "Dim1", false }, { "-Dim1", true } };

    for (const auto& k : keys)
        for (const auto& i : intervals)
        {
            SCOPED_TRACE (juce::String (k.tonic) + (k.major ? " major by " : " minor by ") + i.text);
            Passage passage (k.tonic, k.major, { k.triad });
            const auto source = juce::String (k.tonic) + (k.major ? "_Major" : "_Minor");
            const std::initializer_list<std::pair<const char*, const char*>> state {
                { "transposingMode", "Interval" }, { "selectedInterval", i.text }, { "sourceKey", source.toRawUTF8() }
            };
            passage.applyState (state, mvel::ApplySubAction::TransposeMusic);
            passage.applyState (state, mvel::ApplySubAction::InsertSignature);
            EXPECT_EQ (passage.notesOf (passage.piano), i.raises ? k.raised : k.lowered);
            EXPECT_EQ (passage.keyAtBar (1), i.raises ? k.raisedKey : k.loweredKey);
        }
}
