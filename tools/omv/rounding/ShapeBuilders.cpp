/*
 * Builds closed outlines from corner points, straight strokes and cubic curves, written as "m",
 * "l", "c" and "h" operations. Two routes lead there: roundedPolygonOps cuts arcs into the
 * vertices of a polygon, while bulgedStrokeOps shapes each end of a straight stroke as a profile
 * in its own frame and bulgeOutline walks those profiles round the stroke. A curved stroke takes
 * the first route: roundedCubicStrokeOps flattens it to points, offsets them to both sides and
 * passes the resulting polygon on with only its end corners flagged. An empty result means that no
 * such outline could be made, and no state is kept between calls.
 */
#include "tools/omv/rounding/ShapeBuilders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace omv::rounding
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// Control-point distance, as a share of the radius, at which a cubic closely follows a quarter
// circle.
constexpr double kappa = 0.5523;

void appendPoints (OpList& out, const char* op, std::initializer_list<Point> points) { out.push_back (pointsOp (op, points)); }

// The zero vector stands for "no direction"; the stroke builders test for it before they use the
// result.
Point unitOrZero (Point d)
{
    const double len = length (d);
    return len > 0.0 ? d * (1.0 / len) : Point {};
}

// De Casteljau's construction at the middle: both halves share the point `mid` exactly, so the
// split opens no gap.
std::pair<Point, Point> splitCubicHalves (const Cubic& c, Cubic& first, Cubic& second)
{
    const auto m01 = (c.p0 + c.p1) * 0.5, m12 = (c.p1 + c.p2) * 0.5, m23 = (c.p2 + c.p3) * 0.5;
    const auto a = (m01 + m12) * 0.5, b = (m12 + m23) * 0.5, mid = (a + b) * 0.5;
    first = { c.p0, m01, a, mid };
    second = { mid, b, m23, c.p3 };
    return { a, b };
}
} // namespace

std::optional<OpList> roundedPolygonOps (const std::vector<Point>& points, double r, const std::optional<std::vector<bool>>& roundCorner)
{
    std::vector<Point> p;
    std::vector<bool> f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const bool flag = ! roundCorner.has_value() || i >= roundCorner->size() || (*roundCorner)[i];
        if (! p.empty() && nearlyEqual (points[i], p.back()))
        {
            // The merged vertex is rounded if either of the repeated points asked for it. The
            // comparison is with the last point kept, not the last one read.
            if (flag)
                f.back() = true;
            continue;
        }
        p.push_back (points[i]);
        f.push_back (flag);
    }
    if (p.size() >= 2 && nearlyEqual (p.back(), p.front()))
    {
        // A closing point that repeats the first one hands over its flag before it goes; otherwise
        // the edge from last to first would have no length.
        if (f.back())
            f.front() = true;
        p.pop_back();
        f.pop_back();
    }
    const size_t n = p.size();
    if (n < 3)
        return std::nullopt;

    std::vector<std::optional<Corner>> corners (n);
    bool any = false;
    for (size_t i = 0; i < n; ++i)
    {
        if (! f[i])
            continue;
        const auto cur = p[i], prev = p[(i + n - 1) % n], next = p[(i + 1) % n];
        const auto dIn = cur - prev, dOut = next - cur;
        const double lenIn = length (dIn), lenOut = length (dOut);
        if (lenIn == 0.0 || lenOut == 0.0)
            continue;
        const auto uIn = dIn * (1.0 / lenIn), uOut = dOut * (1.0 / lenOut);
        // The angle by which the path changes direction: 0 straight on, pi/2 at a square corner,
        // pi when it doubles back. The clamp keeps a rounding error past 1 from making acos return
        // NaN.
        const double turn = std::acos (std::clamp (dot (uIn, uOut), -1.0, 1.0));
        if (turn < 0.001)
            continue;
        const double t = std::tan ((pi - turn) / 2.0);
        const double allowance = t > 1e-9 ? r / t : std::numeric_limits<double>::infinity();
        // d is how far from the vertex the arc starts on each edge. At most 0.45 of the shorter
        // edge is used, so the arcs at both ends of an edge never meet. In a 10 by 4 rectangle
        // with r = 3, t is 1 and d = min (1.8, 3) = 1.8.
        const double d = std::min (0.45 * std::min (lenIn, lenOut), allowance);
        if (! (d > 1e-6))
            continue;
        // The radius that really fits, r or less, and the control distance for an arc through
        // `turn`. At a square corner with d = 1.8, rho is 1.8 and k about 0.994.
        const double rho = t * d;
        const double k = 4.0 / 3.0 * std::tan (turn / 4.0) * rho;
        Corner c;
        c.arcStart = cur - uIn * d;
        c.arcEnd = cur + uOut * d;
        c.c1 = c.arcStart + uIn * k;
        c.c2 = c.arcEnd - uOut * k;
        corners[i] = c;
        any = true;
    }
    if (! any)
        return std::nullopt;

    OpList out;
    out.reserve (2 * n + 2);
    auto vertex = [&] (size_t i)
    {
        if (corners[i])
        {
            appendPoints (out, "l", { corners[i]->arcStart });
            appendPoints (out, "c", { corners[i]->c1, corners[i]->c2, corners[i]->arcEnd });
        }
        else
            appendPoints (out, "l", { p[i] });
    };
    // The path starts where corner 0's arc ends, so that this arc can be written last and finish
    // on the start point. If corner 0 is sharp, "h" draws the last edge instead.
    appendPoints (out, "m", { corners[0] ? corners[0]->arcEnd : p[0] });
    for (size_t i = 1; i < n; ++i)
        vertex (i);
    if (corners[0])
        vertex (0);
    out.push_back (makeOp ("h", {}));
    return out;
}

OpList roundedOrSharpPolygon (const std::vector<Point>& points, double r)
{
    if (auto rounded = roundedPolygonOps (points, r))
        return std::move (*rounded);
    return sharpPolygonOps (points);
}

OpList sharpPolygonOps (const std::vector<Point>& points)
{
    OpList out;
    out.reserve (points.size() + 1);
    for (size_t i = 0; i < points.size(); ++i)
        appendPoints (out, i == 0 ? "m" : "l", { points[i] });
    out.push_back (makeOp ("h", {}));
    return out;
}

std::optional<std::vector<Point>> strokeRectangle (Point a, Point b, double width, double extA, double extB)
{
    const auto u = unitOrZero (b - a);
    if (u.x == 0.0 && u.y == 0.0)
        return std::nullopt;
    // Half the width, to the left of the direction from a to b. From (0, 0) to (10, 0) with width
    // 2, extA 1 and extB 0 the points are (-1, 1), (10, 1), (10, -1), (-1, -1).
    const auto t = Point { -u.y, u.x } * (width / 2.0);
    const auto s = a - u * extA, e = b + u * extB;
    return std::vector<Point> { s + t, e + t, e - t, s - t };
}

std::optional<std::pair<Point, Point>> axisAlignedRect (const std::vector<Point>& points)
{
    std::array<Point, 4> q;
    if (dedupClosedCount (points, q) != 4)
        return std::nullopt;
    Point lo = q[0], hi = q[0];
    for (const auto& p : q)
    {
        lo = { std::min (lo.x, p.x), std::min (lo.y, p.y) };
        hi = { std::max (hi.x, p.x), std::max (hi.y, p.y) };
    }
    if (hi.x - lo.x < 1e-6 || hi.y - lo.y < 1e-6)
        return std::nullopt;
    bool marked[4] = { false, false, false, false };
    for (const auto& p : q)
    {
        const bool atLeft = std::abs (p.x - lo.x) <= 0.01, atRight = std::abs (p.x - hi.x) <= 0.01;
        const bool atBottom = std::abs (p.y - lo.y) <= 0.01, atTop = std::abs (p.y - hi.y) <= 0.01;
        if (! (atLeft || atRight) || ! (atBottom || atTop))
            return std::nullopt;
        // Bit 0 is the right side and bit 1 the top, so all four marks together mean that each
        // corner is taken. In a box at most 0.01 wide every point counts as right, the left marks
        // stay unset and the result is empty.
        marked[(atRight ? 1 : 0) + (atTop ? 2 : 0)] = true;
    }
    if (! (marked[0] && marked[1] && marked[2] && marked[3]))
        return std::nullopt;
    return std::make_pair (lo, hi);
}

namespace
{
// One end's side of the stroke in its own frame (x along the stroke from
// the end, y across from its middle): a stroke `h` wide on each side that
// bulges out to `t` at its end and comes back to `h` over `g`, its corner
// rounded by `rc`.
BulgeSide bulgeSide (double g, double t, double rc, double h, double shape)
{
    BulgeSide side;
    side.start = { 0.0, t - rc };
    if (t > h)
    {
        // The control points stand at thirds of g, so x grows evenly with the curve's parameter.
        // P2 at height h makes the bulge run smoothly into the stroke's side; `shape` moves P1
        // from h (0) to t (1).
        const Point P0 { 0.0, t }, P1 { g / 3.0, h + (t - h) * shape }, P2 { 2.0 * g / 3.0, h }, P3 { g, h };
        const double J = std::min (g, rc);
        Point S = P0, R1 = P1, Q2 = P2;
        if (J > 0.0)
        {
            // Cuts the bulge where the corner rounding ends: with g = 6 and rc = 1.5, tau is 0.25
            // and S lies at x = 1.5. R1, Q2 and P3 then describe the part that is left.
            const double tau = J / g;
            const auto Q0 = P0 + (P1 - P0) * tau, Q1 = P1 + (P2 - P1) * tau;
            Q2 = P2 + (P3 - P2) * tau;
            const auto R0 = Q0 + (Q1 - Q0) * tau;
            R1 = Q1 + (Q2 - Q1) * tau;
            S = R0 + (R1 - R0) * tau;
        }
        if (rc > 0.0)
        {
            // The corner must reach S along the bulge's own tangent, or a kink would show. If the
            // corner uses up the whole bulge, S is P3, where the tangent lies along the stroke, as
            // v already does.
            Point v { -kappa, 0.0 };
            if (g > J)
                v = unitOrZero (R1 - S) * -kappa;
            side.segs.push_back ({ { 0.0, t - rc + kappa * rc }, S + v * J, S });
        }
        if (g > J)
            side.segs.push_back ({ R1, Q2, P3 });
    }
    else if (rc > 0.0)
    {
        // A plain quarter circle. With rc = 2 it runs from (0, t - 2) to (2, t).
        side.segs.push_back ({ { 0.0, t - rc + kappa * rc }, { rc - kappa * rc, t }, { rc, t } });
    }
    return side;
}

// The closed outline round both ends' sides, the stroke's ends at A and B
// along `u`: each end mapped from its own frame to the page, on the left
// and the right of the stroke.
OpList bulgeOutline (const BulgeSide (&sides)[2], Point A, Point B, Point u)
{
    const Point n { -u.y, u.x };
    auto map = [&] (int end, Point local, bool left)
    {
        const auto m = left ? n : n * -1.0;
        // At B the local x runs back towards A, so both ends can use the same kind of profile.
        return end == 0 ? A + u * local.x + m * local.y : B - u * local.x + m * local.y;
    };

    OpList out;
    Point current;
    auto moveTo = [&] (Point p)
    {
        appendPoints (out, "m", { p });
        current = p;
    };
    auto lineTo = [&] (Point p)
    {
        // With fully round ends the two sides start at the same point on the stroke's middle line,
        // and the line across the end is left out.
        if (! nearlyEqual (p, current))
            appendPoints (out, "l", { p });
        current = p;
    };
    auto curveTo = [&] (Point c1, Point c2, Point p)
    {
        appendPoints (out, "c", { c1, c2, p });
        current = p;
    };
    auto forwards = [&] (int e, bool left)
    {
        for (const auto& s : sides[e].segs)
            curveTo (map (e, s.c1, left), map (e, s.c2, left), map (e, s.end, left));
    };
    auto backwards = [&] (int e, bool left)
    {
        const auto& segs = sides[e].segs;
        for (size_t i = segs.size(); i-- > 0;)
        {
            const auto before = i == 0 ? sides[e].start : segs[i - 1].end;
            // A cubic is reversed by swapping its control points and ending where it began, which
            // is the end of the segment before it or the profile's start.
            curveTo (map (e, segs[i].c2, left), map (e, segs[i].c1, left), map (e, before, left));
        }
    };
    auto lastPoint = [&] (int e) { return sides[e].segs.empty() ? sides[e].start : sides[e].segs.back().end; };

    // Once round: out along A's left profile, over to B and back to its end, across that end, then
    // the same on the right towards A. "h" closes across A's end.
    moveTo (map (0, sides[0].start, true));
    forwards (0, true);
    lineTo (map (1, lastPoint (1), true));
    backwards (1, true);
    lineTo (map (1, sides[1].start, false));
    forwards (1, false);
    lineTo (map (0, lastPoint (0), false));
    backwards (0, false);
    out.push_back (makeOp ("h", {}));
    return out;
}
} // namespace

std::optional<OpList> bulgedStrokeOps (Point a, Point b, double width, const std::array<BulgeEnd, 2>& ends, double extA, double extB, double radius, double shape)
{
    const auto u = unitOrZero (b - a);
    if (u.x == 0.0 && u.y == 0.0)
        return std::nullopt;
    const auto A = a - u * extA, B = b + u * extB;
    const double L = length (B - A);
    const double h = width / 2.0;

    double G[2] = { std::max (0.0, ends[0].length), std::max (0.0, ends[1].length) };
    if (G[0] + G[1] > L)
    {
        // Bulges that would overlap shrink in proportion: lengths 8 and 12 on a stroke 10 long
        // become 4 and 6.
        const double k = L / (G[0] + G[1]);
        G[0] *= k;
        G[1] *= k;
    }

    BulgeSide sides[2];
    for (int e = 0; e < 2; ++e)
    {
        const double g = G[e];
        const double t = g > 1e-9 ? h + std::max (0.0, ends[static_cast<size_t> (e)].amount) / 2.0 : h;
        // The corner may not run into the other end's bulge, past half the stroke's length or over
        // its middle line. With width 2, L = 10, no bulges and an infinite radius, rc = min (10,
        // 5, 1) = 1, a half circle at each end.
        const double rc = ends[static_cast<size_t> (e)].joined ? 0.0 : std::max (0.0, std::min ({ L - G[1 - e], L / 2.0, t, radius }));
        sides[e] = bulgeSide (g, t, rc, h, shape);
    }
    return bulgeOutline (sides, A, B, u);
}

void flattenCubic (const Cubic& c, std::vector<Point>& out, double tolerance, int depth)
{
    if (depth <= maxCubicSplitDepth)
    {
        const auto chord = c.p3 - c.p0;
        // The floor avoids a division by zero when the curve ends where it starts; distances are
        // then measured from p0.
        const double D = std::max (dot (chord, chord), 1e-12);
        double worst = 0.0;
        for (const auto& k : { c.p1, c.p2 })
        {
            const double lambda = dot (k - c.p0, chord) / D;
            // A cubic stays within the hull of its four points, so control points close to the
            // chord's line keep the curve close to it too.
            worst = std::max (worst, length (k - (c.p0 + chord * lambda)));
        }
        if (worst > tolerance)
        {
            Cubic first, second;
            splitCubicHalves (c, first, second);
            flattenCubic (first, out, tolerance, depth + 1);
            flattenCubic (second, out, tolerance, depth + 1);
            return;
        }
    }
    // Only end points are added, so the caller puts the curve's p0 into the list first.
    if (out.empty() || ! nearlyEqual (out.back(), c.p3))
        out.push_back (c.p3);
}

std::optional<OpList> roundedCubicStrokeOps (const std::vector<Cubic>& cubics, double width, double radius)
{
    if (cubics.empty() || width <= 0.0)
        return std::nullopt;
    // Only the first cubic's start is taken: each later one is expected to begin where the one
    // before it ended.
    std::vector<Point> raw { cubics.front().p0 };
    for (const auto& c : cubics)
        flattenCubic (c, raw, 0.05, 0);
    std::vector<Point> pts;
    for (const auto& p : raw)
        if (pts.empty() || ! nearlyEqual (p, pts.back()))
            pts.push_back (p);
    if (pts.size() < 2)
        return std::nullopt;

    const double h = width / 2.0;
    auto normal = [] (Point p, Point q) { return unitOrZero ({ -(q.y - p.y), q.x - p.x }); };
    std::vector<Point> left, right;
    auto push = [] (std::vector<Point>& list, Point p)
    {
        if (list.empty() || ! nearlyEqual (p, list.back()))
            list.push_back (p);
    };

    const auto nFirst = normal (pts[0], pts[1]);
    push (left, pts[0] + nFirst * h);
    push (right, pts[0] - nFirst * h);
    for (size_t i = 1; i + 1 < pts.size(); ++i)
    {
        const auto nIn = normal (pts[i - 1], pts[i]), nOut = normal (pts[i], pts[i + 1]);
        const auto m = nIn + nOut;
        const double len = length (m);
        bool mitred = false;
        if (len >= 1e-9)
        {
            const auto e = m * (1.0 / len);
            // b is the cosine of half the turn, so h / b reaches the point where the two offset
            // edges meet: for a square turn with h = 1, about 1.414 along the bisector. Past twice
            // h, at turns sharper than 120 degrees, the spike is avoided by one point for each
            // edge's normal.
            const double b = dot (e, nIn);
            if (b > 1e-6 && 1.0 / b <= 2.0)
            {
                push (left, pts[i] + e * (h / b));
                push (right, pts[i] - e * (h / b));
                mitred = true;
            }
        }
        if (! mitred)
        {
            push (left, pts[i] + nIn * h);
            push (left, pts[i] + nOut * h);
            push (right, pts[i] - nIn * h);
            push (right, pts[i] - nOut * h);
        }
    }
    const auto nLast = normal (pts[pts.size() - 2], pts.back());
    push (left, pts.back() + nLast * h);
    push (right, pts.back() - nLast * h);
    if (left.size() < 2 || right.size() < 2)
        return std::nullopt;

    StrokedOutline outline;
    outline.points = left;
    // Left side forwards, right side backwards, so the polygon goes once round the stroke.
    outline.points.insert (outline.points.end(), right.rbegin(), right.rend());
    outline.corners.assign (outline.points.size(), false);
    // Only the four end corners are rounded; the other vertices follow the curve and stay as they
    // are. With 5 points on each side the flags are set at 0, 4, 5 and 9.
    outline.corners.front() = true;
    outline.corners[left.size() - 1] = true;
    outline.corners[left.size()] = true;
    outline.corners.back() = true;
    return roundedPolygonOps (outline.points, std::min (h, radius), outline.corners);
}
} // namespace omv::rounding
