#pragma once

#include "tools/omv/rounding/BeamPlans.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/RoundOptions.h"

#include <map>
#include <utility>
#include <vector>

// Decides, for one painted path, whether it is a shape the tool rounds and
// what it becomes; everything else is written exactly as it came.
namespace omv::rounding
{
/** Device width (points) under which a line rounded keeps its stroke. */
constexpr double thinLinePt = 1.0;

/** What the content walk lends one call; nothing is owned or kept. The
    pending path's operations and the ink shapes planned for this painting
    operation are moved to the output, so each is written once. */
struct PaintContext
{
    std::vector<ContentOp>& pendingPath;
    const TransformState& state;
    const bool& clipPending;
    const TransformOptions& options;
    BeamPlans& beamPlans;
    std::map<int, ShapeList>& barlineInk;
    const std::map<int, std::array<bool, 2>>& beamEnds;
    const std::map<int, int>& joinedEnds;
    RoundStats& stats;
    std::vector<ContentOp>& out;
    std::vector<ContentOp>& afterPaintOps;
    /** By stem index: the most each end's bulge may widen it, in device
        points (planGlyphEnds); none when absent. */
    const std::map<int, std::array<double, 2>>* glyphEnds = nullptr;
    /** By straight stroke index: its low and high end (device space) that
        another stroke of its width and direction carries on from, each kept
        as it was drawn (planContinuedEnds); none when absent. */
    const std::map<int, std::array<bool, 2>>* continuedEnds = nullptr;
};

/** Writes the pending path (rewritten or as it came) to `out` and empties
    it. True when the painting operation was replaced by a complete drawing
    and must not be copied. `opIndex` is the painting operation's index in
    the walk's input, the key of every plan. */
bool rewritePaintedPath (PaintContext& context, const ContentOp& paintOp, int opIndex);

/** The repeatable random factors (width, length) of one stroke end: exactly
    1 and 1 unless bulgeRandomPct is above 0. */
std::pair<double, double> bulgeFactors (int bulgeSeed, const std::string& streamKey, int opIndex, int end, double bulgeRandomPct);
} // namespace omv::rounding
