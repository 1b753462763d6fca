/*
 * Checks the outlines the shape builders return for rounded polygons, strokes with plain, joined
 * or bulged ends and curved strokes, along with the rectangle and curve-flattening helpers. Many
 * checks turn the returned operations into content stream text and compare it whole, so the
 * starting point, the order of the operations and the number format are all pinned. Input that has
 * no outline to give is expected as an empty optional. The tests share only constants and one text
 * helper, so they can run in any order.
 */
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ShapeBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace omv::rounding;

namespace
{
// Left open, without a repeat of the first point; the corner flags below follow this order, so
// flag 3 is the corner at (0, 10).
const std::vector<Point> square { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
// Passed as a corner radius, it asks for the largest one the stroke's width or bulge allows.
const double inf = std::numeric_limits<double>::infinity();

// An empty optional becomes a word no operation list produces, so one string comparison covers
// both a refusal and an outline.
std::string text (const std::optional<OpList>& ops) { return ops ? serializeContent (*ops) : "(none)"; }
} // namespace

TEST (ShapeBuilders, RoundedSquareHasQuarterCircleCorners)
{
    // With a setback of 1 the corner at (10, 0) runs from (9, 0) to (10, 1). The control points
    // sit 0.5523 of the radius along each edge, the usual cubic fit to a quarter circle: 9 +
    // 0.5523 = 9.5523, and 1 - 0.5523 = .4477.
    EXPECT_EQ (text (roundedPolygonOps (square, 1)),
               "1 0 m\n9 0 l\n9.5523 0 10 .4477 10 1 c\n10 9 l\n10 9.5523 9.5523 10 9 10 c\n1 10 l\n"
               ".4477 10 0 9.5523 0 9 c\n0 1 l\n0 .4477 .4477 0 1 0 c\nh\n");
    // The setback is capped at 0.45 of the shorter edge.
    EXPECT_EQ (text (roundedPolygonOps (square, 100)).substr (0, 16), "4.5 0 m\n5.5 0 l\n");
    // A repeated closing point changes nothing.
    auto closed = square;
    closed.push_back ({ 0, 0 });
    EXPECT_EQ (text (roundedPolygonOps (closed, 1)), text (roundedPolygonOps (square, 1)));
}

TEST (ShapeBuilders, CornerFlagsChooseTheRoundedVertices)
{
    // Only (0, 0) and (0, 10) are flagged, so the path still starts at the setback point 1 0,
    // while the two corners at x = 10 stay plain line ends.
    const auto some = text (roundedPolygonOps (square, 1, std::vector<bool> { true, false, false, true }));
    EXPECT_EQ (some, "1 0 m\n10 0 l\n10 10 l\n1 10 l\n.4477 10 0 9.5523 0 9 c\n0 1 l\n0 .4477 .4477 0 1 0 c\nh\n");
    // With no corner left to round, the builder returns nothing rather than a sharp copy of the
    // polygon; a zero radius does the same.
    EXPECT_EQ (text (roundedPolygonOps (square, 1, std::vector<bool> (4, false))), "(none)");
    EXPECT_EQ (text (roundedPolygonOps (square, 0)), "(none)");
    // Dropping the repeat leaves two distinct points, too few for a polygon.
    EXPECT_EQ (text (roundedPolygonOps ({ { 0, 0 }, { 1, 1 }, { 1, 1 } }, 1)), "(none)");
    // The variant that falls back to the sharp polygon, for callers that need a path in any case.
    EXPECT_EQ (serializeContent (roundedOrSharpPolygon (square, 0)), "0 0 m\n10 0 l\n10 10 l\n0 10 l\nh\n");

    // A dropped repeat passes its flag on to the point it repeats.
    const std::vector<Point> repeated { { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    // The flag stands on index 2, the second (10, 0), and the corner there is still rounded.
    EXPECT_EQ (text (roundedPolygonOps (repeated, 1, std::vector<bool> { false, false, true, false, false })),
               "0 0 m\n9 0 l\n9.5523 0 10 .4477 10 1 c\n10 10 l\n0 10 l\nh\n");
}

TEST (ShapeBuilders, StrokeRectangleAndAxisAlignedBoxes)
{
    // Half the width of 2 goes to each side, and the extension of 1 moves only the start, from y =
    // 0 to y = -1. The corners run start, end, end, start, beginning on the left of the direction
    // of travel.
    const auto r = strokeRectangle ({ 0, 0 }, { 0, 10 }, 2, 1, 0);
    ASSERT_TRUE (r.has_value());
    const std::vector<Point> expected { { -1, -1 }, { -1, 10 }, { 1, 10 }, { 1, -1 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ ((*r)[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ ((*r)[i].y, expected[i].y);
    }
    // A stroke of no length has no direction to set its width across.
    EXPECT_FALSE (strokeRectangle ({ 1, 1 }, { 1, 1 }, 2, 0, 0).has_value());

    struct Case
    {
        const char* name;
        std::vector<Point> points;
        bool box;
    };
    // The refused cases each break one condition. In the last, the bounds are 0 to 10 both ways
    // and every point lies near a corner, but two share (10, 0) and none is at (0, 10), so
    // nearness alone is not enough.
    const Case cases[] = {
        { "any order", { { 10, 10 }, { 0, 0 }, { 10, 0 }, { 0, 10 } }, true },
        { "closing repeat", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, true },
        { "rotated", { { 5, 0 }, { 10, 5 }, { 5, 10 }, { 0, 5 } }, false },
        { "too thin", { { 0, 0 }, { 10, 0 }, { 10, 1e-7 }, { 0, 1e-7 } }, false },
        { "off a corner", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0.02, 10 } }, false },
        { "two corners the same", { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 10, 0.005 } }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (axisAlignedRect (c.points).has_value(), c.box);
    }
}

TEST (ShapeBuilders, StrokeOutlineEnds)
{
    const std::array<BulgeEnd, 2> plain {};
    // The unlimited radius comes down to the half width of 1, so the two corners of an end meet on
    // the axis at (0, 0) and (10, 0) and no line is written between them.
    EXPECT_EQ (text (bulgedStrokeOps ({ 0, 0 }, { 10, 0 }, 2, plain, 0, 0, inf, 0.3)),
               "0 0 m\n0 .5523 .4477 1 1 1 c\n9 1 l\n9.5523 1 10 .5523 10 0 c\n10 -.5523 9.5523 -1 9 -1 c\n1 -1 l\n"
               ".4477 -1 0 -.5523 0 0 c\nh\n");
    // At radius 0.3 a straight piece from .7 to -.7 remains across each end. The control offsets
    // are 0.3 * 0.4477 = .1343 and 1 - .1343 = .8657.
    EXPECT_EQ (text (bulgedStrokeOps ({ 0, 0 }, { 10, 0 }, 2, plain, 0, 0, 0.3, 0.3)),
               "0 .7 m\n0 .8657 .1343 1 .3 1 c\n9.7 1 l\n9.8657 1 10 .8657 10 .7 c\n10 -.7 l\n"
               "10 -.8657 9.8657 -1 9.7 -1 c\n.3 -1 l\n.1343 -1 0 -.8657 0 -.7 c\nh\n");
    // The third member set to true keeps an end square, even when the radius is unlimited.
    const std::array<BulgeEnd, 2> joined { BulgeEnd { 0, 0, true }, BulgeEnd { 0, 0, true } };
    EXPECT_EQ (text (bulgedStrokeOps ({ 0, 0 }, { 10, 0 }, 2, joined, 0, 0, inf, 0.3)), "0 1 m\n10 1 l\n10 -1 l\n0 -1 l\nh\n");
    EXPECT_EQ (text (bulgedStrokeOps ({ 3, 3 }, { 3, 3 }, 2, plain, 0, 0, inf, 0.3)), "(none)");
}

TEST (ShapeBuilders, BulgedEnds)
{
    // Bulges of 6 and 6 on a stroke of 10 are scaled to 5 and 5: the
    // profiles meet at the middle at the normal half width.
    const std::array<BulgeEnd, 2> long6 { BulgeEnd { 1, 6, true }, BulgeEnd { 1, 6, true } };
    // The bulge of 1 is shared by both sides, giving a half width of 1 + 0.5 = 1.5 at the ends.
    // Control points at thirds of the scaled length, 5 / 3 = 1.6667 and 3.3333, keep the profile
    // level where it starts and where it meets the other.
    EXPECT_EQ (text (bulgedStrokeOps ({ 0, 0 }, { 10, 0 }, 2, long6, 0, 0, 0, 1)),
               "0 1.5 m\n1.6667 1.5 3.3333 1 5 1 c\n6.6667 1 8.3333 1.5 10 1.5 c\n10 -1.5 l\n8.3333 -1.5 6.6667 -1 5 -1 c\n"
               "3.3333 -1 1.6667 -1.5 0 -1.5 c\nh\n");
    // A corner radius as long as the bulge leaves only the corner, which
    // ends where the bulge does, at the normal half width.
    const std::array<BulgeEnd, 2> shortBulge { BulgeEnd { 1, 0.5, false }, BulgeEnd { 0, 0, true } };
    const auto ops = bulgedStrokeOps ({ 0, 0 }, { 10, 0 }, 2, shortBulge, 0, 0, inf, 0.3);
    ASSERT_TRUE (ops.has_value());
    // The checks below index the first three operations, so a shorter list has to stop the test
    // here.
    ASSERT_GE (ops->size(), 3u);
    EXPECT_EQ (serializeContent ({ (*ops)[0] }), "0 0 m\n");
    ASSERT_EQ ((*ops)[1].op, "c");
    // The last two operands of a curve are its end point; wrapped in an operation without a name,
    // they are written with the same number format as the rest.
    EXPECT_EQ (serializeContent ({ ContentOp { "", { (*ops)[1].operands[4], (*ops)[1].operands[5] }, std::nullopt } }), ".5 1\n");
    EXPECT_EQ (serializeContent ({ (*ops)[2] }), "10 1 l\n");
}

TEST (ShapeBuilders, CurvedStrokeOutline)
{
    // A straight cubic becomes a rectangle with its four corners rounded.
    const std::vector<Cubic> straight { { { 0, 0 }, { 3, 0 }, { 7, 0 }, { 10, 0 } } };
    EXPECT_EQ (text (roundedCubicStrokeOps (straight, 2, 0.5)),
               ".5 1 m\n9.5 1 l\n9.7761 1 10 .7761 10 .5 c\n10 -.5 l\n10 -.7761 9.7761 -1 9.5 -1 c\n.5 -1 l\n"
               ".2239 -1 0 -.7761 0 -.5 c\n0 .5 l\n0 .7761 .2239 1 .5 1 c\nh\n");
    EXPECT_EQ (text (roundedCubicStrokeOps ({}, 2, 0.5)), "(none)");
    EXPECT_EQ (text (roundedCubicStrokeOps (straight, 0, 0.5)), "(none)");

    std::vector<Point> out;
    // Only the end of each piece is appended, not the start of the curve, so a straight cubic adds
    // the single point (10, 0).
    flattenCubic (straight[0], out);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_DOUBLE_EQ (out[0].x, 10);

    // No tolerance is ever met: every piece is split down to the floor of
    // maxCubicSplitDepth, and no further.
    std::vector<Point> floor;
    // A distance cannot be below a negative tolerance, so only the depth limit ends the splitting.
    // Each level doubles the pieces and each piece adds one point; a limit of 0 would still split
    // once and give 2.
    flattenCubic ({ { 0, 0 }, { 0, 1000 }, { 1000, 1000 }, { 1000, 0 } }, floor, -1.0);
    EXPECT_EQ (floor.size(), size_t (1) << (maxCubicSplitDepth + 1));

    // A U-turn sharper than 120 degrees is bevelled: two offset points on
    // each side of the turn rather than one far-off mitre.
    std::vector<Point> uTurn;
    flattenCubic ({ { 0, 0 }, { 10, 0 }, { 10, 1 }, { 0, 1 } }, uTurn);
    EXPECT_GT (uTurn.size(), 4u);
    const auto outline = roundedCubicStrokeOps ({ { { 0, 0 }, { 10, 0 }, { 10, 1 }, { 0, 1 } } }, 0.4, 0.1);
    ASSERT_TRUE (outline.has_value());
    // The curve itself gets no further than x = (3 * 10 + 3 * 10) / 8 = 7.5 and the half width is
    // 0.2, so a coordinate of 11 or more could only come from a runaway join.
    for (const auto& op : *outline)
        for (const auto& t : op.operands)
            EXPECT_LT (std::abs (t.number), 11.0);
}
