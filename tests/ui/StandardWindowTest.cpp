/*
 * Checks StandardWindow through its setters, the pixels it paints and the mouse events handed
 * straight to it. Painting goes to an off-screen image, so colours and alpha can be read without a
 * display of the window. The desktop test uses a ValueTree as the window's stored state and reads
 * back what a move has written there. Pixels are chosen well inside the face, on the border or in
 * a corner, so that each one stands for a single part of the window.
 */
#include "ui/gadget/StandardWindow.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Finds the button by its dynamic type among the window's direct children. The tests use the
// result without a null check, so they rely on the window having its button from construction,
// even while it is hidden.
GadgetCloseButton* closeButtonOf (StandardWindow& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<GadgetCloseButton*> (child))
            return button;
    return nullptr;
}

struct RedChild : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
};
} // namespace

TEST (StandardWindow, Defaults)
{
    StandardWindow window ("Chat");
    EXPECT_EQ (window.getName(), "Chat");
    EXPECT_EQ (window.getFormat(), StandardWindow::Format::flat);
    EXPECT_EQ (window.getBackgroundColour().getARGB(), 0xff444444u);
    EXPECT_TRUE (window.isOpaque());
    EXPECT_EQ (window.getCornerSize(), 0.0f);
    EXPECT_FALSE (window.isDraggable());
    EXPECT_FALSE (closeButtonOf (window)->isVisible());
}

TEST (StandardWindow, SettersClampAndDecideOpacity)
{
    StandardWindow window ("W");
    window.setOpacity (1.5f);
    EXPECT_EQ (window.getOpacity(), 1.0f);
    // An opaque JUCE component promises to fill its whole area. Translucency, rounded corners and
    // the beveled format each break that promise, so each must clear the flag.
    EXPECT_TRUE (window.isOpaque());

    window.setCornerSize (-3.0f);
    EXPECT_EQ (window.getCornerSize(), 0.0f);
    EXPECT_TRUE (window.isOpaque());
    window.setCornerSize (8.0f);
    EXPECT_FALSE (window.isOpaque());
    // Back to square corners, so that the next check depends on the format alone.
    window.setCornerSize (0.0f);

    window.setFormat (StandardWindow::Format::beveled);
    EXPECT_FALSE (window.isOpaque()) << "beveled, even square and fully opaque";
    window.setFormat (StandardWindow::Format::flat);

    window.setOpacity (-0.2f);
    EXPECT_EQ (window.getOpacity(), 0.0f);
    EXPECT_FALSE (window.isOpaque());
}

TEST (StandardWindow, ZeroOpacityPaintsOnlyTheChildren)
{
    StandardWindow window ("W");
    window.setSize (100, 80);
    RedChild child;
    child.setBounds (10, 10, 20, 20);
    window.addAndMakeVisible (child);

    window.setOpacity (0.0f);
    auto image = qvtest::paintToImage (window);
    // Pixel (60, 60) is window face and (15, 15) lies in the child, which covers 10 to 30 both
    // ways.
    EXPECT_EQ (image.getPixelAt (60, 60).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (15, 15).getARGB(), 0xffff0000u);

    window.setOpacity (0.5f);
    image = qvtest::paintToImage (window);
    // Half of 255 is 127.5; the tolerance leaves room for rounding in the blend.
    EXPECT_NEAR (image.getPixelAt (60, 60).getAlpha(), 128, 2);
    EXPECT_EQ (image.getPixelAt (15, 15).getARGB(), 0xffff0000u) << "children are outside the layer";
}

TEST (StandardWindow, FlatCornersAndBeveledFace)
{
    StandardWindow window ("W");
    window.setSize (100, 80);
    window.setCornerSize (10.0f);
    auto image = qvtest::paintToImage (window);
    // With a radius of 10 the corner pixel lies outside the arc and stays transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 40).getARGB(), 0xff444444u);

    window.setFormat (StandardWindow::Format::beveled);
    window.setCornerSize (0.0f);
    image = qvtest::paintToImage (window);
    EXPECT_EQ (image.getPixelAt (50, 40).getARGB(), 0xff444444u);
    EXPECT_EQ (image.getPixelAt (0, 40).getARGB(), 0xff111111u) << "border";
    // Rows 1 and 78 lie equally far from the top and bottom of the 80-high window, just inside the
    // border.
    EXPECT_GT (image.getPixelAt (50, 1).getBrightness(), image.getPixelAt (50, 78).getBrightness()) << "bevel: lighter on top";
}

TEST (StandardWindow, CloseButtonFollowsTheRightEdgeAndCallsOnClose)
{
    StandardWindow window ("W");
    window.setSize (400, 300);
    window.setCloseButtonVisible (true);
    auto* close = closeButtonOf (window);
    EXPECT_TRUE (close->isVisible());
    // The button is 20 wide with a margin of 8: 400 - 20 - 8 = 372. After the resize it is 250 -
    // 28 = 222.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (372, 8, 20, 20));

    window.setSize (250, 300);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (222, 8, 20, 20));

    int closes = 0;
    window.onClose = [&closes] { ++closes; };
    // The handlers are called directly, without the message loop; a press and release inside the
    // button must count as one close.
    close->mouseDown (qvtest::mouseEventAt (*close, { 5, 5 }));
    close->mouseUp (qvtest::mouseEventAt (*close, { 5, 5 }));
    EXPECT_EQ (closes, 1);

    StandardWindow::CloseButtonColours colours (window);
    // Changed after the colours object was built, so the object has to read the window's colour
    // when asked and not keep a copy.
    window.setBackgroundColour (juce::Colour (0xff205080));
    EXPECT_EQ (colours.getColour(), juce::Colour (0xff205080).brighter (0.2f));
    EXPECT_EQ (colours.getGradientEndColour(), juce::Colour (0xff205080).darker (0.4f));
}

TEST (StandardWindow, OnlyMovesOnTheDesktopAreRecorded)
{
    juce::ValueTree tool ("TOOL");
    StandardWindow window ("W");
    window.setBounds (50, 60, 200, 100);
    // Copies of a ValueTree refer to the same node, so what the window writes through its state
    // can be read from tool.
    window.setGadgetState (GadgetState (tool));
    window.setTopLeftPosition (70, 80);
    // Off the desktop, a move must leave the stored position unset.
    EXPECT_FALSE (tool.hasProperty (GadgetState::x)) << "not on the desktop";

    window.addToDesktop (0);
    window.setTopLeftPosition (90, 110);
    EXPECT_EQ (GadgetState (tool).getPosition(), juce::Point<int> (90, 110));
    EXPECT_FALSE (tool.hasProperty (GadgetState::maximized)) << "a window never writes maximized";

    StandardWindow stateless ("S");
    stateless.setBounds (10, 10, 200, 100);
    stateless.addToDesktop (0);
    // This window was given no state, so the move has nowhere to be recorded and must still go
    // through.
    EXPECT_NO_FATAL_FAILURE (stateless.setTopLeftPosition (30, 30));
}

TEST (StandardWindow, DraggingNeedsDraggable)
{
    StandardWindow window ("W");
    window.setBounds (100, 100, 200, 100);
    const juce::Point<float> at (20, 20);

    window.mouseDown (qvtest::mouseEventAt (window, at));
    // The event lies 15 right and 5 down from the press point. While the window is not draggable
    // this must not move it; later the same drag takes it from (100, 100) to (115, 105).
    window.mouseDrag (qvtest::mouseEventAt (window, at + juce::Point<float> (15, 5), at));
    EXPECT_EQ (window.getPosition(), juce::Point<int> (100, 100));

    window.setDraggable (true);
    window.mouseDown (qvtest::mouseEventAt (window, at));
    window.mouseDrag (qvtest::mouseEventAt (window, at + juce::Point<float> (15, 5), at));
    EXPECT_EQ (window.getPosition(), juce::Point<int> (115, 105));
}
