#pragma once

#include "lang/Limit.h"
#include "tools/omv/rounding/RoundingRecords.h"

#include <optional>
#include <utility>
#include <vector>

// Pure geometry that turns a recognised shape into new path operations:
// polygons with rounded corners, outlines of straight strokes with rounded
// or bulged ends, and outlines of curved strokes. Lengths are in the user
// space of the path being rewritten; the caller converts radii from points.
namespace omv::rounding
{
/** One rounded vertex: where the arc leaves and joins the edges, and its
    control points. */
struct Corner
{
    Point arcStart, arcEnd, c1, c2;
};

/** One end of a straight stroke. Negative amounts and lengths count as 0. */
struct BulgeEnd
{
    /** Extra width at the end (full width). */
    double amount = 0.0;
    /** Length of the bulge along the stroke. */
    double length = 0.0;
    /** The end meets another shape: its corners stay square. */
    bool joined = false;
};

/** One curve of an end's profile, in the end's local coordinates
    (along the stroke, across it). */
struct BulgeSeg
{
    Point c1, c2, end;
};

struct BulgeSide
{
    Point start;
    std::vector<BulgeSeg> segs;
};

/** The closed outline polygon of a curved stroke and which corners to round. */
struct StrokedOutline
{
    std::vector<Point> points;
    std::vector<bool> corners;
};

using OpList = std::vector<ContentOp>;

/** The polygon with each flagged corner (every corner without flags; an
    index past the flags counts as flagged) rounded with radius r. Empty
    with fewer than three distinct points or when no corner could be rounded. */
std::optional<OpList> roundedPolygonOps (const std::vector<Point>& points, double r, const std::optional<std::vector<bool>>& roundCorner = std::nullopt);

/** "m" the first point, "l" each further point, "h". */
OpList sharpPolygonOps (const std::vector<Point>& points);

/** roundedPolygonOps, else the sharp polygon closed by "h". */
OpList roundedOrSharpPolygon (const std::vector<Point>& points, double r);

/** The rectangle a stroke a to b of that width covers, lengthened by extA
    before a and extB after b: points 0 and 3 at a's end, 1 and 2 at b's. */
std::optional<std::vector<Point>> strokeRectangle (Point a, Point b, double width, double extA, double extB);

/** (min, max) when the points are exactly the corners of an axis-aligned
    rectangle. */
std::optional<std::pair<Point, Point>> axisAlignedRect (const std::vector<Point>& points);

/** The closed outline of the stroke a to b with its two ends shaped;
    radius +infinity gives fully round ends. Empty only when a and b give
    no direction. */
std::optional<OpList> bulgedStrokeOps (Point a, Point b, double width, const std::array<BulgeEnd, 2>& ends, double extA, double extB, double radius, double shape);

/** The closed outline of an open curved stroke with its four end corners
    rounded. */
std::optional<OpList> roundedCubicStrokeOps (const std::vector<Cubic>& cubics, double width, double radius);

/** Halvings deep that a piece of a cubic may still be split at: a floor of
    precision, not a refusal. A piece at this depth that strays past the
    tolerance is split once more and its halves kept as they are, so a cubic
    gives at most 2^13 pieces. */
constexpr lang::Limit<int> maxCubicSplitDepth { "maxCubicSplitDepth", 12 };

/** Appends points approximating the cubic, each piece within the tolerance
    of its chord, at most 2^(maxCubicSplitDepth + 1) pieces. */
void flattenCubic (const Cubic& cubic, std::vector<Point>& out, double tolerance = 0.05, int depth = 0);
} // namespace omv::rounding
