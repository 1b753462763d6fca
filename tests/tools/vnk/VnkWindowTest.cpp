/*
 * Drives Vinsker's window with a recording sender in place of the host, so a test decides when
 * each request is answered and can look at the window between answers. The fixture opens the
 * window, which leaves one unanswered request for the part list. A test answers it with five
 * parts, clicks the gadget's own controls, and compares the texts, lights and buttons with the
 * score state behind them. Replies are given by a request's place in the order of sending, so an
 * extra request shifts the later places.
 */
#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/vnk/Vinsker.h"
#include "tools/vnk/window/VnkGadget.h"

#include <gtest/gtest.h>

namespace
{
struct VinskerWindow : ::testing::Test
{
    // Members are destroyed in reverse order, so the tool goes first, while the sender and
    // services it was given still exist. The services are built on the home and so must follow it.
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder scores;
    std::unique_ptr<vnk::Vinsker> tool = std::make_unique<LiveTool<vnk::Vinsker>>();

    VinskerWindow()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        tool->openInterface ({});
    }

    vnk::VnkGadget& gadget() { return *tool->getGadget(); }

    // Answers the part list request with five parts of a score saved in
    // the temporary folder.
    void loadFiveParts()
    {
        const auto score = scores / "Suite.sib";
        score.replaceWithText ("score");
        juce::Array<juce::var> list;
        for (int i = 0; i < 5; ++i)
        {
            // The object is reference counted: adding it to the list as a juce::var takes it over,
            // so nothing here deletes it.
            auto* part = new juce::DynamicObject();
            part->setProperty ("name", "Part " + juce::String (i + 1));
            // Indices start at 0 and names at 1, so index 2 is "Part 3".
            part->setProperty ("partIndex", i);
            part->setProperty ("sibFile", (scores / ("parts/Part " + juce::String (i + 1) + ".sib")).getFullPathName());
            list.add (part);
        }
        auto* reply = new juce::DynamicObject();
        reply->setProperty ("scoreFile", score.getFullPathName());
        reply->setProperty ("partList", list);
        // Request 0 is the "fetchPartList" sent while the fixture was built.
        sender.reply (0, reply);
    }
};
} // namespace

TEST_F (VinskerWindow, OpensBeforeThePartListAndFollowsIt)
{
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_EQ (sender.getMethods(), juce::StringArray ("fetchPartList"));
    auto& drawer = gadget().getDrawer();
    EXPECT_EQ (drawer.getListView().getList().getNumRows(), 0);
    EXPECT_EQ (drawer.getSelectAll().getState(), ui::CheckBox::unchecked);
    EXPECT_FALSE (gadget().getOpenFolderButton().active);
    EXPECT_FALSE (gadget().getCancelButton().active);

    loadFiveParts();
    EXPECT_EQ (drawer.getListView().getList().getNumRows(), 5);
    EXPECT_EQ (drawer.getSelectAll().getState(), ui::CheckBox::checked);
    // The score is on disk now, but its "parts" folder has not been created.
    EXPECT_FALSE (gadget().getOpenFolderButton().active);

    // Two of five selected shows mixed; a press on the label selects all.
    drawer.setSize (290, 300);
    auto& list = drawer.getListView().getList();
    // All five start ticked, so clicking rows 0, 1 and 2 clears them and leaves two.
    for (int i = 0; i < 3; ++i)
        list.getRow (i)->getCheckBox().simulateClick();
    EXPECT_EQ (drawer.getSelectAll().getState(), ui::CheckBox::mixed);
    drawer.mouseDown (qvtest::mouseEventAt (drawer, drawer.getLabelArea().getCentre().toFloat()));
    EXPECT_EQ (tool->getScoreState().getSelectedCount(), 5);
    drawer.getSelectAll().simulateClick();
    EXPECT_EQ (tool->getScoreState().getSelectedCount(), 0);
}

TEST_F (VinskerWindow, ShowsTheRunsProgressAndItsButtonsFollowTheFiles)
{
    loadFiveParts();
    (scores / "parts").createDirectory();
    auto& list = gadget().getDrawer().getListView().getList();
    // Clearing indices 1 and 4 leaves 0, 2 and 3, hence the "/3" in the status and the step from
    // Part 1 straight to Part 3.
    list.getRow (1)->getCheckBox().simulateClick();
    list.getRow (4)->getCheckBox().simulateClick();
    // Any change of the score state refreshes "Open Folder".
    tool->getScoreState().getTree().setProperty ("touched", 1, nullptr);
    EXPECT_TRUE (gadget().getOpenFolderButton().active);

    tool->createParts();
    auto& status = gadget().getStatusInfo();
    EXPECT_TRUE (gadget().getCancelButton().active);
    EXPECT_EQ (status.getFirstLine(), "EXPORTING");
    EXPECT_EQ (status.getSecondLine(), "(1/3) Part 1");
    sender.replyToLast (true);
    EXPECT_EQ (status.getSecondLine(), "(2/3) Part 3");
    EXPECT_EQ (list.getRow (2)->getLed().getStatus(), GadgetLed::busy);
    EXPECT_EQ (list.getRow (0)->getLed().getStatus(), GadgetLed::on);

    // The PDF button waits for a PDF beside the part's score.
    auto* row = list.getRow (0);
    EXPECT_FALSE (row->getPdfButton().active);
    // Creating the file does not touch the score state, so the row learns of it only through the
    // click that follows.
    ASSERT_TRUE (juce::File (row->getPdfPath()).create());
    row->getCheckBox().simulateClick(); // a change of the part refreshes its row
    EXPECT_TRUE (row->getPdfButton().active);
    row->getSibButton().onClick();
    EXPECT_EQ (sender.getSent().back().method, "openPart");
    EXPECT_EQ (juce::JSON::toString (sender.getSent().back().arg, true), R"({"partIndex": 0, "mode": "Sib"})");

    // Requests so far are 0 the part list, 1 Part 1, 2 Part 3 and 3 "openPart". Part 3 must be
    // answered by number, since the last request is now "openPart"; its answer sends Part 4's,
    // which is then the last.
    sender.reply (2, true);
    sender.replyToLast (true);
    EXPECT_EQ (status.getFirstLine(), "EXPORT FINISHED");
    EXPECT_EQ (status.getSecondLine(), "");
    EXPECT_FALSE (gadget().getCancelButton().active);
}

TEST_F (VinskerWindow, TheTemplateSelectorPicksOnlyAnExistingFile)
{
    auto& selector = gadget().getTemplateSelector();
    const auto chosen = scores / "Strings part.sib";
    chosen.replaceWithText ("template");
    juce::File next;
    // The answer reads the local variable by reference, so each press returns whatever file was
    // set just before it.
    services.chooser->answer = [&] (const FileChoice& choice)
    {
        EXPECT_EQ (choice.title, "Select part template file...");
        EXPECT_EQ (choice.what, ChooseWhat::fileToOpen);
        EXPECT_EQ (choice.pattern, "*.sib");
        return next.getFullPathName();
    };
    next = scores / "missing.sib";
    selector.getSelectButton().onClick();
    // The missing file was never created, so choosing it leaves the setting empty.
    EXPECT_EQ (tool->getState().getPartTemplateFile(), "");
    next = chosen;
    selector.getSelectButton().onClick();
    EXPECT_EQ (tool->getState().getPartTemplateFile(), chosen.getFullPathName());
    EXPECT_EQ (selector.getDisplayedName(), "Strings part.sib");
}
