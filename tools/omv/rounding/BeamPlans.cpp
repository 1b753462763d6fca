#include "tools/omv/rounding/BeamPlans.h"

#include "tools/omv/rounding/NoteheadGeometry.h"
#include "tools/omv/rounding/PageCells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace omv::rounding
{
namespace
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

/** At most the four sides of a beam, held in place: the plans look at
    them for every stem near a beam. */
struct Sides
{
    std::array<Side, 4> items;
    size_t count = 0;

    const Side* begin() const { return items.data(); }
    const Side* end() const { return items.data() + count; }
};

/** The sides that are not the beam's two vertical edges, k = 0 to 3. */
Sides longSides (const Beam& b, const std::vector<Point>& pts)
{
    Sides out;
    for (int k = 0; k < 4; ++k)
        if (! isEdge (b, k))
            out.items[out.count++] = { pts[static_cast<size_t> (k)], pts[static_cast<size_t> ((k + 1) % 4)] };
    return out;
}

double highestAt (const Sides& sides, double x)
{
    double y = -inf;
    for (const auto& s : sides)
        y = std::max (y, yAt (s, x));
    return y;
}

double lowestAt (const Sides& sides, double x)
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

/** A plan's steps and fillets against their bounds; once past one, every
later step is refused too. */
class Budget
{
public:
    explicit Budget (const Geometry& g) : stepLimit (planStepLimit (g)), filletLimit (planFilletLimit (g)) {}

    /** False once the plan has taken more steps than it may. */
    bool spend (double n)
    {
        if (! (n >= 0.0) || n > static_cast<double> (stepLimit))
            taken = stepLimit + 1;
        else
            taken += static_cast<std::size_t> (n);
        return ! over();
    }

    /** False once the plan has made more fillets than it may. */
    bool fillet()
    {
        ++fillets;
        return ! over();
    }

    bool over() const { return taken > stepLimit || fillets > filletLimit; }

    void report (PlanSteps* steps) const
    {
        if (steps != nullptr)
            *steps = { taken, fillets, taken > stepLimit ? maxPlanStepsPerShape.name : (fillets > filletLimit ? maxPlanFilletsPerShape.name : nullptr) };
    }

private:
    std::size_t stepLimit, filletLimit;
    std::size_t taken = 0, fillets = 0;
};

struct Box
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

Box grown (Box b, double dx, double dy) { return { b.x0 - dx, b.y0 - dy, b.x1 + dx, b.y1 + dy }; }

/** The shapes of one kind by the square cells of the page their boxes
cover, so that a plan looks only at the shapes near where it looks. A
box that is not finite, or too far out to have a cell, is in every cell.
Every cell and every shape visited is a step of the plan's budget. */
class ShapeIndex
{
public:
    ShapeIndex (size_t count, Budget& b) : budget (b), seen (count, 0) {}

    /** False when the budget ran out. */
    bool add (int index, Box box)
    {
        Span span;
        if (! spanOf (box, span))
        {
            everywhere.push_back (index);
            return budget.spend (1);
        }
        if (! budget.spend (static_cast<double> (span.cells())))
            return false;
        for (auto ix = span.ix0; ix <= span.ix1; ++ix)
            for (auto iy = span.iy0; iy <= span.iy1; ++iy)
                entries.push_back ({ PageCells::key (ix, iy), index });
        indexed = false;
        return true;
    }

    /** The shapes whose cells meet the box, each once, in index order;
    every shape when the box has no cells. Empty when the budget ran out. */
    const std::vector<int>& near (Box box)
    {
        found.clear();
        ++stamp;
        auto take = [this] (int index)
        {
            auto& mark = seen[static_cast<size_t> (index)];
            if (mark != stamp)
            {
                mark = stamp;
                found.push_back (index);
            }
        };
        Span span;
        if (! spanOf (box, span))
        {
            if (budget.spend (static_cast<double> (seen.size())))
                for (size_t i = 0; i < seen.size(); ++i)
                    found.push_back (static_cast<int> (i));
            return found;
        }
        if (! budget.spend (static_cast<double> (span.cells()) + static_cast<double> (everywhere.size())))
            return found;
        if (! indexed)
            buildTable();
        for (int index : everywhere)
            take (index);
        for (auto ix = span.ix0; ix <= span.ix1; ++ix)
            for (auto iy = span.iy0; iy <= span.iy1; ++iy)
            {
                const auto* cell = find (PageCells::key (ix, iy));
                if (cell == nullptr)
                    continue;
                if (! budget.spend (static_cast<double> (cell->count)))
                {
                    found.clear();
                    return found;
                }
                for (size_t k = cell->first; k < cell->first + cell->count; ++k)
                    take (entries[k].second);
            }
        std::sort (found.begin(), found.end());
        return found;
    }

private:
    // Cells of 16 points: a stem or a beam of an engraved page covers a few.
    static constexpr PageCells grid { 16.0 };

    using Span = PageCells::Span;

    static bool spanOf (Box b, Span& s) { return grid.spanOf (b.x0, b.y0, b.x1, b.y1, s); }

    // (cell, shape) for each cell a shape's box covers, sorted by cell
    // before the first look, so that the shapes of a cell are a run of it.
    using Entry = std::pair<std::int64_t, int>;

    // A cell's run of entries, found by its key in an open-addressed table
    // of at least twice as many slots as cells; count 0 marks a free slot.
    struct Cell
    {
        std::int64_t key = 0;
        size_t first = 0, count = 0;
    };

    size_t slotOf (std::int64_t cellKey) const
    {
        return static_cast<size_t> ((static_cast<std::uint64_t> (cellKey) * 0x9E3779B97F4A7C15ull) >> 32) & (table.size() - 1);
    }

    void buildTable()
    {
        std::sort (entries.begin(), entries.end());
        size_t cellCount = 0;
        for (size_t k = 0; k < entries.size(); ++k)
            cellCount += k == 0 || entries[k].first != entries[k - 1].first ? 1 : 0;
        size_t slots = 16;
        while (slots < 2 * cellCount)
            slots *= 2;
        table.assign (slots, Cell {});
        for (size_t k = 0; k < entries.size();)
        {
            size_t end = k + 1;
            while (end < entries.size() && entries[end].first == entries[k].first)
                ++end;
            auto slot = slotOf (entries[k].first);
            while (table[slot].count != 0)
                slot = (slot + 1) & (table.size() - 1);
            table[slot] = { entries[k].first, k, end - k };
            k = end;
        }
        indexed = true;
    }

    const Cell* find (std::int64_t cellKey) const
    {
        for (auto slot = slotOf (cellKey);; slot = (slot + 1) & (table.size() - 1))
        {
            const auto& cell = table[slot];
            if (cell.count == 0)
                return nullptr;
            if (cell.key == cellKey)
                return &cell;
        }
    }

    Budget& budget;
    std::vector<Entry> entries;
    std::vector<Cell> table;
    bool indexed = false;
    std::vector<int> everywhere;
    std::vector<unsigned> seen;
    unsigned stamp = 0;
    std::vector<int> found;
};

Box stemBox (const Stem& s) { return { s.x, lowEnd (s), s.x, highEnd (s) }; }

Box pointsBox (const std::vector<Point>& pts)
{
    Box b { inf, inf, -inf, -inf };
    for (const auto& p : pts)
    {
        b.x0 = std::min (b.x0, p.x);
        b.x1 = std::max (b.x1, p.x);
        b.y0 = std::min (b.y0, p.y);
        b.y1 = std::max (b.y1, p.y);
    }
    // A point with a NaN coordinate leaves the box with no cells.
    for (const auto& p : pts)
        if (std::isnan (p.x) || std::isnan (p.y))
            return { 0.0, 0.0, -1.0, -1.0 };
    return b;
}

/** The widest stem, so that a look around a place reaches every stem whose
own width would let it count there. */
double widestStem (const std::vector<Stem>& stems)
{
    double w = 0.0;
    for (const auto& s : stems)
        w = std::max (w, std::abs (s.width));
    return w;
}

/** How far a side's line may leave the box of its ends over dx either side. */
double steepest (const Sides& sides)
{
    double k = 0.0;
    for (const auto& s : sides)
        k = std::max (k, std::abs (slope (s)));
    return k;
}

/** How far the long sides of any beam may leave their beam's box where a
look reaches a hundredth past a corner (corners of a vertical side lie
up to 0.01 apart in x). */
double sideOvershoot (const std::vector<Beam>& beams)
{
    double k = 0.0;
    for (const auto& b : beams)
        if (const double s = steepest (longSides (b, b.points)); std::isfinite (s))
            k = std::max (k, s);
    return k * 0.02 + 0.1;
}

/** The stems by their place along x of a facing edge, to find the nearest
beyond a point. */
struct FacingEdges
{
    std::vector<std::pair<double, size_t>> edges; // (x, stem place), finite x only, sorted

    FacingEdges (const std::vector<Stem>& stems, const std::vector<size_t>& taking, double w)
    {
        for (size_t i : taking)
        {
            const double facing = stems[i].x - w * stems[i].width / 2.0;
            if (std::isfinite (facing))
                edges.push_back ({ facing, i });
        }
        std::sort (edges.begin(), edges.end());
    }

    /** The smallest gap (facing − x) × w above 0.01 to a stem other than
    `self`, or +infinity. */
    double nearestGap (double x, double w, size_t self) const
    {
        auto gapOf = [&] (size_t k)
        { return (edges[k].first - x) * w; };
        // The gap grows with the edge for w = +1 and shrinks for w = −1, so the
        // edges past 0.01 are a run at one end of the sorted list.
        const auto count = edges.size();
        size_t lo = 0, hi = count;
        if (w > 0.0)
        {
            while (lo < hi)
            {
                const size_t mid = (lo + hi) / 2;
                if (gapOf (mid) > 0.01)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            for (size_t k = lo; k < count && k < lo + 2; ++k)
                if (edges[k].second != self)
                    return gapOf (k);
            return inf;
        }
        while (lo < hi)
        {
            const size_t mid = (lo + hi) / 2;
            if (gapOf (mid) > 0.01)
                lo = mid + 1;
            else
                hi = mid;
        }
        for (size_t k = lo; k > 0 && k + 2 > lo; --k)
            if (edges[k - 1].second != self)
                return gapOf (k - 1);
        return inf;
    }
};
} // namespace

std::size_t planStepLimit (const Geometry& g)
{
    return maxPlanStepsPerShape * (g.stems.size() + g.beams.size() + g.hlines.size()) + planStepsFloor;
}

std::size_t planFilletLimit (const Geometry& g)
{
    return maxPlanFilletsPerShape * (g.stems.size() + g.beams.size() + g.hlines.size()) + planFilletsFloor;
}

std::string planRefusal (const char* plan, const PlanSteps& steps)
{
    const bool byFillets = steps.refusedBy != nullptr && std::string_view (steps.refusedBy) == maxPlanFilletsPerShape.name;
    const auto& limit = byFillets ? maxPlanFilletsPerShape : maxPlanStepsPerShape;
    return std::string (plan) + " left out ("
           + limit.errorText ("more than " + std::to_string (limit) + (byFillets ? " fillets" : " steps") + " for each stem, beam and line").toStdString()
           + ")";
}

namespace
{
/** The plans of one page's beams, made beam by beam: the stems an edge of
    a beam meets (shortened into it, and the corners they leave sharp), the
    ink filling the corners where stems meet a beam's long sides, and the
    stems that end inside a beam. A step that runs over the budget answers
    false, and the plans are then left out. */
class BeamPlanner
{
public:
    BeamPlanner (const Geometry& geometry, const TransformOptions& o, Budget& b)
        : g (geometry),
          options (o),
          budget (b),
          stems (g.stems),
          widest (widestStem (stems)),
          overshoot (sideOvershoot (g.beams)),
          stemIndex (stems.size(), budget),
          beamIndex (g.beams.size(), budget)
    {
    }

    /** Indexes the stems and beams by their boxes. */
    bool indexShapes()
    {
        for (size_t i = 0; i < stems.size(); ++i)
            if (! stemIndex.add (static_cast<int> (i), stemBox (stems[i])))
                return false;
        for (size_t i = 0; i < g.beams.size(); ++i)
            if (! beamIndex.add (static_cast<int> (i), pointsBox (g.beams[i].points)))
                return false;
        return true;
    }

    bool planBeam (const Beam& beam)
    {
        auto pts = beam.points;
        std::array<bool, 4> mask { true, true, true, true };
        bool hasEdgeStem = false;
        if (! planEdgeStems (beam, pts, mask, hasEdgeStem))
            return false;

        const auto inverse = invert (beam.ctm);
        if (options.inkFillPt > 0.0 && inverse && ! planInk (beam, pts))
            return false;

        if (hasEdgeStem && inverse)
        {
            if (options.fillRadiusPt > 0.0 && ! planInnerStems (beam))
                return false;
            plans.beamFills[beam.opIndex] = BeamPlan { mapped (pts, *inverse), std::vector<bool> (mask.begin(), mask.end()) };
        }
        return true;
    }

    /** The plans made, with the shortened stems in their own space. */
    BeamPlans finish()
    {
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
        return std::move (plans);
    }

private:
    const Geometry& g;
    const TransformOptions& options;
    Budget& budget;
    BeamPlans plans;
    std::map<size_t, Shortening> recorded; // by the stem's place in the geometry
    const std::vector<Stem>& stems;
    const double widest, overshoot;
    ShapeIndex stemIndex, beamIndex;

    // The stem at each of the beam's edges: the beam's corners it leaves
    // sharp, the beam's edge moved onto the stem's side, and the stem drawn
    // back into the beam.
    bool planEdgeStems (const Beam& beam, std::vector<Point>& pts, std::array<bool, 4>& mask, bool& hasEdgeStem)
    {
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
            for (int candidate : stemIndex.near ({ xE - widest - 0.1, yU - h - 0.01, xE + widest + 0.1, yT + h + 0.01 }))
            {
                const auto i = static_cast<size_t> (candidate);
                const auto& st = stems[i];
                if (std::abs (st.x - xE) <= st.width + 0.05 && highEnd (st) >= yU - h && lowEnd (st) <= yT + h)
                    if (! found || std::abs (st.x - xE) < std::abs (stems[*found].x - xE))
                        found = i;
            }
            if (budget.over())
                return false;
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
            if ((endY - target) * d > 0.0 && recorded.count (*found) == 0 && ! stem.boxed)
                recorded[*found] = { end, target };
        }
        return true;
    }

    // The ink that fills the corners where stems meet the beam's long sides.
    bool planInk (const Beam& beam, const std::vector<Point>& pts)
    {
        const auto [minX, maxX] = xRange (pts);
        const auto sides = longSides (beam, pts);
        const auto box = pointsBox (pts);
        // A side's line, taken a stem's width past the beam's ends.
        const double reach = steepest (sides) * (widest + 0.02) + 0.1;
        std::vector<size_t> taking;
        for (int candidate : stemIndex.near (grown (box, widest + 0.01, reach)))
        {
            const auto i = static_cast<size_t> (candidate);
            const auto& st = stems[i];
            if (st.x >= minX - st.width && st.x <= maxX + st.width && lowEnd (st) <= highestAt (sides, st.x) + 0.05
                && highEnd (st) >= lowestAt (sides, st.x) - 0.05)
                taking.push_back (i);
        }
        if (budget.over())
            return false;
        const FacingEdges facingLeft (stems, taking, -1.0), facingRight (stems, taking, 1.0);
        for (size_t i : taking)
        {
            const auto& st = stems[i];
            const double inset = std::min (0.25 * st.width, 0.05);
            for (const auto& side : sides)
            {
                const double yL = yAt (side, st.x);
                const bool top = yL >= highestAt (sides, st.x) - 1e-9;
                const double v = top ? 1.0 : -1.0;
                const double stemReach = top ? highEnd (st) : lowEnd (st);
                if (! ((stemReach - yL) * v > 0.05))
                    continue;
                for (double w : { -1.0, 1.0 })
                {
                    const double xw = st.x + w * st.width / 2.0;
                    double room = w > 0.0 ? maxX - xw : xw - minX;
                    if (! (room > 0.05))
                        continue;
                    const Point C { xw, yAt (side, xw) };

                    // Only a beam between the side and the stem's end can
                    // leave less room than the stem's reach.
                    double vertical = (stemReach - C.y) * v;
                    const double yNear = std::min (C.y, stemReach), yFar = std::max (C.y, stemReach);
                    for (int other : beamIndex.near ({ xw - 0.02, yNear - overshoot, xw + 0.02, yFar + overshoot }))
                    {
                        const auto& o = g.beams[static_cast<size_t> (other)];
                        if (&o == &beam)
                            continue;
                        const auto [oMin, oMax] = xRange (o.points);
                        if (xw < oMin || xw > oMax)
                            continue;
                        for (const auto& os : longSides (o, o.points))
                        {
                            const double gap = (yAt (os, xw) - C.y) * v;
                            if (gap > 0.01)
                                vertical = std::min (vertical, gap);
                        }
                    }
                    if (budget.over())
                        return false;
                    room = std::min (room, (w > 0.0 ? facingRight : facingLeft).nearestGap (xw, w, i));

                    // Made in the frame that takes the side to the horizontal,
                    // where it meets the stem square: sheared back with the
                    // beam, it leaves the side along it and meets the stem
                    // along the stem.
                    const double setback = std::min ({ 0.45 * room, 0.45 * vertical, options.inkFillPt });
                    if (! (setback >= 0.001))
                        continue;
                    if (! budget.fillet())
                        return false;
                    plans.beamInk[beam.opIndex].push_back ({ { xw - st.x, 0.0 }, { w, 0.0 }, { 0.0, v }, setback, 1.0, inset, { st.x, yL }, slope (side) });
                }
            }
        }
        return true;
    }

    // The stems between the beam's edges that end inside it, drawn back so
    // that their ends do not show through a rounded corner.
    bool planInnerStems (const Beam& beam)
    {
            const double edgeMin = std::min (beam.edges[0].x, beam.edges[1].x);
            const double edgeMax = std::max (beam.edges[0].x, beam.edges[1].x);
            const auto own = longSides (beam, beam.points);
            const auto box = pointsBox (beam.points);
            for (int candidate : stemIndex.near ({ edgeMin - widest, box.y0 - overshoot, edgeMax + widest, box.y1 + overshoot }))
            {
                const auto i = static_cast<size_t> (candidate);
                const auto& st = stems[i];
                if (recorded.count (i) != 0 || st.boxed || ! (st.x > edgeMin + st.width && st.x < edgeMax - st.width))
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
            if (budget.over())
                return false;
        return true;
    }
};
} // namespace

Matrix frameOf (const Fillet& f) { return { 1.0, f.slope, 0.0, 1.0, f.place.x, f.place.y }; }

std::string filletText (const Fillet& f, const Matrix& m)
{
    return filletShapeText (f.corner, f.along, f.across, f.setback, f.tanHalf, f.overlap, mul (frameOf (f), m));
}

BeamPlans planBeams (const Geometry& g, const TransformOptions& options, PlanSteps* steps)
{
    Budget budget (g);
    BeamPlanner planner (g, options, budget);
    bool planned = planner.indexShapes();
    for (size_t b = 0; planned && b < g.beams.size(); ++b)
        planned = planner.planBeam (g.beams[b]);
    budget.report (steps);
    return planned ? planner.finish() : BeamPlans {};
}

namespace
{
// A stem beside the line limits the fillets only within the line's length:
// the stems other than `si` that reach the line's height near it.
void stemsBeside (const std::vector<Stem>& stems, size_t si, const HLine& H, ShapeIndex& stemIndex, double widest, std::vector<const Stem*>& neighbours)
{
    neighbours.clear();
    const double band = std::abs (H.width) / 2.0 + 0.01;
    for (int candidate : stemIndex.near ({ H.x0 - widest - 0.1, H.y - band, H.x1 + widest + 0.1, H.y + band }))
    {
        const auto j = static_cast<size_t> (candidate);
        if (j != si && highEnd (stems[j]) >= H.y - H.width / 2.0 && lowEnd (stems[j]) <= H.y + H.width / 2.0)
            neighbours.push_back (&stems[j]);
    }
}

// The fillets in the corners where the stem meets one of the lines it
// crosses, above and below the line on both sides of the stem, each kept
// within the room the other lines and the neighbouring stems leave; false
// where the budget refuses them.
bool planLineJoins (const Stem& S, const HLine& H, const std::vector<const HLine*>& crossing, const std::vector<const Stem*>& neighbours, const TransformOptions& options, Budget& budget, ShapeList& shapes)
{
    const double yLo = lowEnd (S), yHi = highEnd (S), w = S.width;
    // The fillets of one crossing are drawn together, measured from it.
    const double inset = std::min (0.25 * std::min (H.width, w), 0.05);
    for (double v : { -1.0, 1.0 })
    {
        const double yE = H.y + v * H.width / 2.0;
        double reach = v > 0.0 ? yHi - yE : yE - yLo;
        if (! (reach > 0.05))
            continue;
        for (const auto* other : crossing)
        {
            if (other == &H)
                continue;
            const double gap = (other->y - v * other->width / 2.0 - yE) * v;
            if (gap > 0.01)
                reach = std::min (reach, gap);
        }
        const double limit = std::min (0.45 * reach, options.barlineInkPt);

        for (double side : { -1.0, 1.0 })
        {
            const double xEdge = S.x + side * w / 2.0;
            double room = side < 0.0 ? xEdge - H.x0 : H.x1 - xEdge;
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
            {
                if (! budget.spend (static_cast<double> (neighbours.size())) || ! budget.fillet())
                    return false;
                shapes.push_back ({ { xEdge - S.x, yE - H.y }, { side, 0.0 }, { 0.0, v }, setback, 1.0, inset, { S.x, H.y }, 0.0 });
            }
        }
    }
    return true;
}
} // namespace

std::map<int, ShapeList> planBarlineInk (const Geometry& g, const TransformOptions& options, PlanSteps* steps)
{
    std::map<int, ShapeList> out;
    Budget budget (g);
    const auto refuse = [&]
    {
        budget.report (steps);
        return std::map<int, ShapeList> {};
    };
    if (g.stems.empty() || g.hlines.empty())
    {
        budget.report (steps);
        return out;
    }
    const double widest = widestStem (g.stems);
    double widestLine = 0.0;
    ShapeIndex lineIndex (g.hlines.size(), budget);
    for (size_t i = 0; i < g.hlines.size(); ++i)
    {
        const auto& H = g.hlines[i];
        widestLine = std::max (widestLine, std::abs (H.width));
        if (! lineIndex.add (static_cast<int> (i), { H.x0, H.y, H.x1, H.y }))
            return refuse();
    }
    ShapeIndex stemIndex (g.stems.size(), budget);
    for (size_t i = 0; i < g.stems.size(); ++i)
        if (! stemIndex.add (static_cast<int> (i), stemBox (g.stems[i])))
            return refuse();

    // Kept from stem to stem, and from line to line, with their room.
    std::vector<const HLine*> crossing;
    std::vector<const Stem*> neighbours;
    for (size_t si = 0; si < g.stems.size(); ++si)
    {
        const auto& S = g.stems[si];
        const double yLo = lowEnd (S), yHi = highEnd (S);
        crossing.clear();
        bool atBottom = false, atTop = false;
        for (int candidate : lineIndex.near ({ S.x - 0.02, yLo - widestLine / 2.0 - 0.2, S.x + 0.02, yHi + widestLine / 2.0 + 0.2 }))
        {
            const auto& H = g.hlines[static_cast<size_t> (candidate)];
            if (S.x < H.x0 - 0.01 || S.x > H.x1 + 0.01 || H.y < yLo - H.width / 2.0 - 0.1 || H.y > yHi + H.width / 2.0 + 0.1)
                continue;
            crossing.push_back (&H);
            atBottom = atBottom || std::abs (H.y - yLo) <= H.width / 2.0 + 0.1;
            atTop = atTop || std::abs (H.y - yHi) <= H.width / 2.0 + 0.1;
        }
        if (budget.over())
            return refuse();
        const auto inverse = invert (S.ctm);
        if (crossing.size() < 3 || ! atBottom || ! atTop || ! inverse)
            continue;

        ShapeList shapes;
        for (const auto* H : crossing)
        {
            stemsBeside (g.stems, si, *H, stemIndex, widest, neighbours);
            if (budget.over())
                return refuse();
            if (! planLineJoins (S, *H, crossing, neighbours, options, budget, shapes))
                return refuse();
            if (! budget.spend (static_cast<double> (crossing.size())))
                return refuse();
        }
        if (! shapes.empty())
            out[S.opIndex] = std::move (shapes);
    }
    budget.report (steps);
    return out;
}

std::map<int, std::array<bool, 2>> planBeamEnds (const Geometry& g, PlanSteps* steps)
{
    std::map<int, std::array<bool, 2>> out;
    Budget budget (g);
    const double overshoot = sideOvershoot (g.beams);
    ShapeIndex beamIndex (g.beams.size(), budget);
    for (size_t i = 0; i < g.beams.size(); ++i)
        if (! beamIndex.add (static_cast<int> (i), pointsBox (g.beams[i].points)))
        {
            budget.report (steps);
            return {};
        }
    for (const auto& S : g.stems)
    {
        std::array<bool, 2> ends { false, false };
        const double w = std::abs (S.width) + 0.01, dy = w + overshoot;
        for (int k = 0; k < 2; ++k)
        {
            const double y = k == 0 ? S.y0 : S.y1;
            // The first beam in painting order decides: the candidates come in that order.
            for (int candidate : beamIndex.near ({ S.x - w, y - dy, S.x + w, y + dy }))
            {
                const auto& B = g.beams[static_cast<size_t> (candidate)];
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
            if (budget.over())
            {
                budget.report (steps);
                return {};
            }
        }
        if (ends[0] || ends[1])
            out[S.opIndex] = ends;
    }
    budget.report (steps);
    return out;
}

std::map<int, std::array<bool, 2>> planContinuedEnds (const Geometry& g, PlanSteps* steps)
{
    std::map<int, std::array<bool, 2>> out;
    Budget budget (g);
    // One stroke along an axis: where it lies across it, its low and high
    // end along it and its width.
    struct Run
    {
        int opIndex;
        double across, from, to, width;
        bool boxed;
    };
    constexpr double sameLine = 0.02;
    auto plan = [&] (std::vector<Run>& runs)
    {
        // Only strokes on one line can carry one another on: by where they
        // lie across, each looks at those within a hair of its line.
        std::sort (runs.begin(), runs.end(), [] (const Run& a, const Run& b) { return a.across < b.across; });
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const auto& A = runs[i];
            // A box's ends are its own and never rounded as a line's are.
            if (A.boxed || ! (A.width > 0.0) || ! std::isfinite (A.across))
                continue;
            const double tolerance = 0.02 + 0.01 * A.width;
            std::array<bool, 2> ends { false, false };
            size_t first = i;
            while (first > 0 && runs[first - 1].across >= A.across - sameLine)
                --first;
            for (size_t k = first; k < runs.size() && runs[k].across <= A.across + sameLine && ! (ends[0] && ends[1]); ++k)
            {
                if (! budget.spend (1))
                    return false;
                const auto& B = runs[k];
                if (k == i || std::abs (B.width - A.width) > tolerance)
                    continue;
                // B reaches the end from behind it and carries on past it.
                for (int e = 0; e < 2; ++e)
                {
                    const double end = e == 0 ? A.from : A.to;
                    const double d = e == 0 ? -1.0 : 1.0; // away from the stroke's other end
                    const double nearB = d > 0.0 ? B.from : B.to, farB = d > 0.0 ? B.to : B.from;
                    if ((nearB - end) * d <= tolerance && (farB - end) * d > tolerance)
                        ends[static_cast<size_t> (e)] = true;
                }
            }
            if (ends[0] || ends[1])
                out[A.opIndex] = ends;
        }
        return true;
    };
    std::vector<Run> stems, lines;
    stems.reserve (g.stems.size());
    for (const auto& S : g.stems)
        stems.push_back ({ S.opIndex, S.x, std::min (S.y0, S.y1), std::max (S.y0, S.y1), S.width, S.boxed });
    lines.reserve (g.hlines.size());
    for (const auto& H : g.hlines)
        lines.push_back ({ H.opIndex, H.y, H.x0, H.x1, H.width, false });
    if (! plan (stems) || ! plan (lines))
    {
        budget.report (steps);
        return {};
    }
    budget.report (steps);
    return out;
}
} // namespace omv::rounding
