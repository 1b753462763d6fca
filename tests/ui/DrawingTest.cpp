/*
 * Paints the shape helpers into small images and reads single pixels back, so each check depends
 * on coordinates chosen for one edge, corner or slope. Alpha 0 means that nothing was painted
 * there.
 */
#include "ui/gfx/Shapes.h"

#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

TEST (Shapes, StrokedRectangleLiesHalfAPixelInside)
{
    const auto image = qvtest::paintToImage (12, 12, [] (juce::Graphics& g) {
        g.setColour (juce::Colours::black);
        // The image is 12 wide and the rectangle 10, so column 10 exists and can show a line that
        // spills outside.
        gfx::drawRoundedRect (g, { 0, 0, 10, 10 }, 0.0f, 1.0f, true, true, true, true);
    });
    // A 1-px line centred on x = 0.5 and x = 9.5 fills whole pixels 0 and 9.
    EXPECT_EQ (image.getPixelAt (0, 5).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (9, 5).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (5, 0).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (1, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 5).getAlpha(), 0);
}

TEST (Shapes, OnlyFlaggedCornersAreRounded)
{
    const auto image = qvtest::paintToImage (40, 40, [] (juce::Graphics& g) {
        g.setColour (juce::Colours::black);
        gfx::fillRoundedRect (g, { 0, 0, 40, 40 }, 10.0f, false, false, true, true);
    });
    EXPECT_GT (image.getPixelAt (0, 0).getAlpha(), 250);
    EXPECT_GT (image.getPixelAt (39, 0).getAlpha(), 250);
    EXPECT_EQ (image.getPixelAt (0, 39).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (39, 39).getAlpha(), 0);
}

TEST (Shapes, PictureIsLaidOverTheFillAndCutToTheCorners)
{
    // Centred without resizing, the 10 by 10 picture covers pixels 15 to 24 of the 40 by 40 shape:
    // (20, 20) is red, while (5, 20) still shows the blue fill.
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear ({ 0, 0, 10, 10 }, juce::Colours::red);

    const auto image = qvtest::paintToImage (40, 40, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::blue);
        gfx::fillRoundedRectWithImage (g, { 0, 0, 40, 40 }, picture, 10.0f, true, true, true, true, juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize));
        g.fillRect (0, 0, 1, 1); // the state is restored: the colour is still blue
    });
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xffff0000u);
    EXPECT_EQ (image.getPixelAt (5, 20).getARGB(), 0xff0000ffu);
    EXPECT_EQ (image.getPixelAt (39, 39).getAlpha(), 0);
    // Pixel (0, 0) lies in a rounded corner, so only the later fillRect can paint it, and only if
    // the corner clip is gone too.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff0000ffu);
}

TEST (Shapes, TrianglesPointTheirWayAndKeepTheirColour)
{
    const auto image = qvtest::paintToImage (40, 20, [&] (juce::Graphics& g) {
        gfx::fillTriangleRight (g, 0, 0, 20, 20, juce::Colours::red);
        gfx::fillTriangleLeft (g, 20, 0, 20, 20, juce::Colours::green);
        // No colour is set here: the square takes the green that the last triangle call left in
        // the graphics context.
        g.fillRect (0, 0, 1, 1);
    });
    EXPECT_EQ (image.getPixelAt (2, 10).getARGB(), 0xffff0000u);
    // The slopes decide the direction: (18, 2) is above the tip of the right-pointing triangle,
    // (22, 2) above the tip of the left-pointing one. Each would be painted if its triangle faced
    // the other way.
    EXPECT_EQ (image.getPixelAt (18, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (38, 10).getARGB(), juce::Colours::green.getARGB());
    EXPECT_EQ (image.getPixelAt (22, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), juce::Colours::green.getARGB());
}
