#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace
{
// Corvent's host plug-in in the ManuScript runner, beside the engine plug-in
// (HostPluginTexts checks every plug-in the kit carries together).
struct CorventPlugin : ::testing::Test
{
    manuscript::Session session;

    CorventPlugin()
    {
        for (const auto* name : { "KWE", "QV_Corvent" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            for (const auto& error : errors)
                ADD_FAILURE() << error.toString();
        }
    }

    manuscript::FakeScore& score() { return *session.getScore(); }

    juce::var call (const juce::String& method, const juce::var& arg = {})
    {
        const auto result = session.call ("QV_Corvent", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    int constant (const char* name)
    {
        const auto& constants = session.getHost().getTypes().getConstants();
        const auto found = constants.find (name);
        EXPECT_NE (found, constants.end()) << name;
        return found != constants.end() ? (int) found->second.getInteger() : 0;
    }

    static juce::String oneLine (const juce::var& v) { return juce::JSON::toString (v, true); }

    manuscript::FakeStaff& addStaff (const juce::String& name, int stavesInInstrument = 1)
    {
        auto& staff = score().addStaff();
        staff.fullName = name;
        staff.shortName = name.substring (0, 3) + ".";
        staff.numStavesInSameInstrument = stavesInInstrument;
        return staff;
    }
};
} // namespace

TEST_F (CorventPlugin, TheMenuEntryNamesTheAssistantAndItsVersion)
{
    ASSERT_TRUE (session.call ("QV_Corvent", "Initialize", {}).returned());
    ASSERT_EQ (session.getRecord().menuEntries.size(), 1u);
    EXPECT_EQ (session.getRecord().menuEntries[0].text, "Corvent Assistant 2026.10.23");
}

TEST_F (CorventPlugin, ContextWithoutAScoreAndAfterUndo)
{
    session.setScore (nullptr);
    EXPECT_EQ (oneLine (call ("getScoreContext")), R"({"success": false, "error": "No score is open in Sibelius."})");
    EXPECT_EQ (oneLine (call ("undo")), R"({"success": true, "context": {"success": false, "error": "No score is open in Sibelius."}})");
    ASSERT_EQ (session.getRecord().executed.size(), 1u);
    EXPECT_EQ (session.getRecord().executed[0], "undo");
}

TEST_F (CorventPlugin, ContextRecordOfARenumberedScoreWithAGrandStaffAndOssias)
{
    score().title = "Etude";
    score().setBarLengths ({ 768, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024 });
    score().systemStaff->bars[2]->externalNumber = "2a";
    addStaff ("Flute");
    auto& ossia = addStaff ("Flute");
    ossia.small = true;
    ossia.initialStyleId = "instrument.other.none.hidden";
    auto& shown = ossia.bars[4]->addObject ("InstrumentChange", 0);
    shown.styleId = "instrument.wind.flute";
    auto& hiddenAgain = ossia.bars[8]->addObject ("InstrumentChange", 0);
    hiddenAgain.styleId = "instrument.other.none.hidden";
    ossia.numStavesInSameInstrument = 1;
    score().staves[0]->numStavesInSameInstrument = 2;
    auto& never = addStaff ("Piano", 3);
    never.initialStyleId = "instrument.keyboard.piano";
    addStaff ("Piano");
    auto& pianoOssia = addStaff ("Piano");
    pianoOssia.small = true;
    pianoOssia.initialStyleId = "instrument.other.none.hidden";
    score().addPart ("Piano", { 3, 4 });
    score().barlineGroups.push_back (std::make_shared<manuscript::FakeStaffGroup>());
    score().barlineGroups.back()->topStaveNum = 3;
    score().barlineGroups.back()->bottomStaveNum = 4;
    auto brace = std::make_shared<manuscript::FakeStaffGroup>();
    brace->topStaveNum = 3;
    brace->bottomStaveNum = 4;
    brace->bracketType = constant ("BracketBrace");
    score().brackets.push_back (brace);

    const auto context = call ("getScoreContext");
    EXPECT_EQ (oneLine (context["printedBars"]), R"(["1", "2", "2a", "4", "5", "6", "7", "8", "9"])");
    EXPECT_EQ ((int) context["barCount"], 9);
    EXPECT_EQ ((int) context["barLengths"][0], 768);
    EXPECT_EQ (context["title"].toString(), "Etude");
    EXPECT_EQ (oneLine (context["staffList"]),
               R"([{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Flu.", "hasPart": false, "kind": "normal", "ossiaFromBar": 0, "ossiaToBar": 0}, )"
               R"({"staffNum": 2, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Flu.", "hasPart": false, "kind": "ossia", "ossiaFromBar": 5, "ossiaToBar": 8}, )"
               R"({"staffNum": 3, "instrumentTopStaffNum": 3, "fullInstrumentName": "Piano", "shortInstrumentName": "Pia.", "hasPart": true, "kind": "normal", "ossiaFromBar": 0, "ossiaToBar": 0}, )"
               R"({"staffNum": 4, "instrumentTopStaffNum": 3, "fullInstrumentName": "Piano", "shortInstrumentName": "Pia.", "hasPart": true, "kind": "normal", "ossiaFromBar": 0, "ossiaToBar": 0}, )"
               R"({"staffNum": 5, "instrumentTopStaffNum": 3, "fullInstrumentName": "Piano", "shortInstrumentName": "Pia.", "hasPart": true, "kind": "ossia", "ossiaFromBar": 0, "ossiaToBar": 0}])");
    EXPECT_EQ (oneLine (context["barlineGroups"]), R"([{"fromStaffNum": 3, "toStaffNum": 4}])");
    EXPECT_EQ (oneLine (context["brackets"]), R"([{"kind": "brace", "fromStaffNum": 3, "toStaffNum": 4}])");
    EXPECT_EQ (oneLine (context["EngravingRules"]), R"({"SpacesBetweenStaves": 9.0, "SpacesBetweenSystems": 13.0})");

    const auto& keys = context.getDynamicObject()->getProperties();
    juce::StringArray names;
    for (const auto& k : keys)
        names.add (k.name.toString());
    EXPECT_EQ (names.joinIntoString (","), "success,title,barCount,printedBars,barLengths,staffList,barlineGroups,brackets,selection,DocumentSetup,EngravingRules");
}

TEST_F (CorventPlugin, TheThreeSelectionForms)
{
    addStaff ("Oboe");
    addStaff ("Clarinet");
    score().setBarLengths ({ 1024, 1024, 1024 });
    EXPECT_EQ (oneLine (call ("getScoreContext")["selection"]), R"({"isPassage": false})");

    score().selection->selectPassage (2, 3, 1, 2);
    EXPECT_EQ (oneLine (call ("getScoreContext")["selection"]), R"({"isPassage": true, "firstBar": 2, "lastBar": 3, "staffNums": [1, 2]})");

    auto& bar = *score().staves[1]->bars[1];
    auto first = bar.addNoteRest (256, 256, { 60 }).shared_from_this();
    auto second = bar.addNoteRest (512, 256, { 62 }).shared_from_this();
    auto third = bar.addNoteRest (768, 256, {}).shared_from_this();
    score().selection->selectNoteRests ({ first, second, third });
    EXPECT_EQ (oneLine (call ("getScoreContext")["selection"]),
               R"({"isPassage": false, "hasObjects": true, "objectCount": 3, "anchorBar": 2, "anchorPos": 256, "anchorStaffNum": 2})");
}

TEST_F (CorventPlugin, DocumentSetupInMillimetresWithTitleTexts)
{
    auto& setup = *score().documentSetup;
    setup.units = constant ("DocumentSetupUnitsInches"); // the plug-in switches to millimetres first
    setup.pageSize = constant ("PageSizeLetter");
    setup.orientation = constant ("OrientationLandscape");
    setup.marginType = constant ("PageMarginsMirrored");
    setup.pageLeftMargin = 20.0;
    setup.pageRightMargin = 10.0;
    score().staffHeight = 6.0;
    auto& first = *score().systemStaff->bars[0];
    first.numBlankPagesBefore = 1;
    auto& title = first.addText (0, juce::String::repeatedString ("T", 90), "text.blankpage.title");
    title.initialFontSize = 24;
    title.dx = 48;
    first.addText (0, "For Ada", "text.blankpage.dedication").hidden = true;
    first.addText (0, "not a title", "text.staff.expression");

    const auto setupRecord = call ("getScoreContext")["DocumentSetup"];
    EXPECT_EQ (setup.units, constant ("DocumentSetupUnitsmm"));
    EXPECT_EQ (setupRecord["PageSize"].toString(), "Letter");
    EXPECT_EQ (setupRecord["Orientation"].toString(), "landscape");
    EXPECT_EQ (setupRecord["MarginType"].toString(), "mirrored");
    EXPECT_EQ ((double) setupRecord["PageWidth"], 210.0);
    EXPECT_EQ (oneLine (setupRecord["LeftPage"]), R"({"Left": 20.0, "Right": 10.0})");
    EXPECT_EQ (oneLine (setupRecord["RightPage"]), R"({"Left": 10.0, "Right": 20.0})");
    EXPECT_TRUE ((bool) setupRecord["HasTitlePage"]);
    EXPECT_EQ (oneLine (setupRecord["TitlePageTexts"]),
               R"([{"role": "title", "text": ")" + juce::String::repeatedString ("T", 80) + R"(", "hidden": false, "font": "Times New Roman", "dx": 1.5, "dy": 0.0, "fontSize": 3}, )"
               R"({"role": "dedication", "text": "For Ada", "hidden": true, "font": "Times New Roman", "dx": 0.0, "dy": 0.0}])");

    first.numBlankPagesBefore = 0;
    EXPECT_EQ (oneLine (call ("getScoreContext")["DocumentSetup"]["TitlePageTexts"]), "[]");
}
