/*
 * Tests the tool's window frame on its own, built over a state and an owner that merely counts
 * calls. The first test checks the layout, then follows values between knobs and state and a click
 * from the button to the owner. The second checks that the window's position ends up in the state.
 * Handlers are called directly, so no message loop has to run.
 */
#include "tools/tb/window/TbGadget.h"

#include <gtest/gtest.h>

namespace
{
struct CountingOwner : tb::ITembrel
{
    int cycles = 0, closes = 0;
    void fetchAndWrite() override { ++cycles; }
    void closeGadget() override { ++closes; }
};
} // namespace

TEST (TbGadget, FrameSizesKnobsAndTheirProperties)
{
    CountingOwner owner;
    tb::TbState state;
    tb::TbGadget gadget (owner, state);
    EXPECT_EQ (gadget.getViewWidth(), 210);
    EXPECT_EQ (gadget.getViewHeight(), 316);
    gadget.setSize (gadget.getViewWidth(), gadget.getViewHeight());

    auto& head = gadget.getHead();
    EXPECT_EQ (head.getBounds(), juce::Rectangle<int> (7, 30, 186, 70));
    // The body starts where the head ends: 30 + 70 = 100.
    EXPECT_EQ (gadget.getBody().getBounds(), juce::Rectangle<int> (0, 100, 200, 206));
    // Each knob is 35 wide with a gap of 10 to the next, which puts them at 8, 53 and 98.
    EXPECT_EQ (head.thirdKnob.getBounds(), juce::Rectangle<int> (8, 10, 35, 35));
    EXPECT_EQ (head.fifthKnob.getBounds(), juce::Rectangle<int> (53, 10, 35, 35));
    EXPECT_EQ (head.octaveKnob.getBounds(), juce::Rectangle<int> (98, 10, 35, 35));
    EXPECT_EQ (head.getIndexOfChildComponent (&head.thirdKnob), 0);
    EXPECT_EQ (gadget.getBody().mainButton.getBounds(), juce::Rectangle<int> (40, 58, 200, 206));

    // Untouched, the THIRD knob shows 1 while the generator reads 0.5.
    EXPECT_FLOAT_EQ (head.thirdKnob.value, 1.0f);
    EXPECT_FLOAT_EQ (state.getJumpToClosestWeight(), 0.5f);

    // A turn to the lower-left end of the sweep writes 0.
    const auto zero = head.fifthKnob.valueForDragPoint ({ 0.0f, 35.0f });
    // The knob is 35 by 35, so the point (0, 35) is its lower-left corner. The answer is optional
    // and must be present before it is read.
    ASSERT_TRUE (zero.has_value());
    EXPECT_NEAR (*zero, 0.0, 0.01);
    // The other direction: a change made in the state shows in the knob at once.
    state.getTree().setProperty (tb::ids::jumpToOctaveWeight, 0.25f, nullptr);
    EXPECT_FLOAT_EQ (head.octaveKnob.value, 0.25f);

    gadget.getBody().mainButton.onClick();
    EXPECT_EQ (owner.cycles, 1);
    gadget.close();
    EXPECT_EQ (owner.closes, 0); // the frame calls only the callback the tool set
}

TEST (TbGadget, EveryMoveIsWrittenToTheState)
{
    CountingOwner owner;
    tb::TbState state;
    tb::TbGadget gadget (owner, state);
    gadget.setBounds (120, 80, gadget.getViewWidth(), gadget.getViewHeight());
    // A second, different position: if just the first placement were stored, the state would still
    // hold 120, 80.
    gadget.setTopLeftPosition (140, 90);
    ASSERT_TRUE (state.getPosition().has_value());
    EXPECT_EQ (state.getPosition()->x, 140);
    EXPECT_EQ (state.getPosition()->y, 90);
}
