/*
 * Drives a whole Oxtera tool without a real host: a recorder takes down each request the tool
 * sends, and the tests answer by index with sender.reply. A run goes from openInterface through
 * the welcome wizard, if it still has to be shown, to a retrieveScore request, and the reply
 * decides whether the editor window opens. The same openInterface call closes an open window, so
 * the order of calls decides what each one means. State passes between openings through the state
 * file and the metadata payload sent on closing. sender.clear() restarts the indices that reply
 * and getSent use.
 */
#include "OxtTestSupport.h"
#include "OxteraOnRecorder.h"
#include "engine/action/AppInfo.h"
#include "tools/oxt/io/SidecarPaths.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// Adds to the recorder fixture a count of quit requests and short ways to the wizard and the
// message queue. The tests write the state file before the first openInterface, since a tool reads
// it then and keeps its own copy afterwards.
struct Windows : test::OxteraOnRecorder
{
    int quits = 0;

    Windows()
    {
        tool->quitApplication = [this]
        { ++quits; };
    }

    // What was posted so far has run (a continuation, a window's release).
    static void settle() { qvtest::runPostedMessages(); }

    // Looks the window up on each call instead of keeping the pointer, because the wizard is
    // deleted while a test waits for it; null then means it has gone or was not yet made.
    WizardWin* wizard() { return tool->getWizardManager().getWizardWin(); }
};
} // namespace

TEST_F (Windows, OpeningRetrievesThenTogglesTheWindowSavingOnClose)
{
    // A finished wizard in the state file sends openInterface straight to the retrieval, which is
    // why no wizard is expected below.
    writeState (R"(<OXT_STATE welcomeWizardFinished="1"/>)");
    tool->openInterface ({});
    ASSERT_EQ (wizard(), nullptr);
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    EXPECT_EQ (juce::JSON::toString (sender.getSent()[0].arg, true), R"({"dataStr": "", "includeTempoCurve": false})");

    // No placement stored with the score: at the mouse pointer, 600 by 400.
    auto reply = test::loadFixture ("two-staves-full-score.json");
    reply.getDynamicObject()->setProperty ("scoreMetadata", "");
    sender.reply (0, reply);
    auto* win = tool->getKeyEditorWin();
    ASSERT_NE (win, nullptr);
    EXPECT_TRUE (win->isOnDesktop());
    EXPECT_TRUE (win->isAlwaysOnTop());
    EXPECT_EQ (win->getBounds(), juce::Rectangle<int> (600, 400).withPosition (juce::Desktop::getMousePosition()));
    EXPECT_TRUE (tool->isTempoCurveLoadPending()) << "retrieved without the curve";
    EXPECT_EQ (tool->getTransport().getPlayFromPoser(), Poser (2, 0)) << "the active region's start";
    // These bounds differ from the 600 by 400 default, so finding them again at the last opening
    // shows that they came from the stored metadata.
    win->setBounds (120, 140, 700, 450);
    const auto tracks = tool->getScore().getTrackList().getNumChildren();

    // Picking the menu entry again closes it: placement, metadata, staves, state file.
    sender.clear();
    tool->openInterface ({});
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr);
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "storeScoreMetadata,storeAllStavesMetaData");
    const auto metadata = juce::JSON::parse (sender.getSent()[0].arg["payload"].toString());
    EXPECT_TRUE (metadata["keyEditor"]["windowState"].toString().isNotEmpty()) << sender.getSent()[0].arg["payload"].toString();
    const auto entries = sender.getSent()[1].arg["entries"];
    ASSERT_EQ (entries.size(), 2);
    EXPECT_EQ ((int) entries[0]["staffNum"], 1);
    ASSERT_TRUE (stateFile().existsAsFile());
    EXPECT_TRUE (juce::ValueTree::fromXml (stateFile().loadFileAsString()).getChildWithName (ids::ARRANGEMENT_STATE).isValid());

    // Again: a new retrieval. A false reply (no passage) opens no window and
    // leaves the score as it was.
    const auto storedMetadata = sender.getSent()[0].arg["payload"];
    // The payload was copied out just above because clear() empties the list that getSent returns.
    // Index 0 below is then the new retrieval.
    sender.clear();
    tool->openInterface ({});
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    sender.reply (0, juce::var (false));
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr);
    EXPECT_EQ (tool->getScore().getTrackList().getNumChildren(), tracks);

    // With the metadata the host stored, the window opens where it was left.
    sender.clear();
    tool->openInterface ({});
    auto again = test::loadFixture ("two-staves-full-score.json");
    again.getDynamicObject()->setProperty ("scoreMetadata", storedMetadata);
    sender.reply (0, again);
    win = tool->getKeyEditorWin();
    ASSERT_NE (win, nullptr);
    EXPECT_EQ (win->getBounds(), juce::Rectangle<int> (120, 140, 700, 450));

    // The window's own close message closes it the same way.
    sender.clear();
    win->closeButtonPressed();
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr);
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "storeScoreMetadata,storeAllStavesMetaData");

    juce::Array<juce::var> arguments;
    for (const auto& sent : sender.getSent())
        arguments.add (sent.arg);
    juce::String failure;
    EXPECT_TRUE (test::jqReadsEach (arguments, failure)) << failure;
}

TEST_F (Windows, AShownTempoTrayAsksForTheCurveWithTheScoreAndAfterwards)
{
    // With the tempo tray showing, the curve is wanted at once. The flag goes out with the
    // retrieval, and after the score has arrived a second request, at index 1, asks for the curve
    // itself.
    writeState (R"(<OXT_STATE welcomeWizardFinished="1"><TEMPO_STATE show="showTempo"/></OXT_STATE>)");
    tool->openInterface ({});
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    EXPECT_TRUE ((bool) sender.getSent()[0].arg["includeTempoCurve"]);

    sender.reply (0, test::loadFixture ("two-staves-full-score.json"));
    EXPECT_FALSE (tool->isTempoCurveLoadPending());
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore,requestTempoCurve");
    auto* editor = tool->getKeyEditorWin()->getKeyEditor();
    EXPECT_TRUE (editor->isTempoCurveLoadingOverlayVisible());

    sender.reply (1, juce::var (false)); // not a curve: the overlay goes all the same
    EXPECT_FALSE (editor->isTempoCurveLoadingOverlayVisible());
}

TEST_F (Windows, TheWizardComesFirstAndContinueRecordsThatItWasSeen)
{
    tool->openInterface ({});
    ASSERT_NE (wizard(), nullptr);
    EXPECT_TRUE (sender.getSent().empty()) << "nothing asked of the host before the wizard";
    EXPECT_TRUE (wizard()->isOnDesktop());
    EXPECT_TRUE (wizard()->isAlwaysOnTop());
    EXPECT_EQ (wizard()->getName(), appInfo::getAppNameWithVersion() + " | Welcome!");
    EXPECT_EQ (wizard()->getWidth(), 600);
    EXPECT_EQ (wizard()->getHeight(), 400);
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_NEAR (wizard()->getBounds().getCentreX(), centre.x, 1);
    EXPECT_NEAR (wizard()->getBounds().getCentreY(), centre.y, 1);
    EXPECT_EQ (wizard()->getWelcomePage().continueButton.getBounds(), juce::Rectangle<int> (462, 328, 116, 40));
    EXPECT_EQ (wizard()->getWelcomePage().closeButton.getBounds(), juce::Rectangle<int> (322, 328, 116, 40));

    // triggerClick only posts the click, so the wizard is still there when the call returns. The
    // wait lets the message run; from then on the old window pointer must not be used.
    wizard()->getWelcomePage().continueButton.triggerClick();
    ASSERT_TRUE (qvtest::runUntil ([this]
                                   { return wizard() == nullptr; }));
    EXPECT_TRUE (tool->getOxtState().isWelcomeWizardFinished());
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    EXPECT_EQ (quits, 0);

    // Shown once per run: a later opening goes straight to the score.
    sender.reply (0, juce::var (false));
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr) << "no passage, no window";
    sender.clear();
    tool->openInterface ({});
    EXPECT_EQ (wizard(), nullptr);
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
}

TEST_F (Windows, TheTitleBarCloseOpensTheToolWithoutRecordingAndCloseQuits)
{
    writeState (R"(<OXT_STATE welcomeWizardFinished="0"/>)");
    tool->openInterface ({});
    ASSERT_NE (wizard(), nullptr);
    // The title bar's close goes on to the score as the continue button does, but leaves
    // welcomeWizardFinished unset, so the wizard still counts as unseen.
    wizard()->closeButtonPressed();
    ASSERT_TRUE (qvtest::runUntil ([this]
                                   { return wizard() == nullptr; }));
    EXPECT_FALSE (tool->getOxtState().isWelcomeWizardFinished());
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    EXPECT_EQ (quits, 0);

    // "Close": the continuation runs, then the application is asked to quit.
    Windows::settle();
    // The first tool is already past its wizard, so the close button needs a tool that still has
    // to show one. Both share the sender, hence the clear() before the second opening.
    auto second = std::make_unique<LiveTool<Oxtera>>();
    second->adopt ({ .actionSender = &sender, .services = services.services() });
    second->quitApplication = [this]
    { ++quits; };
    sender.clear();
    second->openInterface ({});
    auto* win = second->getWizardManager().getWizardWin();
    ASSERT_NE (win, nullptr);
    win->getWelcomePage().closeButton.triggerClick();
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return second->getWizardManager().getWizardWin() == nullptr; }));
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
    EXPECT_FALSE (second->getOxtState().isWelcomeWizardFinished());
}

TEST_F (Windows, TheConfigurationWindowTakesTheTopAndGivesItBack)
{
    writeState (R"(<OXT_STATE welcomeWizardFinished="1"/>)");
    tool->openInterface ({});
    sender.reply (0, test::loadFixture ("two-staves-full-score.json"));
    ASSERT_NE (tool->getKeyEditorWin(), nullptr);

    tool->onAppMsg (AppMsg::openConfig);
    ASSERT_NE (tool->getConfigWin(), nullptr);
    EXPECT_TRUE (tool->getConfigWin()->isVisible());
    // Two windows that both stay on top would compete for the front, so the editor gives up the
    // flag while the configuration window is open and takes it back at its close.
    EXPECT_FALSE (tool->getKeyEditorWin()->isAlwaysOnTop());

    tool->getConfigWin()->closeButtonPressed();
    EXPECT_EQ (tool->getConfigWin(), nullptr);
    EXPECT_TRUE (tool->getKeyEditorWin()->isAlwaysOnTop());
    settle();
}

TEST_F (Windows, ClosingSavesTheSidecarFolderOfAScoreWithAudioTracks)
{
    writeState (R"(<OXT_STATE welcomeWizardFinished="1"/>)");
    qvtest::TempFolder folder;
    // Only the path matters: the test makes no Song.sib, and the sidecar folder is worked out from
    // the name the reply carries in fileName.
    const auto scoreFile = folder / "Song.sib";
    tool->openInterface ({});
    auto reply = test::loadFixture ("two-staves-full-score.json"); // its metadata names two audio tracks
    reply.getDynamicObject()->setProperty ("fileName", scoreFile.getFullPathName());
    sender.reply (0, reply);
    ASSERT_NE (tool->getKeyEditorWin(), nullptr);

    const auto paths = sidecar::SidecarPaths::fromSibFile (scoreFile);
    ASSERT_TRUE (paths.root.isDirectory()) << "made by the load";
    // The load has made the folder already, so it is deleted here; what is found after the close
    // must then have been written by the close.
    ASSERT_TRUE (paths.root.deleteRecursively());
    tool->openInterface ({});
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr);
    EXPECT_TRUE (paths.mediaPool.existsAsFile());
    EXPECT_TRUE (paths.manifest.existsAsFile());
}

TEST_F (Windows, TheStateIsReadOnceAndWrittenOnCloseAndOnExitAndTheWindowGoesFirst)
{
    // Parses the file anew on each call, so it shows what is on disk and not what a tool holds. A
    // missing file or child gives an empty string.
    const auto bpmInFile = [this]
    { return juce::ValueTree::fromXml (stateFile().loadFileAsString()).getChildWithName (ids::TEMPO_STATE)[ids::bpmViewRange].toString(); };
    const auto bpmInMemory = [] (Oxtera& t)
    { return t.getOxtState().getOrCreateTempoState().getBpmViewRange().toString(); };
    const auto openOnScore = [this] (Oxtera& t)
    {
        sender.clear();
        t.openInterface ({});
        // A failed ASSERT in a lambda returns from the lambda only; the test itself would carry
        // on.
        ASSERT_EQ (sender.getMethods().joinIntoString (","), "retrieveScore");
        sender.reply (0, test::loadFixture ("two-staves-full-score.json"));
        ASSERT_NE (t.getKeyEditorWin(), nullptr);
    };
    const auto otherRangeOnDisk = [this]
    { writeState (R"(<OXT_STATE welcomeWizardFinished="1"><TEMPO_STATE bpmViewRange="10,40"/></OXT_STATE>)"); };

    // A tool that was never opened writes neither of its files.
    std::make_unique<LiveTool<Oxtera>>()->adopt ({ .services = services.services() });
    // The unnamed tool is destroyed at the end of the statement above, so these checks cover its
    // destructor too.
    EXPECT_FALSE (stateFile().exists());
    EXPECT_FALSE (services.paths().getKitRoot().getChildFile ("Preferences/Oxtera/oxt-preferences.xml").exists());

    writeState (R"(<OXT_STATE welcomeWizardFinished="1"><TEMPO_STATE bpmViewRange="50,90"/></OXT_STATE>)");
    openOnScore (*tool);

    // Read at the first opening only; closing writes the state in memory
    // over whatever the file holds by then.
    otherRangeOnDisk();
    // With the window open this call is the close. Memory holds 50,90 and the file 10,40, and
    // 50,90 is what the file must hold afterwards.
    tool->openInterface ({});
    EXPECT_EQ (tool->getKeyEditorWin(), nullptr);
    EXPECT_EQ (bpmInFile(), "50,90");

    otherRangeOnDisk();
    openOnScore (*tool);
    EXPECT_EQ (bpmInMemory (*tool), "50,90");
    EXPECT_EQ (bpmInFile(), "10,40") << "opening writes nothing";

    // A tool that goes with its window closed writes its state once more.
    tool->openInterface ({});
    ASSERT_EQ (tool->getKeyEditorWin(), nullptr);
    // Set after the last close, so 60,100 can reach the file only through the destructor that
    // reset() runs.
    tool->getOxtState().getOrCreateTempoState().setBpmViewRange ({ 60, 100 });
    tool.reset();
    EXPECT_EQ (bpmInFile(), "60,100");

    // One that goes with its window open closes it first, as its close
    // button would, while the score and the transport the window refers to
    // are still there.
    auto second = std::make_unique<LiveTool<Oxtera>>();
    // A new tool reads the file at its first opening and so starts from the 60,100 that the first
    // tool left behind.
    second->adopt ({ .actionSender = &sender, .services = services.services() });
    openOnScore (*second);
    EXPECT_EQ (bpmInMemory (*second), "60,100");
    second->getOxtState().getOrCreateTempoState().setBpmViewRange ({ 70, 110 });
    sender.clear();
    second.reset();
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "storeScoreMetadata,storeAllStavesMetaData");
    EXPECT_EQ (bpmInFile(), "70,110");
}
