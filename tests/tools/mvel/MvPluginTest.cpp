#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace
{
// Morvel's plug-in in the ManuScript runner, beside the engine plug-in, on a
// score of two bars: a piano staff and a percussion staff below it.
struct MorvelPlugin : ::testing::Test
{
    manuscript::Session session;
    manuscript::FakeScore& score = *session.getScore();
    manuscript::FakeStaff& piano;
    manuscript::FakeStaff& drums;

    MorvelPlugin() : piano ((score.setBarLengths ({ 1024, 1024 }), score.addStaff())), drums (score.addStaff())
    {
        for (const auto* name : { "KWE", "QV_Morvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        drums.initialInstrumentType->category = 1;
    }

    manuscript::CallResult call (const juce::String& method, std::vector<manuscript::Value> args = {})
    {
        return session.call ("QV_Morvel", method, std::move (args));
    }

    juce::var apply (const juce::String& argJson)
    {
        const auto result = call ("Apply", { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (argJson)) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    static juce::String keyArg (const char* sub, const char* key, const char* type = "Major")
    {
        return juce::String (R"({"subAction": ")") + sub + R"(", "trWrittenSig": "0", "autoPlay": "0", "mode": "K", "destKeyName": ")" + key
               + R"(", "destKeyType": ")" + type + R"(", "itvType": "", "itvDegree": ""})";
    }

    static juce::String intervalArg (const char* sub, const char* degree, const char* type)
    {
        return juce::String (R"({"subAction": ")") + sub + R"(", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "", "destKeyType": "", "itvType": ")"
               + type + R"(", "itvDegree": ")" + degree + R"("})";
    }

    // The notes of the staff's first bar, note-rest by note-rest.
    static juce::String notesOf (const manuscript::FakeStaff& staff)
    {
        juce::StringArray out;
        for (const auto& nr : staff.bars[0]->noteRests)
            out.add (nr->notes.empty() ? "rest" : nr->describe());
        return out.joinIntoString (" | ");
    }

    juce::String keyAtBar (int bar)
    {
        const auto& held = score.systemStaff->bars[(size_t) bar - 1]->keySignatures;
        return held.empty() ? juce::String ("none") : held.back()->asText();
    }
};
} // namespace

TEST_F (MorvelPlugin, KeyModeTransposesFromTheStoredPassageAndIntervalModeFromTheMusicAsItStands)
{
    piano.bars[0]->addNoteRest (0, { "C4", "E4" });
    piano.bars[0]->addNoteRest (256, {});
    piano.bars[0]->addNoteRest (512, { "G4" });
    drums.bars[0]->addNoteRest (0, { "D2" });
    score.selection->selectPassage (1, 1, 1, 2);

    EXPECT_EQ (juce::JSON::toString (apply (keyArg ("TransposeMusic", "D")), true), R"({"srcKeyName": "C major", "srcKeyIsMajor": true})");
    EXPECT_EQ (notesOf (piano), "D4 F#4 | rest | A4");
    // D then F: a fourth above the stored passage, not a fourth above D.
    apply (keyArg ("TransposeMusic", "F"));
    EXPECT_EQ (notesOf (piano), "F4 A4 | rest | C5");
    // The passage's own key brings the stored passage back.
    apply (keyArg ("TransposeMusic", "C"));
    EXPECT_EQ (notesOf (piano), "C4 E4 | rest | G4");

    // Two major thirds up in Interval mode add up.
    apply (intervalArg ("TransposeMusic", "2", "5"));
    apply (intervalArg ("TransposeMusic", "2", "5"));
    EXPECT_EQ (notesOf (piano), "G#4 B#4 | rest | D#5");
    EXPECT_EQ (notesOf (drums), "D2");
    // No interval chosen: nothing moves.
    apply (intervalArg ("TransposeMusic", "", ""));
    EXPECT_EQ (notesOf (piano), "G#4 B#4 | rest | D#5");
    EXPECT_TRUE (session.getRecord().messageBoxes.empty());
}

TEST_F (MorvelPlugin, SetsTheKeySignatureAtThePassageByKeyOrByInterval)
{
    struct Case
    {
        const char* tonic;
        bool major;
        juce::String arg;
        const char* inserted;
    };
    const Case cases[] = {
        { "A", true, intervalArg ("InsertSignature", "2", "5"), "C# major" },
        { "C", true, intervalArg ("InsertSignature", "-1", "5"), "Bb major" },
        { "A", false, intervalArg ("InsertSignature", "2", "4"), "C minor" },
        { "F#", true, intervalArg ("InsertSignature", "3", "5"), "B major" },
        { "C", true, keyArg ("InsertSignature", "Eb", "Minor"), "Eb minor" },
        { "C", true, intervalArg ("InsertSignature", "", ""), "none" },
    };
    score.selection->selectPassage (2, 2, 1, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arg);
        score.setBarLengths ({ 1024, 1024 });
        score.initialKey = std::make_shared<manuscript::FakeKeySignature> (c.tonic, c.major);
        const auto reply = apply (c.arg);
        EXPECT_EQ (keyAtBar (2), c.inserted);
        EXPECT_EQ (keyAtBar (1), "none");
        // The new key is the source key from now on.
        EXPECT_EQ (reply["srcKeyName"].toString(), juce::String (c.inserted) == "none" ? score.initialKey->asText() : c.inserted);
    }
}

TEST_F (MorvelPlugin, ATranspositionAfterANewSignatureStartsFromIt)
{
    score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("A", true);
    piano.bars[0]->addNoteRest (0, { "A4" });
    score.selection->selectPassage (1, 1, 1, 1);
    apply (intervalArg ("InsertSignature", "2", "5"));
    // From C# major to E: a minor third up.
    apply (keyArg ("TransposeMusic", "E"));
    EXPECT_EQ (notesOf (piano), "C5");
}

TEST_F (MorvelPlugin, PlayStartsAtThePassageAndStopsWhenPlaying)
{
    score.selection->selectPassage (2, 2, 1, 1, 256);
    apply (keyArg ("Play", "C"));
    EXPECT_TRUE (score.playback.playing);
    EXPECT_EQ (score.playback.bar, 2);
    EXPECT_EQ (score.playback.position, 256);
    apply (keyArg ("Play", "C"));
    EXPECT_FALSE (score.playback.playing);
}

TEST_F (MorvelPlugin, WithoutAPassageNothingHappens)
{
    EXPECT_EQ (juce::JSON::toString (apply (keyArg ("Play", "C"))), "false");
    EXPECT_FALSE (score.playback.playing);
    const auto run = call ("Run");
    ASSERT_TRUE (run.returned());
    EXPECT_EQ (manuscript::JsonBridge::toJson (run.value).toString(), "0");
    EXPECT_TRUE (session.getRecord().launches.empty());
}

TEST_F (MorvelPlugin, AnEmptyDestinationKeyIsReportedAndMovesNothing)
{
    piano.bars[0]->addNoteRest (0, { "C4" });
    score.selection->selectPassage (1, 1, 1, 1);
    apply (keyArg ("TransposeMusic", ""));
    EXPECT_EQ (session.getRecord().messageBoxes, std::vector<juce::String> { "Error: destKey not found" });
    EXPECT_EQ (notesOf (piano), "C4");
}

TEST_F (MorvelPlugin, ThePayloadEscapesTheKeyNameAndKeepsItsTrailingComma)
{
    score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("B\"b\\", false);
    score.selection->selectPassage (1, 1, 1, 1);
    apply (keyArg ("Play", "C"));
    const auto instance = call ("Morvel_GetInstance");
    ASSERT_TRUE (instance.returned());
    const auto payload = call ("Morvel_getSourceKeyPayload", { instance.value });
    ASSERT_TRUE (payload.returned()) << payload.error.toString();
    EXPECT_EQ (payload.value.getText(), R"({"srcKeyName":"B\"b\\ minor","srcKeyIsMajor":0,})");
}

TEST_F (MorvelPlugin, AddsItsMenuEntry)
{
    EXPECT_EQ (call ("Initialize").outcome, manuscript::CallResult::Outcome::returned);
    EXPECT_EQ (session.getRecord().menuEntries.back().text, "Morvel 2025.6");
}
