/*
 * Checks where a gadget's side drawer opens, how it paints and how its slide runs. The first three
 * tests work on plain objects and put nothing on the desktop; the rest use a fixture whose frame
 * is a real window. There setDrawer attaches the content, toggleDrawer or concealDrawer starts a
 * slide, and the qvtest helpers wait while the timed steps run. setDrawer has to come first,
 * because a frame without content ignores the toggle.
 */
#include "ui/gadget/Gadget2.h"

#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The two colours differ so that the paint test can tell from one pixel whether it hit the edge
// strip (getColour) or the content area (getGradientEndColour).
struct FakeGadget : IGadget
{
    juce::Colour getColour() override { return juce::Colour (0xff3366cc); }
    juce::Colour getGradientEndColour() override { return juce::Colour (0xff112244); }
    juce::ColourGradient getGradient() override { return {}; }
    void toggleDrawer() override {}
    void close() override {}
};

class DrawerOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame.setTopLeftPosition (300, 200);
        // Style flags of 0 ask for a window without a title bar, so the position set above is that
        // of the frame itself.
        frame.addToDesktop (0);
        frame.setVisible (true);
    }

    /** The drawer's desktop window: the top-level parent of its content. */
    juce::Component* drawerWindow (juce::Component& content) { return content.getTopLevelComponent(); }

    Gadget2 frame { GadgetState() };
    // Passed to setDrawer by address and owned by the fixture, so the drawer must not delete them.
    juce::Component options, presets;
};
} // namespace

TEST (GadgetDrawerPlacement, OpensAgainstTheBodyEdgeEvenPastTheScreenEdge)
{
    FakeGadget gadget;
    GadgetDrawerViewPort viewport (gadget);
    const juce::Rectangle<int> body (100, 100, 200, 206);

    viewport.setDrawerOrientation (GadgetDrawer::Orientation::right);
    // The drawer starts at the body's right edge, 100 + 200 = 300. It is 5 px shorter than the
    // body at top and bottom: y = 105, height 206 - 10 = 196.
    EXPECT_EQ (viewport.calcBoundsOnDesktop (body), juce::Rectangle<int> (300, 105, 210, 196));

    viewport.setDrawerOrientation (GadgetDrawer::Orientation::left);
    // The drawer's right edge meets the body's left: 100 - 210 = -110. The negative x is kept
    // rather than clamped to the screen.
    EXPECT_EQ (viewport.calcBoundsOnDesktop (body), juce::Rectangle<int> (-110, 105, 210, 196));
}

TEST (GadgetDrawerPlacement, FrameWithoutDrawerIgnoresToggles)
{
    Gadget2 frame { GadgetState() };
    frame.toggleDrawer();
    EXPECT_FALSE (frame.isDrawerOpen());
    EXPECT_EQ (frame.getDrawerContent(), nullptr);

    juce::Component content;
    frame.setDrawer (&content, GadgetDrawer::Orientation::right, -1);
    EXPECT_EQ (frame.getDrawerContent(), &content);

    frame.setDrawer (nullptr, GadgetDrawer::Orientation::right, -1);
    EXPECT_EQ (frame.getDrawerContent(), nullptr);
    EXPECT_EQ (content.getParentComponent(), nullptr) << "content is taken off, not deleted";
}

TEST (GadgetDrawerPaint, ContentAreaAndEdgeStripFollowTheOrientation)
{
    FakeGadget gadget;
    GadgetDrawer drawer (gadget);
    juce::Component content;
    drawer.setContent (&content);
    drawer.setSize (210, 196);

    drawer.setOrientation (GadgetDrawer::Orientation::right);
    // The 10 px strip lies on the side away from the gadget, here x = 200 to 209. Margins of 10 px
    // above and below leave 196 - 20 = 176 for the content.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 10, 200, 176));
    auto image = qvtest::paintToImage (drawer);
    EXPECT_EQ (image.getPixelAt (100, 100).getARGB(), 0xff112244u);
    EXPECT_EQ (image.getPixelAt (205, 100).getARGB(), 0xff3366ccu);
    // y = 5 falls in the margin above the content, which stays transparent.
    EXPECT_EQ (image.getPixelAt (100, 5).getAlpha(), 0);

    drawer.setOrientation (GadgetDrawer::Orientation::left);
    // Mirrored: the strip now takes x = 0 to 9 and pushes the content to x = 10. Changing the
    // orientation lays out again without a resize.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (10, 10, 200, 176));
    image = qvtest::paintToImage (drawer);
    EXPECT_EQ (image.getPixelAt (5, 100).getARGB(), 0xff3366ccu);
    EXPECT_EQ (image.getPixelAt (205, 100).getARGB(), 0xff112244u);
}

TEST_F (DrawerOnScreen, RevealAndConcealEndWhereTheyShould)
{
    frame.setDrawer (&options, GadgetDrawer::Orientation::right, 150);
    frame.toggleDrawer();
    // The drawer counts as open from the toggle on, before the slide has finished.
    ASSERT_TRUE (frame.isDrawerOpen());

    auto* window = drawerWindow (options);
    // A frame without a head has its 200 x 206 body 20 px down, so this cuts the body out of the
    // frame's screen bounds.
    const auto body = frame.getScreenBounds().withTrimmedTop (20).withWidth (200).withHeight (206);
    // The window takes its full size at once, 150 for the client plus the 10 px strip; the panel
    // then slides inside it.
    EXPECT_EQ (window->getScreenBounds(), juce::Rectangle<int> (body.getRight(), body.getY() + 5, 160, 196));

    auto* panel = options.getParentComponent();
    ASSERT_TRUE (qvtest::runUntil ([panel] { return panel->getX() == 0; }, 2000));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 160, 196));

    frame.toggleDrawer();
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! frame.isDrawerOpen(); }, 2000));
    // Hidden means shifted by the panel's full width towards the gadget, here -160. This is
    // awaited separately, so the test does not rely on the panel being there when the drawer first
    // reports closed.
    ASSERT_TRUE (qvtest::runUntil ([panel] { return panel->getX() == -160; }, 1000));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (-160, 0, 160, 196));
}

TEST_F (DrawerOnScreen, DefaultClientSizeIs200)
{
    // A client size of -1 selects the default of 200, which the strip widens to 210.
    frame.setDrawer (&options, GadgetDrawer::Orientation::right, -1);
    frame.toggleDrawer();
    EXPECT_EQ (drawerWindow (options)->getWidth(), 210);
    EXPECT_EQ (options.getWidth(), 200);
}

TEST_F (DrawerOnScreen, SecondToggleConcealsFromWhereTheRevealGotTo)
{
    frame.setDrawer (&options, GadgetDrawer::Orientation::left, -1);
    auto* panel = options.getParentComponent();
    // The left orientation's panel slides in from x = 210 (hidden) to 0. The
    // slide runs on the clock, so a busy machine can miss its middle: then
    // the drawer is closed again and the reveal tried anew.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        frame.toggleDrawer();
        // Below 200 the panel has come more than 10 px in from 210; above 0 it is still moving,
        // which is the state this test needs.
        ASSERT_TRUE (qvtest::runUntil ([panel] { return panel->getX() < 200; }, 2000));
        if (panel->getX() > 0)
            break;
        frame.toggleDrawer();
        ASSERT_TRUE (qvtest::runUntil ([this] { return ! frame.isDrawerOpen() && options.getParentComponent()->getX() == 210; }, 2000));
    }
    ASSERT_GT (panel->getX(), 0) << "caught on its way in";

    frame.toggleDrawer();
    const int turnedAt = panel->getX();
    int furthestIn = turnedAt;
    ASSERT_TRUE (qvtest::runUntil ([&] {
        // A smaller x is further in, so the minimum shows whether the panel moved on inwards after
        // the turn. Turned at 120, a conceal that began from fully open would record 0 and fail
        // against 119.
        furthestIn = juce::jmin (furthestIn, panel->getX());
        return ! frame.isDrawerOpen();
    }, 2000));
    EXPECT_GE (furthestIn, turnedAt - 1) << "the conceal starts where the reveal got to";

    ASSERT_TRUE (qvtest::runUntil ([this] { return options.getParentComponent()->getX() == 210; }, 1000));
}

TEST_F (DrawerOnScreen, ConcealCallbackCanOpenAnotherDrawerAtOnce)
{
    frame.setDrawer (&options, GadgetDrawer::Orientation::right, -1);
    frame.toggleDrawer();
    ASSERT_TRUE (qvtest::runPastSystemTimers (250)); // past the slide and its finish

    bool wasClosedInCallback = false;
    frame.concealDrawer ([&] {
        // Read before the new drawer is set up, since the toggle below makes isDrawerOpen true
        // again.
        wasClosedInCallback = ! frame.isDrawerOpen();
        frame.setDrawer (&presets, GadgetDrawer::Orientation::right, -1);
        frame.toggleDrawer();
    });

    ASSERT_TRUE (qvtest::runUntil ([&] { return frame.getDrawerContent() == &presets; }, 2000));
    EXPECT_TRUE (wasClosedInCallback);
    EXPECT_TRUE (frame.isDrawerOpen());
    EXPECT_EQ (options.getParentComponent(), nullptr);
}

TEST_F (DrawerOnScreen, DrawerFollowsTheGadgetWhenDragged)
{
    frame.setDrawer (&options, GadgetDrawer::Orientation::right, -1);
    frame.toggleDrawer();
    frame.setTopLeftPosition (150, 120);

    // getBodyBounds is relative to the frame, hence the added screen position. No waiting comes
    // between the move and these checks, so the drawer has to follow within setTopLeftPosition
    // itself.
    const auto body = frame.getBodyBounds() + frame.getScreenPosition();
    const auto window = drawerWindow (options)->getScreenBounds();
    EXPECT_EQ (window.getX(), body.getRight());
    EXPECT_EQ (window.getY(), body.getY() + 5);
}

TEST_F (DrawerOnScreen, ClosingTheGadgetMidSlideDropsTheFinish)
{
    // The conceal's finish arrives on a timer after the gadget has gone; it
    // used to reach the deleted frame.
    bool doneCalled = false;
    {
        // The block destroys this gadget right after the conceal starts, with no wait in between,
        // so the slide is still pending. doneCalled lives outside the block so that a late call
        // would still have a valid flag to set.
        Gadget2 shortLived { GadgetState() };
        shortLived.addToDesktop (0);
        shortLived.setDrawer (&options, GadgetDrawer::Orientation::right, -1);
        shortLived.toggleDrawer();
        shortLived.concealDrawer ([&doneCalled] { doneCalled = true; });
    }
    ASSERT_TRUE (qvtest::runPastSystemTimers (400)); // past the finish's delay
    EXPECT_FALSE (doneCalled);
}
