/*
 * Tests the preferences window and the node panel as real desktop windows. The first group opens
 * the preferences through an application message and follows edits from the panel's rows to the
 * module and the file, or to nowhere on Cancel. The second presses a node's tag to open its panel,
 * whose edits go straight into the curve while the record waits until the panel closes. Windows
 * and text notifications depend on posted messages, so the tests run the queue before checking
 * such results and again when tearing down.
 */
#include "AutomationLaneSupport.h"
#include "OxtTestSupport.h"
#include "OxteraOnRecorder.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

using namespace oxt;
using namespace oxt::test;

namespace
{
struct ConfigWindow : OxteraOnRecorder
{
    ConfigWindow()
    {
        writeState (R"(<OXT_STATE welcomeWizardFinished="1"/>)");
        tool->openInterface ({});
        // Answers the first recorded request with a two-staff score, so that each test starts with
        // a score loaded.
        sender.reply (0, loadFixture ("two-staves-full-score.json"));
    }

    ~ConfigWindow() override
    {
        // The tool goes first and the queue is run after it, so that work it posted while closing
        // is done before the base class is destroyed.
        tool.reset();
        qvtest::runPostedMessages();
    }

    juce::File preferencesFile() { return tool->getPreferencesDir().getChildFile ("oxt-preferences.xml"); }

    ConfigWin& open()
    {
        tool->onAppMsg (AppMsg::openConfig);
        // The reference is good until the window closes or another opening replaces it.
        return *tool->getConfigWin();
    }
};
} // namespace

TEST_F (ConfigWindow, OpensCentredAtItsDefaultSizeFilledFromTheModule)
{
    ASSERT_NE (tool->getKeyEditorWin(), nullptr);
    // Leaves one configuration, the default with id 6. It appears in row 0 because rows follow the
    // order of the list, not the ids.
    tool->getAuMod().clearLaneConfigs();
    auto config = au::AuMod::getDefaults()[5];
    tool->getAuMod().addLaneConfig (config);

    open();
    auto& window = open(); // a second opening replaces the first
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (window.getWidth(), 600);
    EXPECT_EQ (window.getHeight(), 660);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Halving odd sizes can move the centre by one pixel.
    EXPECT_LE (std::abs (window.getBounds().getCentreX() - area.getCentreX()), 1);
    EXPECT_TRUE (window.getName().endsWith (" - Preferences"));

    auto& content = window.getContent();
    // That is 840 px, more than the window's height of 660.
    EXPECT_EQ (content.getHeight(), 12 * 40 + 360);
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (360, 610, 60, 30));
    EXPECT_EQ (content.getSaveButton().getBounds(), juce::Rectangle<int> (430, 610, 150, 30));
    EXPECT_EQ (content.getPanel().getRow (0).getLabelEditor().getText(), "BND");
    EXPECT_EQ (content.getPanel().getRow (1).getLabelEditor().getText(), "");
}

TEST_F (ConfigWindow, SaveWritesTheFileAndClosesCancelWritesNothing)
{
    tool->getPreferencesDir().createDirectory();
    // Removes any file left behind, so that the checks for a missing file below prove that nothing
    // was written.
    preferencesFile().deleteFile();

    // Load Defaults, then Cancel: neither the module nor the file changes.
    auto& first = open();
    first.getContent().getPanel().getLoadDefaultsButton().onClick();
    // This edit is in the row alone and is lost with the window; the module still says MOD
    // afterwards.
    first.getContent().getPanel().getRow (0).getLabelEditor().setText ("XYZ", false);
    first.getContent().getCancelButton().onClick();
    EXPECT_EQ (tool->getConfigWin(), nullptr);
    EXPECT_FALSE (preferencesFile().exists());
    EXPECT_EQ (tool->getAuMod().getLaneConfigs()[0].label, "MOD");
    EXPECT_TRUE (tool->getKeyEditorWin()->isAlwaysOnTop());

    // The close button does the same.
    open().closeButtonPressed();
    EXPECT_EQ (tool->getConfigWin(), nullptr);
    EXPECT_FALSE (preferencesFile().exists());

    auto& window = open();
    window.getContent().getPanel().getRow (0).getLabelEditor().setText ("XYZ", false);
    window.getContent().getSaveButton().onClick();
    EXPECT_EQ (tool->getConfigWin(), nullptr);
    EXPECT_TRUE (tool->getKeyEditorWin()->isAlwaysOnTop());
    ASSERT_TRUE (preferencesFile().existsAsFile());
    EXPECT_TRUE (preferencesFile().loadFileAsString().contains ("tabLabel=\"XYZ\""));
    // Saving updates the module's list as well as the file, with no reload needed.
    EXPECT_EQ (tool->getAuMod().getLaneConfigs()[0].label, "XYZ");

    // An independent parser checks that the file is well-formed XML. The program must be
    // installed, or the next check ends the test.
    const auto lint = qvtest::runProgram ({ "xmllint", "--noout", preferencesFile().getFullPathName() });
    ASSERT_TRUE (lint.started);
    EXPECT_EQ (lint.exitCode, 0) << lint.all();
    EXPECT_TRUE (qvtest::runPostedMessages());
}

namespace
{
/** The automation lanes in a window of their own at (100, 400) on screen,
    the expression lane shown with a ramp node at bar 1, 512 (x 80). */
struct NodePanelWindow : ::testing::Test
{
    AuFixture f;

    NodePanelWindow()
    {
        // The panel opens above the tag, so the lanes are placed low enough on the screen to leave
        // room for it.
        f.con->setTopLeftPosition (100, 400);
        f.con->addToDesktop (0);
        f.con->setVisible (true);
        f.con->setActiveLane (2);
    }

    ~NodePanelWindow() override
    {
        // Deletes the lanes and their panels while the queue can still be run for whatever they
        // posted.
        f.con.reset();
        qvtest::runPostedMessages();
    }

    // The returned node refers to the same tree data as the curve, so a test sees what the panel
    // writes through it.
    Node tagNode (int laneId, int value)
    {
        auto node = f.curve (laneId).addNode (1, 512, value, Node::Ramp);
        f.lane (laneId).showTag (node);
        return node;
    }

    // Needs a tag shown by tagNode first: the click goes to the tag's centre, and the panel is
    // dereferenced without a check.
    au::nodePanel::NodePanel& pressTag (int laneId = 2)
    {
        auto& lane = f.lane (laneId);
        const auto tag = lane.getTag().viewBounds().getCentre();
        lane.mouseDown (f.event (lane, tag.x, tag.y, leftButton));
        lane.mouseUp (f.event (lane, tag.x, tag.y, leftButton));
        return *lane.getNodePanel();
    }

    void type (au::nodePanel::NodePanel& panel, const juce::String& text)
    {
        // The change notification is delivered through the message queue, so the queue is run
        // before the caller looks at the node.
        panel.getEditor().setText (text, true);
        qvtest::runPostedMessages();
    }

    void key (au::nodePanel::NodePanel& panel, int code)
    {
        // Calls the editor directly, so the test does not depend on keyboard focus.
        panel.getEditor().keyPressed (juce::KeyPress (code));
        qvtest::runPostedMessages();
    }
};
} // namespace

TEST_F (NodePanelWindow, OpensAboveTheTagAndSubmitsOnAClickOutsideAfterHalfASecond)
{
    auto node = tagNode (2, 100);
    auto& lane = f.lane();
    auto& panel = pressTag();
    EXPECT_TRUE (lane.isNodePanelVisible());
    EXPECT_TRUE (panel.isOnDesktop());
    EXPECT_TRUE (lane.getTag().isEditing());
    const auto tag = lane.getTag().viewBounds();
    // For value 100 the tag is centred on x 80 with its top at y 25, which puts the panel at (130,
    // 309). Its lower edge is then 16 px above the tag.
    EXPECT_EQ (panel.getScreenBounds(), juce::Rectangle<int> (100 + juce::roundToInt (tag.getCentreX()) - 50, 400 + juce::roundToInt (tag.getY()) - 116, 100, 100));
    EXPECT_TRUE (f.sent().empty()); // the press opened the panel and started nothing

    // Escape does nothing; the switch writes the type at once.
    key (panel, juce::KeyPress::escapeKey);
    EXPECT_TRUE (lane.isNodePanelVisible());
    panel.getSwitch().getJumpButton().onClick();
    EXPECT_EQ (node.getType(), Node::Jump);
    EXPECT_TRUE (panel.getSwitch().getRampButton().isDimmed());

    // Clicks outside within the first half second are not seen.
    const auto outside = f.event (lane, 700, 150, leftButton);
    EXPECT_FALSE (panel.isWatchingOutsideClicks());
    panel.mouseDown (outside);
    EXPECT_TRUE (lane.isNodePanelVisible());

    // Waits for the watch to begin instead of sleeping for a fixed time; two seconds is the limit.
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return panel.isWatchingOutsideClicks(); },
                                   2000));
    // The press closes the panel and the release sends the record, so nothing has been sent
    // between the two.
    panel.mouseDown (outside);
    EXPECT_FALSE (lane.isNodePanelVisible());
    EXPECT_FALSE (lane.getTag().isEditing());
    EXPECT_TRUE (f.sent().empty());
    panel.mouseUp (outside);
    ASSERT_EQ (f.sent().size(), 1u);
    // The type is 0 because the switch made the node a jump, and both neighbour fields are empty
    // because the curve has no other node.
    EXPECT_EQ (f.sent()[0].dataStr, "11;1;;1,512,100,0;1,512,100,0;;1:512,100,0");
    EXPECT_EQ (lane.getNodePanel(), nullptr);
}

// The lane kept a retired panel until its next removal: a panel is now
// retired as any further window is, deleted on a later turn, or with its lane.
TEST_F (NodePanelWindow, ARetiredPanelGoesOnALaterTurnAndEveryPanelGoesWithItsLane)
{
    tagNode (2, 100);
    // A SafePointer becomes null when its component is deleted, which lets the test see the moment
    // of deletion.
    juce::Component::SafePointer<juce::Component> first (&pressTag());
    f.lane().removeNodePanel(); // as Return does from inside the panel's own editor
    // The panel must outlive this call: deleting it at once would destroy the editor whose key
    // handler is still running.
    ASSERT_NE (first, nullptr);
    EXPECT_FALSE (first->isOnDesktop());
    EXPECT_EQ (f.lane().getNodePanel(), nullptr);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (first, nullptr);

    f.lane().showNodePanel();
    juce::Component::SafePointer<juce::Component> retired (f.lane().getNodePanel());
    f.lane().showNodePanel(); // a second one replaces the first
    juce::Component::SafePointer<juce::Component> open (f.lane().getNodePanel());
    ASSERT_NE (open, retired);
    ASSERT_NE (retired, nullptr);
    // The queue has not run since the replacement, so the retired panel is still alive here and
    // has to go with the lane, as the open one does.
    f.con.reset();
    EXPECT_EQ (retired, nullptr);
    EXPECT_EQ (open, nullptr);
}

TEST_F (NodePanelWindow, TypingOnTheControllerScale)
{
    f.con->setActiveLane (4);
    auto node = tagNode (4, 64);
    auto& panel = pressTag (4);
    // The editor shows the raw value, while the tag on this lane shows the signed distance from
    // 64.
    EXPECT_EQ (panel.getEditor().getText(), "64");
    type (panel, "200");
    EXPECT_EQ (panel.getEditor().getText(), "127");
    EXPECT_EQ (node.getVal(), 127);
    EXPECT_EQ (f.lane (4).getTag().getLabel(), "+63");
    // An empty text leaves the value alone, so clearing the field before typing does not send the
    // node to 0.
    type (panel, "");
    EXPECT_EQ (node.getVal(), 127);
    type (panel, "5");
    EXPECT_EQ (node.getVal(), 5);
}

TEST_F (NodePanelWindow, TypingSemitonesOnTheFineScale)
{
    f.useNotePerformer();
    f.con->setActiveLane (6);
    auto node = tagNode (6, 512);
    auto& panel = pressTag (6);
    EXPECT_EQ (panel.getEditor().getText(), "0");
    type (panel, "1");
    EXPECT_EQ (node.getVal(), 768);
    // A half-typed number such as "1." reads as 1 and keeps 768, so typing on to 1.5 works: 512 +
    // 1.5 * 256 is 896.
    type (panel, "1.");
    EXPECT_EQ (node.getVal(), 768);
    type (panel, "1.5");
    EXPECT_EQ (node.getVal(), 896);
    // Above the range of two semitones, so the value stops at 1023.
    type (panel, "5");
    EXPECT_EQ (node.getVal(), 1023);
    type (panel, "1");
    // One step is 0.01 semitone: 512 + 1.01 * 256 is 770.56, which rounds to 771.
    key (panel, juce::KeyPress::upKey);
    EXPECT_EQ (panel.getEditor().getText(), "+1.01");
    EXPECT_EQ (node.getVal(), 771);

    key (panel, juce::KeyPress::returnKey);
    // All the typing above changed the curve without sending; Return closes the panel and sends
    // the final value once.
    ASSERT_EQ (f.sent().size(), 1u);
    EXPECT_EQ (f.sent()[0].dataStr, "B;1;;1,512,771,1;1,512,771,1;;1:512,771,1");
    EXPECT_FALSE (f.lane (6).isNodePanelVisible());
}
