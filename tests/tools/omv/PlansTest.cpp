#include "tools/omv/rounding/BeamPlans.h"
#include "tools/omv/rounding/NoteheadGeometry.h"

#include "tests/tools/omv/RoundingTestSupport.h"

#include <gtest/gtest.h>

using namespace omv::rounding;

namespace
{
/** A beam of device points, its vertical sides at x0 and x1. */
Beam beam (int opIndex, double x0, double x1, double bottom, double top)
{
    Beam b;
    b.opIndex = opIndex;
    b.points = { { x0, bottom }, { x1, bottom }, { x1, top }, { x0, top } };
    b.edges = { BeamEdge { 1, 2, x1 }, BeamEdge { 3, 0, x0 } };
    return b;
}

Stem stem (int opIndex, double x, double y0, double y1, double width = 0.12) { return { opIndex, kIdentity, x, y0, y1, width }; }

TransformOptions beamOptions()
{
    auto o = omvtest::noFeatures();
    o.fillRadiusPt = 0.4;
    o.inkFillPt = 0.3;
    return o;
}
} // namespace

TEST (BeamPlans, CornersOfEdgeStems)
{
    const auto o = beamOptions();
    struct Case
    {
        const char* name;
        std::vector<Stem> stems;
        bool planned;
        std::vector<bool> corners;
    };
    const Case cases[] = {
        { "no stem", {}, false, {} },
        { "stem leaves upwards at the right", { stem (1, 9.94, 0.25, 10) }, true, { true, true, false, true } },
        { "stem leaves downwards at the left", { stem (1, 0.06, 0.25, -10) }, true, { false, true, true, true } },
        { "stem runs through", { stem (1, 9.94, -5, 10) }, true, { true, false, false, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Geometry g;
        g.beams = { beam (7, 0, 10, 0, 0.5) };
        g.stems = c.stems;
        const auto plans = planBeams (g, o);
        ASSERT_EQ (plans.beamFills.count (7), c.planned ? 1u : 0u);
        if (c.planned)
        {
            EXPECT_EQ (plans.beamFills.at (7).roundCorner, c.corners);
        }
    }
}

TEST (BeamPlans, EdgeStemsWidenTheBeamAndHideTheirEnds)
{
    Geometry g;
    g.beams = { beam (7, 0, 10, 0, 0.5) };
    // Its low end 0.05 above the bottom side: moved up to 0.45 x 0.5.
    g.stems = { stem (1, 10.0, 0.05, 10, 0.2), stem (2, 5, 0.05, 10) };
    const auto plans = planBeams (g, beamOptions());
    const auto& moved = plans.shortenedStems.at (1);
    EXPECT_NEAR (moved[0].y, 0.225, 1e-12);
    EXPECT_EQ (moved[1].y, 10);
    // The inner stem is shortened against the beam's own sides too.
    EXPECT_NEAR (plans.shortenedStems.at (2)[0].y, 0.225, 1e-12);
    // The right side moved out to the stem's far edge.
    const auto& polygon = plans.beamFills.at (7).polygon;
    EXPECT_NEAR (polygon[1].x, 10.1, 1e-12);
    EXPECT_NEAR (polygon[2].x, 10.1, 1e-12);

    // A stem through the beam is neither widened nor shortened.
    g.stems = { stem (1, 10.0, -5, 10, 0.2) };
    const auto through = planBeams (g, beamOptions());
    EXPECT_TRUE (through.shortenedStems.empty());
    EXPECT_EQ (through.beamFills.at (7).polygon[1].x, 10);
}

TEST (BeamPlans, InkFilletsStayBelowTheNextBeam)
{
    Geometry g;
    g.beams = { beam (7, 0, 10, 0, 0.5), beam (8, 0, 10, 0.9, 1.4) };
    g.stems = { stem (1, 5, 0.25, 10) };
    const auto plans = planBeams (g, beamOptions());
    const auto& lower = plans.beamInk.at (7);
    ASSERT_EQ (lower.size(), 2u); // left and right of the stem, on the top side
    EXPECT_EQ (filletText (lower[1], kIdentity), filletShapeText ({ 5.06, 0.5 }, { 1, 0 }, { 0, 1 }, 0.18, 1, 0.03, kIdentity));
    EXPECT_EQ (plans.beamInk.at (8).size(), 4u); // the stem leaves the upper beam on both sides
}

TEST (BarlineInk, OnlyAcrossAWholeStaff)
{
    Geometry g;
    for (int i = 0; i < 5; ++i)
        g.hlines.push_back ({ 10 + i, kIdentity, static_cast<double> (i), 0, 100, 0.1 });
    g.stems = { stem (1, 50, 0, 4, 0.2), stem (2, 70, 0, 1, 0.2) };
    auto o = omvtest::noFeatures();
    o.barlineInkPt = 0.3;
    const auto ink = planBarlineInk (g, o);
    ASSERT_EQ (ink.count (1), 1u);
    EXPECT_EQ (ink.at (1).size(), 16u); // above and below each inner line, one side of each outer line, left and right
    EXPECT_EQ (ink.count (2), 0u); // crosses two lines only
    EXPECT_EQ (filletText (ink.at (1)[0], kIdentity), filletShapeText ({ 49.9, 0.05 }, { -1, 0 }, { 0, 1 }, 0.3, 1, 0.025, kIdentity));
}

TEST (BeamEnds, WhichStemEndSitsOnABeam)
{
    Geometry g;
    g.beams = { beam (7, 0, 10, 0, 0.5) };
    g.stems = { stem (1, 5, 0.3, 10), stem (2, 12, 0.3, 10), stem (3, 5, -10, 0.55) };
    const auto ends = planBeamEnds (g);
    EXPECT_EQ (ends.at (1), (std::array<bool, 2> { true, false }));
    EXPECT_EQ (ends.count (2), 0u);
    EXPECT_EQ (ends.at (3), (std::array<bool, 2> { false, true }));
}
