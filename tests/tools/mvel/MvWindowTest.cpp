/*
 * Drives Morvel's window with made-up mouse events and checks what comes of them: properties in
 * the tool's state tree, actions caught by a recording sender, and pixels the knob paints. The
 * fixture adopts the tool with that sender and then opens it on a B-flat-major passage, so a test
 * begins with the window up. Handlers are called directly on the components, with no real pointer.
 * The state belongs to the tool and not to the window, which is how a position can survive a
 * close.
 */
#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/mvel/Morvel.h"
#include "tools/mvel/window/MvGadget.h"

#include <gtest/gtest.h>

namespace
{
struct MorvelWindow : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    // Declared last so that it is destroyed first: the tool holds a pointer to the sender and is
    // built on services that use the home.
    std::unique_ptr<mvel::Morvel> tool = std::make_unique<LiveTool<mvel::Morvel>>();

    MorvelWindow()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        tool->openInterface (Summons::fromSibeliusPlugIn (R"({"srcKeyName":"Bb","srcKeyIsMajor":1,})"));
    }

    mvel::MvGadgetBody& body() { return tool->getGadget()->getBody(); }
    juce::ValueTree tree() { return tool->getState().getTree(); }

    static void press (juce::Component& c) { c.mouseDown (qvtest::mouseEventAt (c, c.getLocalBounds().getCentre().toFloat())); }

    // A drag on the knob to a point given from its centre.
    void dragKnob (int dx, int dy)
    {
        // Only mouseDrag is sent, with no press before it. Screen y grows downwards, so (0, -60)
        // points to the top of the knob and (60, 0) to its right.
        auto& knob = body().knob;
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDrag (qvtest::mouseEventAt (knob, centre + juce::Point<float> ((float) dx, (float) dy), centre));
    }
};
} // namespace

TEST_F (MorvelWindow, OpensWithTheKnobOnThePassagesKey)
{
    // An assertion, not an expectation, because the lines below dereference the gadget.
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_TRUE (tool->getGadget()->isOnDesktop());
    EXPECT_EQ (tool->getGadget()->getWidth(), 250);
    EXPECT_EQ (tool->getGadget()->getHeight(), 336);
    EXPECT_EQ (body().knob.getSelectedIndex(), 13); // Bb
    EXPECT_TRUE (body().knob.optionIsSourceKey (13));
    EXPECT_EQ (body().knob.getBounds().getWidth(), 160);
    // The window is on the desktop, so false here means that the controls themselves, or a parent
    // inside it, are hidden.
    EXPECT_FALSE (body().autoPlay.isShowing());
    EXPECT_FALSE (body().keySig.isShowing());

    // A drag right picks E; the first drag never applies, even with "Auto".
    tree().setProperty ("autoPlay", true, nullptr);
    // Options stand 24 degrees apart, clockwise from the top. A drag right is at 90 degrees, 3.75
    // steps, and lands on option 4, E.
    dragKnob (60, 0);
    EXPECT_EQ (tree()["selectedKey"].toString(), "E_Major");
    EXPECT_EQ (body().knob.getSelectedIndex(), 4);
    EXPECT_TRUE (sender.getSent().empty());
    dragKnob (0, -60);
    // The joined text is exactly one "Apply", so the second drag sent once and the first not at
    // all. The three presses below add one action each, which makes four, with Play at index 3.
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "Apply");

    press (body().transpose);
    press (body().setSignature);
    press (body().play);
    EXPECT_EQ (sender.getSent().size(), 4u);
    EXPECT_EQ (sender.getSent()[3].arg["subAction"].toString(), "Play");
}

TEST_F (MorvelWindow, ByIntervalClearsTheIntervalAndTheMinorToggleRestsInIntervalMode)
{
    tree().setProperty ("selectedInterval", "Maj3", nullptr);
    press (body().byInterval);
    EXPECT_EQ (tree()["transposingMode"].toString(), "Interval");
    // Entering Interval mode removes the property rather than emptying it; the knob then falls
    // back to option 0, labelled ".", and no quality can be chosen.
    EXPECT_FALSE (tree().hasProperty ("selectedInterval"));
    EXPECT_EQ (body().knob.getSelectedIndex(), 0);
    EXPECT_EQ (body().knob.getOptionLabel (0), ".");
    for (int row = 0; row < 5; ++row)
        EXPECT_FALSE (body().intervalTypes.getButton (row).active) << row;

    press (body().minor);
    // The press on "m" is ignored in this mode, so the key type stays as it was.
    EXPECT_EQ (tree()["knobKeyType"].toString(), "Major");

    // The knob picks a third; Perfect is off for it, Dim sets the quality.
    dragKnob (60, -30);
    // The drag is about 63 degrees from the top, 2.6 steps, nearest to option 3. With no quality
    // chosen yet, the third comes out major.
    EXPECT_EQ (tree()["selectedInterval"].toString(), "Maj3");
    EXPECT_FALSE (body().intervalTypes.getButton (2).active);
    EXPECT_TRUE (body().intervalTypes.getButton (1).isPressed());
    press (body().intervalTypes.getButton (2));
    // A press on an inactive button leaves the interval alone.
    EXPECT_EQ (tree()["selectedInterval"].toString(), "Maj3");
    press (body().intervalTypes.getButton (4));
    EXPECT_EQ (tree()["selectedInterval"].toString(), "Dim3");
    EXPECT_EQ (tree()["lastPressedInterval"].toString(), "Dim3");

    // Back in Key mode the interval stays and "m" takes presses again.
    press (body().byInterval);
    EXPECT_EQ (tree()["transposingMode"].toString(), "Key");
    // The clearing goes one way: entering Interval mode drops the interval, leaving it does not.
    EXPECT_EQ (tree()["selectedInterval"].toString(), "Dim3");
    press (body().minor);
    EXPECT_EQ (tree()["knobKeyType"].toString(), "Minor");
    EXPECT_EQ (body().knob.getOptionLabel (6), "F#m");
}

TEST_F (MorvelWindow, MovingTheWindowIsWhereItOpensNextTime)
{
    tool->getGadget()->setTopLeftPosition (210, 140);
    EXPECT_EQ ((int) tree()["x"], 210);
    tool->getGadget()->onClose();
    // Closing is given up to 50 ms of dispatched messages to finish before the gadget is expected
    // to be gone.
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (tool->getGadget(), nullptr);
    tool->openInterface (Summons::fromSibeliusPlugIn (R"({"srcKeyName":"C","srcKeyIsMajor":1,})"));
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_EQ (tool->getGadget()->getScreenPosition(), juce::Point<int> (210, 140));
}

TEST_F (MorvelWindow, TheKnobDrawsItsRingsItsHandleAndTheSourceKeyDisc)
{
    auto& knob = body().knob;
    ASSERT_EQ (knob.getWidth(), 160);
    // A pixel at an angle clockwise from the top and a distance from the centre.
    auto at = [] (const juce::Image& image, float degrees, float radius, juce::Point<float> offset = {})
    {
        // The knob is 160 wide, so its centre is (80, 80). For 312 degrees, radius 67.5 and an
        // offset of 8 down, x is 80 - 50.2 and y is 80 - 45.2 + 8, which reads pixel (30, 43).
        const auto a = juce::degreesToRadians (degrees);
        return image.getPixelAt (juce::roundToInt (80.0f + radius * std::sin (a) + offset.x), juce::roundToInt (80.0f - radius * std::cos (a) + offset.y));
    };
    // Alpha is tested too, since an unpainted pixel also has a brightness of zero.
    auto dark = [] (juce::Colour c)
    { return c.getAlpha() > 240 && c.getBrightness() < 0.2f; };

    // Key mode on Bb (option 13, 312 degrees): a grey ring inside a black
    // one, the needle towards Bb, and the disc under the Bb label.
    const auto keyMode = qvtest::paintToImage (knob);
    // 42 and 222 degrees lie at right angles to the needle at 312, so the ring is read clear of
    // it.
    EXPECT_TRUE (qvtest::near (at (keyMode, 42.0f, 22.0f), juce::Colour (0xff666666), 8));
    EXPECT_TRUE (qvtest::near (at (keyMode, 222.0f, 22.0f), juce::Colour (0xff666666), 8));
    EXPECT_TRUE (dark (at (keyMode, 42.0f, 25.5f)));
    EXPECT_TRUE (dark (at (keyMode, 312.0f, 30.0f)));
    // Radius 30 is outside both rings, so only the needle can darken it; towards E nothing is
    // painted.
    EXPECT_EQ (at (keyMode, 96.0f, 30.0f).getAlpha(), 0);
    EXPECT_TRUE (qvtest::near (at (keyMode, 312.0f, 67.5f, { 0.0f, 8.0f }), juce::Colour (mv::kByKeyColour), 8));
    EXPECT_EQ (at (keyMode, 96.0f, 67.5f, { 0.0f, 8.0f }).getAlpha(), 0); // no disc under E

    // Interval mode with no interval: a blue ring, the needle on ".", no disc.
    press (body().byInterval);
    const auto intervalMode = qvtest::paintToImage (knob);
    EXPECT_TRUE (qvtest::near (at (intervalMode, 42.0f, 22.0f), juce::Colour (mv::kIntervalBtnColor), 8));
    EXPECT_TRUE (dark (at (intervalMode, 0.0f, 30.0f)));
    EXPECT_EQ (at (intervalMode, 312.0f, 30.0f).getAlpha(), 0);
    EXPECT_EQ (at (intervalMode, 312.0f, 67.5f, { 0.0f, 8.0f }).getAlpha(), 0);
}
