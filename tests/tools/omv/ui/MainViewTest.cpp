/*
 * Drives a MainView built on a session through opening, rounding, exporting, comparing and paging,
 * and checks what its panes, settings and state tree then hold. Reading and rounding end some time
 * after the call that starts them, so a test starts an action, waits in runUntil for a visible
 * result, and only then checks the rest. The tree a test writes to is the one the view's State
 * wraps, so setting a property there acts as a changed setting. The generation number counts
 * rounding runs: comparing it before and after a step shows whether the step started one.
 */
#include "tests/support/ManualClock.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/omv/ui/SessionSupport.h"
#include "tools/omv/rounding/Ids.h"
#include "tools/omv/ui/MainView.h"

#include <gtest/gtest.h>

namespace ids = omv::ids;
using omv::MainView;

namespace
{
juce::File fixture (const char* name) { return juce::File (QV_OMV_FIXTURES).getChildFile (name); }

// Gives -1 when the program did not start, so a tool that is not installed fails a check for exit
// code 0. `out` is left untouched in that case.
int runTool (const juce::StringArray& args, juce::String* out = nullptr)
{
    const auto result = qvtest::runProgram (args, 30000);
    if (! result.started)
        return -1;
    if (out != nullptr)
        *out = result.all();
    return result.exitCode;
}

// The order of the members matters: the view is built from the tree, and is destroyed before the
// tree and the temporary folder. GoogleTest makes a new fixture for each test, so no document,
// setting or cached export carries over.
struct MainViewFixture : ::testing::Test
{
    qvtest::TempFolder temp;
    juce::ValueTree tree { ids::OMV_STATE };
    std::unique_ptr<MainView> view = std::make_unique<MainView> (omv::State (tree), qvtest::omvSession());

    MainViewFixture() { view->setSize (1200, 800); }

    // Opens the file and waits until the view has it and its first preview.
    void openAndSettle (const juce::File& file, const std::optional<juce::File>& folder = std::nullopt)
    {
        // No folder and an empty folder are different requests: nullopt stays nullopt, while a
        // default juce::File is passed on as an empty path.
        view->openFile (file.getFullPathName(), folder.has_value() ? std::optional<juce::String> (folder->getFullPathName()) : std::nullopt);
        // Both conditions are needed: after a second open, rounded bytes alone could still be
        // those of the earlier document. A failed ASSERT leaves only this helper, and the calling
        // test goes on.
        ASSERT_TRUE (qvtest::runUntil ([&] { return view->getCurrentPath() == file.getFullPathName() && view->getRoundedBytes() != nullptr; }, 30000))
            << view->getSettings().getError();
    }

    juce::String error() const { return view->getSettings().getError(); }
};
} // namespace

TEST (OmvPercentLabel, ShowsAShareOnlyForTwoOrMoreSteps)
{
    // The share is cut down, not rounded: 2 of 3 is 66.67 and shows as 66%. A total of 0 or 1
    // gives the bare text, even when the single step is done.
    const std::tuple<int, int, const char*> cases[] = { { 0, 0, "Rounding" }, { 1, 1, "Rounding" }, { 4, 10, "Rounding (40%)" },
                                                        { 2, 3, "Rounding (66%)" }, { 10, 10, "Rounding (100%)" } };
    for (const auto& [done, total, expected] : cases)
        EXPECT_EQ (omv::percentLabel ("Rounding", done, total), expected);
    EXPECT_EQ (omv::percentLabel ("Rounding...", 4, 10), "Rounding... (40%)");
}

TEST (OmvExportName, ASaveNameAlwaysEndsInPdf)
{
    // The extension is added, not exchanged: name.txt becomes name.txt.pdf. An ending in capitals
    // counts as present and is kept as typed.
    const std::pair<const char*, const char*> cases[] = {
        { "/tmp/out/name", "/tmp/out/name.pdf" }, { "/tmp/out/name.txt", "/tmp/out/name.txt.pdf" },
        { "/tmp/out/name.PDF", "/tmp/out/name.PDF" }, { "/tmp/out/a.b.pdf", "/tmp/out/a.b.pdf" } };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ (omv::pipeline::Session::withPdfExtension (chosen).valueOr ({}), written);
}

// The tool may have its session read a file before the window is built:
// the view built on it then shows that document and rounds its preview.
TEST (OmvMainViewOnASession, ShowsWhatTheSessionReadBeforeIt)
{
    juce::ValueTree tree { ids::OMV_STATE };
    auto session = qvtest::omvSession();
    session->open (fixture ("waltz.pdf"), std::nullopt);
    // The read has to be over before the view exists; otherwise this would be an ordinary open
    // with the view already listening.
    ASSERT_TRUE (qvtest::runUntil ([&] { return session->current().has_value(); }, 30000));
    MainView view (omv::State (tree), session);
    view.setSize (1200, 800);
    // Checked without running messages: path, name and folder must be in place as soon as the view
    // is built. Only the preview is waited for.
    EXPECT_EQ (view.getCurrentPath(), fixture ("waltz.pdf").getFullPathName());
    EXPECT_EQ (view.getSettings().getFileName(), "waltz.pdf (1 page)");
    EXPECT_EQ (tree[ids::lastFolder].toString(), fixture ("waltz.pdf").getParentDirectory().getFullPathName());
    EXPECT_TRUE (qvtest::runUntil ([&] { return view.getRoundedBytes() != nullptr; }, 30000)) << view.getSettings().getError();
}

TEST_F (MainViewFixture, OpeningRefusesWhatItCannotReadAndKeepsTheEarlierDocument)
{
    EXPECT_EQ (view->getOriginalPane().getLabel(), "ORIGINAL");
    EXPECT_EQ (view->getRoundedPane().getLabel(), "ROUNDED");
    EXPECT_FALSE (view->getExportBar().isButtonEnabled());

    openAndSettle (fixture ("waltz.pdf"));
    EXPECT_EQ (view->getSettings().getFileName(), "waltz.pdf (1 page)");
    EXPECT_EQ (tree[ids::lastFolder].toString(), fixture ("waltz.pdf").getParentDirectory().getFullPathName());
    EXPECT_TRUE (view->getExportBar().isButtonEnabled());
    ASSERT_TRUE (qvtest::runUntil ([&] { return view->getController().getPages().size() == 1; }));
    EXPECT_EQ (view->getController().getZoomLabel(), "100%");
    // Kept to compare by pointer below: after a refusal the view must still hold this very
    // document, not one read again.
    const auto document = view->getSourceDocument();

    (temp / "notes.txt").replaceWithText ("not a pdf");
    (temp / "garbage.pdf").replaceWithText ("this is no PDF");
    // The last text stops after the colon because the reader's own reason follows it, hence the
    // startsWith below.
    const std::pair<juce::File, juce::String> refused[] = {
        { temp / "notes.txt", "Please choose a PDF file." },
        { temp / "missing.pdf", "Could not read missing.pdf." },
        { temp / "garbage.pdf", "Could not open garbage.pdf: " },
    };
    for (const auto& [file, text] : refused)
    {
        view->openFile (file.getFullPathName(), std::nullopt);
        // Each expected text differs from the one before it, so a message left from the previous
        // case cannot end this wait early.
        ASSERT_TRUE (qvtest::runUntil ([&] { return error().startsWith (text); }, 10000)) << error();
        EXPECT_EQ (view->getSourceDocument(), document);
        EXPECT_EQ (view->getCurrentPath(), fixture ("waltz.pdf").getFullPathName());
        EXPECT_TRUE (view->getExportBar().isButtonEnabled());
    }

    openAndSettle (fixture ("three-pages.pdf"));
    // A successful open also clears the message the last refusal left.
    EXPECT_EQ (error(), "");
    EXPECT_TRUE (view->getSettings().getFileName().endsWith (" pages)"));
}

TEST_F (MainViewFixture, ALaterOpenSupersedesAnEarlierOneStillBeingRead)
{
    view->openFile (fixture ("reel.pdf").getFullPathName(), std::nullopt);
    // No messages run between the two calls, so the second request is made before the view can
    // have handled a result of the first.
    view->openFile (fixture ("waltz.pdf").getFullPathName(), std::nullopt);
    // One job thread, in order: the earlier read's result came before this one.
    ASSERT_TRUE (qvtest::runUntil ([&] { return view->getRoundedBytes() != nullptr; }, 30000));
    // Runs what is still queued, so that a late result for reel.pdf would show in the checks
    // below.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (view->getCurrentPath(), fixture ("waltz.pdf").getFullPathName());
    EXPECT_EQ (view->getSettings().getFileName(), "waltz.pdf (1 page)");
}

TEST_F (MainViewFixture, ABurstOfSettingChangesRoundsOnceAfterTheLast)
{
    // Time moves only through advance(), so the wait can be checked to the millisecond whatever
    // the speed of the machine.
    auto clock = std::make_shared<qvtest::ManualClock>();
    view->setClock (clock);
    openAndSettle (fixture ("waltz.pdf"));
    const int before = view->getGeneration();
    const auto rounded = view->getRoundedBytes();
    for (double v : { 1.0, 1.2, 1.4 })
    {
        tree.setProperty (ids::fillRadiusPt, v, nullptr);
        clock->advance (100);
    }
    // The changes came at 0, 100 and 200 ms and it is now 300. Each one restarts the 250 ms wait;
    // had the first kept its own, a run would have started at 250.
    EXPECT_EQ (view->getGeneration(), before);
    tree.setProperty (ids::lastFolder, "/elsewhere", nullptr); // not a rounding setting: the count goes on
    // 100 + 149 = 249 ms since the last radius change. Had the folder restarted the wait, it would
    // stand at 149 here and the next millisecond would start nothing.
    clock->advance (149);
    EXPECT_EQ (view->getGeneration(), before);
    clock->advance (1); // 250 ms after the last change
    EXPECT_EQ (view->getGeneration(), before + 1);
    // A different pointer tells that a new result has arrived; it could still hold equal bytes, so
    // the contents are compared afterwards.
    ASSERT_TRUE (qvtest::runUntil ([&] { return view->getRoundedBytes() != rounded; }, 30000));
    EXPECT_EQ (view->getGeneration(), before + 1);
    EXPECT_TRUE (*view->getRoundedBytes() != *rounded); // the new radius is in the file
}

TEST_F (MainViewFixture, ExportWritesTheRoundedFileAndASecondExportUsesTheCache)
{
    openAndSettle (fixture ("three-pages.pdf"));
    // openAndSettle does not wait for the page list, which the page changes below need.
    ASSERT_TRUE (qvtest::runUntil ([&] { return view->getController().getPages().size() > 2; }));
    tree.setProperty (ids::lastFolder, temp.get().getFullPathName(), nullptr);
    EXPECT_EQ (view->getProposedExportPath(), (temp / "three-pages - Rounded.pdf").getFullPathName());

    const auto out = temp / "out.pdf";
    view->startExport (out.getFullPathName());
    // Without a cached result the export goes on after startExport returns, and the button stays
    // disabled until it ends.
    EXPECT_TRUE (view->isExporting());
    EXPECT_FALSE (view->getExportBar().isButtonEnabled());
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! view->isExporting(); }, 60000));
    ASSERT_TRUE (out.existsAsFile()) << error();
    EXPECT_TRUE (view->isExportCacheValid());
    EXPECT_TRUE (view->getExportBar().isButtonEnabled());
    EXPECT_EQ (runTool ({ "qpdf", "--check", out.getFullPathName() }), 0);

    // Turning the page with every page rounded starts nothing.
    const int g = view->getGeneration();
    view->getController().goToPage (1);
    // Lets anything the page change may have posted run before the generation is compared.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (view->getGeneration(), g);

    const auto again = temp / "again.pdf";
    view->startExport (again.getFullPathName());
    // With the cache valid the file is written within the call, so there is nothing to wait for.
    EXPECT_FALSE (view->isExporting());
    ASSERT_TRUE (again.existsAsFile());
    EXPECT_EQ (again.loadFileAsString(), out.loadFileAsString());

    // Without the cache a page change rounds the new page.
    tree.setProperty (ids::inkFillPt, 0.9, nullptr);
    // A changed rounding setting voids the cache at once, before any new preview is rounded.
    EXPECT_FALSE (view->isExportCacheValid());
    ASSERT_GT (view->getController().getPages().size(), 2u);
    const int g2 = view->getGeneration();
    view->getController().goToPage (2);
    // No messages run between the two readings, so the added run comes from goToPage itself.
    EXPECT_EQ (view->getGeneration(), g2 + 1);
}

TEST_F (MainViewFixture, ASettingChangedDuringAnExportIsNotCachedAndRoundsThePreviewAfter)
{
    openAndSettle (fixture ("three-pages.pdf"));
    const auto out = temp / "during.pdf";
    view->startExport (out.getFullPathName());
    // Set before any message runs, so the view still counts as exporting. The change does not stop
    // the export: its file is written, but the result no longer fits the settings and is not kept.
    tree.setProperty (ids::fillRadiusPt, 1.2, nullptr);
    EXPECT_TRUE (view->isExporting());
    const int g = view->getGeneration();
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! view->isExporting(); }, 60000));
    EXPECT_TRUE (out.existsAsFile());
    EXPECT_FALSE (view->isExportCacheValid());
    EXPECT_EQ (view->getGeneration(), g + 1); // the preview rounds again at once
}

TEST_F (MainViewFixture, AnUnwritableTargetIsReportedAndTheResultStays)
{
    openAndSettle (fixture ("waltz.pdf"));
    const auto target = temp.get().getChildFile ("missing-folder/deeper/out.pdf");
    // A plain file in place of the parent folder makes the write fail whatever rights the user
    // running the test has.
    temp.get().getChildFile ("missing-folder").replaceWithText ("a file where a folder should be");
    view->startExport (target.getFullPathName());
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! view->isExporting(); }, 60000));
    EXPECT_TRUE (error().startsWith ("Could not write " + target.getFullPathName() + ": ")) << error();
    EXPECT_NE (view->getRoundedBytes(), nullptr);
    EXPECT_TRUE (view->getExportBar().isButtonEnabled());
}

TEST_F (MainViewFixture, AScoreFolderFromTheHostDecidesTheLastFolder)
{
    tree.setProperty (ids::lastFolder, "/kept", nullptr);
    // An empty folder leaves the kept one alone, unlike nullopt, with which the document's own
    // folder is stored.
    openAndSettle (fixture ("waltz.pdf"), juce::File());
    EXPECT_EQ (tree[ids::lastFolder].toString(), "/kept");
    openAndSettle (fixture ("reel.pdf"), temp.get());
    EXPECT_EQ (tree[ids::lastFolder].toString(), temp.get().getFullPathName());
    EXPECT_EQ (view->getProposedExportPath(), (temp / "reel - Rounded.pdf").getFullPathName());
}

TEST_F (MainViewFixture, CompareFollowsTheBKeyAndTheButtonTogether)
{
    auto& controller = view->getController();
    auto& rounded = view->getRoundedPane();
    const auto comparing = [&] {
        return controller.isComparing() && rounded.getMirror() == &view->getOriginalPane() && rounded.getLabel() == "ORIGINAL (COMPARING)";
    };
    // Not the plain opposite of comparing(): controller, mirror and label must all have switched
    // back, so a half-switched state satisfies neither check.
    const auto notComparing = [&] { return ! controller.isComparing() && rounded.getMirror() == nullptr && rounded.getLabel() == "ROUNDED"; };

    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('b')));
    EXPECT_TRUE (comparing());
    EXPECT_TRUE (rounded.isLabelHighlighted());
    view->compareKeyReleased();
    EXPECT_TRUE (notComparing());

    // Released B while the button is still held: comparing goes on.
    view->keyPressed (juce::KeyPress ('B', juce::ModifierKeys::shiftModifier, 'B'));
    // Key and button are tracked apart, and comparing ends only when both are up. The two orders
    // of release are tried in turn.
    view->compareButtonChanged (true);
    view->compareKeyReleased();
    EXPECT_TRUE (comparing());
    view->compareButtonChanged (false);
    EXPECT_TRUE (notComparing());

    // Released the button while B is held: comparing until B goes.
    view->compareButtonChanged (true);
    view->keyPressed (juce::KeyPress ('b'));
    view->compareButtonChanged (false);
    EXPECT_TRUE (comparing());
    // Losing the focus counts as releasing the key, since the key-up would then go to another
    // component.
    view->focusLost (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (notComparing());

    // With a modifier the key is not the compare key.
    EXPECT_FALSE (view->keyPressed (juce::KeyPress ('b', juce::ModifierKeys::ctrlModifier, 'b')));
    EXPECT_FALSE (view->keyPressed (juce::KeyPress ('b', juce::ModifierKeys::altModifier, 'b')));
    EXPECT_TRUE (notComparing());
}

TEST_F (MainViewFixture, PageKeysTurnThePages)
{
    openAndSettle (fixture ("three-pages.pdf"));
    ASSERT_TRUE (qvtest::runUntil ([&] { return view->getController().getPages().size() > 2; }));
    const int last = (int) view->getController().getPages().size() - 1;
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    EXPECT_EQ (view->getController().getPageIndex(), 1);
    // More presses than there are pages: the index has to stop at the last one, not run past it or
    // wrap round.
    for (int i = 0; i < 10; ++i)
        view->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_EQ (view->getController().getPageIndex(), last);
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::pageUpKey)));
    EXPECT_EQ (view->getController().getPageIndex(), last - 1);
    // False tells JUCE the key was not used, so it can be offered to other components.
    EXPECT_FALSE (view->keyPressed (juce::KeyPress ('x')));
}

TEST_F (MainViewFixture, TheRoundedPaneShowsTheFirstPageRounded)
{
    openAndSettle (fixture ("waltz.pdf"));
    auto& rounded = view->getRoundedPane();
    // The panes draw their images apart from the rounding, so rounded bytes alone do not mean that
    // either image is ready.
    ASSERT_TRUE (qvtest::runUntil ([&] { return rounded.getRendered().image.isValid() && view->getOriginalPane().getRendered().image.isValid(); }, 20000));
    // Compared by pointer: the pane draws the same buffer the view reports.
    EXPECT_EQ (rounded.getSource(), view->getRoundedBytes());
    EXPECT_EQ (rounded.getRendered().request.pageIndex, 0);
    EXPECT_NE (*view->getRoundedBytes(), view->getSourceDocument()->getData());
}

TEST_F (MainViewFixture, DroppedFilesOpenTheFirstOnly)
{
    EXPECT_FALSE (view->isInterestedInFileDrag ({}));
    // A file of another type is let in while dragged, so that dropping it can give the message
    // checked at the end.
    EXPECT_TRUE (view->isInterestedInFileDrag ({ "/a.txt" }));
    view->fileDragEnter ({ "/a.pdf" }, 0, 0);
    view->filesDropped ({ fixture ("waltz.pdf").getFullPathName(), fixture ("reel.pdf").getFullPathName(), fixture ("three-pages.pdf").getFullPathName() }, 5, 5);
    ASSERT_TRUE (qvtest::runUntil ([&] { return view->getRoundedBytes() != nullptr; }, 30000));
    // An open started for the second or third file would get its chance to replace the path here.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (view->getCurrentPath(), fixture ("waltz.pdf").getFullPathName());
    view->filesDropped ({ "/tmp/readme.txt" }, 5, 5);
    // The refusal comes within the call; no messages are run for it.
    EXPECT_EQ (error(), "Please choose a PDF file.");
}

TEST_F (MainViewFixture, AnExportThatLeftPagesUnchangedShowsItsNotesOnceWritten)
{
    openAndSettle (fixture ("handmade-corrupt-flate.pdf"));
    const auto out = temp / "noted.pdf";
    view->startExport (out.getFullPathName());
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! view->isExporting(); }, 60000));
    ASSERT_TRUE (out.existsAsFile());
    // The export succeeded, yet its notes appear in the place used for errors.
    EXPECT_EQ (error(), "Page 1: left unchanged (corrupt Flate data)");

    // Writing the cached result again shows them again.
    view->getSettings().setError ({});
    view->startExport ((temp / "again.pdf").getFullPathName());
    EXPECT_TRUE ((temp / "again.pdf").existsAsFile());
    EXPECT_EQ (error(), "Page 1: left unchanged (corrupt Flate data)");
}
