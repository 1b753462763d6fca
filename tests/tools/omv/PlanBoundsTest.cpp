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
// The plans as their rules state them, each stem compared with every beam
// and line, on geometry of the oracle's own: a beam is its four corners,
// and what it covers at x is where the vertical line through x cuts those
// of its sides that do not run along that line (carried on past the
// corners, as far as a stem's width lets a look reach). Nothing of the
// planners' own helpers is used, so a fault in them shows as a difference.
constexpr double inf = std::numeric_limits<double>::infinity();

/** Where the vertical line at x cuts the line of the side a-b; none for a
    side within 0.01 of vertical, which is a beam's end and runs along it. */
std::optional<double> cutY (Point a, Point b, double x)
{
    const double run = b.x - a.x;
    if (std::abs (run) < 0.01)
        return std::nullopt;
    return a.y + (b.y - a.y) * ((x - a.x) / run);
}

/** A side of a beam that the vertical lines cut, from corner `a` to `b`. */
struct Rail
{
    int a = 0, b = 0;
    Point from, to;

    double y (double x) const { return *cutY (from, to, x); }
    double rise() const { return (to.y - from.y) / (to.x - from.x); }
};

/** The sides of the corners that vertical lines cut, in the corners' order. */
std::vector<Rail> railsOf (const std::vector<Point>& corners)
{
    std::vector<Rail> rails;
    for (int k = 0; k < 4; ++k)
    {
        const int next = (k + 1) % 4;
        const auto& a = corners[static_cast<size_t> (k)];
        const auto& b = corners[static_cast<size_t> (next)];
        if (cutY (a, b, a.x))
            rails.push_back ({ k, next, a, b });
    }
    return rails;
}

/** The lowest and the highest point the rails give at x. */
struct Cover
{
    double low = inf, high = -inf;
};

Cover coverAt (const std::vector<Rail>& rails, double x)
{
    Cover c;
    for (const auto& r : rails)
    {
        c.low = std::min (c.low, r.y (x));
        c.high = std::max (c.high, r.y (x));
    }
    return c;
}

/** The rail that leaves corner k. */
const Rail& railAt (const std::vector<Rail>& rails, int k)
{
    return *std::find_if (rails.begin(), rails.end(), [k] (const Rail& r) { return r.a == k || r.b == k; });
}

std::pair<double, double> acrossX (const std::vector<Point>& corners)
{
    const auto [lo, hi] = std::minmax_element (corners.begin(), corners.end(), [] (Point p, Point q) { return p.x < q.x; });
    return { lo->x, hi->x };
}

/** A stem's ends from low to high. */
std::pair<double, double> reachOf (const Stem& s) { return std::minmax (s.y0, s.y1); }

/** Which end of the stem is the one at `y` of its two: the other's index. */
int endIndex (const Stem& s, bool low) { return (s.y0 <= s.y1) == low ? 0 : 1; }

/** The stems of the geometry within `slack` of x of the beam's end and
    reaching within half its height of it, the nearest first (the first
    drawn of two as near). */
std::optional<size_t> stemAtEnd (const std::vector<Stem>& stems, double x, double below, double above)
{
    std::optional<size_t> nearest;
    double best = inf;
    for (size_t i = 0; i < stems.size(); ++i)
    {
        const auto [lo, hi] = reachOf (stems[i]);
        const double off = std::abs (stems[i].x - x);
        if (off <= stems[i].width + 0.05 && hi >= below && lo <= above && (! nearest || off < best))
        {
            nearest = i;
            best = off;
        }
    }
    return nearest;
}

/** A stem's end drawn back: which end, and to where. */
using Drawn = std::pair<int, double>;

BeamPlans planBeams (const Geometry& g, const TransformOptions& options)
{
    BeamPlans plans;
    std::map<size_t, Drawn> drawnBack; // by the stem's place in the geometry
    const auto& stems = g.stems;

    for (const auto& beam : g.beams)
    {
        std::vector<Point> corners = beam.points;
        std::vector<bool> rounded (4, true);
        bool meetsStem = false;

        // Each end and the stem that meets it.
        for (int e : { 0, 1 })
        {
            const auto& end = beam.edges[static_cast<size_t> (e)];
            const double outward = end.x > beam.edges[static_cast<size_t> (1 - e)].x ? 1.0 : (end.x < beam.edges[static_cast<size_t> (1 - e)].x ? -1.0 : 0.0);
            const int top = corners[static_cast<size_t> (end.to)].y > corners[static_cast<size_t> (end.from)].y ? end.to : end.from;
            const int bottom = end.from + end.to - top;
            const double height = corners[static_cast<size_t> (top)].y - corners[static_cast<size_t> (bottom)].y;
            if (! (height > 0.0))
                continue;
            const auto found = stemAtEnd (stems, end.x, corners[static_cast<size_t> (bottom)].y - height / 2.0, corners[static_cast<size_t> (top)].y + height / 2.0);
            if (! found)
                continue;
            const auto& stem = stems[*found];
            const auto [stemLow, stemHigh] = reachOf (stem);
            const bool up = stemHigh > corners[static_cast<size_t> (top)].y + height / 2.0;
            const bool down = stemLow < corners[static_cast<size_t> (bottom)].y - height / 2.0;
            rounded[static_cast<size_t> (top)] = ! up;
            rounded[static_cast<size_t> (bottom)] = ! down;
            meetsStem = true;
            if (! (options.fillRadiusPt > 0.0) || (up && down))
                continue;

            // The end moved out onto the stem's far side, along its rails.
            const double side = stem.x + outward * stem.width / 2.0;
            if (outward * (side - end.x) > 0.0)
            {
                const auto rails = railsOf (corners);
                for (int k : { end.from, end.to })
                {
                    const auto& rail = railAt (rails, k);
                    corners[static_cast<size_t> (k)] = { side, rail.y (side) };
                }
            }

            // The stem's end in the beam kept a corner's radius from the
            // side it leaves by.
            const int kept = up ? bottom : top;
            const double towards = up ? -1.0 : 1.0;
            const double to = railAt (railsOf (corners), kept).y (stem.x) - towards * std::min (0.45 * height, options.fillRadiusPt);
            const int which = endIndex (stem, up);
            const double at = which == 0 ? stem.y0 : stem.y1;
            if (towards * (at - to) > 0.0 && ! stem.boxed && drawnBack.find (*found) == drawnBack.end())
                drawnBack.emplace (*found, Drawn { which, to });
        }

        const auto inverse = invert (beam.ctm);
        if (options.inkFillPt > 0.0 && inverse)
        {
            ShapeList ink;
            const auto [left, right] = acrossX (corners);
            const auto rails = railsOf (corners);
            std::vector<size_t> touching;
            for (size_t i = 0; i < stems.size(); ++i)
            {
                const auto [lo, hi] = reachOf (stems[i]);
                const auto cover = coverAt (rails, stems[i].x);
                if (stems[i].x >= left - stems[i].width && stems[i].x <= right + stems[i].width && lo <= cover.high + 0.05 && hi >= cover.low - 0.05)
                    touching.push_back (i);
            }
            // The room beside a stem's side up to the nearest other stem touching the beam.
            auto roomBeside = [&] (size_t self, double x, double w, double room)
            {
                for (size_t j : touching)
                    if (j != self)
                        if (const double gap = w * (stems[j].x - w * stems[j].width / 2.0 - x); gap > 0.01 && gap < room)
                            room = gap;
                return room;
            };
            // The room from the side towards the stem's end, up to another beam's rail.
            auto roomAlong = [&] (double x, double y, double v, double reach)
            {
                double room = v * (reach - y);
                for (const auto& other : g.beams)
                {
                    const auto [oLeft, oRight] = acrossX (other.points);
                    if (&other == &beam || x < oLeft || x > oRight)
                        continue;
                    for (const auto& rail : railsOf (other.points))
                        if (const double gap = v * (rail.y (x) - y); gap > 0.01)
                            room = std::min (room, gap);
                }
                return room;
            };
            for (size_t i : touching)
            {
                const auto& stem = stems[i];
                const auto [lo, hi] = reachOf (stem);
                const double high = coverAt (rails, stem.x).high;
                for (const auto& rail : rails)
                {
                    const double y = rail.y (stem.x);
                    const double v = y >= high - 1e-9 ? 1.0 : -1.0;
                    const double reach = v > 0.0 ? hi : lo;
                    if (! (v * (reach - y) > 0.05))
                        continue;
                    for (double w : { -1.0, 1.0 })
                    {
                        const double x = stem.x + w * stem.width / 2.0;
                        const double toEnd = w > 0.0 ? right - x : x - left;
                        if (! (toEnd > 0.05))
                            continue;
                        const double setback = std::min ({ 0.45 * roomBeside (i, x, w, toEnd), 0.45 * roomAlong (x, rail.y (x), v, reach), options.inkFillPt });
                        if (setback >= 0.001)
                            ink.push_back ({ { x - stem.x, 0.0 }, { w, 0.0 }, { 0.0, v }, setback, 1.0, std::min (0.25 * stem.width, 0.05), { stem.x, y }, rail.rise() });
                    }
                }
            }
            if (! ink.empty())
                plans.beamInk.emplace (beam.opIndex, std::move (ink));
        }

        if (! meetsStem || ! inverse)
            continue;
        // The stems between the ends with one end inside the beam.
        if (options.fillRadiusPt > 0.0)
        {
            const double first = std::min (beam.edges[0].x, beam.edges[1].x), last = std::max (beam.edges[0].x, beam.edges[1].x);
            const auto rails = railsOf (beam.points);
            for (size_t i = 0; i < stems.size(); ++i)
            {
                const auto& stem = stems[i];
                if (drawnBack.count (i) != 0 || stem.boxed || ! (stem.x > first + stem.width && stem.x < last - stem.width))
                    continue;
                const auto cover = coverAt (rails, stem.x);
                auto within = [&cover] (double y) { return y >= cover.low - 0.01 && y <= cover.high + 0.01; };
                if (within (stem.y0) == within (stem.y1))
                    continue;
                const int which = within (stem.y0) ? 0 : 1;
                const double at = which == 0 ? stem.y0 : stem.y1, away = which == 0 ? stem.y1 : stem.y0;
                const double towards = away < cover.low ? 1.0 : -1.0;
                const double to = (towards > 0.0 ? cover.high : cover.low) - towards * std::min (0.45 * (cover.high - cover.low), options.fillRadiusPt);
                if (towards * (at - to) > 0.0)
                    drawnBack.emplace (i, Drawn { which, to });
            }
        }
        std::vector<Point> own;
        for (const auto& p : corners)
            own.push_back (apply (*inverse, p));
        plans.beamFills[beam.opIndex] = BeamPlan { own, rounded };
    }

    for (const auto& [i, drawn] : drawnBack)
        if (const auto inverse = invert (stems[i].ctm))
        {
            const auto& stem = stems[i];
            const Point ends[2] = { { stem.x, drawn.first == 0 ? drawn.second : stem.y0 }, { stem.x, drawn.first == 1 ? drawn.second : stem.y1 } };
            plans.shortenedStems[stem.opIndex] = { apply (*inverse, ends[0]), apply (*inverse, ends[1]) };
        }
    return plans;
}

std::map<int, ShapeList> planBarlineInk (const Geometry& g, const TransformOptions& options)
{
    std::map<int, ShapeList> out;
    for (size_t si = 0; si < g.stems.size(); ++si)
    {
        const auto& bar = g.stems[si];
        const auto [lo, hi] = reachOf (bar);
        // The lines the barline crosses, from its foot to its head.
        std::vector<const HLine*> lines;
        int ends = 0;
        for (const auto& line : g.hlines)
        {
            const double half = line.width / 2.0;
            // (A barline at no x stands on every line: it finds no room beside it.)
            if (! (bar.x < line.x0 - 0.01 || bar.x > line.x1 + 0.01 || line.y < lo - half - 0.1 || line.y > hi + half + 0.1))
            {
                lines.push_back (&line);
                ends |= (std::abs (line.y - lo) <= half + 0.1 ? 1 : 0) | (std::abs (line.y - hi) <= half + 0.1 ? 2 : 0);
            }
        }
        if (lines.size() < 3 || ends != 3 || ! invert (bar.ctm))
            continue;

        ShapeList shapes;
        for (const auto* line : lines)
        {
            // Above the line (v = 1) and below it: up to the barline's end or the next line.
            for (double v : { -1.0, 1.0 })
            {
                const double face = line->y + v * line->width / 2.0;
                double along = v > 0.0 ? hi - face : face - lo;
                if (! (along > 0.05))
                    continue;
                for (const auto* next : lines)
                    if (next != line)
                        if (const double gap = v * (next->y - v * next->width / 2.0 - face); gap > 0.01)
                            along = std::min (along, gap);
                // Beside the barline (w = 1 to its right): up to the line's end or the next stem on the line.
                for (double w : { -1.0, 1.0 })
                {
                    const double edge = bar.x + w * bar.width / 2.0;
                    double beside = w > 0.0 ? line->x1 - edge : edge - line->x0;
                    if (! (beside > 0.05))
                        continue;
                    for (size_t j = 0; j < g.stems.size(); ++j)
                    {
                        const auto [jLo, jHi] = reachOf (g.stems[j]);
                        if (j == si || ! (jHi >= line->y - line->width / 2.0 && jLo <= line->y + line->width / 2.0))
                            continue;
                        if (const double gap = w * (g.stems[j].x - w * g.stems[j].width / 2.0 - edge); gap > 0.01)
                            beside = std::min (beside, gap);
                    }
                    const double setback = std::min ({ 0.45 * beside, 0.45 * along, options.barlineInkPt });
                    if (setback >= 0.001)
                        shapes.push_back ({ { edge - bar.x, face - line->y }, { w, 0.0 }, { 0.0, v }, setback, 1.0, std::min (0.25 * std::min (line->width, bar.width), 0.05), { bar.x, line->y }, 0.0 });
                }
            }
        }
        if (! shapes.empty())
            out.emplace (bar.opIndex, std::move (shapes));
    }
    return out;
}

std::map<int, std::array<bool, 2>> planBeamEnds (const Geometry& g)
{
    std::map<int, std::array<bool, 2>> out;
    for (const auto& stem : g.stems)
    {
        // An end on a beam: within a stem's width of what the beam covers
        // at the stem, or at the beam's nearer end.
        auto onABeam = [&] (double y)
        {
            return std::any_of (g.beams.begin(), g.beams.end(), [&] (const Beam& beam)
            {
                const auto [left, right] = acrossX (beam.points);
                if (stem.x < left - stem.width || stem.x > right + stem.width)
                    return false;
                const auto cover = coverAt (railsOf (beam.points), std::clamp (stem.x, left, right));
                return y >= cover.low - stem.width && y <= cover.high + stem.width;
            });
        };
        const std::array<bool, 2> ends { onABeam (stem.y0), onABeam (stem.y1) };
        if (ends[0] || ends[1])
            out[stem.opIndex] = ends;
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

// Small shapes whose plans are worked out by hand, each number below the
// rule's own arithmetic on the corners given: the oracle above and the
// planners are both held to them.
TEST (PlanBounds, SmallShapesGetThePlansWorkedByHand)
{
    const auto beam = [] (int op, std::vector<Point> corners)
    {
        Beam b;
        b.opIndex = op;
        b.points = corners;
        b.edges = { BeamEdge { 1, 2, corners[1].x }, BeamEdge { 3, 0, corners[3].x } };
        return b;
    };
    const std::vector<Point> level { { 0, 100 }, { 10, 100 }, { 10, 101 }, { 0, 101 } };
    auto noInk = everyPlan();
    noInk.inkFillPt = 0.0;
    const auto fillet = [] (Point corner, double along, double across, double setback, double overlap, Point place, double slope)
    { return Fillet { corner, { along, 0.0 }, { 0.0, across }, setback, 1.0, overlap, place, slope }; };

    struct Case
    {
        const char* what;
        Geometry geometry;
        TransformOptions options;
        std::map<int, std::vector<Point>> polygons; // by the beam
        std::map<int, std::vector<bool>> rounded;
        std::map<int, std::vector<Point>> shortened; // by the stem: both ends
        std::map<int, ShapeList> beamInk, barlineInk;
        std::map<int, std::array<bool, 2>> beamEnds;
    };
    const Case cases[] = {
        // Corners 0 and 2 sharp where the stems leave; the stems' ends in the
        // beam 0.4 from the side they leave by (fillRadiusPt 0.4 < 0.45 of
        // the height). Ink where each stem leaves a side, 0.3 (inkFillPt),
        // on the side of the stem that has room: a stem's width from the
        // beam's end has none.
        { "a level beam, a stem leaving it down at one end, one up at the other and one ending inside",
          { { { 1, kIdentity, 0.06, 101, 90, 0.12 }, { 2, kIdentity, 9.94, 100.2, 115, 0.12 }, { 3, kIdentity, 5, 100.9, 90, 0.12 } }, { beam (0, level) }, {}, {} },
          everyPlan(),
          { { 0, level } },
          { { 0, { false, true, false, true } } },
          { { 1, { { 0.06, 100.6 }, { 0.06, 90 } } }, { 2, { { 9.94, 100.4 }, { 9.94, 115 } } }, { 3, { { 5, 100.6 }, { 5, 90 } } } },
          { { 0,
              { fillet ({ 0.06, 0 }, 1, -1, 0.3, 0.03, { 0.06, 100 }, 0), fillet ({ -0.06, 0 }, -1, 1, 0.3, 0.03, { 9.94, 101 }, 0),
                fillet ({ -0.06, 0 }, -1, -1, 0.3, 0.03, { 5, 100 }, 0), fillet ({ 0.06, 0 }, 1, -1, 0.3, 0.03, { 5, 100 }, 0) } } },
          {},
          { { 1, { true, false } }, { 2, { true, false } }, { 3, { true, false } } } },
        // The top side rises 0.1 a point: at x 0.06 it lies at 101.006, the
        // bottom side at 9.94 at 100.994.
        { "a beam of slope 1/10 with a stem at each end",
          { { { 1, kIdentity, 0.06, 101, 80, 0.12 }, { 2, kIdentity, 9.94, 101.2, 120, 0.12 } }, { beam (0, { { 0, 100 }, { 10, 101 }, { 10, 102 }, { 0, 101 } }) }, {}, {} },
          noInk,
          { { 0, { { 0, 100 }, { 10, 101 }, { 10, 102 }, { 0, 101 } } } },
          { { 0, { false, true, false, true } } },
          { { 1, { { 0.06, 100.606 }, { 0.06, 80 } } }, { 2, { { 9.94, 101.394 }, { 9.94, 120 } } } },
          {},
          {},
          { { 1, { true, false } }, { 2, { true, false } } } },
        // Its right side 0.15 past the beam's end: the end moved out to it.
        { "a stem wider than the beam's end, leaving it up",
          { { { 1, kIdentity, 10, 100.1, 120, 0.3 } }, { beam (0, level) }, {}, {} },
          noInk,
          { { 0, { { 0, 100 }, { 10.15, 100 }, { 10.15, 101 }, { 0, 101 } } } },
          { { 0, { true, true, false, true } } },
          { { 1, { { 10, 100.4 }, { 10, 120 } } } },
          {},
          {},
          { { 1, { true, false } } } },
        // Each line 2 apart and 0.1 wide leaves 1.9 between them, so every
        // fillet is 0.3 (barlineInkPt); none beyond the barline's ends. A
        // short stem on the middle line, its left side 0.4 right of the
        // barline's, leaves 0.45 of that there, 0.18.
        { "a barline through five staff lines, a stem beside it on the middle one",
          { { { 0, kIdentity, 50, 0, 8, 0.2 }, { 6, kIdentity, 50.55, 3.9, 4.1, 0.1 } },
            {},
            { { 1, kIdentity, 0, 40, 60, 0.1 }, { 2, kIdentity, 2, 40, 60, 0.1 }, { 3, kIdentity, 4, 40, 60, 0.1 }, { 4, kIdentity, 6, 40, 60, 0.1 }, { 5, kIdentity, 8, 40, 60, 0.1 } },
            {} },
          everyPlan(),
          {},
          {},
          {},
          {},
          { { 0,
              { fillet ({ -0.1, 0.05 }, -1, 1, 0.3, 0.025, { 50, 0 }, 0), fillet ({ 0.1, 0.05 }, 1, 1, 0.3, 0.025, { 50, 0 }, 0),
                fillet ({ -0.1, -0.05 }, -1, -1, 0.3, 0.025, { 50, 2 }, 0), fillet ({ 0.1, -0.05 }, 1, -1, 0.3, 0.025, { 50, 2 }, 0),
                fillet ({ -0.1, 0.05 }, -1, 1, 0.3, 0.025, { 50, 2 }, 0), fillet ({ 0.1, 0.05 }, 1, 1, 0.3, 0.025, { 50, 2 }, 0),
                fillet ({ -0.1, -0.05 }, -1, -1, 0.3, 0.025, { 50, 4 }, 0), fillet ({ 0.1, -0.05 }, 1, -1, 0.18, 0.025, { 50, 4 }, 0),
                fillet ({ -0.1, 0.05 }, -1, 1, 0.3, 0.025, { 50, 4 }, 0), fillet ({ 0.1, 0.05 }, 1, 1, 0.18, 0.025, { 50, 4 }, 0),
                fillet ({ -0.1, -0.05 }, -1, -1, 0.3, 0.025, { 50, 6 }, 0), fillet ({ 0.1, -0.05 }, 1, -1, 0.3, 0.025, { 50, 6 }, 0),
                fillet ({ -0.1, 0.05 }, -1, 1, 0.3, 0.025, { 50, 6 }, 0), fillet ({ 0.1, 0.05 }, 1, 1, 0.3, 0.025, { 50, 6 }, 0),
                fillet ({ -0.1, -0.05 }, -1, -1, 0.3, 0.025, { 50, 8 }, 0), fillet ({ 0.1, -0.05 }, 1, -1, 0.3, 0.025, { 50, 8 }, 0) } } },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto& g = c.geometry;
        const auto judged = { planBeams (g, c.options), oracle::planBeams (g, c.options) };
        for (const auto& plans : judged)
        {
            std::map<int, std::vector<Point>> polygons;
            std::map<int, std::vector<bool>> rounded;
            for (const auto& [op, fill] : plans.beamFills)
            {
                polygons[op] = fill.polygon;
                rounded[op] = fill.roundCorner;
            }
            EXPECT_EQ (rounded, c.rounded);
            ASSERT_EQ (polygons.size(), c.polygons.size());
            for (const auto& [op, polygon] : c.polygons)
                EXPECT_EQ (pointsText (polygons[op]), pointsText (polygon)) << "beam " << op;
            ASSERT_EQ (plans.shortenedStems.size(), c.shortened.size());
            for (const auto& [op, ends] : c.shortened)
                EXPECT_EQ (pointsText ({ plans.shortenedStems.at (op)[0], plans.shortenedStems.at (op)[1] }), pointsText (ends)) << "stem " << op;
            ASSERT_EQ (plans.beamInk.size(), c.beamInk.size());
            for (const auto& [op, shapes] : c.beamInk)
                EXPECT_EQ (shapesText (plans.beamInk.at (op)), shapesText (shapes)) << "beam " << op;
        }
        for (const auto& ink : { planBarlineInk (g, c.options), oracle::planBarlineInk (g, c.options) })
        {
            ASSERT_EQ (ink.size(), c.barlineInk.size());
            for (const auto& [op, shapes] : c.barlineInk)
                EXPECT_EQ (shapesText (ink.at (op)), shapesText (shapes)) << "barline " << op;
        }
        EXPECT_EQ (planBeamEnds (g), c.beamEnds);
        EXPECT_EQ (oracle::planBeamEnds (g), c.beamEnds);
    }
}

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

    /** The winding number of the outline about p is not 0. */
    bool holds (Point p) const
    {
        int winding = 0;
        for (size_t k = 0; k < outline.size(); ++k)
        {
            const auto a = outline[k], b = outline[(k + 1) % outline.size()];
            const double leftOf = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            if (a.y <= p.y && b.y > p.y && leftOf > 0.0)
                ++winding;
            else if (a.y > p.y && b.y <= p.y && leftOf < 0.0)
                --winding;
        }
        return winding != 0;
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
        // Each end of the stem that a head's box reaches, farther from the
        // head's middle than the other end by a quarter of its height.
        struct Meeting
        {
            size_t head;
            int end;
            bool held;
            double squared;
        };
        std::vector<Meeting> meetings;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (int e : { 0, 1 })
            {
                const auto& N = boxes[i];
                const double reach = std::max (0.12 * N.height, w);
                const Point end { S.x, e == 0 ? S.y0 : S.y1 };
                const double far = std::abs ((e == 0 ? S.y1 : S.y0) - N.centre.y);
                const bool inBox = end.x >= N.min.x - reach && end.x <= N.max.x + reach && end.y >= N.min.y - reach && end.y <= N.max.y + reach;
                if (inBox && ! (0.25 * N.height + std::abs (end.y - N.centre.y) > far))
                    meetings.push_back ({ i, e, N.holds (end), dot (end - N.centre, end - N.centre) });
            }
        // A head whose outline holds the end beats one whose box only
        // reaches it; of the rest the nearest, and of two as near the first.
        const auto chosen = std::min_element (meetings.begin(), meetings.end(), [] (const Meeting& a, const Meeting& b)
                                              { return std::make_pair (! a.held, a.squared) < std::make_pair (! b.held, b.squared); });
        const std::optional<size_t> best = chosen != meetings.end() ? std::optional<size_t> (chosen->head) : std::nullopt;
        const int bestEnd = chosen != meetings.end() ? chosen->end : 0;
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

// A head 3 wide and 2 high about (10, 10) and stems worked by hand: one
// from inside its right side up (end 0 joins it), one far away, one shorter
// than half the head (each end's distance from the middle plus a quarter
// of the head's height, 0.5, is more than the other end's) and one going
// down from beside the head's right side, within the head's box (0.24, an
// eighth of its height, past its side) but outside its outline.
TEST (PlanBounds, StemsAndAHeadWorkedByHandJoinAsTheRuleSays)
{
    Geometry g;
    g.heads = { ovalHead (0, 10, 10, 1.5, 1.0, false) };
    g.stems = { { 1, kIdentity, 11.44, 10.1, 25, 0.12 }, { 2, kIdentity, 30, 10, 20, 0.12 }, { 3, kIdentity, 11.44, 9.8, 10.3, 0.12 },
                { 4, kIdentity, 11.6, 9.5, 4, 0.12 } };
    const std::map<int, int> joined { { 1, 0 }, { 4, 0 } };
    for (const auto& plan : { planNoteheadBlends ({}, g, {}, {}, kIdentity), everyStemAgainstEveryHead (g) })
    {
        EXPECT_EQ (plan.joinedEnds, joined);
        ASSERT_EQ (plan.outlines.size(), 1u);
        EXPECT_EQ (plan.outlines[0].pathOp, 0);
        EXPECT_EQ (plan.movedEnds.count (1), 1u);
    }
}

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
