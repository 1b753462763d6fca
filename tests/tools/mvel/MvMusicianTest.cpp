// Morvel as a musician tries it, one step past the keys and intervals of
// a passage in one key: key changes inside the passage, staves in keys of
// their own, ties that reach past the passage's ends, a passage made longer
// after a first step, the "Key Sig" option, and real scores cut where they
// change key or tie over. Each request is built by the kit's
// "Apply" argument and carried out by the tool's plug-in in the stand-in
// Sibelius, and judged by the oracle of letter steps and semitones
// (MvOracle.h): every note moves on the letters of the key it stands in,
// every key inside the passage with it, and the music outside stays as it
// was, in its own keys.

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/mvel/MvOracle.h"
#include "tools/mvel/model/MvApplyArg.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
using namespace mvoracle;
using manuscript::FakeKeySignature;
using manuscript::FakeNote;
using manuscript::FakeNoteRest;
using manuscript::FakeScore;
using manuscript::FakeStaff;

using State = std::vector<std::pair<juce::String, juce::String>>;

Key keyOf (const FakeKeySignature& k) { return { written (k.tonic), k.major }; }

/** A key moved, then on the neighbouring letter as often as it takes to
    come within seven sharps or flats (a move far past them needs two). */
Key keyMoved (const Key& key, Move m)
{
    auto k = key.movedBy (m);
    while (k.fifths() > 7 || k.fifths() < -7)
        k = k.movedBy ({ 0, 0 });
    return k;
}

/** The seven notes of the key's scale (natural minor for a minor key) from
    its tonic in octave 4, by name. */
juce::StringArray scaleOf (const Key& key)
{
    constexpr int majorSteps[] = { 0, 2, 4, 5, 7, 9, 11 }, minorSteps[] = { 0, 2, 3, 5, 7, 8, 10 };
    juce::StringArray names;
    const Written tonic { key.tonic.diatonic + 28, key.tonic.pitch + 48 }; // octave 0 to 4
    for (int i = 0; i < 7; ++i)
        names.add (Written { tonic.diatonic + i, tonic.pitch + (key.major ? majorSteps : minorSteps)[i] }.name());
    return names;
}

/** The passage's note-rest that follows in its voice: in the bar, else the
    first of the next bar (grace notes aside). */
std::shared_ptr<FakeNoteRest> nextInVoice (const FakeStaff& staff, const FakeNoteRest& nr)
{
    const auto bar = nr.bar.lock();
    for (size_t b = (size_t) bar->number - 1; b < staff.bars.size() && b <= (size_t) bar->number; ++b)
        for (const auto& other : staff.bars[b]->noteRests)
            if (other->voice == nr.voice && ! other->graceNote && ((int) b + 1 > bar->number || other->position > nr.position))
                return other;
    return nullptr;
}

/** A note of the score before a step: where it is, how it is written, the
    key it stands in, whether the step moves it, and the note a tie of it
    reaches. */
struct Before
{
    std::shared_ptr<FakeNote> note;
    int staff = 0, bar = 0, position = 0;
    Written was;
    Key key;
    bool moves = false;
    bool tied = false;
    std::shared_ptr<FakeNote> tiedTo;
};

struct Stage
{
    manuscript::Session session;
    std::shared_ptr<FakeScore> score;
    std::vector<Before> before;
    // The key at each quarter of every staff's bars (staff, bar * 4 + quarter),
    // and whether a key signature inside the passage comes before it there.
    std::map<std::pair<int, int>, Key> keysBefore;
    std::map<std::pair<int, int>, bool> changedBefore;
    Key main { written ("C"), true };

    Stage()
    {
        for (const auto* name : { "KWE", "QV_Morvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            EXPECT_TRUE (session.load (name, platform::decodeText (bytes.data(), bytes.size())).empty()) << name;
        }
    }

    /** A score of bars of 4/4 (four unless told) on these staves, in the key given. */
    FakeScore& open (const Key& key, int staves, int bars = 4)
    {
        score = std::make_shared<FakeScore>();
        score->setBarLengths (std::vector<int> ((size_t) bars, 1024));
        for (int s = 0; s < staves; ++s)
            score->addStaff();
        score->initialKey = std::make_shared<FakeKeySignature> (key.tonicName(), key.major);
        return *score;
    }

    /** A key signature at a place: of every staff (staff 0) or one alone. */
    void putKey (int staff, int bar, int position, const Key& key)
    {
        auto k = std::make_shared<FakeKeySignature> (key.tonicName(), key.major, position);
        k->oneStaffOnly = staff != 0;
        manuscript::placeKeySignature (*score, staff == 0 ? *score->systemStaff->bars[(size_t) bar - 1] : *score->staves[(size_t) staff - 1]->bars[(size_t) bar - 1], k);
    }

    Key keyAt (int staff, int bar, int position) const { return keyOf (*manuscript::keySignatureAt (*score, *score->staves[(size_t) staff - 1], bar, position)); }

    /** On every staff, the scale of the key at the start of each bar, and
        in bar 2, where keys change, at its middle too. */
    void fillWithScales()
    {
        for (const auto& staff : score->staves)
            for (const auto& bar : staff->bars)
                for (const int position : { 0, 512 })
                    if (position == 0 || bar->number == 2)
                        bar->addNoteRest (position, scaleOf (keyAt (staff->staffNum, bar->number, position)));
    }

    /** Selects the passage and notes down the score as it stands. */
    void select (int firstBar, int lastBar, int top, int bottom, int firstSr = 0, int lastSr = 0)
    {
        score->selection->selectPassage (firstBar, lastBar, top, bottom, firstSr, lastSr);
        session.setScore (score);
        session.getRecord().messageBoxes.clear();
        main = keyAt (top, firstBar, firstSr);
        before.clear();
        keysBefore.clear();
        auto inside = [&] (int staff, int bar, int position)
        {
            return staff >= top && staff <= bottom && (bar > firstBar || (bar == firstBar && position >= firstSr))
                   && (bar < lastBar || (bar == lastBar && (lastSr == 0 || position < lastSr)));
        };
        // The places of the key signatures inside the passage, after its start.
        std::vector<std::tuple<int, int, int>> changes; // staff (0 every staff), bar, position
        for (int s = 0; s <= (int) score->staves.size(); ++s)
            for (const auto& bar : s == 0 ? score->systemStaff->bars : score->staves[(size_t) s - 1]->bars)
                for (const auto& k : bar->keySignatures)
                    if ((bar->number > firstBar || k->position > firstSr) && inside (s == 0 ? top : s, bar->number, k->position))
                        changes.emplace_back (s, bar->number, k->position);
        std::map<FakeNote*, size_t> index;
        for (const auto& staff : score->staves)
        {
            for (const auto& bar : staff->bars)
            {
                for (const int position : { 0, 256, 512, 768 })
                {
                    const std::pair<int, int> place { staff->staffNum, bar->number * 4 + position / 256 };
                    keysBefore[place] = keyAt (staff->staffNum, bar->number, position);
                    changedBefore[place] = inside (staff->staffNum, bar->number, position) && std::any_of (changes.begin(), changes.end(), [&] (const auto& c)
                                                                                                           {
                        const auto [s, b, p] = c;
                        return (s == 0 || s == staff->staffNum) && (b < bar->number || (b == bar->number && p <= position)); });
                }
                for (const auto& nr : bar->noteRests)
                    for (const auto& n : nr->notes)
                    {
                        index[n.get()] = before.size();
                        std::shared_ptr<FakeNote> tiedTo;
                        if (n->tied)
                            if (const auto next = nextInVoice (*staff, *nr))
                                for (const auto& m : next->notes)
                                    if (m->pitch == n->pitch)
                                        tiedTo = m;
                        before.push_back ({ n, staff->staffNum, bar->number, nr->position, { n->diatonicPitch, n->pitch }, keyAt (staff->staffNum, bar->number, nr->position), inside (staff->staffNum, bar->number, nr->position) && staff->initialInstrumentType->category != 1, n->tied, tiedTo });
                    }
            }
        }
        // A tie carries the move along to the note it reaches, and back from
        // it to the notes tied to it; a held note stays in the key it began in.
        for (bool spread = true; spread;)
        {
            spread = false;
            for (auto& b : before)
                if (b.tiedTo != nullptr)
                {
                    auto& to = before[index.at (b.tiedTo.get())];
                    if (b.moves != to.moves)
                    {
                        (b.moves ? to : b).key = (b.moves ? b : to).key;
                        b.moves = to.moves = true;
                        spread = true;
                    }
                }
        }
    }

    void apply (const State& properties, mvel::ApplySubAction sub)
    {
        mvel::MvState state (juce::ValueTree ("STATE"));
        for (const auto& [name, value] : properties)
            state.getTree().setProperty (juce::Identifier (name), value, nullptr);
        const auto result = session.call ("QV_Morvel", "Apply", { manuscript::JsonBridge::fromJson (session.getHost(), mvel::buildApplyArg (state, sub)) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
    }

    /** Every note not where the move takes it: a moved note on the letters
        of its key moved (the neighbouring letter where that key would need
        more than seven sharps or flats, the passage's own key as the move
        gives it), the others where they were; a tie reaching a note of
        another pitch. The first few, and how many. */
    juce::String misplaced (Move move) const
    {
        juce::StringArray out;
        int wrong = 0;
        for (const auto& b : before)
        {
            auto expected = b.was;
            if (b.moves)
            {
                const int respelling = b.key.asText() == main.asText() ? 0 : keyMoved (b.key, move).tonic.diatonic - (b.key.tonic.diatonic + move.steps);
                expected = moved (b.was, move.steps + respelling, move.semitones);
            }
            const Written got { b.note->diatonicPitch, b.note->pitch };
            const bool tieHeld = b.tiedTo == nullptr || b.tiedTo->pitch == b.note->pitch;
            if (got == expected && tieHeld)
                continue;
            if (++wrong <= 5)
                out.add ("staff " + juce::String (b.staff) + " bar " + juce::String (b.bar) + " " + b.was.name() + ": " + got.name() + ", expected " + expected.name()
                         + (tieHeld ? "" : " (tied to " + Written { b.tiedTo->diatonicPitch, b.tiedTo->pitch }.name() + ")"));
        }
        return wrong == 0 ? juce::String() : juce::String (wrong) + " notes misplaced: " + out.joinIntoString ("; ");
    }

    /** Every place whose key is not the one expected, given the key each
        place had before and whether a key signature inside the passage came
        before it. */
    juce::String keysWrong (const std::function<Key (int staff, int bar, int position, const Key& was, bool changed)>& expected) const
    {
        juce::StringArray out;
        for (const auto& [place, was] : keysBefore)
        {
            const auto [staff, quarter] = place;
            const auto bar = quarter / 4, position = quarter % 4 * 256;
            const auto want = expected (staff, bar, position, was, changedBefore.at (place));
            const auto got = keyAt (staff, bar, position);
            if (got.asText() != want.asText())
                out.add ("staff " + juce::String (staff) + " bar " + juce::String (bar) + ":" + juce::String (position) + " " + got.asText() + ", expected " + want.asText());
        }
        return out.joinIntoString ("; ");
    }

    juce::String messages()
    {
        juce::StringArray out;
        for (const auto& m : session.getRecord().messageBoxes)
            out.add (m);
        return out.joinIntoString (" / ");
    }
};

/** A step as the kit asks for it, with the move the oracle expects of the
    passage's own key and the key its signature then gives. */
struct Step
{
    juce::String what;
    State state;
    Move move;
    Key destination;
};

Step intervalStep (const Key& from, const Interval& interval)
{
    const auto move = interval.move();
    const auto destination = from.movedBy (move);
    const int respelling = destination.tonic.diatonic - (from.tonic.diatonic + move.steps);
    return { "by " + interval.text(), { { "transposingMode", "Interval" }, { "selectedInterval", interval.text() }, { "sourceKey", from.stateText() } }, { move.steps + respelling, move.semitones }, destination };
}

Step keyStep (const Key& from, const Key& to)
{
    return { "to " + to.asText(), { { "transposingMode", "Key" }, { "selectedKey", to.stateText() }, { "knobKeyType", to.major ? "Major" : "Minor" } }, keyMove (from.tonic, to.tonic), to };
}

/** The key a staff's own key goes to when the passage's goes from one key to
    another by this move: moved alike, and to the other mode with it. */
Key ownKeyMoved (const Key& own, const Key& from, const Step& step)
{
    auto k = keyMoved (own, step.move);
    if (from.major != step.destination.major)
        k.major = ! k.major;
    return keyMoved (k, { 0, 0 });
}

/** Every key's signature tonics on the knob, both modes: the knob's keys. */
std::vector<Key> knobKeys()
{
    std::vector<Key> keys;
    for (const char* name : { "C", "G", "D", "A", "E", "B", "F#", "C#", "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F" })
        for (const bool major : { true, false })
            if (Key { written (name), major }.fifths() >= -7 && Key { written (name), major }.fifths() <= 7)
                keys.push_back ({ written (name), major });
    return keys;
}
} // namespace

// C major with G major from bar 2, modulated to D, left bar 2 in G major,
// by key and by interval. Every key, with a key change inside the passage
// to a key drawn for it (at a bar's start or in its middle), moved by every
// interval and to every key: the notes after the change move on the letters
// of the key they stand in, the change moves with them, the passage's own
// signature follows when it is set, and where the passage ends before the
// score does the music after it keeps its key.
TEST (MvMusician, KeyChangesInsideThePassageMoveWithItsNotes)
{
    Stage stage;
    const Key c { written ("C"), true }, g { written ("G"), true }, d { written ("D"), true };
    for (const auto& step : { keyStep (c, d), intervalStep (c, { 2, "Maj", true }) })
    {
        SCOPED_TRACE ("C major, G major from bar 2, " + step.what);
        stage.open (c, 1);
        stage.putKey (0, 2, 0, g);
        stage.fillWithScales();
        stage.select (1, 4, 1, 1);
        stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
        stage.apply (step.state, mvel::ApplySubAction::InsertSignature);
        EXPECT_EQ (stage.keyAt (1, 1, 0).asText() + ", " + stage.keyAt (1, 2, 0).asText(), "D major, A major");
    }

    const auto keys = everyKey();
    const auto intervals = everyInterval();
    int failing = 0;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        std::mt19937 random ((unsigned) k + 1);
        std::vector<Step> steps;
        for (const auto& interval : intervals)
            steps.push_back (intervalStep (keys[k], interval));
        for (const auto& to : knobKeys())
            steps.push_back (keyStep (keys[k], to));
        // Every other step, in turn: each interval and knob key meets fifteen keys.
        for (size_t i = k % 2; i < steps.size(); i += 2)
        {
            const auto& step = steps[i];
            const auto inner = keys[random() % keys.size()];
            const int changeAt = random() % 3 == 0 ? 512 : 0;
            const bool wholeScore = random() % 4 == 0;
            const int staves = 1 + (int) (random() % 2);
            SCOPED_TRACE (keys[k].asText() + ", " + inner.asText() + " from bar 2 at " + juce::String (changeAt) + (wholeScore ? ", the whole score" : ", bars 1 to 3") + " on "
                          + juce::String (staves) + " staves, " + step.what);
            stage.open (keys[k], staves);
            stage.putKey (0, 2, changeAt, inner);
            stage.fillWithScales();
            const int lastBar = wholeScore ? 4 : 3;
            stage.select (1, lastBar, 1, staves);

            stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
            const auto wrongNotes = stage.misplaced (step.move);
            EXPECT_EQ (wrongNotes, "");
            const auto wrongKeys = stage.keysWrong ([&] (int, int, int, const Key& was, bool changed)
                                                    { return changed ? keyMoved (was, step.move) : was; });
            EXPECT_EQ (wrongKeys, "");
            stage.apply (step.state, mvel::ApplySubAction::InsertSignature);
            const auto wrongSignatures = stage.keysWrong ([&] (int, int bar, int, const Key& was, bool changed)
                                                          {
                if (bar > lastBar)
                    return was; // put back after the change inside
                return changed ? keyMoved (was, step.move) : step.destination; });
            EXPECT_EQ (wrongSignatures, "");
            EXPECT_EQ (stage.messages(), "");
            failing += (wrongNotes + wrongKeys + wrongSignatures).isEmpty() ? 0 : 1;
            ASSERT_LT (failing, 10) << "stopping after ten failing cases";
        }
    }
}

// A key change inside a passage of some staves only: their own keys move,
// the staves left out keep theirs and their notes, and after the passage the
// moved staves are back in the key the rest of the score is in.
TEST (MvMusician, AKeyChangeInsideAPassageOfSomeStavesMovesOnThoseAlone)
{
    Stage stage;
    const auto keys = everyKey();
    for (size_t k = 0; k < keys.size(); k += 3)
        for (const auto& interval : everyInterval())
        {
            const auto step = intervalStep (keys[k], interval);
            const auto inner = keys[(k * 7 + 5) % keys.size()];
            SCOPED_TRACE (keys[k].asText() + ", " + inner.asText() + " from bar 2, staff 1 of 2, " + step.what);
            stage.open (keys[k], 2);
            stage.putKey (0, 2, 0, inner);
            stage.fillWithScales();
            stage.select (1, 3, 1, 1);
            stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
            EXPECT_EQ (stage.misplaced (step.move), "");
            EXPECT_EQ (stage.keysWrong ([&] (int, int, int, const Key& was, bool changed)
                                        { return changed ? keyMoved (was, step.move) : was; }),
                       "");
            EXPECT_EQ (stage.messages(), "");
        }
}

// A staff in D major beside staves in C major, up a major second: its
// signature stayed D major, as the plug-in wrote one key for every staff.
// Every key of the passage, a staff beside it in a key drawn for it, every
// interval and every key: that staff's notes move on its own key's letters,
// its signature goes where the others' goes (to the other mode with them),
// and the others take the destination.
TEST (MvMusician, AStaffInAKeyOfItsOwnKeepsItMovedBesideTheOthers)
{
    Stage stage;
    {
        SCOPED_TRACE ("D major beside C major staves, up a major second");
        const Key c { written ("C"), true };
        auto& score = stage.open (c, 3, 1);
        score.staves[1]->initialKey = std::make_shared<FakeKeySignature> ("D", true);
        stage.fillWithScales();
        stage.select (1, 1, 1, 3);
        const auto step = intervalStep (c, { 2, "Maj", true });
        stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
        stage.apply (step.state, mvel::ApplySubAction::InsertSignature);
        EXPECT_EQ (stage.keyAt (1, 1, 0).asText() + ", " + stage.keyAt (2, 1, 0).asText() + ", " + stage.keyAt (3, 1, 0).asText(), "D major, E major, D major");
    }

    const auto keys = everyKey();
    int failing = 0;
    // Each key with every third interval and knob key, in turn, so that each
    // interval and knob key meets ten keys and every own key.
    for (size_t k = 0; k < keys.size(); ++k)
    {
        std::mt19937 random ((unsigned) k + 100);
        const auto intervals = everyInterval();
        const auto destinations = knobKeys();
        for (size_t i = k % 3; i < intervals.size() + destinations.size(); i += 3)
        {
            auto own = keys[random() % keys.size()];
            if (own.asText() == keys[k].asText())
                own = keys[(k + 1) % keys.size()];
            const int ownStaff = 1 + (int) (random() % 3);
            // The passage's own key is the top staff's.
            const auto from = ownStaff == 1 ? own : keys[k];
            const auto step = i < intervals.size() ? intervalStep (from, intervals[i]) : keyStep (from, destinations[i - intervals.size()]);
            SCOPED_TRACE (keys[k].asText() + " with staff " + juce::String (ownStaff) + " in " + own.asText() + ", " + step.what);
            auto& score = stage.open (keys[k], 3, 1);
            score.staves[(size_t) ownStaff - 1]->initialKey = std::make_shared<FakeKeySignature> (own.tonicName(), own.major);
            stage.fillWithScales();
            stage.select (1, 1, 1, 3);
            stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
            const auto wrongNotes = stage.misplaced (step.move);
            EXPECT_EQ (wrongNotes, "");
            stage.apply (step.state, mvel::ApplySubAction::InsertSignature);
            const auto wrongKeys = stage.keysWrong ([&] (int, int, int, const Key& was, bool)
                                                    { return was.asText() == from.asText() ? step.destination : ownKeyMoved (was, from, step); });
            EXPECT_EQ (wrongKeys, "");
            EXPECT_EQ (stage.messages(), "");
            failing += (wrongNotes + wrongKeys).isEmpty() ? 0 : 1;
            ASSERT_LT (failing, 10) << "stopping after ten failing cases";
        }
    }
}

// A tie from the passage's last note to one past it, up a major second,
// left F#4 tied to E4 without a word. Ties out of the passage and into it,
// over one barline and over two, one note of a chord tied, a tie in the
// second voice alone and a tie inside the passage, by every interval: the
// held note moves whole, every tie joins notes of one pitch, and nothing
// else outside the passage moves.
TEST (MvMusician, ATieReachingPastThePassageCarriesTheHeldNoteWithIt)
{
    struct Shape
    {
        const char* what;
        std::function<void (FakeScore&)> write;
        int firstBar, lastBar;
    };
    auto tie = [] (FakeNoteRest& nr, int index = 0) -> FakeNoteRest&
    { nr.notes[(size_t) index]->tied = true; return nr; };
    const std::vector<Shape> shapes {
        { "the last note tied to the next bar's first", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             bars[0]->addNoteRest (0, 512, { 60 });
             tie (bars[0]->addNoteRest (512, 512, { 64 }));
             bars[1]->addNoteRest (0, 512, { 64 });
             bars[1]->addNoteRest (512, 512, { 62 }); },
          1,
          1 },
        { "a note held over two barlines out of it", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             tie (bars[0]->addNoteRest (0, 1024, { 67 }));
             tie (bars[1]->addNoteRest (0, 1024, { 67 }));
             bars[2]->addNoteRest (0, 512, { 67 });
             bars[2]->addNoteRest (512, 512, { 65 }); },
          1,
          1 },
        { "one note of a chord tied out", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             tie (bars[0]->addNoteRest (0, 1024, { 60, 64, 67 }), 1);
             bars[1]->addNoteRest (0, 1024, { 62, 64, 69 }); },
          1,
          1 },
        { "the first note tied from the bar before", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             bars[0]->addNoteRest (0, 512, { 60 });
             tie (bars[0]->addNoteRest (512, 512, { 62 }));
             bars[1]->addNoteRest (0, 512, { 62 });
             bars[1]->addNoteRest (512, 512, { 64 }); },
          2,
          2 },
        { "the second voice tied out, the first not", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             bars[0]->addNoteRest (0, 1024, { 72 });
             tie (bars[0]->addNoteRest (0, 1024, { 60 })).voice = 2;
             bars[1]->addNoteRest (0, 1024, { 72 });
             bars[1]->addNoteRest (0, 1024, { 60 }).voice = 2; },
          1,
          1 },
        { "a tie inside the passage, one past its end", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             tie (bars[0]->addNoteRest (0, 1024, { 65 }));
             tie (bars[1]->addNoteRest (0, 1024, { 65 }));
             bars[2]->addNoteRest (0, 1024, { 65 }); },
          1,
          2 },
        { "a passage ending mid-bar on a tie", [&] (FakeScore& s)
          {
             auto& bars = s.staves[0]->bars;
             tie (bars[0]->addNoteRest (0, 512, { 69 }));
             bars[0]->addNoteRest (512, 512, { 69 });
             bars[1]->addNoteRest (0, 1024, { 71 }); },
          1,
          1 },
    };
    Stage stage;
    const Key c { written ("C"), true };
    for (const auto& shape : shapes)
        for (const auto& interval : everyInterval())
        {
            const auto step = intervalStep (c, interval);
            SCOPED_TRACE (juce::String (shape.what) + ", " + step.what);
            shape.write (stage.open (c, 1));
            if (juce::String (shape.what).contains ("mid-bar"))
                stage.select (1, 1, 1, 1, 0, 512);
            else
                stage.select (shape.firstBar, shape.lastBar, 1, 1);
            stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
            EXPECT_EQ (stage.misplaced (step.move), "");
            EXPECT_EQ (stage.messages(), "");
        }
}

// Real scores cut where a musician would take a passage: around Joplin's
// and Handel's key changes and wherever a tie crosses the passage's ends,
// on every staff, moved by a table of intervals and keys: each note as the
// oracle puts it, ties whole, the keys inside moved and those after the
// passage as they were.
TEST (MvMusician, RealScoresCutAtKeyChangesAndTiesMoveWhole)
{
    struct Cut
    {
        const char* score;
        int firstBar, lastBar;
    };
    const Cut cuts[] {
        { "joplin_maple_leaf_rag.mxl", 45, 60 },
        { "joplin_maple_leaf_rag.mxl", 60, 75 },
        { "handel_rinaldo_Lascia_chio_pianga.mxl", 8, 20 },
        { "beethoven_opus18no1_movement3.mxl", 5, 12 },
        { "weber_concertino_clarinet.mxl", 20, 30 },
        { "monteverdi_madrigal.3.1.mxl", 3, 9 },
        { "schumann_robert_opus48no2.mxl", 4, 10 },
    };
    const juce::StringArray intervals { "Maj2", "-Min3", "Aug4", "-Dim5", "Per5" };
    Stage stage;
    int ties = 0;
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE (juce::String (cut.score) + " bars " + juce::String (cut.firstBar) + " to " + juce::String (cut.lastBar));
        const auto json = musicxml::RealScores::json (cut.score);
        auto open = [&]
        {
            stage.score = manuscript::FakeScoreJson::fromJson (json);
            stage.select (cut.firstBar, cut.lastBar, 1, (int) stage.score->staves.size());
        };
        open();
        const auto from = stage.main;
        for (const auto& b : stage.before)
            ties += b.moves && b.tiedTo != nullptr && (b.bar == cut.lastBar || b.bar == cut.firstBar - 1) ? 1 : 0;
        auto check = [&] (const Step& step)
        {
            SCOPED_TRACE (step.what.toStdString());
            open();
            stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
            EXPECT_EQ (stage.misplaced (step.move), "");
            EXPECT_EQ (stage.keysWrong ([&] (int, int, int, const Key& was, bool changed)
                                        { return changed ? keyMoved (was, step.move) : was; }),
                       "");
            EXPECT_EQ (stage.messages(), "");
        };
        for (const auto& text : intervals)
            check (intervalStep (from, Interval { text.getTrailingIntValue(), text.trimCharactersAtStart ("-").initialSectionNotContaining ("0123456789"), ! text.startsWith ("-") }));
        check (keyStep (from, from.movedBy (Interval { 3, "Min", true }.move())));
    }
    // The cuts do cross ties, at one end or the other.
    EXPECT_GT (ties, 0);
}

// A passage moved to E, then made longer and moved to E again, left the new
// music where it was (E4 | C4 where E4 | E4 is due). Every fourth key, a
// first step to a knob key drawn for it, the selection grown by bars, to the
// end of a bar, by a staff, over a key change and over a note tied out of
// it, or grown after "Set Signature", then every knob key: the whole grown
// passage stands where that key takes it from the music as first found.
TEST (MvMusician, APassageGrownAfterAStepMovesWholeFromWhereItBegan)
{
    struct Growth
    {
        const char* what;
        int staves, bars;
        std::array<int, 4> from, to; // last bar, bottom staff, last position; key change bar (0 none)
        bool tieOut = false, signatureBetween = false;
    };
    const Growth growths[] {
        { "by a bar", 1, 3, { 1, 1, 0, 0 }, { 2, 1, 0, 0 } },
        { "to the end of its bar", 1, 2, { 1, 1, 512, 0 }, { 1, 1, 0, 0 } },
        { "by a staff", 2, 2, { 2, 1, 0, 0 }, { 2, 2, 0, 0 } },
        { "over a key change", 1, 4, { 2, 1, 0, 3 }, { 3, 1, 0, 3 } },
        { "over a note tied out of it", 1, 3, { 1, 1, 0, 0 }, { 2, 1, 0, 0 }, true },
        { "after Set Signature", 1, 3, { 1, 1, 0, 0 }, { 2, 1, 0, 0 }, false, true },
    };
    Stage stage;
    const auto keys = everyKey();
    const auto destinations = knobKeys();
    int failing = 0;
    for (const auto& growth : growths)
        for (size_t k = 0; k < keys.size(); k += 4)
        {
            std::mt19937 random ((unsigned) k + 7);
            for (const auto& to : destinations)
            {
                const auto& from = keys[k];
                const auto first = keyStep (from, destinations[random() % destinations.size()]);
                const auto second = keyStep (from, to);
                SCOPED_TRACE (juce::String (growth.what) + ", " + from.asText() + ", " + first.what + " then " + second.what);
                auto& score = stage.open (from, growth.staves, growth.bars);
                if (growth.to[3] != 0)
                    stage.putKey (0, growth.to[3], 0, keyMoved (from, { 4, 7 }));
                stage.fillWithScales();
                if (growth.tieOut)
                    score.staves[0]->bars[0]->noteRests.back()->notes.back()->tied = true;
                // Noted down as the grown passage, then the first step on the smaller one.
                stage.select (1, growth.to[0], 1, growth.to[1], 0, growth.to[2]);
                score.selection->selectPassage (1, growth.from[0], 1, growth.from[1], 0, growth.from[2]);
                stage.apply (first.state, mvel::ApplySubAction::TransposeMusic);
                if (growth.signatureBetween)
                    stage.apply (first.state, mvel::ApplySubAction::InsertSignature);
                score.selection->selectPassage (1, growth.to[0], 1, growth.to[1], 0, growth.to[2]);
                stage.apply (second.state, mvel::ApplySubAction::TransposeMusic);

                const auto wrongNotes = stage.misplaced (second.move);
                EXPECT_EQ (wrongNotes, "");
                juce::String wrongKeys;
                if (! growth.signatureBetween)
                    wrongKeys = stage.keysWrong ([&] (int, int, int, const Key& was, bool changed)
                                                 { return changed ? keyMoved (was, second.move) : was; });
                EXPECT_EQ (wrongKeys, "");
                EXPECT_EQ (stage.messages(), "");
                failing += (wrongNotes + wrongKeys).isEmpty() ? 0 : 1;
                ASSERT_LT (failing, 10) << "stopping after ten failing cases";
            }
        }
}

// With the "Key Sig" option on, "Transpose" wrote no signature: the plug-in
// never read the option. Every key, with every third interval and knob key
// in turn, on two staves, one of them in a key of its own: the notes move as
// without the option and the signatures go where "Set Signature" would put
// them; a second key tried moves the notes from where they began and writes
// its own signature; with the option off the signatures stay.
TEST (MvMusician, TheKeySigOptionWritesTheKeyATranspositionLeadsTo)
{
    Stage stage;
    const auto keys = everyKey();
    const auto intervals = everyInterval();
    const auto destinations = knobKeys();
    int failing = 0;
    for (size_t k = 0; k < keys.size(); ++k)
    {
        std::mt19937 random ((unsigned) k + 300);
        for (size_t i = k % 3; i < intervals.size() + destinations.size(); i += 3)
            for (const bool option : { true, false })
            {
                if (! option && i % 2 == 1)
                    continue; // the option off needs fewer cases to show it writes nothing
                const auto& from = keys[k];
                auto step = i < intervals.size() ? intervalStep (from, intervals[i]) : keyStep (from, destinations[i - intervals.size()]);
                step.state.push_back ({ "transposeWrittenSignatures", option ? "1" : "0" });
                auto own = keys[random() % keys.size()];
                if (own.asText() == from.asText())
                    own = keys[(k + 1) % keys.size()];
                SCOPED_TRACE (from.asText() + " with staff 2 in " + own.asText() + ", " + step.what + (option ? ", Key Sig on" : ", Key Sig off"));
                auto& score = stage.open (from, 2, 2);
                score.staves[1]->initialKey = std::make_shared<FakeKeySignature> (own.tonicName(), own.major);
                stage.fillWithScales();
                stage.select (1, 2, 1, 2);
                stage.apply (step.state, mvel::ApplySubAction::TransposeMusic);
                auto wrong = stage.misplaced (step.move);
                wrong += stage.keysWrong ([&] (int, int, int, const Key& was, bool)
                                          { return ! option ? was : was.asText() == from.asText() ? step.destination : ownKeyMoved (was, from, step); });
                if (option && i >= intervals.size())
                {
                    // A second key tried, from the first note of the passage as found.
                    const auto again = keyStep (from, destinations[random() % destinations.size()]);
                    auto state = again.state;
                    state.push_back ({ "transposeWrittenSignatures", "1" });
                    stage.apply (state, mvel::ApplySubAction::TransposeMusic);
                    wrong += stage.misplaced (again.move);
                    wrong += stage.keysWrong ([&] (int, int, int, const Key& was, bool)
                                              { return was.asText() == from.asText() ? again.destination : ownKeyMoved (was, from, again); });
                }
                EXPECT_EQ (wrong, "");
                EXPECT_EQ (stage.messages(), "");
                failing += wrong.isEmpty() ? 0 : 1;
                ASSERT_LT (failing, 10) << "stopping after ten failing cases";
            }
    }
}
