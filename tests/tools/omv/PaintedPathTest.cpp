/*
 * Checks how a painted path is rewritten: straight strokes and boxes become filled outlines,
 * filled polygons get rounded corners, and other paths stay as they came. Whole content strings go
 * through walk with chosen features set on top of noFeatures; Painter calls rewritePaintedPath
 * directly where a case needs plans such as joined or beam ends. The expected text comes from the
 * same shape builders, so the tests settle which shape is chosen and from which points, not how a
 * corner's curve is computed.
 */
#include "tools/omv/rounding/PaintedPath.h"
#include "tools/omv/rounding/ShapeBuilders.h"

#include "tests/tools/omv/RoundingTestSupport.h"

#include <gtest/gtest.h>

using namespace omv::rounding;
using omvtest::noFeatures;
using omvtest::walk;

namespace
{
// The builders' operations in the steps a page of identity matrix writes them.
std::string written (std::vector<ContentOp> ops)
{
    writeInSteps (ops, 1.0);
    return serializeContent (ops);
}

std::string rounded (std::vector<Point> points, double r, std::optional<std::vector<bool>> flags = std::nullopt)
{
    // The builder's result is dereferenced at once, so the points have to form a polygon it can
    // round. The flags, if given, hold one entry per point.
    return written (*roundedPolygonOps (points, r, flags));
}

// An outline as a stroke's replacement writes it: the fill that follows
// closes each contour, so its "h" are left out.
std::string filled (std::string outline)
{
    // Removes the "h" and the line end after it but keeps the line end before it, so the
    // neighbouring operators stay on lines of their own.
    for (size_t at; (at = outline.find ("\nh\n")) != std::string::npos;)
        outline.erase (at + 1, 2);
    return outline;
}

/** One painted path through rewritePaintedPath with the plans a case gives. */
struct Painter
{
    // Options, state and statistics last from one paint to the next, so counts add up over the
    // calls made on one Painter.
    TransformOptions options = noFeatures();
    TransformState state;
    BeamPlans beamPlans;
    std::map<int, ShapeList> barlineInk;
    std::map<int, std::array<bool, 2>> beamEnds;
    std::map<int, int> joinedEnds;
    RoundStats stats;

    // The path is given without its paint operator. The index stands for that operator's position
    // and is the key under which the plans above are looked up.
    std::string paint (const std::string& path, const std::string& paintOp, int index = 0)
    {
        auto pending = parseContent (path);
        bool clip = false;
        std::vector<ContentOp> out, after;
        PaintContext context { pending, state, clip, options, beamPlans, barlineInk, beamEnds, joinedEnds, stats, out, after };
        const ContentOp op { paintOp, {}, std::nullopt };
        // A false return means the operator was not replaced, so it is written here. Either way
        // the pending path must have been used up, or it would run into the next one.
        if (! rewritePaintedPath (context, op, index))
            out.push_back (op);
        out.insert (out.end(), after.begin(), after.end());
        EXPECT_TRUE (pending.empty());
        return serializeContent (out);
    }
};
} // namespace

TEST (PaintedPath, StraightStrokesBecomeRoundedRectangles)
{
    auto o = noFeatures();
    o.lineRadiusPt = 0.3;
    // A width of 2 reaches from x = -1 to 1, and butt ends stop exactly at y = 0 and 10.
    const auto butt = walk ("2 w 0 0 m 0 10 l S", o);
    // Filled in the stroke's colour, which is the fill's already: no state of its own.
    EXPECT_EQ (butt.text, "2 w\n" + filled (rounded ({ { -1, 0 }, { -1, 10 }, { 1, 10 }, { 1, 0 } }, 0.3)) + "f\n");
    EXPECT_EQ (butt.stats[RoundStats::strokes], 1);
    EXPECT_EQ (butt.stats[RoundStats::roundedLines], 1);

    // A projecting cap adds half the width at each end, so the outline runs from y = -1 to 11. The
    // red stroke colour differs from the fill's, so it is set as fill colour between q and Q.
    const auto projecting = walk ("2 w 2 J 1 0 0 RG 0 0 m 0 10 l S", o);
    EXPECT_EQ (projecting.text, "2 w\n2 J\n1 0 0 RG\nq\n1 0 0 rg\n" + filled (rounded ({ { -1, -1 }, { -1, 11 }, { 1, 11 }, { 1, -1 } }, 0.3)) + "f\nQ\n");

    // Round caps leave no corners to round: the line counts as a stroke but not as a rounded one.
    const auto round = walk ("2 w 1 J 0 0 m 0 10 l S", o);
    EXPECT_EQ (round.text, "2 w\n1 J\n0 0 m\n0 10 l\nS\n");
    EXPECT_EQ (round.stats[RoundStats::strokes], 1);
    EXPECT_EQ (round.stats[RoundStats::roundedLines], 0);

    // Two identical points give no direction: written as they came.
    EXPECT_EQ (walk ("2 w 5 5 m 5 5 l S", o).text, "2 w\n5 5 m\n5 5 l\nS\n");

    // A stroke end on a notehead keeps its two corners square.
    Painter p;
    p.options.lineRadiusPt = 0.3;
    p.state.lineWidth = 2;
    // The key is the operator's index and the value the end that is joined. End 1 is the one at y
    // = 10, so its two corners, second and third in the list, get false and stay square.
    p.joinedEnds[0] = 1;
    EXPECT_EQ (p.paint ("0 0 m 0 10 l", "S"),
               filled (rounded ({ { -1, 0 }, { -1, 10 }, { 1, 10 }, { 1, 0 } }, 0.3, std::vector<bool> { true, false, false, true })) + "f\n");
}

TEST (PaintedPath, BulgedStrokeEnds)
{
    Painter p;
    p.options.lineBulgePct = 50;
    p.options.lineBulgeLength = 2;
    p.options.lineRadiusPt = 0.3;
    p.state.lineWidth = 1;
    // A bulge of 50 percent on a line of width 1 gives 0.5 at each free end, over a length of 2.
    const std::array<BulgeEnd, 2> free { BulgeEnd { 0.5, 2, false }, BulgeEnd { 0.5, 2, false } };
    const auto expected = [] (const std::array<BulgeEnd, 2>& ends)
    { return filled (written (*bulgedStrokeOps ({ 0, 0 }, { 0, 10 }, 1, ends, 0, 0, 0.3, 0.3))) + "f\n"; };
    EXPECT_EQ (p.paint ("0 0 m 0 10 l", "S"), expected (free));
    EXPECT_EQ (p.stats[RoundStats::bulgedLines], 1);

    // End 0 is joined to a notehead and end 1 lies on a beam, so neither bulges, and only the
    // joined one carries the true flag.
    p.joinedEnds[0] = 0;
    p.beamEnds[0] = { false, true };
    EXPECT_EQ (p.paint ("0 0 m 0 10 l", "S"), expected ({ BulgeEnd { 0, 0, true }, BulgeEnd { 0, 0, false } }));
    EXPECT_EQ (p.stats[RoundStats::beamEndsKept], 1);
    EXPECT_EQ (p.stats[RoundStats::strokes], 2);
}

TEST (PaintedPath, BulgeRandomnessIsRepeatable)
{
    // An amount of 0 gives exactly 1 for both factors. At 100 the same arguments must repeat the
    // same pair, while changing the first, second or fourth argument must change it.
    EXPECT_EQ (bulgeFactors (3, "p0", 127, 1, 0), std::make_pair (1.0, 1.0));
    const auto a = bulgeFactors (3, "p0", 127, 1, 100);
    EXPECT_EQ (a, bulgeFactors (3, "p0", 127, 1, 100));
    EXPECT_NE (a, bulgeFactors (3, "p0", 127, 0, 100));
    EXPECT_NE (a, bulgeFactors (4, "p0", 127, 1, 100));
    EXPECT_NE (a, bulgeFactors (3, "p1", 127, 1, 100));
    for (int i = 0; i < 200; ++i)
    {
        // At the full amount the first factor stays within 0.7 to 1.3 and the second within 0.85
        // to 1.15.
        const auto [fA, fB] = bulgeFactors (1, "f12", i, i % 2, 100);
        EXPECT_LE (std::abs (fA - 1), 0.3);
        EXPECT_LE (std::abs (fB - 1), 0.15);
    }
}

TEST (PaintedPath, BoxesBecomeRings)
{
    auto o = noFeatures();
    o.otherRadiusPt = 0.4;
    // The default line width of 1 spreads half a unit to each side of the box: the outer outline
    // starts at -0.5 and the inner at 0.5. Both run in the same direction, so the even-odd fill is
    // what leaves the middle open.
    EXPECT_EQ (walk ("0 0 10 5 re S", o).text,
               filled (rounded ({ { -0.5, -0.5 }, { 10.5, -0.5 }, { 10.5, 5.5 }, { -0.5, 5.5 } }, 0.4)
                       + rounded ({ { 0.5, 0.5 }, { 9.5, 0.5 }, { 9.5, 4.5 }, { 0.5, 4.5 } }, 0.4))
                   + "f*\n");
    // In a box 0.5 wide the inner outline would run from x = 0.5 back to 0, so there is no hole:
    // the outer outline alone is filled.
    const auto narrow = walk ("0 0 0.5 5 re S", o);
    EXPECT_EQ (narrow.text, filled (rounded ({ { -0.5, -0.5 }, { 1, -0.5 }, { 1, 5.5 }, { -0.5, 5.5 } }, 0.4)) + "f\n");
    EXPECT_EQ (narrow.stats[RoundStats::roundedBoxes], 1);
}

TEST (PaintedPath, FilledPolygons)
{
    auto o = noFeatures();
    o.fillRadiusPt = 0.4;
    struct Case
    {
        const char* content;
        bool rounded;
    };
    const Case cases[] = {
        { "0 0 3 1.5 re f", false }, // small solid rectangle
        { "0 0 40 1.5 re f", true },
        { "0 0 1 40 re f", true },
        { "0 0 m 10 0 l 5 8 l f", true }, // a triangle needs no box
        { "0 0 m 5 5 10 5 10 0 c f", false },
        { "0 0 m 10 0 l 10 10 l 0 10 l h n", false }, // "n" does not fill
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        const auto result = walk (c.content, o);
        EXPECT_EQ (result.stats[RoundStats::roundedFills], c.rounded ? 1 : 0);
        // Unchanged content is compared after parsing and serialising it the same way, so
        // differences in spacing do not count.
        EXPECT_EQ (result.text == serializeContent (parseContent (c.content)), ! c.rounded);
    }

    // A ring of two rectangles: each rounded, in order, then the fill, which
    // closes them itself.
    const auto ring = walk ("0 0 20 20 re 5 5 10 10 re f*", o);
    EXPECT_EQ (ring.text, filled (rounded ({ { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 } }, 0.4) + rounded ({ { 5, 5 }, { 15, 5 }, { 15, 15 }, { 5, 15 } }, 0.4)) + "f*\n");
    // The count goes by contour, not by paint operator.
    EXPECT_EQ (ring.stats[RoundStats::roundedFills], 2);
}

TEST (PaintedPath, ButtEndsPulledInAndWhatStaysAsItCame)
{
    auto o = noFeatures();
    o.roundStrokes = true;
    // Round caps reach half the width, here 1, past each end. The two free ends are pulled in by
    // that much, (0, 0) to (1, 0) and (10, 5) to (10, 4), so the line keeps its length; the corner
    // at (10, 0) stays.
    const auto trimmed = walk ("2 w 0 0 m 10 0 l 10 5 l S", o);
    EXPECT_EQ (trimmed.text, "1 J\n1 j\n2 w\n1 0 m\n10 0 l\n10 4 l\nS\n");
    EXPECT_EQ (trimmed.stats[RoundStats::trimmedButtLines], 1);

    // Fill and line rounding are switched on so that the next cases show paths left alone for
    // their own reasons: one is a clip, one has a matrix that flattens x to 0, and one is never
    // painted.
    o.fillRadiusPt = 0.4;
    o.lineRadiusPt = 0.3;
    EXPECT_EQ (walk ("0 0 10 10 re W n", o).text, "1 J\n1 j\n0 0 10 10 re\nW\nn\n");
    EXPECT_EQ (walk ("0 0 0 1 0 0 cm 0 0 10 10 re f", o).text, "1 J\n1 j\n0 0 0 1 0 0 cm\n0 0 10 10 re\nf\n");
    EXPECT_EQ (walk ("0 0 m 10 0 l n", o).text, "1 J\n1 j\n0 0 m\n10 0 l\nn\n");
}
