#include "tools/omv/rounding/NoteheadBlends.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace omv::rounding
{
namespace
{
/** The planning walk's state, copied whole by "q". */
struct BlendWalkState : TextState
{
    Matrix ctm = kIdentity;
};

struct PlacedNotehead
{
    std::string fontName;
    int code = 0;
    int x100 = 0, y100 = 0;
    Point min, max, centre;
    double height = 0.0;
    bool hasHole = false;
    std::vector<QuadSeg> outer, inner;
};

/** The part of the outer contour from `from` forwards to `to`, replaced. */
struct ContourSplice
{
    double from = 0.0;
    double to = 0.0;
    std::vector<PathSeg> pieces;
};

std::vector<PlacedNotehead> placeNoteheads (const std::vector<ContentOp>& ops, const NoteheadGlyphMap& glyphs, const FontMetricsMap& metrics, const Matrix& base)
{
    std::vector<PlacedNotehead> placed;
    BlendWalkState state;
    state.ctm = base;
    std::vector<BlendWalkState> stack;
    std::vector<ShowEvent> events;

    for (const auto& op : ops)
    {
        const auto& o = op.op;
        if (! applyStackOrMatrix (op, state, stack))
            applyTextStateRule (op, state);

        if (o != "Tj" && o != "TJ" && o != "'")
            continue;
        events.clear();
        decodeShowEvents (op, events);
        for (const auto& ev : events)
        {
            if (ev.isAdjustment)
                advanceTextMatrix (state.textMatrix, adjustmentTextAdvance (state, ev.adjustment));
            else
            {
                const auto* glyph = findNoteheadGlyph (glyphs, state.fontName, ev.code);
                const double upem = glyphUnitsPerEm (metrics, state.fontName, glyph);
                if (glyph != nullptr && state.fontSize > 0.0)
                {
                    const double k = state.fontSize / upem, hs = state.horizontalScale;
                    const auto& t = state.textMatrix;
                    const auto gm = mul ({ hs * k * t[0], hs * k * t[1], k * t[2], k * t[3], t[4], t[5] }, state.ctm);
                    PlacedNotehead n;
                    n.fontName = state.fontName;
                    n.code = ev.code;
                    n.x100 = placement100 (gm[4]);
                    n.y100 = placement100 (gm[5]);
                    bool first = true;
                    for (const auto& corner : { Point { glyph->xMin, glyph->yMin }, Point { glyph->xMax, glyph->yMin },
                                                Point { glyph->xMax, glyph->yMax }, Point { glyph->xMin, glyph->yMax } })
                    {
                        const auto p = apply (gm, corner);
                        n.min = first ? p : Point { std::min (n.min.x, p.x), std::min (n.min.y, p.y) };
                        n.max = first ? p : Point { std::max (n.max.x, p.x), std::max (n.max.y, p.y) };
                        first = false;
                    }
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
                }
                advanceTextMatrix (state.textMatrix, glyphTextAdvance (state, metrics, ev.code, glyph));
            }
        }
    }
    return placed;
}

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

std::optional<NoteheadOutline> buildOutline (const Stem& S, int end, double d, const PlacedNotehead& N)
{
    const int count = static_cast<int> (N.outer.size());
    const double h = N.height;
    if (count < 3 || h < 0.2 || (N.hasHole && N.inner.empty()))
        return std::nullopt;
    const Contour contour (N.outer);
    const auto c = N.centre;
    const double x = S.x, w = S.width, yE = end == 0 ? S.y0 : S.y1;
    const bool right = x >= c.x;

    std::vector<Point> hole;
    for (const auto& piece : N.inner)
    {
        if (piece.isLine)
            hole.push_back (piece.p0);
        else
            for (int k = 0; k < 6; ++k)
                hole.push_back (evaluate (piece, k / 6.0));
    }

    // The outer side of the stem.
    const double xS = right ? x + w / 2.0 : x - w / 2.0;
    const double q = right ? -1.0 : 1.0;
    auto clampX = [&] (double v) { return right ? std::min (v, xS + 0.02) : std::max (v, xS - 0.02); };
    std::optional<ContourSplice> first;
    for (double f : { 1.0, 0.55, 0.3 })
    {
        const double L = f * std::max (0.35 * h, 0.25);
        auto crossings = verticalCrossings (N.outer, xS);
        const double step = std::max (0.05 * w, 0.02);
        for (int j = 1; crossings.empty() && j * step <= w + 0.05; ++j)
            crossings = verticalCrossings (N.outer, xS + q * j * step);
        if (crossings.empty())
            continue;
        const CurvePos* K = &crossings[0];
        for (const auto& k : crossings)
            if (std::abs (k.point.y - yE) < std::abs (K->point.y - yE))
                K = &k;
        if (std::abs (K->point.y - yE) > std::max (2.0 * w, 1.5))
            continue;

        const double yB = contour.shifted (*K, -0.04).point.y, yA = contour.shifted (*K, 0.04).point.y;
        const double u = (K->point.y - yB) * d, v = (K->point.y - yA) * d;
        const int r = u <= v ? 1 : -1;
        const auto E = walkContour (N.outer, *K, r, L);
        if (! E || length (E->point - K->point) < 0.15 || (E->point.y - c.y) * d > (K->point.y - c.y) * d - 0.05)
            continue;
        auto tan = contour.derivative (*E) * static_cast<double> (r);
        if (length (tan) < 1e-6)
            continue;
        const auto T = tan * (1.0 / length (tan));

        const Point P0 { right ? K->point.x - 0.2 : K->point.x + 0.2, K->point.y + 0.2 * d };
        const double m = std::max (0.05, std::min (0.55 * L, 0.45 * length (E->point - P0)));
        const Point P1 { clampX (P0.x), P0.y - d * m };
        const auto back = E->point - T * m;
        const Point P2 { clampX (back.x), back.y };
        const auto fillet = cubic (P0, P1, P2, E->point);
        if (cubicHitsHole (fillet, hole))
            continue;

        ContourSplice splice;
        if (r > 0)
        {
            splice.from = contour.paramOf (*K);
            splice.to = contour.paramOf (*E);
            splice.pieces = { line (K->point, P0), fillet };
        }
        else
        {
            splice.from = contour.paramOf (*E);
            splice.to = contour.paramOf (*K);
            splice.pieces = { reversed (fillet), line (P0, K->point) };
        }
        if (contour.forward (splice.from, splice.to) < 1e-4)
            return std::nullopt;
        first = std::move (splice);
        break;
    }
    if (! first)
        return std::nullopt;

    std::vector<ContourSplice> splices { *first };

    // The inner side of the stem, which meets the notehead's top (or bottom)
    // and gets a short fillet that enters the stem edge vertically.
    const double xI = right ? x - w / 2.0 : x + w / 2.0;
    const auto innerCrossings = verticalCrossings (N.outer, xI);
    const CurvePos* J = nullptr;
    for (const auto& k : innerCrossings)
        if ((k.point.y - c.y) * d > 0.05 && (J == nullptr || (k.point.y - c.y) * d > (J->point.y - c.y) * d))
            J = &k;
    if (J != nullptr)
    {
        const auto tanJ = contour.derivative (*J);
        if (length (tanJ) >= 1e-6 && std::abs (tanJ.x) >= 0.259 * length (tanJ))
        {
            const auto A = contour.shifted (*J, 0.04).point, B = contour.shifted (*J, -0.04).point;
            const bool usableA = (A.y - c.y) * d >= -0.05, usableB = (B.y - c.y) * d >= -0.05;
            int r2 = 0;
            if (usableA && ! usableB)
                r2 = 1;
            else if (usableB && ! usableA)
                r2 = -1;
            else if (usableA && usableB)
                r2 = std::abs (B.x - c.x) < std::abs (A.x - c.x) ? -1 : 1;
            const double ell = std::max (0.08 * h, 0.15);
            const auto F = r2 != 0 ? walkContour (N.outer, *J, r2, ell) : std::nullopt;
            if (F && length (F->point - J->point) >= 0.12)
            {
                const auto tanF = contour.derivative (*F) * static_cast<double> (r2);
                if (length (tanF) >= 1e-6)
                {
                    const auto U = tanF * (1.0 / length (tanF));
                    const double m2 = std::max (0.04, std::min (0.85 * ell, 0.45 * length (J->point - F->point)));
                    const auto fillet = cubic (F->point, F->point - U * m2, { J->point.x, J->point.y - d * m2 }, J->point);
                    if (! cubicHitsHole (fillet, hole))
                    {
                        ContourSplice second;
                        if (r2 > 0)
                        {
                            second.from = contour.paramOf (*J);
                            second.to = contour.paramOf (*F);
                            second.pieces = { reversed (fillet) };
                        }
                        else
                        {
                            second.from = contour.paramOf (*F);
                            second.to = contour.paramOf (*J);
                            second.pieces = { fillet };
                        }
                        auto inside = [&] (double pos, const ContourSplice& s)
                        {
                            const double len = contour.forward (s.from, s.to);
                            const double at = contour.forward (s.from, pos);
                            return at > 0.001 && at < len - 0.001;
                        };
                        auto middle = [&] (const ContourSplice& s)
                        { return std::fmod (s.from + contour.forward (s.from, s.to) / 2.0, contour.n); };
                        auto overlaps = [&] (const ContourSplice& a, const ContourSplice& b)
                        { return inside (a.from, b) || inside (a.to, b) || inside (middle (a), b); };
                        if (contour.forward (second.from, second.to) >= 1e-4 && ! overlaps (second, *first) && ! overlaps (*first, second))
                            splices.push_back (std::move (second));
                    }
                }
            }
        }
    }

    // The new outer contour: walked once round from a position outside every
    // splice, copying the contour between splices.
    std::optional<double> start;
    for (int k = 0; k < 2 * count && ! start; ++k)
    {
        const double pos = k * 0.5;
        bool free = true;
        for (const auto& s : splices)
        {
            const double at = contour.forward (s.from, pos);
            if (at > 1e-4 && at < contour.forward (s.from, s.to) - 1e-4)
                free = false;
        }
        if (free)
            start = pos;
    }
    if (! start)
        return std::nullopt;

    std::vector<PathSeg> outer;
    std::vector<bool> used (splices.size(), false);
    double current = *start, covered = 0.0;
    while (covered < contour.n - 1e-4)
    {
        std::optional<size_t> next;
        double nextAhead = 0.0;
        for (size_t i = 0; i < splices.size(); ++i)
        {
            if (used[i])
                continue;
            double ahead = contour.forward (current, splices[i].from);
            if (ahead < 1e-4)
                ahead = 0.0;
            if (! next || ahead < nextAhead)
            {
                next = i;
                nextAhead = ahead;
            }
        }
        if (! next || nextAhead > contour.n - covered - 1e-4)
        {
            contour.copy (outer, current, contour.n - covered);
            break;
        }
        const auto& s = splices[*next];
        contour.copy (outer, current, nextAhead);
        outer.insert (outer.end(), s.pieces.begin(), s.pieces.end());
        covered += nextAhead + contour.forward (s.from, s.to);
        current = s.to;
        used[*next] = true;
    }
    if (outer.size() < 2)
        return std::nullopt;

    NoteheadOutline outline;
    outline.fontName = N.fontName;
    outline.code = N.code;
    outline.x100 = N.x100;
    outline.y100 = N.y100;
    outline.hasHole = N.hasHole;
    outline.outer = std::move (outer);
    if (N.hasHole)
    {
        for (const auto& piece : N.inner)
            appendParamRange (outline.inner, { piece }, 0.0, 1.0);
        if (outline.inner.empty())
            return std::nullopt;
    }
    return outline;
}
} // namespace

int placement100 (double coordinate) { return static_cast<int> (std::lround (coordinate * 100.0)); }

const NoteheadOutline* NoteheadBlendPlan::find (const std::string& font, int code, int x100, int y100) const
{
    for (const auto& o : outlines)
        if (o.code == code && o.x100 == x100 && o.y100 == y100 && o.fontName == font)
            return &o;
    return nullptr;
}

NoteheadBlendPlan planNoteheadBlends (const std::vector<ContentOp>& ops, const Geometry& geometry, const NoteheadGlyphMap& glyphs,
                                      const FontMetricsMap& metrics, const Matrix& baseMatrix)
{
    NoteheadBlendPlan plan;
    if (geometry.stems.empty() || glyphs.empty())
        return plan;
    const auto placed = placeNoteheads (ops, glyphs, metrics, baseMatrix);
    if (placed.empty())
        return plan;

    for (const auto& S : geometry.stems)
    {
        const double w = S.width;
        if (! (w > 0.0))
            continue;
        const PlacedNotehead* best = nullptr;
        int bestEnd = 0;
        double bestDistance = 0.0;
        for (const auto& N : placed)
        {
            const double h = N.height, tol = std::max (0.12 * h, w);
            if (S.x < N.min.x - tol || S.x > N.max.x + tol)
                continue;
            for (int e = 0; e < 2; ++e)
            {
                const double y = e == 0 ? S.y0 : S.y1, other = e == 0 ? S.y1 : S.y0;
                if (y < N.min.y - tol || y > N.max.y + tol || 0.25 * h + std::abs (y - N.centre.y) > std::abs (other - N.centre.y))
                    continue;
                const double distance = std::hypot (S.x - N.centre.x, y - N.centre.y);
                if (best == nullptr || distance < bestDistance)
                {
                    best = &N;
                    bestEnd = e;
                    bestDistance = distance;
                }
            }
        }
        if (best == nullptr || S.y0 == S.y1)
            continue;
        const double yE = bestEnd == 0 ? S.y0 : S.y1, other = bestEnd == 0 ? S.y1 : S.y0;
        const double d = other > yE ? 1.0 : -1.0;
        if (plan.find (best->fontName, best->code, best->x100, best->y100) == nullptr)
            if (auto outline = buildOutline (S, bestEnd, d, *best))
                plan.outlines.push_back (std::move (*outline));
        plan.joinedEnds[S.opIndex] = bestEnd;
    }
    return plan;
}
} // namespace omv::rounding
