#include "TempoShowcaseScene.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
juce::Image paint (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

float brightness (juce::Colour c) { return c.getBrightness(); }
} // namespace

// The tray painted: its curve over the background, its marks' boxes (the
// muted one fainter), the overlay's blue tint, and each header control
// painted differently in its two states.
TEST (TempoImages, TheTrayAndItsHeaderPaintTheirStates)
{
    test::TempoScene scene;
    auto& lane = scene.tray->getLane();
    const auto image = paint (*scene.tray);
    const auto laneX = 100;

    // The level of 100 BPM before the first node, left of it: the curve's colour.
    const auto y = (int) std::lround (lane.valToViewY (100.0f));
    const auto x = laneX + (int) lane.poserToViewX (1, 256);
    const auto line = image.getPixelAt (x, y);
    EXPECT_GT (line.getRed(), 180) << line.toDisplayString (true);
    EXPECT_LT (line.getBlue(), 80) << line.toDisplayString (true);
    const auto below = image.getPixelAt (x, y + 20); // the fill under the line
    const auto above = image.getPixelAt (x, y - 20);
    EXPECT_NE (below, above);

    // The playing mark's outline is darker than the muted line's.
    ASSERT_EQ (lane.getMarkElems().size(), 2u);
    const auto playing = lane.getMarkElems()[0]->viewBounds();
    const auto muted = lane.getMarkElems()[1]->viewBounds();
    EXPECT_LT (brightness (image.getPixelAt (laneX + (int) playing.getCentreX(), (int) playing.getY())),
               brightness (image.getPixelAt (laneX + (int) muted.getCentreX(), (int) muted.getY())));

    // The loading overlay tints everything blue.
    scene.tray->setCurveLoadingOverlayVisible (true);
    const auto loading = paint (*scene.tray);
    EXPECT_GT (loading.getPixelAt (x, y).getBlue(), line.getBlue() + 30);
    EXPECT_GT (loading.getPixelAt (50, 150).getBlue(), image.getPixelAt (50, 150).getBlue() + 30);

    // Left header: chomp on, ramp; right header: chomp off, jump.
    const auto headers = paint (*scene.headers);
    auto region = [&headers] (int x0, juce::Rectangle<int> r)
    { return headers.getClippedImage (r.translated (x0, 0)).createCopy(); };
    auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int py = 0; py < a.getHeight(); ++py)
            for (int px = 0; px < a.getWidth(); ++px)
                if (a.getPixelAt (px, py) != b.getPixelAt (px, py))
                    return true;
        return false;
    };
    for (const auto& control : { juce::Rectangle<int> (10, 51, 40, 30), juce::Rectangle<int> (10, 96, 40, 20), juce::Rectangle<int> (10, 120, 40, 80),
                                 juce::Rectangle<int> (10, 16, 40, 20) })
        EXPECT_TRUE (differs (region (0, control), region (110, control))) << control.toString();
}
