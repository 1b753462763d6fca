// Morvel over real scores: every shared score, selected whole, moved by a
// table of intervals and to a table of keys, each request built by the
// kit's "Apply" argument and carried out by the tool's plug-in in the
// stand-in Sibelius, and judged note by note by the oracle of letter steps
// and semitones (MvOracle.h).

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/mvel/MvOracle.h"
#include "tools/mvel/model/MvApplyArg.h"

#include <gtest/gtest.h>

namespace
{
using namespace mvoracle;
using musicxml::RealScores;

/** A note of the score before a step: where it is, how it sounds and is
    written, whether it is tied, and whether its staff is unpitched. */
struct Before
{
    std::shared_ptr<manuscript::FakeNote> note;
    Written sounding;
    int written = 0; // the written pitch
    bool tied = false;
    bool unpitched = false;
    int transposition = 0;
    Key key; // the key it stands in
};

struct RealScoreStage
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score;
    std::vector<Before> before;

    RealScoreStage()
    {
        for (const auto* name : { "KWE", "QV_Morvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            EXPECT_TRUE (session.load (name, platform::decodeText (bytes.data(), bytes.size())).empty()) << name;
        }
    }

    /** The score afresh, selected whole. */
    void open (const juce::var& json)
    {
        score = manuscript::FakeScoreJson::fromJson (json);
        score->selection->selectPassage (1, (int) score->systemStaff->bars.size(), 1, (int) score->staves.size());
        session.setScore (score);
        session.getRecord().messageBoxes.clear();
        before.clear();
        for (const auto& staff : score->staves)
            for (const auto& bar : staff->bars)
                for (const auto& n : bar->allNotes())
                {
                    const auto& instrument = *staff->initialInstrumentType;
                    const auto key = manuscript::keySignatureAt (*score, *staff, bar->number, n->position);
                    before.push_back ({ n, { n->diatonicPitch, n->pitch }, n->pitch - instrument.chromaticTransposition, n->tied, instrument.category == 1, instrument.chromaticTransposition,
                                        { written (key->tonic), key->major } });
                }
    }

    /** The key the score starts in, as the top staff holds it. */
    Key sourceKey() const
    {
        const auto key = manuscript::keySignatureAt (*score, *score->staves[0], 1, 0);
        return { written (key->tonic), key->major };
    }

    void apply (std::initializer_list<std::pair<juce::String, juce::String>> properties, mvel::ApplySubAction sub)
    {
        mvel::MvState state (juce::ValueTree ("STATE"));
        for (const auto& [name, value] : properties)
            state.getTree().setProperty (juce::Identifier (name), value, nullptr);
        const auto result = session.call ("QV_Morvel", "Apply", { manuscript::JsonBridge::fromJson (session.getHost(), mvel::buildApplyArg (state, sub)) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
    }

    /** Every note not where the move takes it: pitched ones moved (their
        written pitch with their sounding one; after a key change inside the
        score, on the neighbouring letter where the key they stand in would
        need more than seven sharps or flats), unpitched ones where they
        were, ties kept; the first few, and how many. */
    juce::String misplaced (Move move) const
    {
        juce::StringArray out;
        int wrong = 0;
        const auto source = sourceKey();
        for (const auto& b : before)
        {
            const int respelling = b.key.asText() == source.asText() ? 0 : b.key.movedBy (move).tonic.diatonic - (b.key.tonic.diatonic + move.steps);
            const auto expected = b.unpitched ? b.sounding : moved (b.sounding, move.steps + respelling, move.semitones);
            const Written got { b.note->diatonicPitch, b.note->pitch };
            const auto writtenExpected = b.unpitched ? b.written : b.written + move.semitones;
            const auto writtenGot = b.note->pitch - b.transposition;
            if (got == expected && b.note->tied == b.tied && writtenGot == writtenExpected)
                continue;
            if (++wrong <= 5)
                out.add (b.sounding.name() + ": " + got.name() + (b.note->tied != b.tied ? " (tie changed)" : "") + ", expected " + expected.name());
        }
        return wrong == 0 ? juce::String() : juce::String (wrong) + " notes misplaced: " + out.joinIntoString ("; ");
    }

    /** The keys in force at each bar's start on every staff, as "bar:key". */
    juce::StringArray keys() const
    {
        juce::StringArray out;
        for (const auto& staff : score->staves)
            for (const auto& bar : staff->bars)
                out.add (juce::String (staff->staffNum) + "/" + juce::String (bar->number) + ":" + manuscript::keySignatureAt (*score, *staff, bar->number, 0)->asText());
        return out;
    }

    juce::String messages()
    {
        juce::StringArray out;
        for (const auto& m : session.getRecord().messageBoxes)
            out.add (m);
        return out.joinIntoString (" / ");
    }
};

// Every score moved by each interval and to each key, then given the
// signature of the key it now stands in; the keys it changes to inside
// (joplin_maple_leaf_rag, handel_rinaldo_Lascia_chio_pianga) move with it.
TEST (MvRealScores, EveryScoreMovesByEachIntervalAndToEachKeyNoteByNote)
{
    const juce::StringArray intervals { "Maj2", "-Min3", "Per5", "-Per4", "Aug4", "-Dim5" };
    const juce::StringArray keyChanges { "Min3", "-Maj2" }; // to the key that far from the score's
    RealScoreStage stage;
    int scores = 0;
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        const auto json = RealScores::json (name);
        stage.open (json);
        const auto source = stage.sourceKey();
        const auto keysBefore = stage.keys();
        ++scores;

        auto check = [&] (const juce::String& what, Move move, const Key& destination, bool keyMode)
        {
            SCOPED_TRACE (what.toStdString());
            const std::initializer_list<std::pair<juce::String, juce::String>> intervalState { { "transposingMode", "Interval" }, { "selectedInterval", what }, { "sourceKey", source.stateText() } };
            const std::initializer_list<std::pair<juce::String, juce::String>> keyState { { "transposingMode", "Key" }, { "selectedKey", destination.stateText() }, { "knobKeyType", destination.major ? "Major" : "Minor" } };
            stage.open (json);
            stage.apply (keyMode ? keyState : intervalState, mvel::ApplySubAction::TransposeMusic);
            EXPECT_EQ (stage.misplaced (move), juce::String());
            EXPECT_EQ (stage.messages(), juce::String());
            stage.apply (keyMode ? keyState : intervalState, mvel::ApplySubAction::InsertSignature);
            const auto keysAfter = stage.keys();
            for (int i = 0; i < keysAfter.size(); ++i)
            {
                const auto was = keysBefore[i].fromFirstOccurrenceOf (":", false, false);
                Key wasKey { written (was.upToFirstOccurrenceOf (" ", false, false)), was.endsWith ("major") };
                EXPECT_EQ (keysAfter[i].fromFirstOccurrenceOf (":", false, false), was == source.asText() ? destination.asText() : wasKey.movedBy (move).asText()) << keysBefore[i];
            }
        };

        for (const auto& text : intervals)
        {
            const Interval interval { text.getTrailingIntValue(), text.trimCharactersAtStart ("-").initialSectionNotContaining ("0123456789"), ! text.startsWith ("-") };
            const auto move = interval.move();
            const auto destination = source.movedBy (move);
            const int respelling = destination.tonic.diatonic - (source.tonic.diatonic + move.steps);
            check (text, { move.steps + respelling, move.semitones }, destination, false);
        }
        for (const auto& text : keyChanges)
        {
            const Interval interval { text.getTrailingIntValue(), text.trimCharactersAtStart ("-").initialSectionNotContaining ("0123456789"), ! text.startsWith ("-") };
            const auto destination = source.movedBy (interval.move());
            check ("to " + destination.asText(), keyMove (source.tonic, destination.tonic), destination, true);
        }
    }
    EXPECT_EQ (scores, 25);
}
} // namespace
