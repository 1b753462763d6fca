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
#include "tools/mvel/model/MvApplyArg.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
// ---- The oracle ----------------------------------------------------------

constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 }; // C D E F G A B above C

int letterOf (int diatonic)
{
    return ((diatonic % 7) + 7) % 7;
}

int naturalPitch (int diatonic)
{
    return ((diatonic - letterOf (diatonic)) / 7) * 12 + naturals[letterOf (diatonic)];
}

/** A note as written: its letter counted through the octaves (C4 is 35,
    as the host counts it) and its MIDI pitch. */
struct Written
{
    int diatonic = 0;
    int pitch = 0;

    int accidentals() const { return pitch - naturalPitch (diatonic); }
    bool operator== (const Written&) const = default;

    juce::String name() const
    {
        const int a = accidentals();
        return juce::String::charToString ("CDEFGAB"[letterOf (diatonic)]) + juce::String::repeatedString (a > 0 ? "#" : "b", std::abs (a))
               + juce::String ((diatonic - letterOf (diatonic)) / 7 - 1);
    }
};

/** A note or a tonic named "F##4" or "Bb" (octave 0 when none is given). */
Written written (const juce::String& text)
{
    const int letter = juce::String ("CDEFGAB").indexOfChar (text[0]);
    int i = 1, accidentals = 0;
    for (; text[i] == '#' || text[i] == 'b'; ++i)
        accidentals += text[i] == '#' ? 1 : -1;
    const int octave = text.substring (i).isEmpty() ? 0 : text.substring (i).getIntValue();
    return { (octave + 1) * 7 + letter, (octave + 1) * 12 + naturals[letter] + accidentals };
}

/** A move by letters and semitones, negative downward. */
struct Move
{
    int steps = 0;
    int semitones = 0;
};

/** A note moved: to the letter the move gives and the pitch it gives, on the
    neighbouring letter towards the accidentals where that letter would need
    more than a double sharp or flat (C## up an augmented unison is D#). */
Written moved (Written w, int steps, int semitones)
{
    Written m { w.diatonic + steps, w.pitch + semitones };
    while (m.accidentals() > 2)
        ++m.diatonic;
    while (m.accidentals() < -2)
        --m.diatonic;
    return m;
}

/** An interval as a musician names it: 1 (unison) to 8 (octave), its
    quality, its direction. */
struct Interval
{
    int number;
    juce::String quality;
    bool up;

    bool perfectClass() const
    {
        const int c = (number - 1) % 7;
        return c == 0 || c == 3 || c == 4;
    }

    Move move() const
    {
        int delta = 0;
        if (quality == "Aug")
            delta = 1;
        else if (quality == "Min")
            delta = -1;
        else if (quality == "Dim")
            delta = perfectClass() ? -1 : -2;
        const int size = 12 * ((number - 1) / 7) + naturals[(number - 1) % 7] + delta;
        return up ? Move { number - 1, size } : Move { 1 - number, -size };
    }

    /** The state's interval text: "Maj3", "-Dim5". */
    juce::String text() const { return (up ? "" : "-") + quality + juce::String (number); }
};

std::vector<Interval> everyInterval()
{
    std::vector<Interval> all;
    for (int number = 1; number <= 8; ++number)
        for (const bool up : { true, false })
        {
            const Interval probe { number, "", up };
            const auto qualities = probe.perfectClass() ? juce::StringArray { "Per", "Aug", "Dim" } : juce::StringArray { "Maj", "Min", "Aug", "Dim" };
            for (const auto& q : qualities)
                all.push_back ({ number, q, up });
        }
    return all;
}

/** A key: its tonic in octave 0 and its mode. */
struct Key
{
    Written tonic;
    bool major;

    /** Sharps positive, flats negative. */
    int fifths() const
    {
        constexpr int letterFifths[] = { 0, 2, 4, -1, 1, 3, 5 };
        return letterFifths[letterOf (tonic.diatonic)] + 7 * tonic.accidentals() - (major ? 0 : 3);
    }

    juce::String tonicName() const { return tonic.name().trimCharactersAtEnd ("-0123456789"); }
    juce::String asText() const { return tonicName() + (major ? " major" : " minor"); }
    juce::String stateText() const { return tonicName() + (major ? "_Major" : "_Minor"); }

    /** The key an interval leads to: its tonic moved, on the neighbouring
        letter when that key would need more than seven sharps or flats. */
    Key movedBy (Move m) const
    {
        Key k { { tonic.diatonic + m.steps, tonic.pitch + m.semitones }, major };
        if (k.fifths() > 7)
            ++k.tonic.diatonic;
        else if (k.fifths() < -7)
            --k.tonic.diatonic;
        return k;
    }
};

/** The fifteen major and fifteen minor keys. */
std::vector<Key> everyKey()
{
    std::vector<Key> all;
    for (const char* name : { "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#" })
        all.push_back ({ written (name), true });
    for (const char* name : { "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#" })
        all.push_back ({ written (name), false });
    return all;
}

/** Key mode: from one tonic up to another by the letters between them (0
    to 6) and their semitones, taken within half an octave of those letters'
    natural size (C to Cb is a semitone down); two tonics that sound alike
    (F# and Gb) respell on the other letter and move nothing. */
Move keyMove (Written from, Written to)
{
    int steps = (letterOf (to.diatonic) - letterOf (from.diatonic) + 7) % 7;
    int semitones = to.pitch - from.pitch;
    while (semitones - naturals[steps] > 6)
        semitones -= 12;
    while (naturals[steps] - semitones > 6)
        semitones += 12;
    if (steps != 0 && semitones % 12 == 0)
    {
        semitones = 0;
        if (steps > 3)
            steps -= 7;
    }
    return { steps, semitones };
}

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
