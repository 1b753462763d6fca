/*
 * Lanes are tested here without a window: conversions between ticks and view pixels, hit testing,
 * painting, grid lines, and the cursor and icon pictures. Each lane is built from the context of a
 * Fixture declared before it, so score, camera and snap tree outlive the lane that works on them.
 * Tests then change those objects and expect the lane to follow. Painting tests give the lane a
 * size, render it into an image and judge the pixels.
 */
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/Cursors.h"
#include "tools/oxt/lanes/Icons.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
struct Fixture
{
    // Bars come as pairs of id and length in ticks. By default bar 2 starts at tick 1024, and an
    // empty list gives a score without bars.
    explicit Fixture (std::initializer_list<std::pair<int, int>> bars = { { 1, 1024 }, { 2, 1024 } })
    {
        for (const auto& [id, length] : bars)
        {
            score.getOrCreateBar (id);
            score.setBarLength (id, length);
        }
    }

    // Copies of a ValueTree share one node, so a SnapSettings made later on the same snapTree
    // still changes what the lane reads.
    LaneContext context() { return { score, camera, SnapSettings (snapTree) }; }

    Score score { juce::ValueTree (ids::SCORE) };
    CameraState camera { juce::ValueTree (ids::CAMERA_STATE) };
    juce::ValueTree snapTree { ids::SNAP_SETTINGS };
};

struct Box final : public LaneElem
{
    Box (ILane& owner, juce::Rectangle<float> r) : LaneElem (owner), bounds (r) {}
    juce::Rectangle<float> viewBounds() const override { return bounds; }
    void paint (juce::Graphics& g) override
    {
        // Counting the calls shows that an element was skipped, which pixels alone can't tell from
        // one painted out of sight.
        ++paints;
        g.setColour (colour);
        g.fillRect (bounds);
    }
    juce::Rectangle<float> bounds;
    juce::Colour colour { juce::Colours::red };
    int paints = 0;
};

// The white fill must come first, because darkRuns takes anything that isn't white for a line.
struct GridLane : public Lane
{
    using Lane::Lane;
    // Decides only whether this lane calls paintSnapGrid; the enabled flag in SnapSettings is set
    // apart from it.
    bool snap = false;
    void beforePaint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        paintBarAndBeatsGrid (g);
        if (snap)
            paintSnapGrid (g);
    }
};

// Runs of non-white pixels along a row, from x = 1 on.
int darkRuns (const juce::Image& image, int y)
{
    // Counts the steps from light to dark, so a line smeared over two neighbouring pixels counts
    // once. Two lines without a light pixel between them would also count as one.
    int runs = 0;
    bool inRun = false;
    for (int x = 1; x < image.getWidth(); ++x)
    {
        // The limit lies just below white so that pale or half-covered line pixels count too.
        const bool dark = image.getPixelAt (x, y).getBrightness() < 0.99f;
        runs += (dark && ! inRun) ? 1 : 0;
        inRun = dark;
    }
    return runs;
}

juce::Image paintLane (Lane& lane)
{
    // The image takes the lane's size, so setSize has to come before this call. It starts out
    // transparent, and only what the lane paints gives it colour.
    juce::Image image (juce::Image::ARGB, lane.getWidth(), lane.getHeight(), true);
    juce::Graphics g (image);
    lane.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (LaneConversions, FollowTheSharedCamera)
{
    Fixture f;
    Lane lane (f.context());

    // Without zoomX and scrollX a quarter note is 40 pixels.
    EXPECT_FLOAT_EQ (lane.tickPositionToViewX (256), 40.0f);
    EXPECT_FLOAT_EQ (lane.viewWidthToTicks (40.0f), 256.0f);
    // Bar 2 starts at 1024, and 10 ticks more give 1034. Bar 9 doesn't exist and yields 0.
    EXPECT_EQ (lane.poserToTicks (2, 10), 1034);
    EXPECT_EQ (lane.poserToTicks (9, 10), 0);

    // A copy of the camera handle moves every lane.
    f.camera.setScrollX (10.5f);
    EXPECT_FLOAT_EQ (lane.tickPositionToViewX (10), 0.0f);
    EXPECT_FLOAT_EQ (lane.viewXToTicks (0.0f), 10.5f);
    // Together with the scroll of 10.5 this pins the rounding of the scroll to the even neighbour:
    // 10.5 puts tick 10 at the left edge, 11.5 puts tick 12 there. The way back, viewXToTicks,
    // keeps the fraction.
    f.camera.setScrollX (11.5f);
    EXPECT_FLOAT_EQ (lane.tickPositionToViewX (12), 0.0f);

    f.camera.setScrollX (0.0f);
    f.camera.setZoomX (0.5f);
    EXPECT_FLOAT_EQ (lane.poserToViewX (Poser (2, 0)), 512.0f);
    // A missing bar gives 0 here, the same as the start of the score; only poserToViewXOp tells
    // the two apart.
    EXPECT_FLOAT_EQ (lane.poserToViewX (Poser (7, 100)), 0.0f);
    EXPECT_FALSE (lane.poserToViewXOp (Poser (7, 100)).has_value());
    // 513 pixels at 0.5 pixels a tick are tick 1026, which is 2 ticks into bar 2.
    EXPECT_EQ (lane.viewXtoPoser (513.0f), std::optional<Poser> (Poser (2, 2)));
    EXPECT_FLOAT_EQ (lane.getScoreViewRight(), 1024.0f);

    Fixture noBars ({});
    Lane empty (noBars.context());
    EXPECT_FALSE (empty.viewXtoPoser (10.0f).has_value());
}

TEST (LaneElements, LaterOnesAreHitFirstAndEdgesDoNotHit)
{
    Fixture f;
    Lane lane (f.context());
    Box under (lane, { 0, 0, 20, 10 });
    Box over (lane, { 10, 0, 20, 10 });
    lane.addObject (under);
    lane.addObject (over);

    EXPECT_EQ (lane.getObjectUnderMouse (15, 5), &over);
    EXPECT_EQ (lane.getObjectUnderMouse (5, 5), &under);
    // x = 30 is the right edge of the upper box and y = 10 the bottom edge of the lower one; both
    // edges lie outside.
    EXPECT_EQ (lane.getObjectUnderMouse (30, 5), nullptr);
    EXPECT_EQ (lane.getObjectUnderMouse (5, 10), nullptr);
    // The view width isn't taken from the bounds, which are 20 wide; it stays 0 until a fixed
    // width is set.
    EXPECT_EQ (under.getViewWidth(), 0.0f);
    under.setFixedViewWidth (12.0f);
    EXPECT_EQ (under.getViewWidth(), 12.0f);

    // The second adding must not list the element twice, or a single removal would leave one entry
    // behind.
    lane.addObject (over);
    lane.removeObject (over);
    EXPECT_EQ (lane.getObjects(), std::vector<LaneElem*> { &under });
}

TEST (LanePaint, DrawsElementsInOrderAndSkipsThoseOutside)
{
    Fixture f;
    Lane lane (f.context());
    lane.setSize (50, 20);
    Box first (lane, { 0, 0, 20, 20 });
    Box second (lane, { 10, 0, 20, 20 });
    second.colour = juce::Colours::blue;
    // This box starts past the lane's width of 50 and the next one has no width, so paint must not
    // be called on either.
    Box outside (lane, { 60, 0, 10, 10 });
    Box flat (lane, { 5, 5, 0, 10 });
    for (auto* box : { &first, &second, &outside, &flat })
        lane.addObject (*box);

    const auto image = paintLane (lane);
    EXPECT_EQ (image.getPixelAt (15, 5), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::red);
    EXPECT_EQ (outside.paints + flat.paints, 0);
}

TEST (LaneGrid, BeatLinesAndSnapLinesThinOut)
{
    struct Case
    {
        const char* what;
        int barLength;
        int numerator, denominator;
        bool snap;
        // At 0.15625 pixels a tick the bar of 1024 ticks is 160 pixels wide, and its beats of 256
        // ticks fall at 40, 80 and 120: three runs.
        int runs;
    };
    const Case cases[] = {
        { "beats of a 4/4 bar", 1024, 4, 4, false, 3 },
        { "denominator 0 draws every 256 ticks", 1024, 3, 0, false, 3 },
        { "a bar without length draws no beats", -1, 4, 4, false, 0 },
        // 16 ticks at 0.15625 px/tick is 2.5 px: the step doubles to 32 ticks.
        { "sixty-fourths double to 32 lines", 1024, 4, 4, true, 32 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Fixture f ({ { 1, c.barLength } });
        // A negative length in the table stands for a bar that has no length property at all, so
        // the one written by the fixture is taken out.
        if (c.barLength < 0)
            f.score.getBar (1).removeProperty (ids::length, nullptr);
        Bar (f.score.getBar (1)).setMeter (c.numerator, c.denominator);
        SnapSettings (f.snapTree).setEnabled (true);
        SnapSettings (f.snapTree).setQuantizeValue (QuantizeValue::fromString ("SixtyFourth"));
        GridLane lane (f.context());
        lane.snap = c.snap;
        lane.setSize (170, 10);
        EXPECT_EQ (darkRuns (paintLane (lane), 5), c.runs);
    }
}

TEST (LaneGrid, NoSnapLineWhenTheDoubledStepPassesTheBar)
{
    Fixture f ({ { 1, 768 } });
    // The whole bar is now 0.768 pixels wide. A step doubled from 16 ticks goes from 512 to 1024
    // and so passes the 768 ticks of the bar before its lines are far enough apart.
    f.camera.setZoomX (0.001f);
    SnapSettings (f.snapTree).setEnabled (true);
    GridLane lane (f.context());
    lane.setSize (50, 10);
    const auto withoutSnap = paintLane (lane);
    lane.snap = true;
    const auto withSnap = paintLane (lane);
    for (int x = 0; x < 50; ++x)
        EXPECT_EQ (withSnap.getPixelAt (x, 5), withoutSnap.getPixelAt (x, 5)) << x;
}

TEST (LaneCursors, EveryKindHasItsPictureAndHotSpot)
{
    struct Case
    {
        cursors::Type type;
        int width, height, hotX, hotY;
    };
    const Case cases[] = {
        { cursors::LeftResize, 30, 30, 15, 15 },
        { cursors::RightResize, 30, 31, 15, 15 },
        { cursors::LeftRightResize, 30, 30, 15, 15 },
        { cursors::Pencil, 30, 30, 4, 28 },
        { cursors::Crayon, 30, 30, 5, 25 },
        { cursors::Eraser, 30, 30, 14, 25 },
        { cursors::Lasso, 30, 30, 15, 15 },
        { cursors::Phantom, 30, 30, 4, 28 },
        { cursors::Chomp, 30, 30, 4, 28 },
        { cursors::HitPointer, 30, 30, 4, 28 },
        { cursors::VerticalResize, 30, 30, 15, 15 },
        { cursors::Scissors, 30, 30, 15, 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.type));
        const auto image = cursors::getImage (c.type);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (cursors::getHotSpot (c.type), juce::Point<int> (c.hotX, c.hotY));

        // Drawn: white shapes with black outlines on a transparent ground.
        int white = 0, black = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // The alpha limit leaves out half-covered edge pixels, so only solid white and
                // solid black count. Asking for more than 10 of each proves both are drawn without
                // fixing the exact shape.
                white += (p.getAlpha() > 200 && p.getBrightness() > 0.9f) ? 1 : 0;
                black += (p.getAlpha() > 200 && p.getBrightness() < 0.2f) ? 1 : 0;
            }
        EXPECT_GT (white, 10);
        EXPECT_GT (black, 10);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }

    // Numbers without a picture, gaps and negatives included, must give an invalid image instead
    // of another kind's picture.
    for (auto kind : { 0, 8, 14, -1 })
        EXPECT_FALSE (cursors::getImage (static_cast<cursors::Type> (kind)).isValid()) << kind;
}

TEST (LaneIcons, ScissorsScaleWithTheirSize)
{
    const auto small = icons::makeScissorsImage (30, juce::Colours::white, juce::Colours::black);
    const auto large = icons::makeScissorsImage (60, juce::Colours::white, juce::Colours::black);
    ASSERT_EQ (large.getWidth(), 60);
    EXPECT_EQ (small.getPixelAt (0, 0).getAlpha(), 0);

    // The pivot dot: 2 x 2 at (14, 11), then 4 x 4 at (28, 22).
    EXPECT_LT (small.getPixelAt (14, 11).getBrightness(), 0.5f);
    EXPECT_GT (small.getPixelAt (14, 11).getAlpha(), 200);
    // At double size the dot covers x 28 to 31 and y 22 to 25; these probes lie inside it, away
    // from its edges.
    for (auto [x, y] : { std::pair { 29, 23 }, { 30, 24 }, { 29, 24 } })
    {
        EXPECT_LT (large.getPixelAt (x, y).getBrightness(), 0.3f) << x << "," << y;
        EXPECT_GT (large.getPixelAt (x, y).getAlpha(), 200) << x << "," << y;
    }
    // A ring's white inside its black rim, at the same place on both scales.
    EXPECT_GT (small.getPixelAt (4, 22).getBrightness(), 0.8f);
    EXPECT_GT (large.getPixelAt (8, 44).getBrightness(), 0.8f);
    EXPECT_EQ (large.getPixelAt (16, 44).getAlpha(), 0);
}
