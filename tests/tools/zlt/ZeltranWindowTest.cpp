#include "tests/engine/product/TestServices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/zlt/Zeltran.h"
#include "tools/zlt/ui/ZltGadget.h"

using zlt::HostKind;
using zlttest::json;

namespace
{
const char* exportClip = R"({"barList": [{"barNumber": 1, "externalBarNumber": "1", "meter": "4/4", "length": 1024}],
    "staffList": [{"header": {"staffNum": 1}, "staffBarList": [{"barNumber": 1, "potList": [
        {"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 60, "tied": false}]}], "commandList": []}]}]})";

void click (juce::Component& c)
{
    const juce::Point<float> at (60.0f, 60.0f); // inside the main button's disc too
    c.mouseDown (qvtest::mouseEventAt (c, at));
    c.mouseUp (qvtest::mouseEventAt (c, at));
}

// Zeltran with its window, a recording sender and a temporary home.
struct ZeltranWindowFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder files;
    std::unique_ptr<zlt::Zeltran> tool = std::make_unique<LiveTool<zlt::Zeltran>>();
    HostKind front = HostKind::None;
    int shutdowns = 0;

    ZeltranWindowFixture()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services(), .requestShutdown = [this] { ++shutdowns; } });
        tool->queryForegroundHost = [this] { return front; };
    }

    zlt::ZltGadget& open (Summons summons = Summons::fromSibeliusPlugIn ({}))
    {
        tool->openInterface (std::move (summons));
        EXPECT_NE (tool->getGadget(), nullptr);
        return *tool->getGadget();
    }

    juce::File stateFile() { return tool->getStateDir().getChildFile ("Zeltran.xml"); }
    juce::String property (const juce::Identifier& id) const { return tool->getState().getTree()[id].toString(); }

    // xmllint's verdict on a file, and whether every line ends in CR LF.
    static void expectWellFormedWithCrLf (const juce::File& file)
    {
        ASSERT_TRUE (file.existsAsFile());
        const auto lint = qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() });
        ASSERT_TRUE (lint.started);
        EXPECT_TRUE (lint.succeeded()) << lint.err;
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.contains ("\r\n"));
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    }
};
} // namespace

TEST_F (ZeltranWindowFixture, TheMainButtonFetchesInExportModeAndPastesInImportMode)
{
    auto& gadget = open();
    EXPECT_TRUE (tool->isInterfaceOpen());
    EXPECT_TRUE (tool->getTracker().isRunning());
    click (gadget.getMainButton());
    ASSERT_EQ (sender.getMethods(), juce::StringArray { "fetchMidi" });
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::busy);
    sender.replyToLast (json (exportClip));
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::on);
    EXPECT_TRUE (gadget.getChipArea().getExportChip().isVisible());

    click (gadget.getFullScoreButton());
    EXPECT_EQ (sender.getMethods()[1], "fetchFullScoreMidi");
    EXPECT_FALSE (gadget.getChipArea().getExportChip().isVisible()); // a fetch drops the clip first
    sender.replyToLast (json (R"({"success": false, "error": "Select a passage."})"));
    EXPECT_EQ (services.presenter->messages(), juce::StringArray { "Select a passage." });
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::off);
    EXPECT_EQ (property (zlt::State::chipContent), "");

    tool->fetchMidi();
    sender.replyToLast (json (exportClip));
    click (gadget.getImportButton());
    click (gadget.getMainButton());
    EXPECT_EQ (sender.getMethods()[3], "pasteMidi");
    EXPECT_TRUE (gadget.getChipArea().getImportChip().isVisible());

    // A fetch from import mode: the switch goes back to export and the lamp
    // stays yellow until the reply (it once went dark with the switch).
    tool->fetchMidi();
    EXPECT_EQ (property (zlt::State::transferMode), "Export");
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::busy);
}

TEST_F (ZeltranWindowFixture, MuseScoreInFrontWithoutAFolderTurnsTheLampOff)
{
    auto& gadget = open();
    front = HostKind::MuseScore;
    tool->getTracker().timerCallback();
    click (gadget.getMainButton());
    EXPECT_EQ (services.presenter->messages(), juce::StringArray { "Run the Zeltran plugin in MuseScore." });
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::off);
    EXPECT_TRUE (sender.getSent().empty());
}

TEST_F (ZeltranWindowFixture, ADroppedFileIsTheImportClipAndIsWatched)
{
    auto& gadget = open();
    const auto file = files / "Tune.MID";
    juce::File (QV_ZLT_FIXTURES).getChildFile ("waltz.mid").copyFileTo (file);
    gadget.getChipArea().filesDropped ({ file.getFullPathName() }, 0, 0);
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    EXPECT_EQ (property (zlt::State::transferMode), "Import");
    EXPECT_TRUE (gadget.getChipArea().getImportChip().isVisible());
    EXPECT_TRUE (gadget.getWatcher().isRunning());
    EXPECT_FALSE (gadget.getFullScoreButton().active);
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::on);

    // Saved again by another program: read again through the watcher.
    juce::File (QV_ZLT_FIXTURES).getChildFile ("two-staves.midi").copyFileTo (file);
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10)));
    gadget.getWatcher().timerCallback();
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    EXPECT_EQ (tool->getState().getChipContentVar()["staffList"].size(), 2);
}

TEST_F (ZeltranWindowFixture, ClosingWritesTheStateFileAndAsksToBeShutDown)
{
    {
        // A file of an older release: its clips fold into one.
        juce::File file = stateFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<ZLT_STATE transferMode="Import" importChipContent="{&quot;staffList&quot;: []}" exportChipContent="{&quot;barList&quot;: [1]}"/>)");
    }
    auto& gadget = open();
    EXPECT_EQ (property (zlt::State::chipContent), R"({"staffList": []})");
    EXPECT_EQ (property (zlt::State::snapSettings), "Sixteenth");
    EXPECT_FALSE (tool->getState().getTree().hasProperty (zlt::State::importChipContent));

    tool->getState().getOrCreateClipLibrary().getOrCreateItemByNumber (2).setChipContentVar (json (exportClip));
    gadget.onClose();
    EXPECT_EQ (shutdowns, 1);
    EXPECT_FALSE (tool->isInterfaceOpen());
    EXPECT_FALSE (tool->getTracker().isRunning());
    expectWellFormedWithCrLf (stateFile());
    const auto stored = juce::ValueTree::fromXml (stateFile().loadFileAsString());
    EXPECT_TRUE (stored.getChildWithName ("CLIP_LIBRARY").getChildWithName ("ITEMLIST").isValid());
    EXPECT_TRUE (qvtest::runPostedMessages()); // the closed window goes once its handler has returned
}

TEST_F (ZeltranWindowFixture, TheStateFileIsWrittenWhenTheKitQuitsWithTheWindowOpen)
{
    open();
    tool->getState().getTree().setProperty (zlt::State::includeAutomation, false, nullptr);
    const auto file = stateFile();
    EXPECT_FALSE (file.existsAsFile());
    tool.reset();
    expectWellFormedWithCrLf (file);
    EXPECT_TRUE (file.loadFileAsString().contains (R"(includeAutomation="0")"));
}

TEST_F (ZeltranWindowFixture, ASummonsWhileOpenReplacesTheWindow)
{
    auto* first = &open();
    auto* second = &open (*Summons::fromLauncher ("musescore", {}));
    EXPECT_NE (first, second);
    EXPECT_EQ (tool->getSummonerHostKind(), HostKind::MuseScore);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (tool->isInterfaceOpen());
}
