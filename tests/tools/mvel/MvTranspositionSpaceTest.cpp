// Morvel over the whole space a musician may ask of it, judged by an oracle
// of letter steps and semitones written here (not the kit's music code):
// every key, every interval quality and number up to the octave, up and down,
// over a passage holding every written spelling from double flat to double
// sharp; key changes and signatures in any order. Each request is built by
// the kit's "Apply" argument and carried out by the tool's plug-in in the
// stand-in Sibelius.

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/tools/mvel/MvOracle.h"
#include "tools/mvel/model/MvApplyArg.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
using namespace mvoracle;

// ---- The passage in the stand-in -----------------------------------------

/** One stand-in Sibelius with Morvel's plug-in and the engine plug-in loaded
    once; each case opens a fresh score holding the passage. */
struct Stage
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score;
    std::vector<std::shared_ptr<manuscript::FakeNote>> notes;
    std::vector<Written> before;

    Stage()
    {
        for (const auto* name : { "KWE", "QV_Morvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            EXPECT_TRUE (session.load (name, platform::decodeText (bytes.data(), bytes.size())).empty()) << name;
        }
    }

    /** A score in the key with one chord of the seven letters for each
        accidental from double flat to double sharp, in octave 4, selected. */
    void open (const Key& key)
    {
        score = std::make_shared<manuscript::FakeScore>();
        score->setBarLengths ({ 2048 });
        auto& staff = score->addStaff();
        score->initialKey = std::make_shared<manuscript::FakeKeySignature> (key.tonicName(), key.major);
        int position = 0;
        for (const char* accidentals : { "bb", "b", "", "#", "##" })
        {
            juce::StringArray chord;
            for (const char* letter : { "C", "D", "E", "F", "G", "A", "B" })
                chord.add (juce::String (letter) + accidentals + "4");
            staff.bars[0]->addNoteRest (position, chord);
            position += 256;
        }
        score->selection->selectPassage (1, 1, 1, 1);
        session.setScore (score);
        session.getRecord().messageBoxes.clear();
        notes.clear();
        before.clear();
        for (const auto& nr : staff.bars[0]->noteRests)
            for (const auto& n : nr->notes)
            {
                notes.push_back (n);
                before.push_back ({ n->diatonicPitch, n->pitch });
            }
    }

    /** Sends "Apply" as the kit builds it from these state properties; the
        argument it sent. */
    juce::var apply (std::initializer_list<std::pair<juce::String, juce::String>> properties, mvel::ApplySubAction sub)
    {
        mvel::MvState state (juce::ValueTree ("STATE"));
        for (const auto& [name, value] : properties)
            state.getTree().setProperty (juce::Identifier (name), value, nullptr);
        const auto arg = mvel::buildApplyArg (state, sub);
        const auto result = session.call ("QV_Morvel", "Apply", { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return arg;
    }

    std::vector<Written> now() const
    {
        std::vector<Written> out;
        for (const auto& n : notes)
            out.push_back ({ n->diatonicPitch, n->pitch });
        return out;
    }

    /** Each note that is not where expected, as "was: got, expected". */
    juce::String misplaced (const std::vector<Written>& expected) const
    {
        juce::StringArray out;
        const auto got = now();
        for (size_t i = 0; i < notes.size(); ++i)
            if (! (got[i] == expected[i]))
                out.add (before[i].name() + ": " + got[i].name() + ", expected " + expected[i].name());
        return out.joinIntoString ("; ");
    }

    juce::String keyWritten() const
    {
        const auto& held = score->systemStaff->bars[0]->keySignatures;
        return held.empty() ? juce::String ("none") : held.back()->asText();
    }

    juce::String messages()
    {
        juce::StringArray out;
        for (const auto& m : session.getRecord().messageBoxes)
            out.add (m);
        return out.joinIntoString (" / ");
    }
};
} // namespace

// G# minor with F##4 up an augmented unison stopped on "G##4 cannot be
// transposed so far" with half the notes moved, and Db major with Bbb4 down
// a diminished unison gave Cbb5 for Ab4: a unison step passed through a
// triple accidental before the key's respelling. Every key, interval and
// spelling now moves each pitch by the interval, on the letters of the key it
// leads to (within seven sharps or flats), within double accidentals, and
// the signature set afterwards is that key.
TEST (MvTranspositionSpace, EveryKeyIntervalAndSpellingMovesEachPitchByTheInterval)
{
    Stage stage;
    int failedCases = 0;
    for (const auto& key : everyKey())
        for (const auto& interval : everyInterval())
        {
            SCOPED_TRACE (key.asText() + " by " + interval.text());
            const auto move = interval.move();
            const auto destination = key.movedBy (move);
            const int respelling = destination.tonic.diatonic - (key.tonic.diatonic + move.steps);
            stage.open (key);
            std::vector<Written> expected;
            for (const auto& w : stage.before)
                expected.push_back (moved (w, move.steps + respelling, move.semitones));

            const std::initializer_list<std::pair<juce::String, juce::String>> state {
                { "transposingMode", "Interval" }, { "selectedInterval", interval.text() }, { "sourceKey", key.stateText() }
            };
            stage.apply (state, mvel::ApplySubAction::TransposeMusic);
            const auto wrong = stage.misplaced (expected);
            EXPECT_EQ (wrong, "");
            EXPECT_EQ (stage.messages(), "");

            const auto arg = stage.apply (state, mvel::ApplySubAction::InsertSignature);
            EXPECT_EQ (stage.keyWritten(), destination.asText());
            EXPECT_EQ (arg["destKeyName"].toString(), destination.tonicName());

            failedCases += (wrong.isNotEmpty() || stage.keyWritten() != destination.asText()) ? 1 : 0;
            ASSERT_LT (failedCases, 10) << "stopping after ten failing cases";
        }
}

// Going C to A, setting the A major signature and choosing C again left the
// passage an octave above where it began. Random walks of key changes and
// signatures from every key: after each change every note stands where the
// first key's passage moved up to that key puts it, and choosing the first
// key again brings back the passage as it was.
TEST (MvTranspositionSpace, KeyChangesAndSignaturesInAnyOrderKeepTheFirstOctave)
{
    const char* knobKeys[] = { "C", "G", "D", "A", "E", "B", "F#", "C#", "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F" };
    const auto keys = everyKey();
    Stage stage;
    for (unsigned seed = 1; seed <= 120; ++seed)
    {
        std::mt19937 random (seed);
        const auto& first = keys[random() % keys.size()];
        SCOPED_TRACE ("seed " + juce::String (seed) + ", from " + first.asText());
        stage.open (first);
        juce::String selectedKey = first.stateText(), knobKeyType = first.major ? "Major" : "Minor";
        juce::String walk;
        auto key = [&] (mvel::ApplySubAction sub)
        { stage.apply ({ { "transposingMode", "Key" }, { "selectedKey", selectedKey }, { "knobKeyType", knobKeyType } }, sub); };

        for (int step = 0, steps = 3 + (int) (random() % 5); step < steps; ++step)
        {
            if (random() % 3 == 0)
            {
                key (mvel::ApplySubAction::InsertSignature);
                walk << " signature " << selectedKey;
                EXPECT_EQ (stage.keyWritten().replaceCharacter (' ', '_').replace ("major", "Major").replace ("minor", "Minor"), selectedKey) << walk;
                continue;
            }
            const juce::String name = knobKeys[random() % 15];
            knobKeyType = random() % 2 == 0 ? "Major" : "Minor";
            selectedKey = name + "_" + knobKeyType;
            key (mvel::ApplySubAction::TransposeMusic);
            walk << " to " << name;
            const auto move = keyMove (first.tonic, written (name));
            std::vector<Written> expected;
            for (const auto& w : stage.before)
                expected.push_back (moved (w, move.steps, move.semitones));
            EXPECT_EQ (stage.misplaced (expected), "") << walk;
        }

        selectedKey = first.stateText();
        key (mvel::ApplySubAction::TransposeMusic);
        EXPECT_EQ (stage.misplaced (stage.before), "") << walk << " and back";
        EXPECT_EQ (stage.messages(), "") << walk;
    }
}
