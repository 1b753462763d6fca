/*
 * Drives the key editor hub through its child components and checks what comes out in the window,
 * the score, the automation module and the tool. The fixture fills a fake tool with bars, staves
 * and lanes, builds the hub on it and puts the hub in an off-desktop window. Mouse handlers are
 * mostly called directly, so results can be read at once; the CFG click is posted and needs the
 * message loop. The tests cover layout, resizing, lane tabs, buttons, window dragging and
 * painting.
 */
#include "FakeOxtera.h"

#include "tests/ui/UiTestSupport.h"
#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/KeyEditorWin.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// What the hub asks of the tool, counted.
struct HubTool : test::FakeOxtera
{
    // Wraps the member tree on each call, where the base makes a new tree every time, so the tool
    // keeps one state for the whole test.
    OxtState getOxtState() override { return OxtState (oxtState); }
    void onAppMsg (AppMsg message) override { appMessages.push_back (message); }
    void sendUndo() override { ++undos; }
    void sendRedo() override { ++redos; }

    juce::ValueTree oxtState { "OXT_STATE" };
    std::vector<AppMsg> appMessages;
    int undos = 0, redos = 0;
};

// A hub of two staves in a window that never reaches the desktop, the
// automation tabs MOD (lane 1, controller 1) and BND (lane 2, pitch bend).
struct Hub
{
    // The score and the lane configs are filled in before the hub is built, so its toolbar starts
    // with the two tabs the tests press.
    Hub()
    {
        for (int id = 1; id <= 8; ++id)
        {
            tools.score.getOrCreateBar (id);
            tools.score.setBarLength (id, 1024);
        }
        tools.score.getOrCreateStaff (1);
        tools.score.getOrCreateStaff (2);

        tools.auMod.clearLaneConfigs();
        // The controller is -2 for pitch bend, a negative number outside the ordinary controllers;
        // the tabs test reads the same -2 back from a staff once BND is pressed.
        for (auto [id, controller, label] : { std::tuple { 1, 1, "MOD" }, std::tuple { 2, -2, "BND" } })
        {
            au::AuMod::AuLaneConfig config;
            config.id = id;
            config.controller = static_cast<juce::int8> (controller);
            config.label = label;
            config.show = true;
            tools.auMod.addLaneConfig (config);
        }

        hub = std::make_unique<KeyEditorHub> (tools, window, KeyEditorContext (tools.score, styles));
        // The window doesn't own the hub, which the unique_ptr holds, and false keeps it from
        // taking the hub's size. Sizing works the other way: with no title bar or border, setting
        // the window's bounds gives the hub the same size.
        window.setContentNonOwned (hub.get(), false);
        window.setTitleBarHeight (0);
        hub->setSize (800, 600);
    }

    // Runs before the members are destroyed, so the window lets go of the hub while both still
    // exist.
    ~Hub() { window.clearContentComponent(); }

    // Reads the raw property from the staff's metadata, so a test sees the stored word:
    // "Automation", "Velocity" or "None".
    juce::String showLane (int staff)
    {
        return Staff (tools.score.getOrCreateStaff (staff)).getOrCreateStaffMetaData().getValueTree()[ids::showLane].toString();
    }

    // Calls the handlers straight on the component, with no peer or message loop, so the effects
    // are there when it returns.
    void press (juce::Component& c)
    {
        const auto e = qvtest::mouseEventAt (c, { 2.0f, 2.0f });
        c.mouseDown (e);
        c.mouseUp (e);
    }

    HubTool tools;
    TrackStyleSvc styles;
    // Frameless as the key editor window is, so the hub fills it.
    struct Window : juce::DocumentWindow
    {
        Window() : juce::DocumentWindow ("OXT", juce::Colours::transparentBlack, juce::DocumentWindow::allButtons, false) {}
        juce::BorderSize<int> getBorderThickness() override { return {}; }
    };
    Window window;
    std::unique_ptr<KeyEditorHub> hub;
};
} // namespace

TEST (KeyEditorHub, LaysOutItsChildrenAroundTheEditor)
{
    struct Case
    {
        int w, h;
    };
    // The second size is the smallest the border allows. At 200 wide the close button starts at
    // 170, the maximise button at 135, and the toolbar runs from 70 to 170, behind or over the
    // maximise button.
    for (const auto [w, h] : { Case { 800, 600 }, Case { 200, 200 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        Hub f;
        auto& hub = *f.hub;
        hub.setSize (w, h);
        using R = juce::Rectangle<int>;
        // The border leaves out 10 pixels at the top and 30 at the bottom: at 800 x 600 it runs
        // from y 10 to 570, where the bottom strip begins.
        EXPECT_EQ (hub.getResizableBorder().getBounds(), R (0, 10, w, h - 40));
        EXPECT_EQ (hub.getMiniBar().getBounds(), R (0, 10, w, 20));
        EXPECT_EQ (hub.getUndoButton().getBounds(), R (15, 8, 20, 22));
        EXPECT_EQ (hub.getRedoButton().getBounds(), R (38, 8, 20, 22));
        EXPECT_EQ (hub.getKeyEditor()->getBounds(), R (0, 30, w, h - 60));
        EXPECT_EQ (hub.getCloseButton().getBounds(), R (w - 30, 0, 30, 30));
        EXPECT_EQ (hub.getMaximizeButton().getBounds(), R (w - 65, 2, 28, 28));
        EXPECT_EQ (hub.getAuToolbar().getBounds(), R (70, 0, w - 100, 30));
        EXPECT_EQ (hub.getVelTab().getBounds(), R (70, h - 30, 40, 30));
        EXPECT_EQ (hub.getCfgButton().getBounds(), R (w - 40, h - 30, 40, 30));
        EXPECT_EQ (hub.getCfgButton().getButtonText(), "CFG");
    }
}

TEST (KeyEditorHub, ItsBorderKeepsTheWindowAtLeastTwoHundredSquare)
{
    Hub f;
    f.window.setBounds (50, 50, 600, 400);
    juce::Component& border = f.hub->getResizableBorder();
    // The drag and release events also carry the press point, from which the distance moved is
    // measured.
    auto drag = [&] (juce::Point<float> from, juce::Point<float> to)
    {
        border.mouseDown (qvtest::mouseEventAt (border, from));
        border.mouseDrag (qvtest::mouseEventAt (border, to, from));
        border.mouseUp (qvtest::mouseEventAt (border, to, from));
    };

    // The left edge stops 200 short of the right; the bottom edge 200 below the top.
    drag ({ 1.0f, 150.0f }, { 500.0f, 150.0f });
    // The pull of 499 would put the left edge at 549, but the right edge stays at 650, so the left
    // stops at 450.
    EXPECT_EQ (f.window.getBounds(), juce::Rectangle<int> (450, 50, 200, 400));
    const float bottom = (float) border.getHeight() - 1.0f;
    // Pulling up 350 would leave a height of 50; it is held at 200. The hub follows the window, so
    // the editor gets 200 - 60 = 140.
    drag ({ 100.0f, bottom }, { 100.0f, bottom - 350.0f });
    EXPECT_EQ (f.window.getBounds(), juce::Rectangle<int> (450, 50, 200, 200));
    EXPECT_EQ (f.hub->getKeyEditor()->getHeight(), 140);
}

TEST (KeyEditorHub, TabsToggleTheSubLanesOfEveryStaff)
{
    Hub f;
    auto& tabs = f.hub->getAuToolbar().getTabs();
    ASSERT_EQ (tabs.size(), 2u);

    // A lane's tab shows it everywhere; its own tab again hides it; another
    // tab shows that lane instead.
    f.press (*tabs[0]);
    EXPECT_EQ (f.tools.auMod.getActiveLaneId(), 1);
    EXPECT_EQ (f.showLane (1), "Automation");
    EXPECT_EQ (f.showLane (2), "Automation");
    f.press (*tabs[0]);
    EXPECT_EQ (f.showLane (1), "None");
    EXPECT_EQ (f.showLane (2), "None");
    // Shows lane 1 again first, so the next press tests going from one shown lane to another, not
    // from hidden to shown.
    f.press (*tabs[0]);
    f.press (*tabs[1]);
    EXPECT_EQ (f.tools.auMod.getActiveLaneId(), 2);
    EXPECT_EQ (Staff (f.tools.score.getOrCreateStaff (2)).getOrCreateStaffMetaData().getAutomationLaneControl(), -2);

    // Other kinds of tab-bar message are not the hub's.
    au::AuToolbarMsg other;
    // Lane 1 exists and isn't the active one, so a hub that ignored the kind would switch to it
    // and fail the check below.
    other.kind = 2;
    other.laneId = 1;
    f.hub->onAuToolbarMsg (other);
    EXPECT_EQ (f.tools.auMod.getActiveLaneId(), 2);

    // The velocity tab shows and hides the velocity lanes.
    auto& vel = f.hub->getVelTab();
    // BND's lanes are still showing here, so the first press has to replace them with velocity,
    // not hide them.
    f.press (vel);
    EXPECT_EQ (f.showLane (1), "Velocity");
    EXPECT_EQ (f.showLane (2), "Velocity");
    f.press (vel);
    EXPECT_EQ (f.showLane (1), "None");
}

TEST (KeyEditorHub, ButtonsAskTheToolAndPreferencesRebuildTheTabs)
{
    Hub f;
    f.hub->getCfgButton().triggerClick(); // a posted click
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (f.tools.appMessages, std::vector<AppMsg> { AppMsg::openConfig });

    // Press, release, leave: pressed while down, hovered after, normal outside.
    auto& undo = f.hub->getUndoButton();
    const auto e = qvtest::mouseEventAt (undo, { 5.0f, 5.0f });
    undo.mouseEnter (e);
    EXPECT_EQ (undo.getState(), UndoRedoButton::hovered);
    undo.mouseDown (e);
    EXPECT_EQ (undo.getState(), UndoRedoButton::pressed);
    // Undo is sent on the press; the release only changes the button's look.
    EXPECT_EQ (f.tools.undos, 1);
    undo.mouseUp (e);
    EXPECT_EQ (undo.getState(), UndoRedoButton::hovered);
    undo.mouseExit (e);
    EXPECT_EQ (undo.getState(), UndoRedoButton::normal);
    f.press (f.hub->getRedoButton());
    EXPECT_EQ (f.tools.redos, 1);
    EXPECT_EQ (f.tools.undos, 1);

    // The arrow lies in its 20 x 20 box at (3, 6) and takes no presses.
    auto* icon = undo.getIcon();
    ASSERT_NE (icon, nullptr);
    EXPECT_TRUE (juce::Rectangle<int> (3, 6, 20, 20).contains (icon->getBoundsInParent())) << icon->getBoundsInParent().toString();
    // A lower bound on the width, since a tiny or empty icon would also lie inside the box.
    EXPECT_GT (icon->getBoundsInParent().getWidth(), 12);
    // Both start true, so a false afterwards can only have come from the icon.
    bool self = true, children = true;
    icon->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);

    // A third tab saved in the preferences shows after a refresh.
    for (int index = 0; index < 3; ++index)
    {
        // Writes the tabs straight into the preferences tree, labelled T0 to T2 with control ids 1
        // to 3. The hub began with two tabs, so the third proves that the refresh rebuilt them.
        auto tab = f.tools.preferences.getOrCreateAutomation().getOrCreateTab ("automation", index).getValueTree();
        tab.setProperty (preferences::ids::controlId, juce::String (index + 1), nullptr);
        tab.setProperty (preferences::ids::tabLabel, "T" + juce::String (index), nullptr);
        tab.setProperty (preferences::ids::show, true, nullptr);
    }
    f.hub->refreshPreferences();
    ASSERT_EQ (f.hub->getAuToolbar().getTabs().size(), 3u);
    EXPECT_EQ (f.hub->getAuToolbar().getTabs()[2]->getLabel(), "T2");
}

TEST (KeyEditorHub, TheMiniBarDragsItsWindowWhileItLasts)
{
    Hub f;
    f.window.setBounds (100, 100, 600, 400);
    auto& bar = f.hub->getMiniBar();
    bar.mouseDown (qvtest::mouseEventAt (bar, { 50.0f, 10.0f }));
    bar.mouseDrag (qvtest::mouseEventAt (bar, { 80.0f, 30.0f }, juce::Point<float> { 50.0f, 10.0f }));
    // The pointer moved by (30, 20) from the press, so the window goes from (100, 100) to (130,
    // 120).
    EXPECT_EQ (f.window.getPosition(), juce::Point<int> (130, 120));

    // Once its window has gone the bar does nothing.
    auto window = std::make_unique<juce::DocumentWindow> ("gone", juce::Colours::black, 0, false);
    // This hub is given the window but never made its content, so it outlives the window when that
    // is reset below.
    KeyEditorHub orphan (f.tools, *window, KeyEditorContext (f.tools.score, f.styles));
    orphan.setSize (600, 400);
    window.reset();
    auto& orphanBar = orphan.getMiniBar();
    orphanBar.mouseDown (qvtest::mouseEventAt (orphanBar, { 50.0f, 10.0f }));
    orphanBar.mouseDrag (qvtest::mouseEventAt (orphanBar, { 80.0f, 30.0f }, juce::Point<float> { 50.0f, 10.0f }));
    EXPECT_EQ (orphan.getPosition(), juce::Point<int> (0, 0));
}

TEST (KeyEditorHub, PaintsOnlyItsChildrenSoTheWindowIsClearElsewhere)
{
    // Declared before the hub, so the look is still there when the hub is destroyed.
    qvtest::ScopedKitLook look;
    Hub f;
    const auto image = qvtest::paintToImage (*f.hub);
    auto at = [&] (int x, int y) { return image.getPixelAt (x, y); };

    // This point also lies within the toolbar's bounds, so the toolbar must leave its own empty
    // area clear too.
    EXPECT_EQ (at (400, 4).getAlpha(), 0) << "above the mini bar";
    // The strip starts at y 570; x 400 falls between the velocity tab, which ends at 110, and the
    // CFG button, which starts at 760.
    EXPECT_EQ (at (400, 595).getAlpha(), 0) << "the bottom strip beside the tabs";
    EXPECT_TRUE (qvtest::near (at (400, 20), juce::Colour (0xffcccccc))) << "the mini bar";
    EXPECT_TRUE (qvtest::near (at (773, 4), juce::Colour (CloseButton::baseColour).darker (0.2f))) << "the close button";
    EXPECT_TRUE (qvtest::near (at (740, 20), juce::Colour (MaximizeButton::baseColour))) << "the maximise button";
    EXPECT_TRUE (qvtest::near (at (16, 27), juce::Colour (0xffcccccc))) << "the undo button";
    EXPECT_EQ (at (785, 585).getAlpha(), 255) << "the CFG button";
    EXPECT_EQ (at (90, 585).getAlpha(), 255) << "the velocity tab";

    // The close picture is white where its cross is; the maximise picture
    // is the large one only while hovered.
    EXPECT_TRUE (qvtest::near (at (770 + 9 + 6, 9 + 6), juce::Colours::white, 40));
    EXPECT_EQ (f.hub->getMaximizeButton().currentImage().getWidth(), 12);
    f.hub->getMaximizeButton().mouseEnter (qvtest::mouseEventAt (f.hub->getMaximizeButton(), { 3.0f, 3.0f }));
    EXPECT_EQ (f.hub->getMaximizeButton().currentImage().getWidth(), 14);
}
