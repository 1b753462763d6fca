#include "tests/tools/mvel/MorvelPluginFixture.h"

using mvtest::MorvelPlugin;

TEST_F (MorvelPlugin, KeyModeTransposesFromTheStoredPassageAndIntervalModeFromTheMusicAsItStands)
{
    piano.bars[0]->addNoteRest (0, { "C4", "E4" });
    piano.bars[0]->addNoteRest (256, {});
    piano.bars[0]->addNoteRest (512, { "G4" });
    drums.bars[0]->addNoteRest (0, { "D2" });
    score.selection->selectPassage (1, 1, 1, 2);

    EXPECT_EQ (juce::JSON::toString (apply (keyArg ("TransposeMusic", "D")), true), R"({"srcKeyName": "C major", "srcKeyIsMajor": true})");
    // The reply still names C major after the move to D: the source key stays that of the stored
    // passage, which is what lets the next key be measured from C.
    EXPECT_EQ (notesOf (piano), "D4 F#4 | rest | A4");
    // D then F: a fourth above the stored passage, not a fourth above D.
    apply (keyArg ("TransposeMusic", "F"));
    EXPECT_EQ (notesOf (piano), "F4 A4 | rest | C5");
    // The passage's own key brings the stored passage back.
    apply (keyArg ("TransposeMusic", "C"));
    EXPECT_EQ (notesOf (piano), "C4 E4 | rest | G4");

    // Two major thirds up in Interval mode add up.
    apply (intervalArg ("TransposeMusic", "2", "5"));
    // Interval mode starts from the notes as they now stand: C4 goes to E4, then to G#4. Measured
    // from the stored passage, the second request would leave it at E4.
    apply (intervalArg ("TransposeMusic", "2", "5"));
    EXPECT_EQ (notesOf (piano), "G#4 B#4 | rest | D#5");
    // The selection spans both staves, so the drum note was within reach of every request above
    // and still keeps its pitch.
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
        // "none" means that no signature is expected at the passage, and the reply must then name
        // the initial key.
        const char* inserted;
    };
    // The first interval argument counts letter steps, negative downward, and the second picks the
    // quality: "2", "5" takes A to C#, while "2", "4" takes A minor to C minor.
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
        // The last case expects no signature at bar 2, so the one inserted by the case before it
        // must be gone by then.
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
    // Measured from the initial A major, the move to E would be a fifth and give E5.
    EXPECT_EQ (notesOf (piano), "C5");
}

TEST_F (MorvelPlugin, PlayStartsAtThePassageAndStopsWhenPlaying)
{
    score.selection->selectPassage (2, 2, 1, 1, 256);
    apply (keyArg ("Play", "C"));
    EXPECT_TRUE (score.playback.playing);
    EXPECT_EQ (score.playback.bar, 2);
    EXPECT_EQ (score.playback.position, 256);
    // The same request again acts as a stop, because playback is already running.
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
    // Unlike an empty interval, which passes silently, an empty key in Key mode gives a message.
    EXPECT_EQ (session.getRecord().messageBoxes, std::vector<juce::String> { "Error: destKey not found" });
    EXPECT_EQ (notesOf (piano), "C4");
}

TEST_F (MorvelPlugin, ThePayloadEscapesTheKeyNameAndKeepsItsTrailingComma)
{
    // The tonic holds a quote and a backslash, both of which a JSON string must escape.
    score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("B\"b\\", false);
    score.selection->selectPassage (1, 1, 1, 1);
    apply (keyArg ("Play", "C"));
    const auto instance = call ("Morvel_GetInstance");
    ASSERT_TRUE (instance.returned());
    const auto payload = call ("Morvel_getSourceKeyPayload", { instance.value });
    ASSERT_TRUE (payload.returned()) << payload.error.toString();
    // Compared as raw text, since the comma before the closing brace is not valid JSON. Minor is
    // written as 0 here, not as false.
    EXPECT_EQ (payload.value.getText(), R"({"srcKeyName":"B\"b\\ minor","srcKeyIsMajor":0,})");
}

TEST_F (MorvelPlugin, AddsItsMenuEntry)
{
    EXPECT_EQ (call ("Initialize").outcome, manuscript::CallResult::Outcome::returned);
    EXPECT_EQ (session.getRecord().menuEntries.back().text, "Morvel 2025.6");
}
