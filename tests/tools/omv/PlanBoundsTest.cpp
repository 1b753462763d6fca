// Omvelle's beam, barline and stem-end plans, and its stems blended into
// their noteheads, look only at the shapes near where they look, within a
// bound on their steps: on every engraved page of the fixtures and on
// generated pages of crowded, sloped and odd shapes they give exactly the
// plans of the plain rules (every stem against every beam or head, written
// out below as the oracle), and shapes that all overlap one another are left
// out at the bound in a number of steps in proportion to them.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/BeamPlans.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/NoteheadGeometry.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/RoundingTestSupport.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>

using namespace omv::rounding;

namespace oracle
{
// The plans as their rules state them, each shape compared with every other.
namespace detail
{
constexpr double inf = std::numeric_limits<double>::infinity();

struct Side
{
    Point p, q;
};

double yAt (const Side& s, double x)
{
    if (std::abs (s.q.x - s.p.x) < 1e-9)
        return s.p.y;
    return s.p.y + (x - s.p.x) * (s.q.y - s.p.y) / (s.q.x - s.p.x);
}

double slope (const Side& s) { return std::abs (s.q.x - s.p.x) < 1e-9 ? 0.0 : (s.q.y - s.p.y) / (s.q.x - s.p.x); }

bool isEdge (const Beam& b, int k) { return b.edges[0].from == k || b.edges[1].from == k; }

/** The sides that are not the beam's two vertical edges, k = 0 to 3. */
std::vector<Side> longSides (const Beam& b, const std::vector<Point>& pts)
{
    std::vector<Side> out;
    for (int k = 0; k < 4; ++k)
        if (! isEdge (b, k))
            out.push_back ({ pts[static_cast<size_t> (k)], pts[static_cast<size_t> ((k + 1) % 4)] });
    return out;
}

double highestAt (const std::vector<Side>& sides, double x)
{
    double y = -inf;
    for (const auto& s : sides)
        y = std::max (y, yAt (s, x));
    return y;
}

double lowestAt (const std::vector<Side>& sides, double x)
{
    double y = inf;
    for (const auto& s : sides)
        y = std::min (y, yAt (s, x));
    return y;
}

std::pair<double, double> xRange (const std::vector<Point>& pts)
{
    double lo = inf, hi = -inf;
    for (const auto& p : pts)
    {
        lo = std::min (lo, p.x);
        hi = std::max (hi, p.x);
    }
    return { lo, hi };
}

double lowEnd (const Stem& s) { return std::min (s.y0, s.y1); }
double highEnd (const Stem& s) { return std::max (s.y0, s.y1); }

/** A stem end moved: which end and its new y. */
struct Shortening
{
    int end = 0;
    double y = 0.0;
};

std::vector<Point> mapped (const std::vector<Point>& pts, const Matrix& m)
{
    std::vector<Point> out;
    for (const auto& p : pts)
        out.push_back (apply (m, p));
    return out;
}
} // namespace detail
using namespace detail;

BeamPlans planBeams (const Geometry& g, const TransformOptions& options)
{
    BeamPlans plans;
    std::map<size_t, Shortening> recorded; // by the stem's place in the geometry
    const auto& stems = g.stems;

    for (const auto& beam : g.beams)
    {
        auto pts = beam.points;
        std::array<bool, 4> mask { true, true, true, true };
        bool hasEdgeStem = false;

        for (size_t e = 0; e < 2; ++e)
        {
            const auto& edge = beam.edges[e];
            const double xE = edge.x, xO = beam.edges[1 - e].x;
            const double s = xE > xO ? 1.0 : (xE < xO ? -1.0 : 0.0);
            const int T = pts[static_cast<size_t> (edge.to)].y > pts[static_cast<size_t> (edge.from)].y ? edge.to : edge.from;
            const int U = T == edge.from ? edge.to : edge.from;
            const double yT = pts[static_cast<size_t> (T)].y, yU = pts[static_cast<size_t> (U)].y;
            if (yT - yU <= 0.0 || stems.empty())
                continue;
            const double h = (yT - yU) / 2.0;

            std::optional<size_t> found;
            for (size_t i = 0; i < stems.size(); ++i)
            {
                const auto& st = stems[i];
                if (std::abs (st.x - xE) <= st.width + 0.05 && highEnd (st) >= yU - h && lowEnd (st) <= yT + h)
                    if (! found || std::abs (st.x - xE) < std::abs (stems[*found].x - xE))
                        found = i;
            }
            if (! found)
                continue;
            const auto& stem = stems[*found];
            const bool leavesUp = highEnd (stem) > yT + h;
            const bool leavesDown = yU - h > lowEnd (stem);
            mask[static_cast<size_t> (T)] = ! leavesUp;
            mask[static_cast<size_t> (U)] = ! leavesDown;
            hasEdgeStem = true;

            if (options.fillRadiusPt <= 0.0 || (leavesUp && leavesDown))
                continue;

            const double xS = stem.x + s * stem.width / 2.0;
            if ((xS - xE) * s > 0.0)
            {
                for (int corner : { edge.from, edge.to })
                {
                    const int neighbour = corner == edge.from ? (edge.from + 3) % 4 : (edge.to + 1) % 4;
                    auto& p = pts[static_cast<size_t> (corner)];
                    const auto& nb = pts[static_cast<size_t> (neighbour)];
                    if (std::abs (nb.x - p.x) >= 1e-9)
                        p.y = p.y + (xS - p.x) * (nb.y - p.y) / (nb.x - p.x);
                    p.x = xS;
                }
            }

            const int K = leavesUp ? U : T;
            const double d = K == T ? 1.0 : -1.0;
            const int end = (K == U) == (stem.y0 <= stem.y1) ? 0 : 1;
            const double endY = end == 0 ? stem.y0 : stem.y1;
            const int kNeighbour = K == edge.from ? (edge.from + 3) % 4 : (edge.to + 1) % 4;
            const double target = yAt ({ pts[static_cast<size_t> (K)], pts[static_cast<size_t> (kNeighbour)] }, stem.x)
                                  - std::min (0.45 * (yT - yU), options.fillRadiusPt) * d;
            if ((endY - target) * d > 0.0 && recorded.count (*found) == 0)
                recorded[*found] = { end, target };
        }

        const auto inverse = invert (beam.ctm);

        if (options.inkFillPt > 0.0 && inverse)
        {
            const auto [minX, maxX] = xRange (pts);
            const auto sides = longSides (beam, pts);
            std::vector<size_t> taking;
            for (size_t i = 0; i < stems.size(); ++i)
            {
                const auto& st = stems[i];
                if (st.x >= minX - st.width && st.x <= maxX + st.width && lowEnd (st) <= highestAt (sides, st.x) + 0.05
                    && highEnd (st) >= lowestAt (sides, st.x) - 0.05)
                    taking.push_back (i);
            }
            for (size_t i : taking)
            {
                const auto& st = stems[i];
                const double inset = std::min (0.25 * st.width, 0.05);
                for (const auto& side : sides)
                {
                    const double yL = yAt (side, st.x);
                    const bool top = yL >= highestAt (sides, st.x) - 1e-9;
                    const double v = top ? 1.0 : -1.0;
                    const double reach = top ? highEnd (st) : lowEnd (st);
                    if (! ((reach - yL) * v > 0.05))
                        continue;
                    for (double w : { -1.0, 1.0 })
                    {
                        const double xw = st.x + w * st.width / 2.0;
                        double room = w > 0.0 ? maxX - xw : xw - minX;
                        if (! (room > 0.05))
                            continue;
                        const Point C { xw, yAt (side, xw) };
                        const Point across { 0.0, v };

                        double vertical = (reach - C.y) * v;
                        for (const auto& other : g.beams)
                        {
                            if (&other == &beam)
                                continue;
                            const auto [oMin, oMax] = xRange (other.points);
                            if (xw < oMin || xw > oMax)
                                continue;
                            for (const auto& os : longSides (other, other.points))
                            {
                                const double gap = (yAt (os, xw) - C.y) * v;
                                if (gap > 0.01)
                                    vertical = std::min (vertical, gap);
                            }
                        }
                        for (size_t j : taking)
                        {
                            if (j == i)
                                continue;
                            const double facing = stems[j].x - w * stems[j].width / 2.0;
                            const double gap = (facing - xw) * w;
                            if (gap > 0.01)
                                room = std::min (room, gap);
                        }

                        // In the frame that takes the side to the horizontal.
                        const double setback = std::min ({ 0.45 * room, 0.45 * vertical, options.inkFillPt });
                        if (! (setback >= 0.001))
                            continue;
                        plans.beamInk[beam.opIndex].push_back ({ { xw - st.x, 0.0 }, { w, 0.0 }, across, setback, 1.0, inset, { st.x, yL }, slope (side) });
                    }
                }
            }
        }

        if (hasEdgeStem && inverse)
        {
            if (options.fillRadiusPt > 0.0)
            {
                const double edgeMin = std::min (beam.edges[0].x, beam.edges[1].x);
                const double edgeMax = std::max (beam.edges[0].x, beam.edges[1].x);
                const auto own = longSides (beam, beam.points);
                for (size_t i = 0; i < stems.size(); ++i)
                {
                    const auto& st = stems[i];
                    if (recorded.count (i) != 0 || ! (st.x > edgeMin + st.width && st.x < edgeMax - st.width))
                        continue;
                    const double bottom = lowestAt (own, st.x), top = highestAt (own, st.x);
                    const bool in0 = st.y0 >= bottom - 0.01 && st.y0 <= top + 0.01;
                    const bool in1 = st.y1 >= bottom - 0.01 && st.y1 <= top + 0.01;
                    if (in0 == in1)
                        continue;
                    const int end = in0 ? 0 : 1;
                    const double insideY = in0 ? st.y0 : st.y1, otherY = in0 ? st.y1 : st.y0;
                    const bool up = bottom > otherY;
                    const double d = up ? 1.0 : -1.0;
                    const double target = (up ? top : bottom) - std::min (0.45 * (top - bottom), options.fillRadiusPt) * d;
                    if ((insideY - target) * d > 0.0)
                        recorded[i] = { end, target };
                }
            }
            plans.beamFills[beam.opIndex] = BeamPlan { mapped (pts, *inverse), std::vector<bool> (mask.begin(), mask.end()) };
        }
    }

    for (const auto& [i, change] : recorded)
    {
        const auto& st = stems[i];
        const auto inverse = invert (st.ctm);
        if (! inverse)
            continue;
        Point ends[2] = { { st.x, st.y0 }, { st.x, st.y1 } };
        ends[change.end].y = change.y;
        plans.shortenedStems[st.opIndex] = { apply (*inverse, ends[0]), apply (*inverse, ends[1]) };
    }
    return plans;
}

std::map<int, ShapeList> planBarlineInk (const Geometry& g, const TransformOptions& options)
{
    std::map<int, ShapeList> out;
    if (g.stems.empty() || g.hlines.empty())
        return out;
    for (size_t si = 0; si < g.stems.size(); ++si)
    {
        const auto& S = g.stems[si];
        const double yLo = lowEnd (S), yHi = highEnd (S), w = S.width;
        std::vector<const HLine*> crossing;
        bool atBottom = false, atTop = false;
        for (const auto& H : g.hlines)
        {
            if (S.x < H.x0 - 0.01 || S.x > H.x1 + 0.01 || H.y < yLo - H.width / 2.0 - 0.1 || H.y > yHi + H.width / 2.0 + 0.1)
                continue;
            crossing.push_back (&H);
            atBottom = atBottom || std::abs (H.y - yLo) <= H.width / 2.0 + 0.1;
            atTop = atTop || std::abs (H.y - yHi) <= H.width / 2.0 + 0.1;
        }
        const auto inverse = invert (S.ctm);
        if (crossing.size() < 3 || ! atBottom || ! atTop || ! inverse)
            continue;

        ShapeList shapes;
        for (const auto* H : crossing)
        {
            const double inset = std::min (0.25 * std::min (H->width, w), 0.05);
            std::vector<const Stem*> neighbours;
            for (size_t j = 0; j < g.stems.size(); ++j)
                if (j != si && highEnd (g.stems[j]) >= H->y - H->width / 2.0 && lowEnd (g.stems[j]) <= H->y + H->width / 2.0)
                    neighbours.push_back (&g.stems[j]);

            for (double v : { -1.0, 1.0 })
            {
                const double yE = H->y + v * H->width / 2.0;
                double reach = v > 0.0 ? yHi - yE : yE - yLo;
                if (! (reach > 0.05))
                    continue;
                for (const auto* other : crossing)
                {
                    if (other == H)
                        continue;
                    const double gap = (other->y - v * other->width / 2.0 - yE) * v;
                    if (gap > 0.01)
                        reach = std::min (reach, gap);
                }
                const double limit = std::min (0.45 * reach, options.barlineInkPt);

                for (double side : { -1.0, 1.0 })
                {
                    const double xEdge = S.x + side * w / 2.0;
                    double room = side < 0.0 ? xEdge - H->x0 : H->x1 - xEdge;
                    if (! (room > 0.05))
                        continue;
                    for (const auto* n : neighbours)
                    {
                        const double facing = n->x - side * n->width / 2.0;
                        const double gap = (facing - xEdge) * side;
                        if (gap > 0.01)
                            room = std::min (room, gap);
                    }
                    const double setback = std::min (0.45 * room, limit);
                    if (setback >= 0.001)
                        shapes.push_back ({ { xEdge - S.x, yE - H->y }, { side, 0.0 }, { 0.0, v }, setback, 1.0, inset, { S.x, H->y }, 0.0 });
                }
            }
        }
        if (! shapes.empty())
            out[S.opIndex] = std::move (shapes);
    }
    return out;
}

std::map<int, std::array<bool, 2>> planBeamEnds (const Geometry& g)
{
    std::map<int, std::array<bool, 2>> out;
    for (const auto& S : g.stems)
    {
        std::array<bool, 2> ends { false, false };
        for (int k = 0; k < 2; ++k)
        {
            const double y = k == 0 ? S.y0 : S.y1;
            for (const auto& B : g.beams)
            {
                const auto [minX, maxX] = xRange (B.points);
                if (S.x < minX - S.width || S.x > maxX + S.width)
                    continue;
                const auto sides = longSides (B, B.points);
                const double xc = std::clamp (S.x, minX, maxX);
                if (y >= lowestAt (sides, xc) - S.width && y <= highestAt (sides, xc) + S.width)
                {
                    ends[static_cast<size_t> (k)] = true;
                    break;
                }
            }
        }
        if (ends[0] || ends[1])
            out[S.opIndex] = ends;
    }
    return out;
}

} // namespace oracle

namespace
{
std::string shapesText (const ShapeList& shapes)
{
    std::string text;
    for (const auto& shape : shapes)
        text += filletText (shape, kIdentity) + "|";
    return text;
}

std::string pointsText (const std::vector<Point>& points)
{
    std::string text;
    for (const auto& p : points)
        text += std::to_string (p.x) + "," + std::to_string (p.y) + " ";
    return text;
}

/** Every plan of the geometry, indexed and by the oracle, field by field. */
void expectSamePlans (const Geometry& g, const TransformOptions& o)
{
    PlanSteps steps;
    const auto plans = planBeams (g, o, &steps);
    EXPECT_EQ (steps.refusedBy, nullptr) << steps.taken << " steps";
    const auto expected = oracle::planBeams (g, o);
    ASSERT_EQ (plans.beamFills.size(), expected.beamFills.size());
    for (const auto& [index, fill] : expected.beamFills)
    {
        ASSERT_EQ (plans.beamFills.count (index), 1u) << "beam " << index;
        EXPECT_EQ (pointsText (plans.beamFills.at (index).polygon), pointsText (fill.polygon)) << "beam " << index;
        EXPECT_EQ (plans.beamFills.at (index).roundCorner, fill.roundCorner) << "beam " << index;
    }
    ASSERT_EQ (plans.shortenedStems.size(), expected.shortenedStems.size());
    for (const auto& [index, ends] : expected.shortenedStems)
        EXPECT_EQ (pointsText ({ plans.shortenedStems.at (index)[0], plans.shortenedStems.at (index)[1] }), pointsText ({ ends[0], ends[1] }));
    ASSERT_EQ (plans.beamInk.size(), expected.beamInk.size());
    for (const auto& [index, shapes] : expected.beamInk)
        EXPECT_EQ (shapesText (plans.beamInk.at (index)), shapesText (shapes)) << "beam " << index;

    const auto ink = planBarlineInk (g, o, &steps);
    EXPECT_EQ (steps.refusedBy, nullptr);
    const auto expectedInk = oracle::planBarlineInk (g, o);
    ASSERT_EQ (ink.size(), expectedInk.size());
    for (const auto& [index, shapes] : expectedInk)
        EXPECT_EQ (shapesText (ink.at (index)), shapesText (shapes)) << "barline " << index;

    const auto ends = planBeamEnds (g, &steps);
    EXPECT_EQ (steps.refusedBy, nullptr);
    EXPECT_EQ (ends, oracle::planBeamEnds (g));
}

TransformOptions everyPlan()
{
    TransformOptions o;
    o.lineBulgePct = 40;
    return o;
}
} // namespace

TEST (PlanBounds, EngravedPagesGetThePlansOfThePlainRules)
{
    int pages = 0, withBeams = 0;
    for (const char* name : { "bench-score.pdf", "two-staves.pdf", "three-pages.pdf", "reel.pdf", "waltz.pdf", "rounding.pdf", "noteheads.pdf", "engraved/demo-Reunion.pdf", "engraved/Fugue_1-Bravura.pdf", "engraved/Dynamic_Strings-Gonville.pdf", "engraved/lilypond-piano.pdf", "engraved/abcm2ps-accordion.pdf" })
    {
        SCOPED_TRACE (name);
        const auto doc = omv::pdf::PdfDocument::load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name)).get();
        ASSERT_NE (doc, nullptr);
        for (const auto& page : doc->getPages())
        {
            const auto* contents = page.dict->get ("Contents");
            const auto* stream = contents != nullptr ? doc->resolveStream (*contents) : nullptr;
            if (stream == nullptr)
                continue;
            const auto text = doc->decodeStream (*stream);
            ASSERT_TRUE (text.ok());
            const auto g = collectGeometry (parseContent (text.get()), kIdentity);
            ++pages;
            withBeams += g.beams.empty() ? 0 : 1;
            expectSamePlans (g, everyPlan());
        }
    }
    EXPECT_GT (pages, 20);
    EXPECT_GT (withBeams, 10);
}

// Crowded places: beams stacked and crossing, stems of every width through
// and beside them, sloped sides, lines under barlines, and a few odd shapes
// (a NaN, an infinite width, a beam whose sides are near vertical).
TEST (PlanBounds, GeneratedPagesGetThePlansOfThePlainRules)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        std::mt19937 random (seed);
        auto uniform = [&random] (double lo, double hi)
        { return std::uniform_real_distribution<double> (lo, hi) (random); };
        auto pick = [&random] (int below)
        { return std::uniform_int_distribution<int> (0, below - 1) (random); };
        Geometry g;
        int op = 0;
        const double span = seed % 4 == 0 ? 120.0 : 300.0; // some pages crowd their shapes
        for (int k = pick (40) + 5; k > 0; --k)
        {
            const double x0 = uniform (0, span), x1 = x0 + uniform (0.5, 40), y = uniform (0, span), t = uniform (0.3, 2.0);
            const double slope = pick (3) == 0 ? 0.0 : uniform (-0.3, 0.3);
            Beam b;
            b.opIndex = op++;
            b.points = { { x0, y }, { x1, y + slope * (x1 - x0) }, { x1, y + slope * (x1 - x0) + t }, { x0, y + t } };
            if (pick (8) == 0)
                b.points[2].x += 0.004; // a vertical side not quite vertical
            b.edges = { BeamEdge { 1, 2, b.points[1].x }, BeamEdge { 3, 0, b.points[3].x } };
            g.beams.push_back (b);
            // Stems at its ends and inside, leaving it up or down or running through.
            for (int s = pick (6); s > 0; --s)
            {
                const double x = pick (3) == 0 ? (pick (2) == 0 ? x0 + 0.06 : x1 - 0.06) : uniform (x0 - 1, x1 + 1);
                const double a = y + uniform (-0.5, t + 0.5), len = uniform (-30, 30);
                g.stems.push_back ({ op++, kIdentity, x, a, a + len, pick (5) == 0 ? uniform (0.05, 3.0) : 0.12 });
            }
        }
        for (int k = pick (30); k > 0; --k)
            g.stems.push_back ({ op++, kIdentity, uniform (0, span), uniform (0, span), uniform (0, span), uniform (0.05, 1.5) });
        // Staves with barlines through them.
        for (int staff = pick (3); staff > 0; --staff)
        {
            const double x0 = uniform (0, span / 2), x1 = x0 + uniform (20, span), y0 = uniform (0, span);
            for (int line = 0; line < 5; ++line)
                g.hlines.push_back ({ op++, kIdentity, y0 + line * 2.0, x0, x1, uniform (0.08, 0.3) });
            for (int bar = pick (5); bar > 0; --bar)
                g.stems.push_back ({ op++, kIdentity, uniform (x0, x1), y0, y0 + 8.0, uniform (0.1, 0.6) });
        }
        if (seed % 10 == 0)
        {
            g.stems.push_back ({ op++, kIdentity, std::numeric_limits<double>::quiet_NaN(), 1, 5, 0.12 });
            g.stems.push_back ({ op++, kIdentity, 10, 1, 5, std::numeric_limits<double>::infinity() });
            g.stems.push_back ({ op++, kIdentity, 10, 1, 5, -0.5 });
        }
        expectSamePlans (g, everyPlan());
        if (HasFailure())
            return;
    }
}

// A 128 KiB stream of beams and stems that all overlap took 9 s and 983 MB:
// each beam was compared with every stem and each fillet with every beam.
// The plans now stop at their bound, in steps in proportion to the stream,
// and the page says which plans it left out.
TEST (PlanBounds, ShapesThatAllOverlapAreLeftOutAtTheBound)
{
    std::string content = "0.12 w\n";
    for (int i = 0; i < 2000; ++i)
        content += "10 " + std::to_string (100.01 * (1 + i % 7)) + " 40.013 1.5 re f\n" + std::to_string (10.013 + i % 30) + " 95.03 m "
                   + std::to_string (10.013 + i % 30) + " 930.1 l S\n";
    ASSERT_GE (content.size(), 128u << 10);
    const auto ops = parseContent (content);
    const auto g = collectGeometry (ops, kIdentity);
    ASSERT_EQ (g.beams.size(), 2000u);
    ASSERT_EQ (g.stems.size(), 2000u);
    const auto limit = planStepLimit (g);
    EXPECT_LE (limit, maxPlanStepsPerShape * 4000 + planStepsFloor);

    PlanSteps steps;
    const auto plans = planBeams (g, everyPlan(), &steps);
    EXPECT_NE (steps.refusedBy, nullptr);
    EXPECT_LE (steps.taken, limit + limit / 4 + 4096) << "the steps run past the bound";
    EXPECT_TRUE (plans.beamFills.empty() && plans.beamInk.empty() && plans.shortenedStems.empty());
    // The stems' ends lie beside the beams, not on them: that plan is made,
    // and cheaply.
    planBeamEnds (g, &steps);
    EXPECT_EQ (steps.refusedBy, nullptr);
    EXPECT_LE (steps.taken, limit / 8);

    // Lines crossed by many barlines, each of them with many neighbours.
    Geometry lattice;
    for (int i = 0; i < 1500; ++i)
    {
        lattice.stems.push_back ({ 2 * i, kIdentity, 10.0 + i * 0.01, 0, 40, 0.1 });
        lattice.hlines.push_back ({ 2 * i + 1, kIdentity, i * 40.0 / 1500, 0, 40, 0.1 });
    }
    planBarlineInk (lattice, everyPlan(), &steps);
    EXPECT_NE (steps.refusedBy, nullptr);
    EXPECT_LE (steps.taken, planStepLimit (lattice) + planStepLimit (lattice) / 4 + 4096);

    // Through the walk and the page driver: a note, and the beams rounded as
    // any other filled shape.
    const auto walked = transformOps (parseContent (content), everyPlan());
    ASSERT_EQ (walked.notes.size(), 1u);
    EXPECT_NE (walked.notes[0].find ("beam plans left out"), std::string::npos) << walked.notes[0];
    EXPECT_NE (walked.notes[0].find ("maxPlanStepsPerShape"), std::string::npos) << walked.notes[0];
    EXPECT_EQ (walked.stats[RoundStats::beamsFromPlan], 0);
    EXPECT_EQ (walked.stats[RoundStats::roundedFills], 2000);

    omvtest::TestPdf pdf;
    pdf.onePage();
    pdf.stream (4, "", content);
    pdf.finish();
    const auto doc = omv::pdf::PdfDocument::load (pdf.bytes).get();
    const auto rounded = roundPdf (*doc, RoundOptions {}, -1, nullptr, nullptr);
    ASSERT_TRUE (rounded.ok());
    ASSERT_EQ (rounded->notes.size(), 1u);
    EXPECT_EQ (rounded->notes[0].rfind ("Page 1: beam plans left out", 0), 0u) << rounded->notes[0];
    EXPECT_EQ (rounded->stats[RoundStats::pagesRewritten], 1);
}


// Stems matched to noteheads through an index of the page: the same plan as
// every stem matched against every head, the nearest and of two as near the
// first, the outline built by the first stem it can be built for.
namespace
{
/** A head drawn as a path: an oval of four curves about (cx, cy), with a
    hole when asked, as a painting operation's geometry gives it. */
PathHead ovalHead (int opIndex, double cx, double cy, double rx, double ry, bool hole)
{
    auto oval = [&] (double a, double b)
    {
        const double k = 0.5523;
        const Point c { cx, cy };
        auto at = [&] (double x, double y) { return c + Point { x, y }; };
        return std::vector<Cubic> { { at (a, 0), at (a, k * b), at (k * a, b), at (0, b) },
                                    { at (0, b), at (-k * a, b), at (-a, k * b), at (-a, 0) },
                                    { at (-a, 0), at (-a, -k * b), at (-k * a, -b), at (0, -b) },
                                    { at (0, -b), at (k * a, -b), at (a, -k * b), at (a, 0) } };
    };
    PathHead head { opIndex, kIdentity, { oval (rx, ry) } };
    if (hole)
        head.contours.push_back (oval (0.5 * rx, 0.4 * ry));
    return head;
}

struct HeadBox
{
    Point min, max, centre;
    double height = 0.0;
    /** The outer contour, finely, for whether it holds a stem's end. */
    std::vector<Point> outline;

    bool holds (Point p) const
    {
        bool inside = false;
        for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
            if ((outline[i].y > p.y) != (outline[j].y > p.y)
                && p.x < outline[i].x + (p.y - outline[i].y) * (outline[j].x - outline[i].x) / (outline[j].y - outline[i].y))
                inside = ! inside;
        return inside;
    }
};

/** Where the plan places a head drawn as a path: the box of its outer
    contour's pieces. */
HeadBox boxOf (const PathHead& head)
{
    HeadBox b;
    bool first = true;
    std::vector<std::pair<Point, Point>> quads;
    for (const auto& c : head.contours[0])
    {
        quads.clear();
        appendCubicAsQuads (c, quads);
        Point from = c.p0;
        for (const auto& [control, end] : quads)
        {
            for (const auto& p : { from, control, end })
            {
                b.min = first ? p : Point { std::min (b.min.x, p.x), std::min (b.min.y, p.y) };
                b.max = first ? p : Point { std::max (b.max.x, p.x), std::max (b.max.y, p.y) };
                first = false;
            }
            for (int k = 1; k <= 8; ++k)
                b.outline.push_back (evaluate ({ from, control, end, false }, k / 8.0));
            from = end;
        }
    }
    b.centre = (b.min + b.max) * 0.5;
    b.height = std::max (0.0, b.max.y - b.min.y);
    return b;
}

/** The plan as its rules state it: each stem against every head; each
    outline as a page of that stem and that head alone builds it. */
NoteheadBlendPlan everyStemAgainstEveryHead (const Geometry& g)
{
    NoteheadBlendPlan plan;
    std::vector<HeadBox> boxes;
    for (const auto& head : g.heads)
        boxes.push_back (boxOf (head));
    std::set<size_t> built;
    for (const auto& S : g.stems)
    {
        const double w = S.width;
        if (! (w > 0.0))
            continue;
        std::optional<size_t> best;
        int bestEnd = 0;
        double bestDistance = 0.0;
        bool bestHolds = false;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const auto& N = boxes[i];
            const double h = N.height, tol = std::max (0.12 * h, w);
            if (S.x < N.min.x - tol || S.x > N.max.x + tol)
                continue;
            for (int e = 0; e < 2; ++e)
            {
                const double y = e == 0 ? S.y0 : S.y1, other = e == 0 ? S.y1 : S.y0;
                if (y < N.min.y - tol || y > N.max.y + tol || 0.25 * h + std::abs (y - N.centre.y) > std::abs (other - N.centre.y))
                    continue;
                // A head whose outline holds the end beats one whose box
                // only reaches it; of the rest, the nearest.
                const double distance = std::hypot (S.x - N.centre.x, y - N.centre.y);
                const bool holds = N.holds ({ S.x, y });
                if (! best || (holds && ! bestHolds) || (holds == bestHolds && distance < bestDistance))
                {
                    best = i;
                    bestEnd = e;
                    bestDistance = distance;
                    bestHolds = holds;
                }
            }
        }
        if (! best || S.y0 == S.y1)
            continue;
        if (built.count (*best) == 0)
        {
            Geometry pair;
            pair.stems = { S };
            pair.heads = { g.heads[*best] };
            auto single = planNoteheadBlends ({}, pair, {}, {}, kIdentity);
            if (! single.outlines.empty())
            {
                built.insert (*best);
                plan.add (single.outlines[0]);
                if (const auto moved = single.movedEnds.find (S.opIndex); moved != single.movedEnds.end())
                    plan.movedEnds[S.opIndex] = moved->second;
            }
        }
        plan.joinedEnds[S.opIndex] = bestEnd;
    }
    return plan;
}

std::string outlineText (const NoteheadOutline& o)
{
    std::string text = o.fontName + " " + std::to_string (o.code) + " " + std::to_string (o.pathOp) + " " + std::to_string (o.x100) + ","
                       + std::to_string (o.y100) + (o.hasHole ? " hole:" : ":");
    for (const auto* contour : { &o.outer, &o.inner })
        for (const auto& s : *contour)
            text += pointsText ({ s.p0, s.c1, s.c2, s.p3 }) + (s.isLine ? "l " : "c ");
    return text;
}

} // namespace

// Heads crowded, apart, in one place twice, with holes and without; stems
// at their sides, between them, through them, of every width, and a few odd
// ones (a NaN, an infinite width, no length).
TEST (PlanBounds, NoteheadBlendsGetThePlanOfEveryStemAgainstEveryHead)
{
    for (unsigned seed = 1; seed <= 60; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        std::mt19937 random (seed);
        auto uniform = [&random] (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (random); };
        auto pick = [&random] (int below) { return std::uniform_int_distribution<int> (0, below - 1) (random); };
        Geometry g;
        int op = 0;
        const double span = seed % 3 == 0 ? 12.0 : 200.0;
        for (int k = pick (40) + 3; k > 0; --k)
        {
            const double cx = uniform (0, span), cy = uniform (0, span), rx = uniform (1.2, 2.2), ry = uniform (0.7, 1.6);
            const bool hole = pick (4) == 0;
            g.heads.push_back (ovalHead (op++, cx, cy, rx, ry, hole));
            if (pick (5) == 0)
                g.heads.push_back (ovalHead (op++, cx, cy, rx, ry, hole)); // drawn again in place
            for (int s = pick (4); s > 0; --s)
            {
                const double side = pick (2) == 0 ? 1.0 : -1.0, w = pick (5) == 0 ? uniform (0.05, 2.0) : 0.12;
                const double x = cx + side * (rx - w / 2.0) + uniform (-0.3, 0.3), y = cy + uniform (-0.5, 0.5);
                g.stems.push_back ({ op++, kIdentity, x, y, y + side * uniform (3, 30), w });
            }
        }
        for (int k = pick (20); k > 0; --k)
            g.stems.push_back ({ op++, kIdentity, uniform (0, span), uniform (0, span), uniform (0, span), uniform (0.05, 1.5) });
        if (seed % 10 == 0)
        {
            g.stems.push_back ({ op++, kIdentity, std::numeric_limits<double>::quiet_NaN(), 1, 5, 0.12 });
            g.stems.push_back ({ op++, kIdentity, 10, 1, 5, std::numeric_limits<double>::infinity() });
            g.stems.push_back ({ op++, kIdentity, 10, 3, 3, 0.12 });
        }
        std::shuffle (g.stems.begin(), g.stems.end(), random);

        const auto plan = planNoteheadBlends ({}, g, {}, {}, kIdentity);
        const auto expected = everyStemAgainstEveryHead (g);
        EXPECT_EQ (plan.refusedBy, nullptr);
        EXPECT_EQ (plan.joinedEnds, expected.joinedEnds);
        ASSERT_EQ (plan.outlines.size(), expected.outlines.size());
        for (size_t i = 0; i < plan.outlines.size(); ++i)
        {
            EXPECT_EQ (outlineText (plan.outlines[i]), outlineText (expected.outlines[i]));
            EXPECT_EQ (plan.findPath (expected.outlines[i].pathOp), &plan.outlines[i]);
        }
        ASSERT_EQ (plan.movedEnds.size(), expected.movedEnds.size());
        for (const auto& [stem, moved] : expected.movedEnds)
        {
            ASSERT_EQ (plan.movedEnds.count (stem), 1u) << "stem " << stem;
            EXPECT_EQ (plan.movedEnds.at (stem).first, moved.first);
            EXPECT_EQ (pointsText ({ plan.movedEnds.at (stem).second }), pointsText ({ moved.second }));
        }
        if (HasFailure())
            return;
    }
}

// A page of 100,000 noteheads and as many stems used to match each stem
// against every head, and the walk looked each glyph up among every
// outline: some 10^10 steps. Each stem now looks at the heads near its ends,
// and a head shown again in its place is never looked at again. One stem in
// a hundred rises from its head; the others stand between two heads.
TEST (PlanBounds, AHundredThousandStemsAndHeadsArePlannedByPlace)
{
    const auto o = omvtest::withNoteheads();
    std::string heads = "BT /F1 10 Tf\n", stems = "0.12 w\n";
    constexpr int columns = 250, rows = 400;
    std::map<int, int> joined;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const auto x = std::to_string (10 * c), y = std::to_string (10 * r);
            heads += "1 0 0 1 " + x + " " + y + " Tm <0001> Tj\n";
            const bool onHead = (r * columns + c) % 100 == 0;
            if (onHead)
                joined[3 * (r * columns + c) + 3] = 0; // by its "S", after "w", "m" and "l"
            const auto xs = std::to_string (10 * c + (onHead ? 2.94 : 6.0));
            stems += xs + " " + std::to_string (10 * r + 1.25) + " m " + xs + " " + std::to_string (10 * r + 9) + " l S\n";
        }
    // The same heads drawn again in their places.
    const auto content = stems + heads + heads + "ET";
    const auto ops = parseContent (content);
    const auto g = collectGeometry (ops, kIdentity);
    ASSERT_EQ (g.stems.size(), size_t (columns * rows));
    const auto plan = planNoteheadBlends (ops, g, o.noteheadGlyphs, o.fontMetrics, kIdentity);
    EXPECT_EQ (plan.refusedBy, nullptr);
    EXPECT_EQ (plan.joinedEnds, joined);
    ASSERT_EQ (plan.outlines.size(), joined.size());
    EXPECT_LE (plan.steps, 16 * (g.stems.size() + 2 * g.stems.size()));
    for (int k = 0; k < columns * rows; k += 100)
    {
        const int c = k % columns, r = k / columns;
        const auto* outline = plan.find ("F1", 1, 1000 * c, 1000 * r);
        ASSERT_NE (outline, nullptr) << c << "," << r;
        EXPECT_EQ (outline->x100, 1000 * c);
        EXPECT_EQ (outline->y100, 1000 * r);
    }
    EXPECT_EQ (plan.find ("F1", 1, 1000, 0), nullptr);
    EXPECT_EQ (plan.find ("F2", 1, 0, 0), nullptr);

    // Both showings of each blended head are painted as its outline.
    const auto walked = transformOps (ops, o);
    EXPECT_EQ (walked.stats[RoundStats::blendedNoteheads], 2 * static_cast<int> (joined.size()));
}

// Distinct heads that all lie at one place, each a little beside the last:
// every stem would look at every head. The plan stops at its bound, in
// steps in proportion to the stream, and the page says so.
TEST (PlanBounds, NoteheadsThatAllOverlapAreLeftOutAtTheBound)
{
    const auto o = omvtest::withNoteheads();
    std::string content = "0.12 w\n";
    for (int i = 0; i < 2000; ++i)
        content += "102.94 101.25 m 102.94 111 l S\n";
    content += "BT /F1 10 Tf\n";
    for (int i = 0; i < 2000; ++i)
        content += "1 0 0 1 100 " + std::to_string (100 + i * 0.0001) + " Tm <0001> Tj\n";
    content += "ET";
    const auto ops = parseContent (content);
    const auto g = collectGeometry (ops, kIdentity);
    ASSERT_EQ (g.stems.size(), 2000u);
    const auto plan = planNoteheadBlends (ops, g, o.noteheadGlyphs, o.fontMetrics, kIdentity);
    ASSERT_NE (plan.refusedBy, nullptr);
    EXPECT_STREQ (plan.refusedBy, "maxBlendStepsPerShape");
    const auto limit = maxBlendStepsPerShape * 4000 + blendStepsFloor;
    EXPECT_LE (plan.steps, limit + 1);
    EXPECT_TRUE (plan.joinedEnds.empty() && plan.outlines.empty() && plan.movedEnds.empty());

    const auto walked = transformOps (ops, o);
    ASSERT_EQ (walked.notes.size(), 1u);
    EXPECT_EQ (walked.notes[0], blendRefusal());
    EXPECT_NE (walked.notes[0].find ("maxBlendStepsPerShape"), std::string::npos);
    EXPECT_EQ (walked.stats[RoundStats::blendedNoteheads], 0);
}
