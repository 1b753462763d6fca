#include "tools/omv/rounding/NoteheadBlends.h"

#include "tools/omv/rounding/PageCells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>

namespace omv::rounding
{
namespace
{
/** The planning walk's state, copied whole by "q". */
struct BlendWalkState : TextState
{
    Matrix ctm = kIdentity;
    bool inText = false;
};

struct PlacedNotehead
{
    std::string fontName;
    int code = 0;
    int x100 = 0, y100 = 0;
    Point origin; // exact: the outline is measured from it
    Point min, max, centre;
    double height = 0.0;
    bool hasHole = false;
    std::vector<QuadSeg> outer, inner;
    int pathOp = -1; // a head drawn as a path: its painting operation
};

/** A head drawn as a path, placed as a glyph is: its contours as quadratic pieces. */
std::optional<PlacedNotehead> placedPathHead (const PathHead& head)
{
    auto segmentsOf = [] (const std::vector<Cubic>& contour)
    {
        std::vector<QuadSeg> segs;
        std::vector<std::pair<Point, Point>> quads;
        for (const auto& c : contour)
        {
            quads.clear();
            appendCubicAsQuads (c, quads);
            Point from = c.p0;
            for (const auto& [control, end] : quads)
            {
                segs.push_back ({ from, control, end, false });
                from = end;
            }
        }
        return segs;
    };
    PlacedNotehead n;
    n.pathOp = head.opIndex;
    n.code = head.opIndex;
    n.outer = segmentsOf (head.contours[0]);
    if (head.contours.size() == 2)
    {
        n.hasHole = true;
        n.inner = segmentsOf (head.contours[1]);
    }
    bool first = true;
    for (const auto& s : n.outer)
        for (const auto& p : { s.p0, s.ctrl, s.p1 })
        {
            n.min = first ? p : Point { std::min (n.min.x, p.x), std::min (n.min.y, p.y) };
            n.max = first ? p : Point { std::max (n.max.x, p.x), std::max (n.max.y, p.y) };
            first = false;
        }
    n.centre = (n.min + n.max) * 0.5;
    n.height = std::max (0.0, n.max.y - n.min.y);
    n.x100 = placement100 (n.min.x);
    n.y100 = placement100 (n.min.y);
    n.origin = head.contours[0][0].p0;
    if (n.outer.size() < 3)
        return std::nullopt;
    return n;
}

/** The matrix that maps a glyph's font units onto the page where the text
    state shows it. */
Matrix glyphMatrix (const BlendWalkState& state, double unitsPerEm)
{
    const double k = state.fontSize / unitsPerEm, hs = state.horizontalScale;
    const auto& t = state.textMatrix;
    const auto origin = glyphOrigin (state, t);
    return mul ({ hs * k * t[0], hs * k * t[1], k * t[2], k * t[3], origin.x, origin.y }, state.ctm);
}

/** The corners of a box in font units, mapped: its least and greatest point on the page. */
std::pair<Point, Point> placedBox (const Matrix& gm, double xMin, double yMin, double xMax, double yMax)
{
    Point lo {}, hi {};
    bool first = true;
    for (const auto& corner : { Point { xMin, yMin }, Point { xMax, yMin }, Point { xMax, yMax }, Point { xMin, yMax } })
    {
        const auto p = apply (gm, corner);
        lo = first ? p : Point { std::min (lo.x, p.x), std::min (lo.y, p.y) };
        hi = first ? p : Point { std::max (hi.x, p.x), std::max (hi.y, p.y) };
        first = false;
    }
    return { lo, hi };
}

/** Replays a stream's text as a viewer places it: `visit` (state, the
    font's metrics, code, notehead record or null) for every glyph shown
    whose place is known and
    that the walk could take out of its show, in order, before the text
    matrix moves past it. */
template <typename Visit>
void replayShownGlyphs (const std::vector<ContentOp>& ops, const NoteheadGlyphMap* glyphs, const FontMetricsMap& metrics, const Matrix& base, Visit&& visit)
{
    BlendWalkState state;
    state.ctm = base;
    std::vector<BlendWalkState> stack;
    std::vector<ShowEvent> events;
    for (const auto& op : ops)
    {
        // A path moves no text: most of a page's operations are passed at once.
        if (isPathConstruction (op.op) || isPathPaint (op.op))
            continue;
        const auto position = textPositionOf (state);
        if (! applyStackOrMatrix (op, state, stack))
            applyTextStateRule (op, state);
        else if (op.op == "Q")
            restoreTextPosition (state, position);
        if (op.op == "BT")
            state.inText = true;
        else if (op.op == "ET")
            state.inText = false;
        if (shownOperand (op) == nullptr)
            continue;
        events.clear();
        // A show keeps to one font: its metrics are found once for it.
        const auto found = metrics.find (state.fontName);
        const FontMetrics* font = found != metrics.end() ? &found->second : nullptr;
        const int codeBytes = font != nullptr && font->codeBytes == 1 ? 1 : 2;
        // What the walk cannot rebuild is never placed, but the text
        // position is followed across it where it can be.
        const bool rebuildable = decodeShowEvents (op, events, codeBytes);
        if (! rebuildable && ! decodeShowEvents (op, events, codeBytes, true))
        {
            state.positionKnown = false;
            continue;
        }
        if (font == nullptr)
        {
            state.positionKnown = false;
            continue;
        }
        const bool placeable = rebuildable && state.inText && glyphsReplaceable (state);
        for (const auto& ev : events)
        {
            if (ev.isAdjustment)
            {
                advanceTextMatrix (state.textMatrix, adjustmentTextAdvance (state, ev.adjustment));
                continue;
            }
            const auto* glyph = glyphs != nullptr ? findNoteheadGlyph (*glyphs, state.fontName, ev.code) : nullptr;
            if (glyphs == nullptr ? state.positionKnown : placeable)
                visit (static_cast<const BlendWalkState&> (state), *font, ev.code, glyph);
            advanceTextMatrix (state.textMatrix, glyphTextAdvance (state, font, ev.code, glyph));
        }
    }
}

std::vector<PlacedNotehead> placeNoteheads (const std::vector<ContentOp>& ops, const NoteheadGlyphMap& glyphs, const FontMetricsMap& metrics, const Matrix& base)
{
    std::vector<PlacedNotehead> placed;
    replayShownGlyphs (ops, &glyphs, metrics, base, [&] (const BlendWalkState& state, const FontMetrics& font, int code, const NoteheadGlyph* glyph)
    {
        if (glyph == nullptr || ! (state.fontSize > 0.0))
            return;
        const auto gm = glyphMatrix (state, font.unitsPerEm > 0.0 ? font.unitsPerEm : glyph->unitsPerEm > 0.0 ? glyph->unitsPerEm : 1000.0);
        PlacedNotehead n;
        n.fontName = state.fontName;
        n.code = code;
        n.x100 = placement100 (gm[4]);
        n.y100 = placement100 (gm[5]);
        n.origin = { gm[4], gm[5] };
        std::tie (n.min, n.max) = placedBox (gm, glyph->xMin, glyph->yMin, glyph->xMax, glyph->yMax);
        n.centre = (n.min + n.max) * 0.5;
        n.height = std::max (0.0, n.max.y - n.min.y);
        n.hasHole = glyph->hasHole;
        if (! glyph->contours.empty() && n.height > 0.2)
        {
            n.outer = contourSegments (glyph->contours[0], gm);
            if (glyph->hasHole && glyph->contours.size() >= 2)
                n.inner = contourSegments (glyph->contours[1], gm);
            if (! n.outer.empty())
                placed.push_back (std::move (n));
        }
    });
    return placed;
}

/** The placed heads by the square cells of the page that their reach
    covers, so that a stem looks only at the heads near its ends. A head
    placed in the very box of an earlier one is left out: the two are as
    near to any stem, and of two as near the earlier is taken. A reach that
    is not finite, or covers too many cells, is in every cell. Every cell and
    every head looked at is a step; past the limit every look finds nothing
    and `over` says so. */
class HeadIndex
{
public:
    HeadIndex (const std::vector<PlacedNotehead>& heads, std::size_t stepLimit) : limit (stepLimit), seen (heads.size(), 0)
    {
        std::unordered_set<BoxBits, BoxBitsHash> boxes;
        for (size_t i = 0; i < heads.size(); ++i)
        {
            const auto& n = heads[i];
            if (! boxes.insert (bitsOf (n)).second)
                continue;
            kept.push_back (i);
            // A stem meets a head within the larger of its width and an
            // eighth of the head's height (0.12): the head's box grown by
            // the one meets the stem's end grown by the other.
            const double grow = 0.12 * n.height + margin;
            Span span;
            if (! grid.spanOf (n.min.x - grow, n.min.y - grow, n.max.x + grow, n.max.y + grow, span) || span.cells() > reachInCellsAtMost)
            {
                everywhere.push_back (i);
                spend (1);
                continue;
            }
            spend (span.cells());
            for (auto ix = span.ix0; ix <= span.ix1; ++ix)
                for (auto iy = span.iy0; iy <= span.iy1; ++iy)
                    cells[PageCells::key (ix, iy)].push_back (i);
        }
    }

    /** The heads whose cells meet those of the stem's ends, each once, in
        painting order; every head when its ends have no cells. */
    const std::vector<size_t>& near (const Stem& s)
    {
        found.clear();
        ++stamp;
        const double r = s.width + margin;
        Span ends[2];
        if (! grid.spanOf (s.x - r, s.y0 - r, s.x + r, s.y0 + r, ends[0]) || ! grid.spanOf (s.x - r, s.y1 - r, s.x + r, s.y1 + r, ends[1])
            || ends[0].cells() + ends[1].cells() > reachInCellsAtMost)
        {
            if (spend (kept.size()))
                found = kept;
            return found;
        }
        if (! spend (everywhere.size()))
            return found;
        for (const auto i : everywhere)
            take (i);
        for (const auto& span : ends)
            for (auto ix = span.ix0; ix <= span.ix1; ++ix)
                for (auto iy = span.iy0; iy <= span.iy1; ++iy)
                {
                    if (! spend (1))
                        return clear();
                    const auto cell = cells.find (PageCells::key (ix, iy));
                    if (cell == cells.end())
                        continue;
                    if (! spend (cell->second.size()))
                        return clear();
                    for (const auto i : cell->second)
                        take (i);
                }
        std::sort (found.begin(), found.end());
        return found;
    }

    bool over() const { return taken > limit; }
    std::size_t steps() const { return taken; }

private:
    // Cells of 16 points: a notehead or a stem's end covers one to four. A
    // hundredth of a point more each side keeps a head whose reach the
    // rules compute with another rounding within the cells looked at.
    static constexpr PageCells grid { 16.0 };
    static constexpr double margin = 0.01;
    static constexpr lang::Limit<std::int64_t> reachInCellsAtMost { "reachInCellsAtMost", 64 };

    using BoxBits = std::array<std::uint64_t, 4>;
    struct BoxBitsHash
    {
        std::size_t operator() (const BoxBits& b) const
        {
            std::uint64_t h = 0xcbf29ce484222325ull;
            for (const auto v : b)
                h = (h ^ v) * 0x100000001b3ull;
            return static_cast<std::size_t> (h ^ (h >> 29));
        }
    };

    // The matching reads a head's box, centre and height, the last two made
    // from the box: heads of one box, to the bit, match alike.
    static BoxBits bitsOf (const PlacedNotehead& n)
    {
        return { std::bit_cast<std::uint64_t> (n.min.x), std::bit_cast<std::uint64_t> (n.min.y), std::bit_cast<std::uint64_t> (n.max.x),
                 std::bit_cast<std::uint64_t> (n.max.y) };
    }

    using Span = PageCells::Span;

    // Steps past the limit are never taken: the look that would take them
    // finds nothing, and every later one too.
    bool spend (std::size_t n)
    {
        if (over() || n > limit - taken)
        {
            taken = limit + 1;
            return false;
        }
        taken += n;
        return true;
    }

    void take (size_t i)
    {
        if (seen[i] != stamp)
        {
            seen[i] = stamp;
            found.push_back (i);
        }
    }

    const std::vector<size_t>& clear()
    {
        found.clear();
        return found;
    }

    std::size_t limit, taken = 0;
    std::unordered_map<std::int64_t, std::vector<size_t>> cells;
    std::vector<size_t> everywhere, kept, found;
    std::vector<unsigned> seen;
    unsigned stamp = 0;
};

/** Outline positions as parameters u = segment + t over n pieces. */
class Contour
{
public:
    explicit Contour (const std::vector<QuadSeg>& s) : segs (s), n (static_cast<double> (s.size())) {}

    double paramOf (const CurvePos& p) const
    {
        if (p.t >= 0.999999999)
            return std::fmod (p.segment + 1.0, n);
        return p.segment + p.t;
    }

    /** Forward distance from a to b, modulo n. */
    double forward (double a, double b) const
    {
        double d = b - a;
        if (d < -1e-9)
            d += n;
        return std::max (0.0, d);
    }

    /** The point and derivative at a position shifted by dt, stepping to the
        neighbouring piece when the parameter leaves [0, 1). */
    CurvePos shifted (const CurvePos& p, double dt) const
    {
        const int count = static_cast<int> (segs.size());
        int seg = p.segment;
        double t = p.t + dt;
        if (t < 0.0)
        {
            seg = (seg - 1 + count) % count;
            t += 1.0;
        }
        else if (t >= 1.0)
        {
            seg = (seg + 1) % count;
            t -= 1.0;
        }
        t = std::clamp (t, 0.0, 1.0);
        return { seg, t, evaluate (segs[static_cast<size_t> (seg)], t) };
    }

    /** The point at position u, taken modulo n. */
    Point pointAt (double u) const
    {
        u = std::fmod (u, n);
        const int i = std::clamp (static_cast<int> (std::floor (u)), 0, static_cast<int> (segs.size()) - 1);
        return evaluate (segs[static_cast<size_t> (i)], u - i);
    }

    Point derivative (const CurvePos& p) const { return tangent (segs[static_cast<size_t> (p.segment)], p.t); }

    /** Appends the contour from u forwards over a length, across the end in two ranges. */
    void copy (std::vector<PathSeg>& out, double u, double len) const
    {
        if (u + len <= n)
            appendParamRange (out, segs, u, u + len);
        else
        {
            appendParamRange (out, segs, u, n);
            appendParamRange (out, segs, 0.0, u + len - n);
        }
    }

    const std::vector<QuadSeg>& segs;
    const double n;
};

PathSeg line (Point a, Point b) { return { a, {}, {}, b, true }; }
PathSeg cubic (Point a, Point b, Point c, Point d) { return { a, b, c, d, false }; }
PathSeg reversed (const PathSeg& s) { return { s.p3, s.c2, s.c1, s.p0, s.isLine }; }

Point unit (Point v)
{
    const double l = length (v);
    return l > 1e-12 ? v * (1.0 / l) : Point {};
}

Point pointOn (const PathSeg& s, double t)
{
    if (s.isLine)
        return s.p0 + (s.p3 - s.p0) * t;
    const double u = 1.0 - t;
    return s.p0 * (u * u * u) + s.c1 * (3.0 * t * u * u) + s.c2 * (3.0 * t * t * u) + s.p3 * (t * t * t);
}

/** The fillet from a stem's edge (the line x = `edgeX`, left towards the
    head along `toHead`) into the head's contour at F, which it meets along
    the contour's direction there, T: the arc of a circle tangent to both
    lines where they meet, at the corner C, in front of F and of the edge.
    Its two handles lie on the segments from its ends to C, so its control
    polygon is convex and it turns one way only, with no inflection on either
    side. None where the lines meet behind F, are near parallel, or meet
    farther than `reach` from F. */
std::optional<PathSeg> edgeFillet (double edgeX, Point toHead, Point F, Point T, double reach)
{
    if (std::abs (T.x) < 1e-6)
        return std::nullopt;
    const double toCorner = (F.x - edgeX) / T.x; // C = F - T toCorner
    if (! (toCorner > 1e-4) || toCorner > reach)
        return std::nullopt;
    // The turn from the edge's direction to the contour's, in (0, pi).
    const double turn = std::acos (std::clamp (dot (toHead, T), -1.0, 1.0));
    constexpr double pi = 3.14159265358979323846;
    if (turn < 0.02 || turn > pi - 0.1)
        return std::nullopt;
    const auto C = F - T * toCorner;
    const auto Q = C - toHead * toCorner;
    // A circular arc of radius r = a tan ((pi - turn) / 2) spanning `turn`
    // has handles of 4/3 tan (turn / 4) r, less than a.
    const double handle = 4.0 / 3.0 * std::tan (turn / 4.0) * toCorner / std::tan (turn / 2.0);
    return cubic (Q, Q + toHead * handle, F - T * handle, F);
}

/** The outline's pieces flattened into a polygon, for inside tests. */
std::vector<Point> flattened (const std::vector<PathSeg>& pieces)
{
    std::vector<Point> polygon;
    for (const auto& piece : pieces)
    {
        const int steps = piece.isLine ? 1 : 12;
        for (int k = 0; k < steps; ++k)
            polygon.push_back (pointOn (piece, static_cast<double> (k) / steps));
    }
    return polygon;
}

bool insidePolygon (const std::vector<Point>& polygon, Point p)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const auto& a = polygon[i];
        const auto& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = ! inside;
    }
    return inside;
}

/** How far a point lies from the polygon's edges. */
double distanceToPolygon (const std::vector<Point>& polygon, Point p)
{
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const auto a = polygon[j], ab = polygon[i] - a;
        const double l2 = dot (ab, ab);
        const double t = l2 > 0.0 ? std::clamp (dot (p - a, ab) / l2, 0.0, 1.0) : 0.0;
        best = std::min (best, length (p - (a + ab * t)));
    }
    return best;
}

/** The position on the contour whose point lies farthest towards `side`
    (+1 right, -1 left), searched in sixteenths of each piece. */
CurvePos extremeTowards (const std::vector<QuadSeg>& segs, double side)
{
    CurvePos best;
    double bestX = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < segs.size(); ++i)
        for (int k = 0; k < 16; ++k)
        {
            const double t = k / 16.0;
            const auto p = evaluate (segs[i], t);
            if (p.x * side > bestX)
            {
                bestX = p.x * side;
                best = { static_cast<int> (i), t, p };
            }
        }
    return best;
}

/** Whether a point lies inside an outline, its pieces taken in eighths. */
bool outlineHolds (const std::vector<QuadSeg>& outline, Point p)
{
    bool inside = false;
    Point previous = outline.empty() ? p : evaluate (outline.back(), 1.0);
    for (const auto& piece : outline)
        for (int k = 1; k <= (piece.isLine ? 1 : 8); ++k)
        {
            const auto q = evaluate (piece, k / (piece.isLine ? 1.0 : 8.0));
            if ((q.y > p.y) != (previous.y > p.y) && p.x < q.x + (p.y - q.y) * (previous.x - q.x) / (previous.y - q.y))
                inside = ! inside;
            previous = q;
        }
    return inside;
}

/** One blended notehead, and where the stem's end now lies (device y). */
struct Blend
{
    NoteheadOutline outline;
    double stemEnd = 0.0;
};

/** The head's hole as a polygon for the curves to keep clear of: each line
    by its start, each curve in sixths. */
std::vector<Point> holePolygon (const std::vector<QuadSeg>& inner)
{
    std::vector<Point> hole;
    for (const auto& piece : inner)
    {
        if (piece.isLine)
            hole.push_back (piece.p0);
        else
            for (int k = 0; k < 6; ++k)
                hole.push_back (evaluate (piece, k / 6.0));
    }
    return hole;
}

/** The rest of the contour, from E round to F, then the bridge back to E;
    when the replaced arc runs backwards, from F round to E and the bridge
    reversed. */
std::vector<PathSeg> closedWithBridge (const Contour& contour, bool forwardArc, double uE, double uF, const std::vector<PathSeg>& bridge)
{
    std::vector<PathSeg> outer;
    if (forwardArc)
    {
        contour.copy (outer, uE, contour.forward (uE, uF));
        outer.insert (outer.end(), bridge.begin(), bridge.end());
    }
    else
    {
        contour.copy (outer, uF, contour.forward (uF, uE));
        for (auto piece = bridge.rbegin(); piece != bridge.rend(); ++piece)
            outer.push_back (reversed (*piece));
    }
    return outer;
}

/** Whether the arc replaced, `arc` long from `u`, lies within the new
    outline (flattened into `polygon`) or under the stem as it is now drawn:
    between its edges and from `drawnFrom` towards its far end (`d`). */
bool keepsHeadInk (const std::vector<Point>& polygon, const Contour& contour, double u, double arc, double xInner, double xOuter, double side, double drawnFrom, double d)
{
    for (int k = 1; k < 24; ++k)
    {
        const auto p = contour.pointAt (u + arc * k / 24.0);
        const bool underStem = (p.x - xInner) * side >= 0.0 && (xOuter - p.x) * side >= 0.0 && (p.y - drawnFrom) * d >= 0.0;
        if (! (underStem || insidePolygon (polygon, p) || distanceToPolygon (polygon, p) < 0.01))
            return false;
    }
    return true;
}

/** The head drawn with its new outer contour and its hole as it was. */
std::optional<Blend> blendOf (const PlacedNotehead& N, std::vector<PathSeg>&& outer, const std::vector<PathSeg>& bridge, double stemEnd)
{
    Blend blend;
    auto& outline = blend.outline;
    bool first = true;
    auto take = [&] (Point p)
    {
        outline.drawnMin = first ? p : Point { std::min (outline.drawnMin.x, p.x), std::min (outline.drawnMin.y, p.y) };
        outline.drawnMax = first ? p : Point { std::max (outline.drawnMax.x, p.x), std::max (outline.drawnMax.y, p.y) };
        first = false;
    };
    for (const auto& piece : bridge)
    {
        take (piece.p0);
        take (piece.p3);
        if (! piece.isLine)
        {
            take (piece.c1);
            take (piece.c2);
        }
    }
    outline.fontName = N.fontName;
    outline.code = N.code;
    outline.x100 = N.x100;
    outline.y100 = N.y100;
    outline.origin = N.origin;
    outline.hasHole = N.hasHole;
    outline.pathOp = N.pathOp;
    outline.outer = std::move (outer);
    if (N.hasHole)
    {
        for (const auto& piece : N.inner)
            appendParamRange (outline.inner, { piece }, 0.0, 1.0);
        if (outline.inner.empty())
            return std::nullopt;
    }
    blend.stemEnd = stemEnd;
    return blend;
}

/** Where the stem's edges meet the head's contour. */
struct StemEdges
{
    CurvePos inner, outer;
    /** The outer edge passes beside the head, which `outer` then meets at its
        extreme: the stem's end stands out beside it. */
    bool outerBeside = false;
};

/** Where the stem's inner and outer edges meet the head's contour coming
    from the stem's far end (`d`): the crossing farthest that way; the outer
    edge may pass just beside the head, which it then meets at its extreme.
    None where an edge misses the head or meets it too far from the stem's
    end (`yE`). */
std::optional<StemEdges> stemEdgeCrossings (const PlacedNotehead& N, double d, double xInner, double xOuter, double side, double w, double yE)
{
    const double h = N.height;
    auto along = [&] (Point p) { return (p.y - N.centre.y) * d; };
    auto farthest = [&] (const std::vector<CurvePos>& crossings) -> std::optional<CurvePos>
    {
        std::optional<CurvePos> best;
        for (const auto& k : crossings)
            if (! best || along (k.point) > along (best->point))
                best = k;
        return best;
    };
    auto J = farthest (verticalCrossings (N.outer, xInner));
    auto K = farthest (verticalCrossings (N.outer, xOuter));
    const auto extreme = extremeTowards (N.outer, side);
    // How far the stem's inner edge stands beside the head, when it does.
    const double gap = std::max (0.0, (xInner - extreme.point.x) * side);
    if (! J)
    {
        // A stem that stands just beside its head, touching it at its
        // extreme (as abcm2ps sets a grace note's stem), is met a hair
        // inside the head; the curves then bridge the gap to its edge.
        if (gap > std::max (w, 0.1))
            return std::nullopt;
        J = farthest (verticalCrossings (N.outer, extreme.point.x - side * std::max (0.02, 0.05 * (N.max.x - N.min.x))));
    }
    const bool beside = ! K;
    if (beside)
        K = extreme;
    if (! J || along (J->point) <= 0.0 || along (K->point) < -0.35 * h || std::abs (J->point.y - yE) > h || std::abs (K->point.y - yE) > h)
        return std::nullopt;
    return StemEdges { *J, *K, beside };
}

/** The quarter of a circle about `centre` from `from` to `to`, a quarter
    turn apart. */
PathSeg quarterArc (Point centre, Point from, Point to)
{
    constexpr double k = 0.5522847498;
    return cubic (from, from + (to - centre) * k, to + (from - centre) * k, to);
}

/** The fillet from a stem's end (the line y = B.y, left at B towards the
    head's centre along `toCentre`) into the contour at H, met along the
    contour's direction T: a curve whose handles lie on the two lines, short
    of their corner C, so that it turns one way only. None where the lines
    meet behind either end. */
std::optional<PathSeg> endFillet (Point B, Point toCentre, Point H, Point T)
{
    if (std::abs (T.y) < 1e-6)
        return std::nullopt;
    const double toCorner = (H.y - B.y) / T.y; // C = H - T toCorner
    const auto C = H - T * toCorner;
    const double fromB = dot (C - B, toCentre);
    if (! (toCorner > 1e-4) || ! (fromB > 1e-4))
        return std::nullopt;
    const double turn = std::acos (std::clamp (dot (toCentre, T), -1.0, 1.0));
    constexpr double pi = 3.14159265358979323846;
    if (turn < 0.02 || turn > pi - 0.1)
        return std::nullopt;
    const double k = 4.0 / 3.0 * std::tan (turn / 4.0) / std::tan (turn / 2.0);
    return cubic (B, B + toCentre * (k * fromB), H - T * (k * toCorner), H);
}

/** Whether the stem's ink between its end (`yE`) and where it is now drawn
    from (`drawnFrom`), towards its far end (`d`), lies within the new outline
    (flattened into `polygon`), or no farther than `slack` outside it. */
bool keepsStemInk (const std::vector<Point>& polygon, double xInner, double xOuter, double yE, double drawnFrom, double d, double slack)
{
    const double span = (drawnFrom - yE) * d;
    if (span <= 0.0)
        return true;
    const double r = std::abs (xOuter - xInner) / 2.0, mid = (xInner + xOuter) / 2.0;
    for (int i = 0; i <= 4; ++i)
    {
        const double x = xInner + (xOuter - xInner) * (0.02 + 0.96 * i / 4.0), off = x - mid;
        for (int k = 0; k <= 12; ++k)
        {
            // The end taken round, as the rounding draws a stem's ends.
            const double fromEnd = span * k / 12.0, below = r - fromEnd;
            if (below > 0.0 && off * off + below * below > r * r)
                continue;
            const Point p { x, yE + d * fromEnd };
            if (! insidePolygon (polygon, p) && distanceToPolygon (polygon, p) >= slack)
                return false;
        }
    }
    return true;
}

// The notehead's contour is cut where the two edges of the stem leave it and
// the part in between (which the stem covers) is replaced by a path that
// leaves the contour along its own tangent, curves into each stem edge
// along the edge, runs inside the stem and comes back: the union of head and
// stem is then one outline, continuous in position and direction on both
// sides, and the stem's end, moved to where the curves meet its edges, lies
// inside it. Each curve is a fillet in the corner between the edge and the
// contour: it turns one way only, so it is concave there, with no knob on
// the stem's side nor dip into the head. A stem whose outer edge passes
// beside the head (as abcm2ps sets a grace note's) keeps its end's outer
// corner round as it was, and a fillet from its end into the head's contour
// beyond fills the corner between them, so that neither a horn nor a notch
// is left there.
std::optional<Blend> buildOutline (const Stem& S, int end, double d, const PlacedNotehead& N)
{
    const int count = static_cast<int> (N.outer.size());
    const double h = N.height;
    if (count < 3 || h < 0.2 || (N.hasHole && N.inner.empty()))
        return std::nullopt;
    const Contour contour (N.outer);
    const auto c = N.centre;
    const double x = S.x, w = S.width, yE = end == 0 ? S.y0 : S.y1;
    const Point farEnd { x, end == 0 ? S.y1 : S.y0 };
    const double side = x >= c.x ? 1.0 : -1.0; // the stem's side of the head
    const double xOuter = x + side * w / 2.0, xInner = x - side * w / 2.0;
    auto along = [&] (Point p) { return (p.y - c.y) * d; }; // towards the stem's far end
    const auto hole = holePolygon (N.inner);
    const auto edges = stemEdgeCrossings (N, d, xInner, xOuter, side, w, yE);
    if (! edges)
        return std::nullopt;
    const auto& J = edges->inner;
    const auto& K = edges->outer;
    const bool beside = edges->outerBeside;

    // The arc between the two edges that lies on the stem's side of the head.
    const double uJ = contour.paramOf (J), uK = contour.paramOf (K);
    const double forwardJK = contour.forward (uJ, uK);
    if (forwardJK < 1e-6 || forwardJK > contour.n - 1e-6)
        return std::nullopt;
    const bool forwardArc = along (contour.pointAt (uJ + forwardJK / 2.0)) >= along (contour.pointAt (uK + (contour.n - forwardJK) / 2.0));
    const int rK = forwardArc ? 1 : -1; // walking from K away from J
    const int rJ = -rK;
    const Point toHead { 0.0, -d };

    // Shorter curves are tried where longer ones would cut into the head: an
    // outer edge that runs along the head's side needs hardly any. Beside the
    // head, the outer edge's fillet is tried first as where it meets the head,
    // keeping all of the stem's ink, then taking no more than a sliver of its
    // end's corner (as a stem drawn a hair outside its head is met), and the
    // end's own fillet last.
    enum class Outer { fillet, filletTakingSliver, endFillet };
    auto tryOnce = [&] (int attempt, Outer mode) -> std::optional<Blend>
    {
        static constexpr double outerFactors[] = { 1.0, 0.6, 0.35, 0.18, 0.08 }, innerFactors[] = { 1.0, 0.6, 0.35 };
        const double fo = outerFactors[attempt % 5], fi = innerFactors[attempt / 5];
        const double outerLength = fo * std::max (0.3 * h, 2.0 * w), innerLength = fi * std::max (0.1 * h, 0.8 * w);
        const auto E = walkContour (N.outer, K, rK, outerLength);
        const auto F = walkContour (N.outer, J, rJ, innerLength);
        if (! E || ! F)
            return std::nullopt;
        const double uE = contour.paramOf (*E), uF = contour.paramOf (*F);
        // F, J, K and E in this order along the replaced arc.
        const double arcFE = forwardArc ? contour.forward (uF, uE) : contour.forward (uE, uF);
        const double arcFK = forwardArc ? contour.forward (uF, uK) : contour.forward (uK, uF);
        if (arcFE < 1e-4 || arcFE > contour.n - 1e-4 || arcFK > arcFE)
            return std::nullopt;
        const auto TE = unit (contour.derivative (*E) * static_cast<double> (rK));
        const auto TF = unit (contour.derivative (*F) * static_cast<double> (rJ));
        if (length (TE) == 0.0 || length (TF) == 0.0)
            return std::nullopt;

        const double reach = 2.0 * std::max (outerLength, innerLength) + w;
        const auto innerFillet = edgeFillet (xInner, toHead, F->point, TF, reach);
        if (! innerFillet || cubicHitsHole (*innerFillet, hole))
            return std::nullopt;
        const Point Q = innerFillet->p0;
        if (along (Q) > along (farEnd) - w)
            return std::nullopt;

        std::vector<PathSeg> bridge { reversed (*innerFillet) };
        double drawnFrom = 0.0;
        if (mode == Outer::endFillet)
        {
            // The outer edge runs down to the end's round corner, and a
            // fillet takes the end into the contour beyond it.
            const Point B { x, yE }, corner { xOuter, yE + d * w / 2.0 };
            const auto lower = endFillet (B, { -side, 0.0 }, E->point, TE);
            if (! lower || cubicHitsHole (*lower, hole) || ! (along (E->point) < along (B) - 1e-4))
                return std::nullopt;
            // Both edges are met on the very edges, as far as just past
            // where the stem is now drawn from, which hides its cap inside.
            drawnFrom = along (Q) > along (corner) ? Q.y : corner.y;
            const double top = drawnFrom + d * w / 2.0;
            bridge.push_back (line (Q, { xInner, top }));
            bridge.push_back (line ({ xInner, top }, { xOuter, top }));
            bridge.push_back (line ({ xOuter, top }, corner));
            bridge.push_back (quarterArc ({ x, corner.y }, corner, B));
            bridge.push_back (*lower);
        }
        else
        {
            const auto outerFillet = edgeFillet (xOuter, toHead, E->point, TE, reach);
            if (! outerFillet || cubicHitsHole (*outerFillet, hole))
                return std::nullopt;
            const Point P = outerFillet->p0;
            if (along (P) > along (farEnd) - w)
                return std::nullopt;
            // Inside the stem the path keeps a hair within its edges, so that
            // the stem alone draws them there. A stem whose end stays where
            // it is (a box) is met on its very edges, as far as its end.
            const double inset = S.boxed ? 0.0 : std::min (0.02, w / 8.0);
            double far = along (P) > along (Q) ? P.y : Q.y;
            const double near = along (P) > along (Q) ? Q.y : P.y;
            if (S.boxed && (yE - far) * d > 0.0)
                far = yE;
            drawnFrom = S.boxed ? yE : near;
            const Point qIn { xInner + side * inset, Q.y }, pIn { xOuter - side * inset, P.y };
            const Point qTop { qIn.x, far + d * inset }, pTop { pIn.x, far + d * inset };
            for (const auto& piece : { line (Q, qIn), line (qIn, qTop), line (qTop, pTop), line (pTop, pIn), line (pIn, P), *outerFillet })
                bridge.push_back (piece);
        }

        // No ink of the head or of the stem may be lost.
        auto outer = closedWithBridge (contour, forwardArc, uE, uF, bridge);
        if (outer.size() < 2)
            return std::nullopt;
        const auto polygon = flattened (outer);
        if (keepsHeadInk (polygon, contour, forwardArc ? uF : uE, arcFE, xInner, xOuter, side, drawnFrom, d)
            && (S.boxed || keepsStemInk (polygon, xInner, xOuter, yE, drawnFrom, d, mode == Outer::filletTakingSliver ? std::max (0.01, 0.1 * w) : 0.01)))
            return blendOf (N, std::move (outer), bridge, drawnFrom);
        return std::nullopt;
    };
    for (const auto mode : { Outer::fillet, Outer::filletTakingSliver, Outer::endFillet })
    {
        if (mode != Outer::fillet && ! beside)
            break;
        for (int attempt = 0; attempt < 15; ++attempt)
            if (auto blend = tryOnce (attempt, mode))
                return blend;
    }
    return std::nullopt;
}
} // namespace

namespace
{
/** Calls `visit` with the device box of every glyph shown whose box the
    fonts' metrics give. */
template <typename Visit>
void visitGlyphBoxes (const std::vector<ContentOp>& ops, const FontMetricsMap& metrics, const Matrix& baseMatrix, Visit&& visit)
{
    if (std::all_of (metrics.begin(), metrics.end(), [] (const auto& f) { return f.second.boxes.empty(); }))
        return;
    replayShownGlyphs (ops, nullptr, metrics, baseMatrix, [&] (const BlendWalkState& state, const FontMetrics& font, int code, const NoteheadGlyph*)
    {
        if (! (state.fontSize > 0.0) || ! (font.unitsPerEm > 0.0))
            return;
        if (const auto box = font.boxes.find (code); box != font.boxes.end())
        {
            const auto& b = box->second;
            const auto [lo, hi] = placedBox (glyphMatrix (state, font.unitsPerEm), b.xMin, b.yMin, b.xMax, b.yMax);
            if (std::isfinite (lo.x) && std::isfinite (lo.y) && std::isfinite (hi.x) && std::isfinite (hi.y))
                visit (lo, hi);
        }
    });
}
} // namespace

std::map<int, std::array<double, 2>> planGlyphEnds (const std::vector<ContentOp>& ops, const Geometry& geometry, const FontMetricsMap& metrics,
                                                    const Matrix& baseMatrix)
{
    std::map<int, std::array<double, 2>> ends;
    if (geometry.stems.empty())
        return ends;
    // Every glyph shown with a known box, by columns of the page: few
    // glyphs lie at any one place.
    struct Placed
    {
        Point min, max;
    };
    std::vector<Placed> glyphs;
    visitGlyphBoxes (ops, metrics, baseMatrix, [&] (Point lo, Point hi) { glyphs.push_back ({ lo, hi }); });
    if (glyphs.empty())
        return ends;
    constexpr double column = 16.0;
    std::map<long long, std::vector<size_t>> columns;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const auto first = static_cast<long long> (std::floor (glyphs[i].min.x / column)), last = static_cast<long long> (std::floor (glyphs[i].max.x / column));
        for (auto c = first; c <= last && c - first < 64; ++c)
            columns[c].push_back (i);
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const auto& S : geometry.stems)
    {
        if (! std::isfinite (S.x) || ! (S.width > 0.0))
            continue;
        std::array<double, 2> most { inf, inf };
        const auto found = columns.find (static_cast<long long> (std::floor (S.x / column)));
        if (found == columns.end())
            continue;
        for (int e = 0; e < 2; ++e)
        {
            const double y = e == 0 ? S.y0 : S.y1;
            for (size_t i : found->second)
            {
                const auto& g = glyphs[i];
                if (S.x <= g.min.x || S.x >= g.max.x || y < g.min.y - 0.01 || y > g.max.y + 0.01)
                    continue;
                const double half = std::min (S.x - g.min.x, g.max.x - S.x);
                most[static_cast<size_t> (e)] = std::min (most[static_cast<size_t> (e)], std::max (0.0, 2.0 * half - S.width));
            }
        }
        if (most[0] < inf || most[1] < inf)
            ends[S.opIndex] = most;
    }
    return ends;
}

std::map<int, std::array<bool, 2>> planCoveredEnds (const std::vector<ContentOp>& ops, const Geometry& geometry, const FontMetricsMap& metrics,
                                                    const Matrix& baseMatrix)
{
    std::map<int, std::array<bool, 2>> ends;
    // The ends whose corners rounding moves, each by the cell of the page
    // its middle lies in: a glyph looks only at the ends in the cells its
    // box covers.
    struct End
    {
        int opIndex, end;
        Point a, b;
    };
    std::vector<End> candidates;
    for (const auto& S : geometry.stems)
        if (! S.boxed && ! S.roundCap && S.width > 0.0)
            for (int e = 0; e < 2; ++e)
            {
                const double y = e == 0 ? std::min (S.y0, S.y1) : std::max (S.y0, S.y1);
                candidates.push_back ({ S.opIndex, e, { S.x - S.width / 2.0, y }, { S.x + S.width / 2.0, y } });
            }
    for (const auto& H : geometry.hlines)
        if (! H.roundCap && H.width > 0.0)
            for (int e = 0; e < 2; ++e)
            {
                const double x = e == 0 ? H.x0 : H.x1;
                candidates.push_back ({ H.opIndex, e, { x, H.y - H.width / 2.0 }, { x, H.y + H.width / 2.0 } });
            }
    if (candidates.empty())
        return ends;
    constexpr PageCells grid { 16.0 };
    std::unordered_map<std::int64_t, std::vector<size_t>> cells;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const auto& c = candidates[i];
        std::int64_t ix = 0, iy = 0;
        if (grid.cellOf ((c.a.x + c.b.x) / 2.0, ix) && grid.cellOf ((c.a.y + c.b.y) / 2.0, iy))
            cells[PageCells::key (ix, iy)].push_back (i);
    }
    std::vector<char> covered (candidates.size(), 0);
    // Both corners of the end within one glyph's box, up to a hair: the
    // glyph meets the end across its whole width.
    constexpr double hair = 0.02;
    // A glyph whose box covers more cells than this (a brace across a whole
    // system) is passed over: its box is mostly empty, no sign of what its
    // ink covers.
    static constexpr lang::Limit<std::int64_t> glyphCellsAtMost { "glyphCellsAtMost", 64 };
    visitGlyphBoxes (ops, metrics, baseMatrix, [&] (Point lo, Point hi)
    {
        PageCells::Span span;
        if (! grid.spanOf (lo.x - hair, lo.y - hair, hi.x + hair, hi.y + hair, span) || span.cells() > glyphCellsAtMost)
            return;
        auto within = [&] (Point p) { return p.x >= lo.x - hair && p.x <= hi.x + hair && p.y >= lo.y - hair && p.y <= hi.y + hair; };
        for (auto ix = span.ix0; ix <= span.ix1; ++ix)
            for (auto iy = span.iy0; iy <= span.iy1; ++iy)
                if (const auto cell = cells.find (PageCells::key (ix, iy)); cell != cells.end())
                    for (const auto i : cell->second)
                        if (! covered[i] && within (candidates[i].a) && within (candidates[i].b))
                            covered[i] = 1;
    });
    for (size_t i = 0; i < candidates.size(); ++i)
        if (covered[i])
            ends[candidates[i].opIndex][static_cast<size_t> (candidates[i].end)] = true;
    return ends;
}

int placement100 (double coordinate) { return static_cast<int> (std::lround (coordinate * 100.0)); }

std::size_t NoteheadBlendPlan::GlyphPlaceHash::operator() (const GlyphPlace& p) const
{
    auto h = std::hash<std::string> {}(p.fontName);
    for (const int v : { p.code, p.x100, p.y100 })
        h = (h ^ std::hash<int> {}(v)) * 0x100000001b3ull;
    return h;
}

void NoteheadBlendPlan::add (NoteheadOutline outline)
{
    const auto place = outlines.size();
    if (outline.pathOp < 0)
        glyphOutlines.emplace (GlyphPlace { outline.fontName, outline.code, outline.x100, outline.y100 }, place);
    pathOutlines.emplace (outline.pathOp, place);
    outlines.push_back (std::move (outline));
}

const NoteheadOutline* NoteheadBlendPlan::find (const std::string& font, int code, int x100, int y100) const
{
    const auto found = glyphOutlines.find ({ font, code, x100, y100 });
    return found != glyphOutlines.end() ? &outlines[found->second] : nullptr;
}

const NoteheadOutline* NoteheadBlendPlan::findPath (int opIndex) const
{
    const auto found = pathOutlines.find (opIndex);
    return found != pathOutlines.end() ? &outlines[found->second] : nullptr;
}

std::string blendRefusal()
{
    return "stems not blended ("
           + maxBlendStepsPerShape.errorText ("more than " + std::to_string (maxBlendStepsPerShape) + " steps for each stem and notehead").toStdString() + ")";
}

NoteheadBlendPlan planNoteheadBlends (const std::vector<ContentOp>& ops, const Geometry& geometry, const NoteheadGlyphMap& glyphs,
                                      const FontMetricsMap& metrics, const Matrix& baseMatrix)
{
    NoteheadBlendPlan plan;
    if (geometry.stems.empty() || (glyphs.empty() && geometry.heads.empty()))
        return plan;
    auto placed = placeNoteheads (ops, glyphs, metrics, baseMatrix);
    for (const auto& head : geometry.heads)
        if (auto n = placedPathHead (head))
            placed.push_back (std::move (*n));
    if (placed.empty())
        return plan;

    const auto limit = maxBlendStepsPerShape * (geometry.stems.size() + placed.size()) + blendStepsFloor;
    HeadIndex index (placed, limit);
    for (const auto& S : geometry.stems)
    {
        const double w = S.width;
        // A stem of no length joins no head, whichever it meets.
        if (! (w > 0.0) || S.y0 == S.y1)
            continue;
        const PlacedNotehead* best = nullptr;
        int bestEnd = 0;
        double bestDistance = 0.0;
        bool bestHolds = false;
        // The heads in painting order: of two as near, the first is taken;
        // but a head whose outline holds the stem's end beats one whose box
        // only reaches it, as the lowest head of a cluster holds the end of
        // its chord's up-stem where the head a second above lies nearer.
        for (const auto i : index.near (S))
        {
            const auto& N = placed[i];
            const double h = N.height, tol = std::max (0.12 * h, w);
            // Asked the positive way, so that a stem at no x (a NaN) meets no head.
            if (! (S.x >= N.min.x - tol && S.x <= N.max.x + tol))
                continue;
            for (int e = 0; e < 2; ++e)
            {
                const double y = e == 0 ? S.y0 : S.y1, other = e == 0 ? S.y1 : S.y0;
                if (! (y >= N.min.y - tol && y <= N.max.y + tol && 0.25 * h + std::abs (y - N.centre.y) <= std::abs (other - N.centre.y)))
                    continue;
                const double distance = std::hypot (S.x - N.centre.x, y - N.centre.y);
                const bool holds = outlineHolds (N.outer, { S.x, y });
                if (best == nullptr || (holds && ! bestHolds) || (holds == bestHolds && distance < bestDistance))
                {
                    best = &N;
                    bestEnd = e;
                    bestDistance = distance;
                    bestHolds = holds;
                }
            }
        }
        if (index.over())
        {
            NoteheadBlendPlan refused;
            refused.steps = index.steps();
            refused.refusedBy = maxBlendStepsPerShape.name;
            return refused;
        }
        if (best == nullptr)
            continue;
        const double yE = bestEnd == 0 ? S.y0 : S.y1, other = bestEnd == 0 ? S.y1 : S.y0;
        const double d = other > yE ? 1.0 : -1.0;
        if ((best->pathOp >= 0 ? plan.findPath (best->pathOp) : plan.find (best->fontName, best->code, best->x100, best->y100)) == nullptr)
            if (auto blend = buildOutline (S, bestEnd, d, *best))
            {
                plan.add (std::move (blend->outline));
                if (const auto inverse = invert (S.ctm); inverse && ! S.boxed)
                    plan.movedEnds[S.opIndex] = { bestEnd, apply (*inverse, { S.x, blend->stemEnd }) };
            }
        plan.joinedEnds[S.opIndex] = bestEnd;
    }
    plan.steps = index.steps();
    return plan;
}
} // namespace omv::rounding
