/*
 * Drives a whole tempo tray, 900 by 200 pixels, and checks its layout, its header controls and the
 * tempo state behind them. Tests call a control's mouse handlers, callbacks or drag methods
 * directly, with no window, and then read both the state and what the control shows. The tray, the
 * fixture's state member and tools all work on the same tempo state, so a change made through one
 * is visible through the others. Steps within a test build on the state the earlier ones left, so
 * their order matters.
 */
#include "TempoTestSupport.h"

#include <gtest/gtest.h>
#include "tools/oxt/tempo/TempoTray.h"

using namespace oxt;
using oxt::test::TempoOxtera;

namespace
{
struct TempoTrayFixture : ::testing::Test
{
    // Members are built in declaration order: tools must come first, because state is taken from
    // it and the tray's initialiser uses tools, state and snapTree.
    TempoOxtera tools;
    OxtTempoState state = tools.tempo();
    juce::ValueTree snapTree { ids::SNAP_SETTINGS };
    TempoTray tray { tools.curve(), LaneContext (tools.score, CameraState (juce::ValueTree (ids::CAMERA_STATE)), SnapSettings (snapTree)),
                     tools, state, tools.playLine() };

    TempoTrayFixture() { tray.setSize (900, 200); }

    static juce::MouseEvent mouse (juce::Component& c, float x, float y)
    {
        // The press position equals the current position and the drag flag is false, so the event
        // reads as a single left click at (x, y) inside the component.
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                 { x, y }, now, 1, false);
    }
};
} // namespace

TEST_F (TempoTrayFixture, TheTrayLaysOutHeaderAndLaneAndCoversItselfWhileLoading)
{
    EXPECT_EQ (tray.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 100, 200));
    EXPECT_EQ (tray.getLane().getBounds(), juce::Rectangle<int> (100, 0, 800, 200));
    EXPECT_EQ (tray.getLane().getHintsPainter(), &tray.getTool());

    tray.setCurveLoadingOverlayVisible (false); // never shown: nothing
    EXPECT_EQ (tray.getLoadingOverlay(), nullptr);
    tray.setCurveLoadingOverlayVisible (true);
    auto* overlay = tray.getLoadingOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_EQ (overlay->getBounds(), tray.getLocalBounds());
    // JUCE paints later children over earlier ones, so the overlay has to be the last child to
    // cover both header and lane.
    EXPECT_EQ (tray.getIndexOfChildComponent (overlay), tray.getNumChildComponents() - 1);
    EXPECT_FALSE (overlay->isOpaque());
    tray.setCurveLoadingOverlayVisible (false);
    // Hiding keeps the component, so the pointer taken above stays good and the same overlay can
    // be shown again.
    EXPECT_EQ (tray.getLoadingOverlay(), overlay);
    EXPECT_FALSE (overlay->isVisible());

    auto& header = tray.getHeader();
    EXPECT_EQ (header.getSnapCombo().getBounds(), juce::Rectangle<int> (10, 16, 40, 20));
    EXPECT_EQ (header.getChompBtn().getBounds(), juce::Rectangle<int> (10, 51, 40, 30));
    EXPECT_EQ (header.getReachShapeSwitch().getBounds(), juce::Rectangle<int> (10, 96, 40, 20));
    EXPECT_EQ (header.getSizeKnob().getBounds(), juce::Rectangle<int> (10, 120, 40, 80));
    EXPECT_EQ (header.getPendulum().getBounds(), juce::Rectangle<int> (55, 5, 40, 190));
}

TEST_F (TempoTrayFixture, TheHeaderControlsWriteAndFollowTheTempoState)
{
    auto& header = tray.getHeader();
    auto& combo = header.getSnapCombo();
    EXPECT_EQ (combo.getSelectedId(), "64"); // the default
    tools.setSnap (0, true);
    EXPECT_EQ (combo.getSelectedId(), "off"); // ticks 0 show "Off" whatever enabled says
    // Calling onChange stands for the user picking an item; the combo's shown id must then follow
    // from the state.
    combo.onChange ("128");
    EXPECT_TRUE (state.getSnapping().isEnabled());
    EXPECT_EQ (state.getSnapping().getTicks(), 128);
    EXPECT_EQ (combo.getSelectedId(), "128");
    tools.setSnap (100);
    EXPECT_EQ (combo.getSelectedId(), "100"); // no item matches
    combo.onChange ("off");
    // Choosing off clears the enabled flag.
    EXPECT_FALSE (state.getSnapping().isEnabled());

    auto& chomp = header.getChompBtn();
    const auto chompBefore = state.getChompMode();
    chomp.mouseDown (mouse (chomp, 5, 5));
    EXPECT_NE (state.getChompMode(), chompBefore);
    EXPECT_EQ (chomp.isChompShown(), state.getChompMode());

    auto& shape = header.getReachShapeSwitch();
    // The switch is 40 pixels wide: x = 30 falls in the ramp half, while x = 20 still counts as
    // jump.
    shape.mouseDown (mouse (shape, 30, 10));
    EXPECT_EQ (state.getNodeReachShape(), ReachShape::Ramp);
    EXPECT_EQ (shape.getShownShape(), ReachShape::Ramp);
    shape.mouseDown (mouse (shape, 20, 10)); // exactly the middle
    EXPECT_EQ (state.getNodeReachShape(), ReachShape::Jump);

    TempoTab tab (state);
    tab.setSize (100, 20);
    tab.mouseDown (mouse (tab, 5, 5));
    EXPECT_EQ (state.getShow(), OxtTempoState::Shown);
    tab.mouseDown (mouse (tab, 5, 5));
    EXPECT_EQ (state.getShow(), OxtTempoState::Hidden);
}

TEST_F (TempoTrayFixture, PendulumDragsKeepTheSpanAndTheOverflowRule)
{
    auto& pendulum = tray.getHeader().getPendulum(); // 190 high: the scale is 165 pixels
    EXPECT_EQ (pendulum.getUpperWeight().getY(), 4);
    // The scale runs from y = 15 to y = 180, and a weight's top edge is 11 pixels above its line.
    // The upper weight at 200 BPM therefore starts at 15 - 11 = 4.
    EXPECT_EQ (pendulum.getLowerWeight().getY(), 180 - 11); // centred on the scale's bottom line

    // The lower end stops 20 BPM under the upper one, so dragging to the very top gives 180, not
    // 200. That is 20/200 of 165 pixels, or 16.5, below the scale's top at 15, which puts the line
    // at 31.5.
    pendulum.dragLower (0.0f);
    EXPECT_EQ (state.getBpmViewRange().toString(), "180,200");
    EXPECT_EQ (pendulum.getLowerWeight().getY(), 32 - 11); // its line at 31.5 rounds away from zero
    pendulum.dragLower (300.0f); // below the scale
    EXPECT_EQ (state.getBpmViewRange().toString(), "0,200");
    // pressUpper comes before a drag because the overflow rule depends on the tempo at the moment
    // of the press.
    pendulum.pressUpper();
    pendulum.dragUpper (190.0f);
    // The same span of 20 holds from the other side: with the lower end at 0, the upper one cannot
    // go below 20.
    EXPECT_EQ (state.getBpmViewRange().toString(), "0,20");
    pendulum.pressUpper();
    pendulum.dragUpper (-10.0f); // began below 200: capped
    EXPECT_EQ (state.getBpmViewRange().toString(), "0,200");
    EXPECT_EQ (pendulum.getUpperBpm(), 200);

    // Set elsewhere above the scale: the weight sits at the top, its number pale.
    state.utilSetUpperBpm (240);
    // Lays the weights out again, so the positions read next belong to the new 240.
    pendulum.resized();
    EXPECT_EQ (pendulum.getUpperWeight().getY(), 1);
    EXPECT_EQ (pendulum.getUpperWeight().getTextColour(), juce::Colour (0xfff7d194));
    pendulum.pressUpper();
    pendulum.dragUpper (-10.0f);
    EXPECT_EQ (state.getBpmViewRange().toString(), "0,240");
    // Both drags belong to one press. Going down into the scale and back up still reaches 240,
    // because the tempo at the press counts, not the one the last drag left.
    pendulum.dragUpper (50.0f);
    pendulum.dragUpper (-10.0f); // the press began at 240: no cap
    EXPECT_EQ (state.getBpmViewRange().toString(), "0,240");
}

TEST_F (TempoTrayFixture, TheLeverChoosesTheTraySizeByThirds)
{
    auto& knob = tray.getHeader().getSizeKnob();
    auto& lever = knob.getLever();
    EXPECT_EQ (lever.getBounds(), juce::Rectangle<int> (-2, 0, 45, 75));
    struct Case
    {
        float y;
        int position;
        const char* text;
    };
    // The lever is 75 pixels high, so the thirds meet at 25 and 50, and a boundary pixel belongs
    // to the lower third: 24 gives 1, 25 gives 2, 49 gives 2, 50 gives 3. The last row goes back
    // up from 3 to 1.
    const Case cases[] = { { 24.0f, 1, "T" }, { 25.0f, 2, "M" }, { 49.0f, 2, "M" }, { 50.0f, 3, "B" }, { 74.0f, 3, "B" }, { 3.0f, 1, "T" } };
    for (const auto& c : cases)
    {
        lever.mouseDrag (mouse (lever, 20, c.y));
        EXPECT_EQ (state.getValueTree()[ids::togglePosition].toString(), c.text) << c.y;
        EXPECT_EQ (knob.getPosition(), c.position) << c.y;
        EXPECT_EQ (lever.getShownPosition(), c.position) << c.y;
    }
    // A stored text other than T, M or B is read as position 1, by the knob and the lever alike.
    state.getValueTree().setProperty (ids::togglePosition, "X", nullptr);
    EXPECT_EQ (knob.getPosition(), 1);
    EXPECT_EQ (lever.getShownPosition(), 1);
}
