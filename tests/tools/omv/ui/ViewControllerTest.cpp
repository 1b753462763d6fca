/*
 * Checks zoom, paging and panning as plain arithmetic, with no component or renderer involved. The
 * fixture sets up a viewport and three pages, then zeroes its listener's count, so a test counts
 * only the changes it makes itself.
 */
#include "tools/omv/ui/ViewController.h"

#include <gtest/gtest.h>

using omv::ViewController;

namespace
{
struct Counter : ViewController::Listener
{
    int calls = 0;
    void viewChanged() override { ++calls; }
};

struct ControllerFixture : ::testing::Test
{
    ViewController c;
    Counter counter;
    ControllerFixture()
    {
        c.addListener (&counter);
        c.setViewportSize (400, 300);
        c.setPages ({ { 612, 792 }, { 612, 792 }, { 595, 842 } });
        counter.calls = 0;
    }
    ~ControllerFixture() override { c.removeListener (&counter); }
};
} // namespace

TEST_F (ControllerFixture, ZoomKeepsThePagePointUnderTheAnchorAndStaysInRange)
{
    EXPECT_EQ (c.getZoomLabel(), "75%");
    const juce::Point<double> anchor (120, 80);
    // The page point under a view point is the point divided by the zoom, plus the pan. Going from
    // zoom 1 to 2.5, (120, 80) shrinks to (48, 32), so the pan has to grow by (72, 48).
    const auto before = anchor / c.getZoom() + c.getPan();
    c.setZoom (c.getZoom() * 2.5, anchor);
    const auto after = anchor / c.getZoom() + c.getPan();
    EXPECT_NEAR (before.x, after.x, 1e-9);
    EXPECT_NEAR (before.y, after.y, 1e-9);

    c.setZoom (1000);
    EXPECT_EQ (c.getZoom(), 32.0);
    EXPECT_EQ (c.getZoomLabel(), "2400%");
    EXPECT_EQ (ViewController::zoomToSlider (c.getZoom()), 1000);
    c.setZoom (0.001);
    EXPECT_EQ (c.getZoom(), 0.25);
    EXPECT_EQ (c.getZoomLabel(), "19%");
    EXPECT_EQ (ViewController::zoomToSlider (c.getZoom()), 0);
    c.setZoom (ViewController::zoom100);
    EXPECT_EQ (c.getZoomLabel(), "100%");
    // One call for each of the four setZoom calls above, as each changed the zoom.
    EXPECT_EQ (counter.calls, 4);

    for (int v : { 0, 137, 500, 1000 })
        EXPECT_EQ (ViewController::zoomToSlider (ViewController::sliderToZoom (v)), v);
}

TEST_F (ControllerFixture, PagesAreBoundedAndTheCurrentPageIsAQuietNoOp)
{
    EXPECT_EQ (c.getPageLabel(), "1 / 3");
    c.panBy (30, 40);
    const auto panX = c.getPan().x;
    c.goToPage (0);
    EXPECT_EQ (counter.calls, 1); // the pan only
    c.goToPage (9);
    EXPECT_EQ (c.getPageIndex(), 2);
    EXPECT_EQ (c.getPageLabel(), "3 / 3");
    EXPECT_EQ (c.getPan().x, panX);
    // A new page starts 16 pixels below the top at any zoom: at zoom 2 that is a pan of -8 in page
    // units.
    EXPECT_DOUBLE_EQ (c.getPan().y, -16.0 / c.getZoom());
    EXPECT_EQ (c.getPageSize()->height, 842);
    c.goToPage (-4);
    EXPECT_EQ (c.getPageIndex(), 0);

    c.setPages ({});
    EXPECT_EQ (c.getPageLabel(), "- / -");
    EXPECT_FALSE (c.getPageSize().has_value());
    const int calls = counter.calls;
    c.goToPage (1);
    EXPECT_EQ (counter.calls, calls);
}

TEST_F (ControllerFixture, ViewportAndCompareNotifyOnlyOnChange)
{
    c.setViewportSize (400, 300);
    c.setComparing (false);
    EXPECT_EQ (counter.calls, 0);
    c.setViewportSize (401, 300);
    c.setComparing (true);
    c.setComparing (true);
    EXPECT_EQ (counter.calls, 2);
    c.panBy (20, -10);
    // The pan is the page point at the view's corner, so it moves against the drag.
    EXPECT_EQ (c.getPan(), juce::Point<double> (-20.0, 10.0));
}
