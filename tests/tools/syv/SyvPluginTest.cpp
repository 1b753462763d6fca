#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Sayvel's plug-in in the ManuScript runner, beside the engine plug-in, on a
// score of two systems of two bars: a flute, a B-flat clarinet and drums.
struct SayvelPlugin : ::testing::Test
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score = session.getScore();

    SayvelPlugin()
    {
        for (const auto* name : { "KWE", "QV_Sayvel" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        score->setPages ({ { 2, 2 } });
        score->addStaff();
        auto& clarinet = score->addStaff();
        clarinet.initialInstrumentType->diatonicTransposition = -1;
        clarinet.initialInstrumentType->chromaticTransposition = -2;
        auto& drums = score->addStaff();
        drums.initialInstrumentType->hasKeySignatureOrTuning = false;
        drums.initialClefStyleId = "clef.percussion";
    }

    manuscript::CallResult run (const juce::String& method, const juce::var& arg)
    {
        return session.call ("QV_Sayvel", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
    }

    juce::var call (const juce::String& method, const juce::var& arg)
    {
        const auto result = run (method, arg);
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    // E a quarter-tone flat and B flat, with their heights, for the staves given.
    void apply (int start, std::vector<int> staves, bool pitchShift = true)
    {
        juce::String layouts;
        for (auto n : staves)
            layouts << (layouts.isEmpty() ? "" : ",")
                    << R"({"signature": {"slots": [{"sortOrder": 0, "accidentalType": "QuarterFlat", "sibeliusSymbolId": 259, "pitchClass": "E"},)"
                    << R"({"sortOrder": 1, "accidentalType": "Flat", "sibeliusSymbolId": 258, "pitchClass": "B"}],)"
                    << R"("tagLines": ["{\"signature\":[", "{\"so\":0,\"at\":\"QuarterFlat\",\"pc\":\"E\"},", "{\"so\":1,\"at\":\"Flat\",\"pc\":\"B\"}", "],\"dys\":[48,0]}"]},)"
                    << R"("dys": [48, 0], "staffNum": )" << n << "}";
        call ("apply", juce::JSON::parse (R"({"applyTarget": "AllStaves", "applyPitchShift": )" + juce::String (pitchShift ? "true" : "false")
                                          + R"(, "sigStartBarNumber": )" + juce::String (start) + R"(, "staffSigLayouts": [)" + layouts + "]}"));
    }

    manuscript::FakeBar& bar (int staff, int number) { return *score->staves[(size_t) staff - 1]->bars[(size_t) number - 1]; }

    juce::String dxs (int staff, int number)
    {
        juce::StringArray out;
        for (const auto& s : bar (staff, number).objectsOfType ("SymbolItem"))
            out.add (juce::String (s->index) + "@" + juce::String (s->dx) + "," + juce::String (s->dy) + ":" + s->shownIn);
        return out.joinIntoString (" ");
    }

    size_t tags (int staff, int number)
    {
        size_t n = 0;
        for (const auto& t : bar (staff, number).texts)
            n += t->withFormatting.contains ("~KS:") ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (SayvelPlugin, PreApplyReportsTheTargetStavesOrRefusesWithoutASelection)
{
    const auto none = run ("preApply", juce::JSON::parse (R"({"applyTarget": "AllStaves"})"));
    ASSERT_TRUE (none.returned());
    EXPECT_EQ (manuscript::JsonBridge::toJson (none.value), juce::var (false));
    ASSERT_EQ (session.getRecord().messageBoxes.size(), 1u);
    EXPECT_EQ (session.getRecord().messageBoxes[0], "Select a bar or passage before applying a key signature.");

    score->selection->selectPassage (2, 3, 2, 2);
    EXPECT_EQ (juce::JSON::toString (call ("preApply", juce::JSON::parse (R"({"applyTarget": "SelectedStaves"})")), true),
               R"({"sigStartBarNumber": 2, "staffList": [{"staffNum": 2, "diatonicTransposition": -1, "chromaticTransposition": -2, )"
               R"("clefStyleId": "clef.treble", "centralDiatonicPitch": 41, "hasKeySignatureOrTuning": true}]})");
    const auto all = call ("preApply", juce::JSON::parse (R"({"applyTarget": "AllStaves"})"));
    ASSERT_EQ (all["staffList"].size(), 3);
    EXPECT_EQ (all["staffList"][2]["clefStyleId"].toString(), "clef.percussion");
    EXPECT_FALSE ((bool) all["staffList"][2]["hasKeySignatureOrTuning"]);

    // A missing field stops the plug-in with the engine's message.
    EXPECT_FALSE (run ("preApply", juce::JSON::parse ("{}")).returned());
}

TEST_F (SayvelPlugin, WhereTheSignatureStartsDecidesBarlineAndPadding)
{
    struct Case
    {
        int start;
        const char* symbols;
        size_t doubleBarlines; // at the end of the bar before
    };
    // Bar 1 and bar 3 open a system; bar 2 lies inside the first.
    const Case cases[] = { { 1, "259@0,48:score 258@48,0:score", 0 }, { 2, "259@64,48:score 258@112,0:score", 1 }, { 3, "259@0,48:score 258@48,0:score", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        apply (c.start, { 1 });
        apply (c.start, { 1 }); // again: the bar keeps one signature, one tag and one barline
        EXPECT_EQ (dxs (1, c.start), c.symbols);
        EXPECT_EQ (tags (1, c.start), 1u);
        if (c.start > 1)
        {
            EXPECT_EQ (score->systemStaff->bars[(size_t) c.start - 2]->objectsOfType ("SpecialBarline").size(), c.doubleBarlines);
        }
    }
    EXPECT_TRUE (session.getRecord().messageBoxes.empty());
}

TEST_F (SayvelPlugin, SignaturesRestateAtSystemsUntilTheNextSignature)
{
    // From bar 1: restated without a tag at bar 3, the next system.
    apply (1, { 1, 3 }); // the drums take none
    EXPECT_EQ (dxs (1, 3), "259@0,48:score 258@48,0:score");
    EXPECT_EQ (tags (1, 3), 0u);
    EXPECT_TRUE (bar (3, 1).objects.empty() && bar (3, 1).texts.empty());

    // A later custom signature at bar 3 of staff 2 stops the earlier one there.
    apply (3, { 2 });
    score->staves[1]->bars[0]->objects.clear();
    score->staves[1]->bars[0]->texts.clear();
    apply (1, { 2 });
    EXPECT_EQ (tags (2, 3), 1u);
    EXPECT_EQ (dxs (2, 3), "259@0,48:score 258@48,0:score"); // only its own

    // A native key signature at bar 3 ends every staff's extent: nothing is restated.
    for (const auto& b : score->staves[0]->bars)
    {
        b->objects.clear();
        b->texts.clear();
    }
    score->systemStaff->bars[2]->keySignatures.push_back (std::make_shared<manuscript::FakeKeySignature> ("C", true));
    apply (1, { 1 });
    EXPECT_EQ (tags (1, 1), 1u);
    EXPECT_TRUE (dxs (1, 3).isEmpty());
}

TEST_F (SayvelPlugin, PartsGetTheirOwnCopyAndTheTimeSignatureMovesRight)
{
    score->addPart ("Flute", { 1 });
    score->systemStaff->bars[0]->addObject ("TimeSignature", 0);
    apply (1, { 1, 2 });
    EXPECT_EQ (dxs (1, 1), "259@0,48:score 258@48,0:score 259@0,48:parts 258@48,0:parts");
    EXPECT_EQ (dxs (2, 1), "259@0,48:score 258@48,0:score"); // the part does not hold the clarinet
    EXPECT_EQ (tags (1, 1), 1u);
    EXPECT_EQ (score->systemStaff->bars[0]->objectsOfType ("TimeSignature")[0]->dx, 96 + 48);
    EXPECT_EQ (score->currentPart, score->parts[0]); // the part current before is current again
    EXPECT_TRUE (score->redraw);
}

TEST_F (SayvelPlugin, PlaybackFollowsTheSignatureOncePerNote)
{
    auto& b1 = bar (1, 1);
    auto& plainB = b1.addNoteRest (0, 256).addNote (71, 41);
    auto& cautionaryB = b1.addNoteRest (256, 256).addNote (71, 41);
    cautionaryB.accidentalStyle = 2; // CautionaryAcc
    b1.addNoteRest (512, 256).addNote (76, 44); // a plain E
    auto& sharpE = b1.addNoteRest (768, 256).addNote (77, 44);
    sharpE.accidental = 1; // a written sharp wins

    apply (1, { 1 }, false);
    EXPECT_EQ (b1.texts.size(), 1u); // the tag only

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run);
        apply (1, { 1 });
        EXPECT_EQ (plainB.accidental, -1);
        EXPECT_EQ (plainB.accidentalStyle, 1); // a hidden flat
        EXPECT_EQ (cautionaryB.accidental, 0);
        EXPECT_EQ (sharpE.accidentalStyle, 0);
        juce::StringArray bends;
        for (const auto& t : b1.texts)
            if (! t->withFormatting.contains ("~KS:"))
                bends.add (juce::String (t->position) + " " + t->withFormatting + " " + t->styleId + " " + juce::String (t->dy));
        EXPECT_EQ (bends.joinIntoString ("|"), "512 \\fArial\\\\s10\\~B0,\\s14\\48 text.staff.technique 160|"
                                               "768 \\fArial\\\\s10\\~B0,\\s14\\64 text.staff.technique 160");
    }
    // Room for two accidentals is made from the bar's first note-rest: 96 / 32 passes.
    const auto& commands = session.getRecord().executed;
    ASSERT_FALSE (commands.empty());
    EXPECT_EQ (commands.front(), "reset_note_spacing");
    EXPECT_EQ (std::count (commands.begin(), commands.begin() + 5, juce::String ("increase_spacing_a_lot")), 3);
}

TEST_F (SayvelPlugin, NotePerformerDetunesUntilTheNotesEndInTheNextBar)
{
    score->staves[0]->soundSet = "NotePerformer";
    auto& b1 = bar (1, 1);
    b1.addNoteRest (768, 256).addNote (76, 44); // ends on the bar line
    bar (1, 4).addNoteRest (768, 512).addNote (76, 44); // ends past the last bar
    apply (1, { 1 });

    auto commandsIn = [&] (int number)
    {
        juce::StringArray out;
        for (const auto& t : bar (1, number).texts)
            if (! t->withFormatting.contains ("~KS:"))
                out.add (juce::String (t->position) + ":" + t->withFormatting.fromLastOccurrenceOf ("~", false, false));
        return out.joinIntoString ("|");
    };
    EXPECT_EQ (commandsIn (1), "768:C102,\\s14\\14");
    EXPECT_EQ (commandsIn (2), "0:C102,\\s14\\0");
    EXPECT_EQ (commandsIn (4), ""); // no room for the reset: no commands at all
}
