// The tool's flows: opening and closing the window, Confirm Exit, Apply
// with and without Sibelius, and the engine folder button. The process
// table is scripted here; the end-to-end test reads the real one.

#include "tests/tools/tvr/TovrinToolFixture.h"
#include "tools/tvr/window/TvrDialog.h"

using tvr::Tovrin;

using tvrtest::Tool;

// Closing without pending moves skips Confirm Exit, requests one shutdown and has the state on
// disk by the time onClose() returns: the file is read before any messages are run. The search
// text stands for that state, and a second tool must show it again.
TEST_F (Tool, ClosingWithNothingPendingClosesAtOnceAndSavesTheState)
{
    auto& g = open();
    EXPECT_TRUE (tool->isInterfaceOpen());
    EXPECT_TRUE (g.isOnDesktop());
    tvrtest::search (g.getSearchBox(), "beta");

    g.onClose();
    EXPECT_EQ (tool->getConfirmExitDialog(), nullptr);
    EXPECT_FALSE (tool->isInterfaceOpen());
    EXPECT_EQ (shutdowns, 1);
    const auto saved = juce::parseXML (tool->getStateDir().getChildFile ("Tovrin.xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("search"), "beta");
    settle();

    // The next tool reads it back.
    tool = std::make_unique<LiveTool<Tovrin>>();
    tool->adopt ({ .services = services.services() });
    EXPECT_EQ (open().getSearchBox().getText(), "beta");
}

// Walks through both answers of the dialog in turn. Cancel, on the left, leaves window and moves
// in place with no shutdown requested; Exit, on the right, closes the window and leaves the files
// as they were.
TEST_F (Tool, ConfirmExitCancelKeepsTheMovesAndExitDropsThem)
{
    const auto before = snapshot();
    auto& g = open();
    moveBothWays();
    ASSERT_TRUE (g.hasPendingChanges());

    g.getCancelButton().onClick();
    auto* confirm = tool->getConfirmExitDialog();
    ASSERT_NE (confirm, nullptr);
    EXPECT_TRUE (confirm->isOnDesktop());
    EXPECT_EQ (confirm->getContentComponent()->getWidth(), 480);
    // Turns null when the dialog is deleted, which lets the test tell hidden from deleted without
    // touching a dead component.
    juce::Component::SafePointer<juce::Component> living (confirm);
    confirm->getLeftButton().onClick();
    EXPECT_EQ (tool->getConfirmExitDialog(), nullptr);
    EXPECT_NE (living.getComponent(), nullptr); // deleted after its own button's handler, not inside it
    EXPECT_FALSE (confirm->isOnDesktop());
    settle();
    EXPECT_EQ (living.getComponent(), nullptr);
    EXPECT_TRUE (tool->isInterfaceOpen());
    EXPECT_TRUE (g.hasPendingChanges());
    EXPECT_EQ (shutdowns, 0);

    // Closing the window asks the same question as its Cancel button did above.
    g.onClose();
    ASSERT_NE (tool->getConfirmExitDialog(), nullptr);
    tool->getConfirmExitDialog()->getRightButton().onClick();
    settle();
    EXPECT_EQ (tool->getConfirmExitDialog(), nullptr);
    EXPECT_FALSE (tool->isInterfaceOpen());
    EXPECT_EQ (shutdowns, 1);
    EXPECT_EQ (snapshot(), before);
    // Neither answer writes to the caches, so the process table is not consulted.
    EXPECT_EQ (tableReads, 0);
}

TEST_F (Tool, ApplyWithNothingPendingWritesNothing)
{
    const auto before = snapshot();
    auto& g = open();
    g.getApplyButton().onClick();
    EXPECT_EQ (g.getStatusMessage(), "No pending changes.");
    EXPECT_EQ (g.getStatusLine().getText(), "No pending changes.");
    EXPECT_EQ (snapshot(), before);
    // With nothing to write, Apply stops before it would look for Sibelius.
    EXPECT_EQ (tableReads, 0);
}

TEST_F (Tool, ApplyWaitsInCloseSibeliusUntilTryAgainFindsItGone)
{
    const auto before = snapshot();
    auto& g = open();
    moveBothWays();
    // Scripted answers of the process table. This single entry has to serve both Apply and the
    // first Try Again.
    sibeliusRuns = { true };

    g.getApplyButton().onClick();
    auto* dialog = tool->getRequestCloseSibeliusDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isAlwaysOnTop());
    dialog->getRightButton().onClick(); // still running
    settle();
    EXPECT_EQ (tool->getRequestCloseSibeliusDialog(), dialog);
    // While the dialog waits, neither the files nor the pending moves may change, since Try Again
    // still has to apply them.
    EXPECT_EQ (snapshot(), before);
    EXPECT_TRUE (g.hasPendingChanges());

    sibeliusRuns = { false };
    dialog->getRightButton().onClick();
    settle();
    EXPECT_EQ (tool->getRequestCloseSibeliusDialog(), nullptr);
    EXPECT_EQ (g.getStatusMessage(), "Restore applied. | Blacklist applied.");
    EXPECT_FALSE (g.hasPendingChanges());
    // The moves swapped the two plug-ins: Beta's line has left the filter and Alpha's has taken
    // its place, so each list again holds one row.
    EXPECT_EQ (tvrtest::EngineFolder::bytes (engine.getChildFile ("vst_filter_x64.cache")), "/v/A.vst:3:4\r\n");
    ASSERT_EQ (g.getBlacklistedList().getRows().size(), 1);
    EXPECT_EQ (g.getBlacklistedList().getRows()[0].key, "/v/A.vst");
    EXPECT_EQ (g.getAvailableList().getRows().size(), 1);
}

TEST_F (Tool, CancelInCloseSibeliusKeepsTheMoves)
{
    auto& g = open();
    moveBothWays();
    sibeliusRuns = { true };
    g.getApplyButton().onClick();
    ASSERT_NE (tool->getRequestCloseSibeliusDialog(), nullptr);
    // Closing the dialog by its title bar button counts as cancelling. The moves stay pending in
    // both directions, ready for another Apply.
    tool->getRequestCloseSibeliusDialog()->closeButtonPressed();
    settle();
    EXPECT_EQ (tool->getRequestCloseSibeliusDialog(), nullptr);
    EXPECT_EQ (g.getPendingBlacklistPaths(), juce::StringArray ("/v/A.vst"));
    EXPECT_EQ (g.getPendingRestorePaths(), juce::StringArray ("/v/B.vst"));
}

// The check made by Apply is not enough by itself, because Sibelius can start right after it.
// Restoring and blacklisting each refuse separately, which is why the status holds two messages.
TEST_F (Tool, SibeliusStartedAfterTheCheckIsRefusedAndTheMovesDropped)
{
    const auto before = snapshot();
    auto& g = open();
    moveBothWays();
    // Gone when Apply asks, back before the first write.
    sibeliusRuns = { false, true };
    g.getApplyButton().onClick();
    EXPECT_EQ (tool->getRequestCloseSibeliusDialog(), nullptr);
    EXPECT_EQ (g.getStatusMessage(), "Quit Sibelius before restoring plugins. | Quit Sibelius before applying blacklist.");
    // Unlike a cancelled dialog, a refused write clears the moves. The window goes back to what
    // the untouched files say, with Beta still blacklisted.
    EXPECT_FALSE (g.hasPendingChanges());
    EXPECT_EQ (snapshot(), before);
    ASSERT_EQ (g.getBlacklistedList().getRows().size(), 1);
    EXPECT_EQ (g.getBlacklistedList().getRows()[0].key, "/v/B.vst");
}

TEST_F (Tool, TheEngineFolderButtonOpensTheFolderOrSaysItIsMissing)
{
    auto& g = open();
    g.getEngineFolderButton().onClick();
    EXPECT_EQ (g.getStatusMessage(), "Opened PlogueEngine folder in Explorer/Finder.");
    ASSERT_EQ (runner->count ("xdg-open"), 1);
    EXPECT_EQ (runner->calls.back(), juce::StringArray (juce::StringArray { "xdg-open", engine.getFullPathName() }));

    // A row's "Reveal" shows the folder that holds the plug-in.
    ASSERT_TRUE (engine.getChildFile ("vst_x64.cache").existsAsFile());
    // The cache file stands in for a plug-in here, as any existing file will do: what gets opened
    // is its parent, the engine folder.
    g.onReveal (engine.getChildFile ("vst_x64.cache").getFullPathName());
    ASSERT_EQ (runner->count ("xdg-open"), 2);
    EXPECT_EQ (runner->calls.back(), juce::StringArray (juce::StringArray { "xdg-open", engine.getFullPathName() }));

    engine.deleteRecursively();
    g.getEngineFolderButton().onClick();
    EXPECT_EQ (g.getStatusMessage(), "PlogueEngine folder not found.");
    // The count stays at 2, so the missing folder was noticed before the opener was started.
    EXPECT_EQ (runner->count ("xdg-open"), 2);
}

TEST_F (Tool, ASecondSummonsReplacesTheWindowFromTheRefreshedFiles)
{
    auto& first = open();
    moveBothWays();
    // Emptying the filter on disk takes Beta off the blacklist. The new window must then list both
    // plug-ins as available, which the old window's rows could not show.
    put ("vst_filter_x64.cache", "");
    // Called directly, so that the new window can be checked for leftover moves before its listing
    // arrives.
    tool->openInterface ({});
    auto* second = tool->getGadget();
    ASSERT_NE (second, &first);
    EXPECT_FALSE (second->hasPendingChanges());
    ASSERT_TRUE (listed());
    EXPECT_EQ (second->getAvailableList().getRows().size(), 2);
    settle();
    // Once the posted messages have run, the replaced window has left the desktop and the new one
    // remains.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 1);
}
