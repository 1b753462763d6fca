/*
 * Drives the signature window without a screen: a fixture builds the gadget on a fresh state,
 * feeds it drops and mouse presses by direct calls, and the tests compare the resulting widgets
 * with the state tree. Accidentals live in two places that must stay in step, a list of slots and
 * a separate list of dys matched to it by index. A drop appends to both, up to a limit on the dys,
 * and the remove button takes from both. The other tests cover the placing of the controls and the
 * buttons that write settings or call back.
 */
#include "tools/syv/window/SyvGadget.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Details = juce::DragAndDropTarget::SourceDetails;

struct SyvWindow : ::testing::Test
{
    // The order of these three members matters: the gadget is built on the state, and the view is
    // a reference into the gadget.
    syv::State state;
    syv::SyvGadget gadget { state };
    syv::SignatureView& view = gadget.getBuilder().getView();

    // Fetched from the state at each call, so a check after a drop or a press sees the current
    // data.
    syv::SignatureLayout layout() { return state.getOrCreateSignatureLayout(); }
    juce::ValueTree slots() { return layout().getOrCreateSignature().getSlotList(); }

    // A drop on the view at this height above the middle line.
    void dropAbove (const char* accidental, int pixels)
    {
        // The middle line lies 24 px below the staff's top and y grows downwards: 6 pixels above
        // it is staff top + 18. The x is the same for each drop, and the tests expect new slots at
        // the end regardless.
        const Details details (accidental, nullptr, { 200, view.getStaffTop() + 24 - pixels });
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE (view.isInterestedInDragSource (details));
        view.itemDragEnter (details);
        EXPECT_TRUE (view.isPreviewActive());
        view.itemDropped (details);
        EXPECT_FALSE (view.isPreviewActive());
    }

    // Sends the mouse-down alone, so these controls must act on the press and not on the release.
    // It also reaches a button that is hidden.
    void press (juce::Component& c) { c.mouseDown (qvtest::mouseEventAt (c, { 5, 5 })); }
};
} // namespace

// Positions are offsets from the body's client area, so the test holds for any window size. The
// right-hand controls are 220 wide and start at w - 230, leaving a margin of 10.
TEST_F (SyvWindow, LayoutFollowsTheBodyClientArea)
{
    const auto area = gadget.getBodyClientArea().toNearestInt();
    const int x = area.getX(), y = area.getY(), w = area.getWidth();
    EXPECT_EQ (gadget.getBuilder().getBounds(), juce::Rectangle<int> (x, y + 30, w, 230));
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, w, 140));
    EXPECT_EQ (gadget.getBuilder().getToolbar().getBounds(), juce::Rectangle<int> (0, 150, w, 80));
    EXPECT_EQ (gadget.getSoundButton().getBounds(), juce::Rectangle<int> (x + 10, y + 320, 120, 30));
    EXPECT_EQ (gadget.getApplyTargetWidget().getBounds(), juce::Rectangle<int> (x + w - 230, y + 280, 220, 25));
    EXPECT_EQ (gadget.getApplyButton().getBounds(), juce::Rectangle<int> (x + w - 230, y + 315, 220, 45));

    auto& toolbar = gadget.getBuilder().getToolbar();
    ASSERT_EQ (toolbar.getNumChips(), 5);
    const syv::Accidental::Type order[] = { syv::Accidental::Sharp, syv::Accidental::Flat, syv::Accidental::QuarterSharp, syv::Accidental::QuarterFlat, syv::Accidental::Natural };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (toolbar.getChip (i).getAccidentalType(), order[i]);
        // Chips are 50 wide with a gap of 5, so the third starts at 5 + 110 = 115.
        EXPECT_EQ (toolbar.getChip (i).getBounds(), juce::Rectangle<int> (5 + 55 * i, 15, 50, 50));
    }
}

// The highest case shows the letters wrapping: 120 px is 20 steps, a dy of 320, and 20 steps up
// from B is two octaves and six letters, which is A.
TEST_F (SyvWindow, DropHeightsGiveLetterAndDy)
{
    struct Case
    {
        const char* accidental;
        int pixelsAbove;
        const char* letter;
        int dy;
    };
    // Each 6 px is one diatonic step (16); 3 px is an exact half and goes to the even step.
    const Case cases[] = { { "Flat", 0, "B", 0 }, { "Sharp", 6, "C", 16 }, { "QuarterFlat", -12, "G", -32 }, { "Natural", 3, "B", 0 }, { "QuarterSharp", 9, "D", 32 }, { "Sharp", 120, "A", 320 } };
    for (const auto& c : cases)
        dropAbove (c.accidental, c.pixelsAbove);

    ASSERT_EQ (slots().getNumChildren(), (int) std::size (cases));
    ASSERT_EQ (view.getNumSlotWidgets(), (int) std::size (cases));
    const auto dys = layout().getDys();
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        const auto slot = slots().getChild (i);
        EXPECT_EQ ((int) slot.getProperty (syv::ids::sortOrder), i);
        EXPECT_EQ (slot.getProperty (syv::ids::accidentalType).toString(), cases[i].accidental);
        EXPECT_EQ (slot.getProperty (syv::ids::pitchClass).toString(), cases[i].letter);
        EXPECT_EQ (dys[i], cases[i].dy);
        // The staff is 48 px high, twice the 24 down to its middle line. With 24 px above and
        // below, a slot is 96 high whatever its dy.
        EXPECT_EQ (view.getSlotWidget (i).getBounds(), juce::Rectangle<int> (80 + 30 * i, view.getStaffTop() - 24, 24, 96));
    }
    qvtest::paintToImage (gadget); // a dy far off the staff still paints
}

// Slots go on past sixteen while the dys stop there, so code that walks the slots can't assume a
// dy for each one.
TEST_F (SyvWindow, ASeventeenthAccidentalGetsNoDyAndForeignDragsAreRefused)
{
    for (int i = 0; i < 17; ++i)
        dropAbove ("Sharp", 6);
    EXPECT_EQ (slots().getNumChildren(), 17);
    EXPECT_EQ (layout().getDys().size(), 16);

    const Details foreign ("Doublesharp", nullptr, { 200, 60 });
    EXPECT_FALSE (view.isInterestedInDragSource (foreign));
    // The view is called directly after refusing the drag, to show that moving and dropping check
    // the source themselves.
    view.itemDragMove (foreign);
    EXPECT_FALSE (view.isPreviewActive());
    view.itemDropped (foreign);
    EXPECT_EQ (slots().getNumChildren(), 17);
}

TEST_F (SyvWindow, RemovingASlotMovesLaterDysDownAndKeepsSortOrders)
{
    dropAbove ("Flat", 0);
    dropAbove ("Sharp", 6);
    dropAbove ("Natural", 12);

    auto& remove = view.getSlotWidget (1).getRemoveButton();
    EXPECT_FALSE (remove.isVisible());
    // The reference to the button dangles from here on, so nothing below may use it.
    press (remove); // deletes the widget and its button

    ASSERT_EQ (slots().getNumChildren(), 2);
    ASSERT_EQ (view.getNumSlotWidgets(), 2);
    EXPECT_EQ ((int) slots().getChild (0).getProperty (syv::ids::sortOrder), 0);
    // Sort orders keep their gap, 0 and 2, while the dys close up from 0, 16, 32 to 0, 32. A dy is
    // therefore found by the slot's place in the list, not by its sort order.
    EXPECT_EQ ((int) slots().getChild (1).getProperty (syv::ids::sortOrder), 2);
    EXPECT_EQ (layout().getDys().toString(), "0,32");
}

TEST_F (SyvWindow, ToggleAndTargetButtonsWriteTheState)
{
    auto& sound = gadget.getSoundButton();
    EXPECT_TRUE (sound.isPressed()); // absent reads as on
    press (sound);
    EXPECT_EQ (state.getTree().getProperty (syv::ids::applyPitchShift), juce::var (false));
    EXPECT_FALSE (sound.isPressed());
    press (sound);
    EXPECT_EQ (state.getTree().getProperty (syv::ids::applyPitchShift), juce::var (true));
    EXPECT_TRUE (sound.isPressed());

    auto& target = gadget.getApplyTargetWidget();
    // An unknown target shows as all staves, and only a press then writes a valid name over it.
    state.getTree().setProperty (syv::ids::applyTarget, "Sideways", nullptr);
    EXPECT_TRUE (target.getAllStavesButton().isPressed());
    EXPECT_FALSE (target.getSelectedStavesButton().isPressed());

    press (target.getSelectedStavesButton());
    EXPECT_EQ (state.getTree().getProperty (syv::ids::applyTarget).toString(), "SelectedStaves");
    EXPECT_FALSE (target.getAllStavesButton().isPressed());
    press (target.getAllStavesButton());
    EXPECT_EQ (state.getTree().getProperty (syv::ids::applyTarget).toString(), "AllStaves");
    EXPECT_FALSE (target.getSelectedStavesButton().isPressed());

    int applies = 0;
    // Pressing with an empty onApply must do nothing; calling an empty std::function would throw.
    // The count of 1 below shows that this press wasn't saved up.
    press (gadget.getApplyButton()); // no callback yet
    gadget.onApply = [&]
    { ++applies; };
    press (gadget.getApplyButton());
    EXPECT_EQ (applies, 1);
}
