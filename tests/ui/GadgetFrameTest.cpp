/*
 * Pins down the layout, painting, mouse handling and saved placement of two frames, Gadget2 and
 * the older Gadget. The frames stay off the desktop: tests set sizes or colours, send made-up
 * mouse events, then read bounds, the state tree or pixels of a painted image. Gadget2 is used as
 * it stands, while Gadget is tested through a small subclass that supplies its head, body and
 * heights. Expected numbers are mostly sums of fixed margins, so changing one margin shifts
 * several tests.
 */
#include "ui/gadget/Gadget.h"
#include "ui/gadget/Gadget2.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Returns the first direct child of type T, visible or not, without looking deeper. The result is
// nullptr when there is none, and callers use it unchecked, so ask for a child the frame is known
// to have.
template <typename T>
T* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*> (child))
            return found;
    return nullptr;
}

// Depends on the machine's display, so tests derive their expected sizes from it instead of using
// fixed numbers.
juce::Rectangle<int> monitorArea (juce::Component& c)
{
    return c.getParentMonitorArea();
}
} // namespace

TEST (Gadget2, NewFrameHasNoHeadAndTheDefaultBody)
{
    Gadget2 frame { GadgetState() };
    // Width is the 200 px body plus 10 for the shadow; height is 20 above the body + 206 + 10 for
    // the shadow = 236.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 210, 236));
    EXPECT_EQ (frame.getBodyBounds(), juce::Rectangle<int> (0, 20, 200, 206));
    EXPECT_EQ (findChild<GadgetCloseButton> (frame)->getBounds(), juce::Rectangle<int> (170, 0, 20, 20));
    EXPECT_FALSE (findChild<GadgetHead> (frame)->isVisible());
    // Insets from the body are 10 at the sides and bottom and 16 at the top: y = 20 + 16, height =
    // 206 - 16 - 10.
    EXPECT_EQ (frame.getBodyClientArea(), juce::Rectangle<float> (10, 36, 180, 180));
    EXPECT_EQ (frame.getGradientEndColour().getARGB(), 0xff595959u); // 153 x (1 / 1.7) = 89.99, truncated
}

TEST (Gadget2, HeadAndBodySizesLayTheFrameOut)
{
    Gadget2 frame { GadgetState() };
    frame.setHeadVisible (true);
    // A 70 px head replaces the 20 px strip above the body: 70 + 206 + 10 = 286.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (0, 0, 210, 286));
    EXPECT_EQ (frame.getHeadBounds(), juce::Rectangle<int> (7, 0, 186, 70));
    EXPECT_EQ (frame.getBodyBounds(), juce::Rectangle<int> (0, 70, 200, 206));
    EXPECT_EQ (findChild<GadgetCloseButton> (frame)->getBounds(), juce::Rectangle<int> (165, 15, 20, 20));
    // The head's bounds less 5 px on all sides: 7 + 5 = 12, 186 - 10 = 176, 70 - 10 = 60.
    EXPECT_EQ (frame.getHeadClientArea(), juce::Rectangle<float> (12, 5, 176, 60));

    frame.setBodyWidth (600);
    EXPECT_EQ (frame.getWidth(), 610);
    EXPECT_EQ (frame.getHeight(), 206 + 80);
    // The close button keeps its 15 px distance from the body's right edge when the width changes.
    EXPECT_EQ (findChild<GadgetCloseButton> (frame)->getX(), 600 - 20 - 15);
}

TEST (Gadget2, MovesRecordThePlacementUnlessSizedToTheMonitor)
{
    juce::ValueTree tool ("TOOL");
    tool.setProperty ("other", 5, nullptr);
    // A copied juce::ValueTree refers to the same data, so what the frame records through its
    // GadgetState can be read from tool.
    Gadget2 frame { GadgetState (tool) };

    frame.setTopLeftPosition (120, 80);
    EXPECT_EQ (static_cast<int> (tool[GadgetState::x]), 120);
    EXPECT_EQ (static_cast<int> (tool[GadgetState::y]), 80);
    EXPECT_FALSE (static_cast<bool> (tool[GadgetState::maximized]));
    EXPECT_EQ (static_cast<int> (tool["other"]), 5);

    // Within 2 px of the monitor's size counts as maximized: x and y stay.
    const auto area = monitorArea (frame);
    // One side is 2 px short and the other 2 px over, so both directions of the tolerance are
    // covered. The shifted origin shows that size decides, not position.
    frame.setBounds (area.getX() + 30, area.getY() + 40, area.getWidth() - 2, area.getHeight() + 2);
    EXPECT_TRUE (static_cast<bool> (tool[GadgetState::maximized]));
    EXPECT_EQ (static_cast<int> (tool[GadgetState::x]), 120);

    // 3 px short is just outside the tolerance, so the flag is cleared and the position is
    // recorded again.
    frame.setBounds (10, 20, area.getWidth() - 3, area.getHeight());
    EXPECT_FALSE (static_cast<bool> (tool[GadgetState::maximized]));
    EXPECT_EQ (static_cast<int> (tool[GadgetState::x]), 10);
}

TEST (Gadget2, MaximizeFillsTheMonitorAndTheBodyFollows)
{
    for (bool withHead : { false, true })
    {
        SCOPED_TRACE (withHead);
        juce::ValueTree tool ("TOOL");
        Gadget2 frame { GadgetState (tool) };
        frame.setHeadVisible (withHead);
        frame.maximize();

        const auto area = monitorArea (frame);
        EXPECT_TRUE (GadgetState (tool).isMaximized());
        EXPECT_EQ (frame.getBounds(), area);
        // A maximized body spans the full width, with no 10 px left for the shadow. Its height
        // loses just the part above it: on a 1080 px area, 1010 with a head and 1060 without.
        EXPECT_EQ (frame.getBodyBounds().getWidth(), area.getWidth());
        EXPECT_EQ (frame.getBodyBounds().getHeight(), area.getHeight() - (withHead ? 70 : 20));
    }
}

TEST (Gadget2, CloseButtonReleaseAnywhereCallsOnClose)
{
    Gadget2 frame { GadgetState() };
    auto* close = findChild<GadgetCloseButton> (frame);
    int closes = 0;

    close->mouseDown (qvtest::mouseEventAt (*close, { 10, 10 }));
    // The release lies far outside the 20 x 20 button; the last argument is where the press took
    // place.
    close->mouseUp (qvtest::mouseEventAt (*close, { 300, 300 }, juce::Point<float> (10, 10)));
    EXPECT_EQ (closes, 0) << "no onClose set: nothing happens";

    frame.onClose = [&closes] { ++closes; };
    close->mouseDown (qvtest::mouseEventAt (*close, { 10, 10 }));
    close->mouseUp (qvtest::mouseEventAt (*close, { 300, 300 }, juce::Point<float> (10, 10)));
    EXPECT_EQ (closes, 1);
}

TEST (Gadget2, DraggingTheBodyMovesTheFrame)
{
    juce::ValueTree tool ("TOOL");
    Gadget2 frame { GadgetState (tool) };
    frame.setTopLeftPosition (100, 100);
    auto* body = findChild<GadgetBody> (frame);

    const juce::Point<float> press (50, 50);
    // The frame gets events whose coordinates belong to its body. The drag offset (30, -20) is
    // added to the start (100, 100), giving (130, 80).
    frame.mouseDown (qvtest::mouseEventAt (*body, press));
    frame.mouseDrag (qvtest::mouseEventAt (*body, press + juce::Point<float> (30, -20), press));

    EXPECT_EQ (frame.getPosition(), juce::Point<int> (130, 80));
    EXPECT_EQ (GadgetState (tool).getPosition(), juce::Point<int> (130, 80));
}

TEST (Gadget2, HeadColourOverrideAndItsRemoval)
{
    Gadget2 frame { GadgetState() };
    frame.setHeadVisible (true);
    frame.setGradient (juce::Colour (0xff204060), juce::Colour (0xff102030));
    auto* head = findChild<GadgetHead> (frame);

    frame.setHeadColor (juce::Colour (0xffcc0000));
    EXPECT_EQ (qvtest::paintToImage (*head).getPixelAt (20, 35).getARGB(), 0xffcc0000u);
    // Two distant pixels of the same colour show a flat fill; a gradient would differ between
    // them.
    EXPECT_EQ (qvtest::paintToImage (*head).getPixelAt (150, 35).getARGB(), 0xffcc0000u);

    frame.setHeadColor (std::nullopt);
    const auto image = qvtest::paintToImage (*head);
    // The gradient runs over 210 px, the frame's width, so pixel 20 is compared with the colour
    // about 0.095 of the way along.
    EXPECT_TRUE (qvtest::near (image.getPixelAt (20, 35), frame.getGradient().getColourAtPosition (20.0 / 210.0), 3));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "top corners are rounded";
    EXPECT_EQ (image.getPixelAt (0, 69).getARGB(), 0xff000000u) << "square bottom corners, black outline";
}

TEST (Gadget2, BodyWithPictureKeepsBevelAndHighlightButDropsGradient)
{
    Gadget2 frame { GadgetState() };
    frame.setGradient (juce::Colour (0xff336699), juce::Colour (0xff112233));
    auto* body = findChild<GadgetBody> (frame);

    juce::Image picture (juce::Image::ARGB, 200, 200, false);
    // The image was created without clearing, so its pixels are undefined until this fill.
    picture.clear (picture.getBounds(), juce::Colour (0xff00ff00));
    body->setBackgroundImage (&picture);
    const auto image = qvtest::paintToImage (*body);

    EXPECT_EQ (image.getPixelAt (100, 100).getARGB(), 0xff00ff00u);
    EXPECT_EQ (image.getPixelAt (100, 3).getARGB(), juce::Colour (0xff336699).darker (0.7f).getARGB()) << "bevel";
    EXPECT_GT (image.getPixelAt (100, 10).getGreen(), 0xf0) << "highlight over the picture";
    // The picture has no red of its own, so red here can come just from the pale highlight drawn
    // over it.
    EXPECT_GT (image.getPixelAt (100, 10).getRed(), 0x60);
    EXPECT_EQ (image.getPixelAt (0, 205).getAlpha(), 0) << "rounded bottom corner";

    body->setBackgroundImage (nullptr);
    const auto plain = qvtest::paintToImage (*body);
    EXPECT_TRUE (qvtest::near (plain.getPixelAt (100, 100), frame.getGradient().getColourAtPosition (100.0 / 210.0), 3));
    EXPECT_EQ (plain.getPixelAt (199, 100).getARGB(), 0xff000000u) << "outline";
}

TEST (Gadget2, ShadowLiesTenPixelsDownAndRight)
{
    Gadget2 frame { GadgetState() };
    const auto image = qvtest::paintToImage (frame);
    // The body ends at x = 200 and y = 226, and its shadow covers (10, 30) to (210, 236). This
    // pixel is therefore shadow alone, at 30% alpha, about 76.
    const auto shadow = image.getPixelAt (205, 230);
    EXPECT_NEAR (shadow.getAlpha(), 0.3 * 255, 2);
    EXPECT_NEAR (shadow.getRed(), 0x33, 2);
    EXPECT_EQ (image.getPixelAt (205, 10).getAlpha(), 0) << "nothing above the body's shadow";
}

namespace
{
// Gives the older Gadget its parts. They are attached in the constructor body because by then the
// members exist and virtual calls reach the overrides here.
class ToolGadget : public Gadget
{
public:
    explicit ToolGadget (int headHeightToUse) : headHeight (headHeightToUse)
    {
        // A height of 0 stands for a gadget without a head, so none is attached.
        if (headHeight > 0)
            setHead (&toolHead);
        setBody (&toolBody);
        setSize (getViewWidth(), getViewHeight());
    }

    int getHeadHeight() override { return headHeight; }
    int getBodyHeight() override { return bodyHeight; }

    int headHeight;
    int bodyHeight = 206;
    GadgetHead toolHead { *this };
    GadgetBody toolBody { *this };
};
} // namespace

TEST (OlderGadget, LayoutWithAndWithoutHead)
{
    ToolGadget plain (0);
    // This frame keeps 30 px above its content, where Gadget2 has 20 without a head: 30 + 206 + 10
    // = 246. A 70 px head sits below that strip and makes it 316.
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (0, 0, 210, 246));
    EXPECT_EQ (plain.toolBody.getBounds(), juce::Rectangle<int> (0, 30, 200, 206));
    EXPECT_EQ (findChild<GadgetCloseButton> (plain)->getPosition(), juce::Point<int> (175, 14));

    ToolGadget headed (70);
    EXPECT_EQ (headed.getBounds(), juce::Rectangle<int> (0, 0, 210, 316));
    EXPECT_EQ (headed.toolHead.getBounds(), juce::Rectangle<int> (7, 30, 186, 70));
    EXPECT_EQ (headed.toolBody.getBounds(), juce::Rectangle<int> (0, 100, 200, 206));
    EXPECT_EQ (findChild<GadgetCloseButton> (headed)->getPosition(), juce::Point<int> (165, 35));
    EXPECT_EQ (headed.getGradientEndColour(), juce::Colour (0xff999999).darker (0.3f));
}

TEST (OlderGadget, ResizingTheBodyLaysTheFrameOutAgain)
{
    ToolGadget frame (0);
    // Set before the resize, so that a layout triggered by it finds getBodyHeight already at 250.
    frame.bodyHeight = 250;
    frame.toolBody.setBounds (5, 5, 200, 250);
    // The frame puts the body back at (0, 30) but keeps its new size, and does so within the
    // setBounds call.
    EXPECT_EQ (frame.toolBody.getBounds(), juce::Rectangle<int> (0, 30, 200, 250));
}

TEST (OlderGadget, CloseCallsOnCloseWhenSet)
{
    ToolGadget frame (0);
    // With no onClose set, close has to return without doing anything.
    frame.close();
    int closes = 0;
    frame.onClose = [&closes] { ++closes; };
    frame.close();
    EXPECT_EQ (closes, 1);
}
