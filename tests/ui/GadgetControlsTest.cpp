/*
 * Drives the gadget button, main button, knob and LED by calling their mouse handlers directly,
 * then checks their state, callbacks and painted pixels. A control bound to a ValueTree property
 * works both ways: a press or drag writes the property, and the change of the property updates the
 * control. Unbound controls keep their own state. The blinking LED runs on a ManualClock, so its
 * timing is stepped by the test and not by real time.
 */
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/GadgetKnob.h"
#include "ui/gadget/GadgetLed.h"
#include "ui/gadget/GadgetMainButton.h"

#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Calls mouseDown without asking hitTest first, so a press arrives even where the component would
// refuse the mouse. The default point lies inside the buttons used here.
void press (juce::Component& c, juce::Point<float> at = { 10, 10 })
{
    c.mouseDown (qvtest::mouseEventAt (c, at));
}

// The default downAt equals the default point of press, so the pair reads as one gesture that
// began at (10, 10).
void release (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt = { 10, 10 })
{
    c.mouseUp (qvtest::mouseEventAt (c, at, downAt));
}

// The drag is given as started at the centre of the component, and no mouseDown comes before it:
// the knob has to work from the current position alone.
void dragTo (juce::Component& c, juce::Point<float> at)
{
    c.mouseDrag (qvtest::mouseEventAt (c, at, c.getLocalBounds().toFloat().getCentre()));
}
} // namespace

TEST (GadgetButton, PushButtonFiresOnPressOrOnReleaseInside)
{
    GadgetButton button;
    button.setSize (80, 24);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // In this mode the press only shows the button as down; the click waits for the release and is
    // dropped if that falls outside, as x = 200 does on a button 80 wide.
    button.clickOnPress = false;
    press (button);
    EXPECT_TRUE (button.isPressed());
    EXPECT_EQ (clicks, 0);
    release (button, { 20, 12 });
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button.isPressed());

    press (button);
    release (button, { 200, 12 });
    EXPECT_EQ (clicks, 1) << "released outside";

    button.clickOnPress = true;
    press (button);
    EXPECT_EQ (clicks, 2);
    // The click was already counted at the press, so the release must not add a second one.
    release (button, { 20, 12 });
    EXPECT_EQ (clicks, 2);
}

TEST (GadgetButton, ReleaseThatDeletesTheButtonIsSafe)
{
    auto button = std::make_unique<GadgetButton>();
    button->setSize (80, 24);
    button->clickOnPress = false;
    // The callback destroys the button while its own mouseUp is still running, and the stored
    // onClick with it. Nothing in mouseUp after the call may touch the object.
    button->onClick = [&button] { button.reset(); };
    press (*button);
    release (*button, { 20, 12 });
    EXPECT_EQ (button, nullptr);
}

TEST (GadgetButton, BoundButtonFlipsAndShowsThePropertyButNeverClicks)
{
    juce::ValueTree tree ("STATE");
    const juce::Identifier id ("loop");
    GadgetButton button;
    button.setSize (80, 24);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    // Binding turns the button into a toggle by itself. The property does not exist yet, and that
    // reads as not pressed.
    button.attachValueTreeProperty (tree, id);
    EXPECT_EQ (button.type, GadgetButton::toggle);
    EXPECT_FALSE (button.isPressed());

    press (button);
    EXPECT_TRUE (static_cast<bool> (tree[id]));
    EXPECT_TRUE (button.isPressed());
    release (button, { 20, 12 });
    EXPECT_TRUE (button.isPressed()) << "a toggle ignores releases";

    press (button);
    EXPECT_FALSE (static_cast<bool> (tree[id]));

    tree.setProperty (id, true, nullptr);
    EXPECT_TRUE (button.isPressed()) << "changed elsewhere";
    // Two presses and one outside change have passed by now, and none of them called onClick: an
    // owner of a bound button has to listen to the property instead.
    EXPECT_EQ (clicks, 0);
}

TEST (GadgetButton, BoundButtonUsesSetterAndGetterWhenBothAreGiven)
{
    juce::ValueTree tree ("STATE");
    tree.setProperty ("mode", "on", nullptr);
    GadgetButton button;
    // JUCE converts the text "on" to false as a bool, so a pressed button here shows that the
    // getter was used, and the text "off" after the press shows that the setter was.
    button.attachValueTreeProperty (
        tree, "mode", [] (juce::ValueTree t, juce::Identifier i, bool v) { t.setProperty (i, v ? "on" : "off", nullptr); },
        [] (juce::ValueTree t, juce::Identifier i) { return t[i].toString() == "on"; });

    EXPECT_TRUE (button.isPressed());
    press (button);
    EXPECT_EQ (tree["mode"].toString(), "off");
    EXPECT_FALSE (button.isPressed());
}

// The listener of a bound control hears the bound node's children too: a
// child's property of the same name once re-read the button's state over a
// face set by hand, and moved the knob to the child's value.
TEST (GadgetButton, BoundControlsFollowOnlyTheirOwnNode)
{
    juce::ValueTree tree ("STATE");
    juce::ValueTree child ("LANE");
    tree.appendChild (child, nullptr);
    const juce::Identifier id ("level");
    tree.setProperty (id, 0.25, nullptr);

    GadgetButton button;
    button.attachValueTreeProperty (tree, id);
    // Sets the face against the property on purpose: 0.25 counts as true, so if the child's change
    // made the button read its property again, it would jump back to pressed.
    button.setPressed (false);
    child.setProperty (id, 0.5, nullptr);
    EXPECT_FALSE (button.isPressed());
    tree.setProperty (id, 0.0, nullptr);
    EXPECT_FALSE (button.isPressed());
    tree.setProperty (id, 1.0, nullptr);
    EXPECT_TRUE (button.isPressed());

    GadgetKnob knob;
    // Binding picks up the current 1.0, so the child's 0.75 would be visible if the knob took it.
    knob.attachValueTreeProperty (tree, id);
    child.setProperty (id, 0.75, nullptr);
    EXPECT_FLOAT_EQ (knob.value, 1.0f);
    tree.setProperty (id, 0.5, nullptr);
    EXPECT_FLOAT_EQ (knob.value, 0.5f);
}

TEST (GadgetButton, InactiveOrInterceptedPressesDoNothingElse)
{
    GadgetButton button;
    button.setSize (80, 24);
    int clicks = 0, downs = 0;
    button.onClick = [&clicks] { ++clicks; };

    button.active = false;
    press (button);
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (clicks, 0);

    button.active = true;
    // A handler in onMouseDown takes the press over: it runs once, and the button neither goes
    // down nor clicks, although it is active again.
    button.onMouseDown = [&downs] { ++downs; };
    press (button);
    EXPECT_EQ (downs, 1);
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (clicks, 0);

    button.onMouseDown = nullptr;
    button.type = GadgetButton::toggle;
    press (button);
    release (button, { 20, 12 });
    EXPECT_TRUE (button.isPressed()) << "an unbound toggle stays down until its owner lifts it";
    button.setPressed (false);
    EXPECT_FALSE (button.isPressed());
}

TEST (GadgetButton, FaceColoursFollowTheState)
{
    GadgetButton button;
    button.setSize (80, 24);
    // Without text, no letter can cover the centre pixel that is sampled for the face colour.
    button.text = {};

    EXPECT_EQ (qvtest::paintToImage (button).getPixelAt (40, 12).getARGB(), 0xff666666u);

    button.setPressed (true);
    EXPECT_EQ (qvtest::paintToImage (button).getPixelAt (40, 12).getARGB(), GadgetButton::Colors::yellow.getARGB());

    button.active = false;
    const auto inactivePressed = qvtest::paintToImage (button);
    EXPECT_EQ (inactivePressed.getPixelAt (40, 12).getARGB(), 0xff333333u);
    button.setPressed (false);
    const auto inactive = qvtest::paintToImage (button);
    // The face is sampled at the centre, but the glow at the top edge, so the two pressed states
    // are told apart at (40, 0).
    EXPECT_NE (inactivePressed.getPixelAt (40, 0), inactive.getPixelAt (40, 0)) << "the on-colour glow shows on an inactive pressed button";
}

TEST (GadgetButton, RoundBordersAreGivenClockwise)
{
    struct Case
    {
        bool tl, tr, br, bl;
        bool squareTopLeft, squareTopRight, squareBottomRight, squareBottomLeft;
    };
    // The second case rounds only the third flag, bottom right. Had the flags been read row by
    // row, the bottom left corner would be the round one; the first case alone could not tell.
    const Case cases[] = {
        { true, true, false, false, false, false, true, true },
        { false, false, true, false, true, true, false, true },
    };
    for (const auto& c : cases)
    {
        GadgetButton button;
        button.setSize (40, 20);
        button.cornerRadius = 8.0f;
        button.active = false; // no shadow spilling into the corners
        button.setRoundBorders (c.tl, c.tr, c.br, c.bl);
        const auto image = qvtest::paintToImage (button);
        // A corner of radius 8 leaves its outermost pixel almost empty, so high opacity there
        // means a square corner.
        const auto square = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
        EXPECT_EQ (square (0, 0), c.squareTopLeft);
        EXPECT_EQ (square (39, 0), c.squareTopRight);
        EXPECT_EQ (square (39, 19), c.squareBottomRight);
        EXPECT_EQ (square (0, 19), c.squareBottomLeft);
    }
}

TEST (GadgetMainButton, OnlyTheDiscTakesPresses)
{
    GadgetMainButton button;
    button.setSize (146, 148);
    // The points fit a disc of radius 60 about (60, 60): (120, 60) is just on the edge, (121, 60)
    // just past it, and (5, 5) is about 78 away. The component is larger than the disc, so its
    // bounds alone would accept them all.
    EXPECT_TRUE (button.hitTest (60, 60));
    EXPECT_TRUE (button.hitTest (120, 60));
    EXPECT_FALSE (button.hitTest (121, 60));
    EXPECT_FALSE (button.hitTest (5, 5));
    EXPECT_FALSE (button.hitTest (130, 130));

    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    // No release follows, so this button clicks on the press without clickOnPress being set here.
    press (button, { 60, 60 });
    EXPECT_EQ (clicks, 1);
}

TEST (GadgetMainButton, PaintsTheDiscInItsGradient)
{
    GadgetMainButton button;
    button.setSize (146, 148);
    // Both ends of the gradient are the same red, so the sampled pixel does not depend on where
    // the gradient runs; the loose limits allow for some shading.
    button.setBgGradient (juce::ColourGradient (juce::Colour (0xffff0000), 0, 0, juce::Colour (0xffff0000), 0, 120, false));
    const auto image = qvtest::paintToImage (button);
    const auto centre = image.getPixelAt (60, 80);
    EXPECT_GT (centre.getRed(), 200);
    EXPECT_LT (centre.getGreen(), 80);
}

TEST (GadgetKnob, DragAngleSetsTheProperty)
{
    juce::ValueTree tree ("STATE");
    const juce::Identifier id ("level");
    tree.setProperty (id, 0.25, nullptr);
    GadgetKnob knob;
    knob.setSize (60, 60);
    knob.attachValueTreeProperty (tree, id);
    EXPECT_FLOAT_EQ (knob.value, 0.25f);

    struct Case
    {
        const char* where;
        juce::Point<float> point;
        double expected;
    };
    // The value is (angle + 135) / 270, with the angle in degrees clockwise from straight up,
    // between -180 and 180, and the result held to 0..1. Right is (90 + 135) / 270 = 5/6 and left
    // is (-90 + 135) / 270 = 1/6. Straight down gives 315 / 270, held to 1, but one pixel further
    // left the angle turns negative and the value drops to 0.
    const Case cases[] = {
        { "straight up", { 30, 0 }, 0.5 },
        { "straight right", { 60, 30 }, 5.0 / 6.0 },
        { "straight down", { 30, 60 }, 1.0 },
        { "slightly left of straight down", { 29, 60 }, 0.0 },
        { "lower left", { 30 - 21.2f, 30 + 21.2f }, 0.0 },
        { "straight left", { 0, 30 }, 1.0 / 6.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        dragTo (knob, c.point);
        EXPECT_NEAR (static_cast<double> (tree[id]), c.expected, 1e-3);
        EXPECT_NEAR (knob.value, c.expected, 1e-3) << "the knob follows the property";
    }

    tree.setProperty (id, 0.3, nullptr);
    // (35, 35) is about 7 px from the centre (30, 30). So close in, a tiny move would swing the
    // angle widely, so the drag leaves the property alone.
    dragTo (knob, { 35, 35 });
    EXPECT_DOUBLE_EQ (static_cast<double> (tree[id]), 0.3) << "within 10 px of the centre";
}

TEST (GadgetKnob, UnboundKnobIgnoresDragsAndRangeIsHonoured)
{
    GadgetKnob knob;
    knob.setSize (60, 60);
    dragTo (knob, { 30, 0 });
    // 1.0 is the value the knob starts with; the same drag on a bound knob would give the middle
    // of the range.
    EXPECT_FLOAT_EQ (knob.value, 1.0f);

    juce::ValueTree tree ("STATE");
    knob.minimum = 20.0f;
    knob.maximum = 80.0f;
    knob.attachValueTreeProperty (tree, "tempo");
    EXPECT_FLOAT_EQ (knob.value, 1.0f) << "no property yet: the value stays";
    // This drag creates the missing property. Straight up is half the sweep, so it writes 20 + 0.5
    // * (80 - 20) = 50.
    dragTo (knob, { 30, 0 });
    EXPECT_NEAR (static_cast<double> (tree["tempo"]), 50.0, 1e-6);
}

TEST (GadgetKnob, PointerSweepsFromLowerLeftToLowerRight)
{
    GadgetKnob knob;
    knob.setBounds (10, 20, 40, 40);
    // The shadow path is in the parent's coordinates: it starts at the knob's position (10, 20),
    // not at (0, 0).
    EXPECT_EQ (knob.getPathForShadow().getBounds(), juce::Rectangle<float> (10, 20, 40, 40));

    const auto pointerAt = [&] (float value) {
        knob.value = value;
        const auto image = qvtest::paintToImage (knob);
        // Pointer centre: c + (R - 1.5)(cos b, sin b), R = 20.
        const float b = value * 1.5f * juce::MathConstants<float>::pi - 1.25f * juce::MathConstants<float>::pi;
        // With y growing downwards, value 0 gives b = -225 degrees and a point near (7, 33), 0.5
        // gives -90 degrees and the top near (20, 1.5), and 1 gives 45 degrees and a point near
        // (33, 33).
        return image.getPixelAt (juce::roundToInt (20 + 18.5f * std::cos (b)), juce::roundToInt (20 + 18.5f * std::sin (b)));
    };
    for (float value : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (value);
        EXPECT_TRUE (qvtest::near (pointerAt (value), juce::Colours::grey, 12));
    }
}

TEST (GadgetLed, StatusColoursAndBlinking)
{
    GadgetLed led;
    EXPECT_EQ (led.colour.getARGB(), 0xff00dd37u);
    EXPECT_EQ (led.getLampColour(), juce::Colours::darkgrey);
    led.setStatus (GadgetLed::on);
    EXPECT_EQ (led.getLampColour(), led.colour);
    led.setStatus (GadgetLed::busy);
    EXPECT_EQ (led.getLampColour(), juce::Colours::yellow);
    led.setStatus (GadgetLed::error);
    EXPECT_EQ (led.getLampColour(), juce::Colours::red);
    // 7 is none of the named statuses; the lamp then has no colour at all instead of falling back
    // to the dark grey of the first state.
    led.setStatus (static_cast<GadgetLed::Status> (7));
    EXPECT_TRUE (led.getLampColour().isTransparent());

    // Lit half a second, dimmed half a second.
    const auto clock = std::make_shared<qvtest::ManualClock>();
    // The clock is set before blinking starts, so that the blink is timed by it from the first
    // tick.
    led.setClock (clock);
    led.setStatus (GadgetLed::on);
    led.setBlinking (true);
    const auto dimmed = led.colour.withSaturation (0.3f).darker (0.8f);
    // 499 ms and then 1 ms pin the switch to exactly 500 ms; the larger steps after that check
    // that it keeps alternating.
    clock->advance (499);
    EXPECT_EQ (led.getLampColour(), led.colour);
    clock->advance (1);
    EXPECT_EQ (led.getLampColour(), dimmed);
    clock->advance (500);
    EXPECT_EQ (led.getLampColour(), led.colour);
    clock->advance (500);
    EXPECT_EQ (led.getLampColour(), dimmed);

    // Stopped while dimmed: lit at once, and past the ticks it would have had.
    led.setBlinking (false);
    EXPECT_EQ (led.getLampColour(), led.colour);
    clock->advance (1500);
    EXPECT_EQ (led.getLampColour(), led.colour);
}

TEST (GadgetLed, UnknownStatusPaintsOnlyTheOutline)
{
    GadgetLed led;
    led.setSize (30, 30);
    led.setStatus (static_cast<GadgetLed::Status> (7));
    const auto image = qvtest::paintToImage (led);
    EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 0);
    // (15, 5) lies on the outline, which is drawn whatever the status, while the centre stays
    // empty until a known status fills it.
    EXPECT_GT (image.getPixelAt (15, 5).getAlpha(), 100);

    led.setStatus (GadgetLed::error);
    EXPECT_GT (qvtest::paintToImage (led).getPixelAt (15, 15).getRed(), 150);
}
