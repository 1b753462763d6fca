#pragma once

#include "tools/omv/rounding/RoundOptions.h"
#include "tools/omv/rounding/RoundingRecords.h"

#include <array>
#include <map>
#include <vector>

// Plans made from a stream's geometry before the walk writes anything:
// which beam corners are rounded, beams widened over their edge stems,
// stems shortened to stay hidden in a beam, ink fillets where stems leave
// beams and where barlines cross staff lines, and the stem ends on beams.
// Thresholds are in device points; shapes are written in the user space of
// the painting operation they follow.
namespace omv::rounding
{
using ShapeList = std::vector<std::vector<ContentOp>>;

/** A beam redrawn: its corners in its own user space, and which to round. */
struct BeamPlan
{
    std::vector<Point> polygon;
    std::vector<bool> roundCorner;
};

struct BeamPlans
{
    /** By the beam's operation index. */
    std::map<int, BeamPlan> beamFills;
    /** By the stem's operation index: its two ends, one moved, in its user space. */
    std::map<int, std::array<Point, 2>> shortenedStems;
    /** By the beam's operation index: fillets written after its fill. */
    std::map<int, ShapeList> beamInk;
};

/** Beam corners, widening, stem shortening and stem-beam ink fillets. */
BeamPlans planBeams (const Geometry& geometry, const TransformOptions& options);

/** Fillets between barlines and the staff lines they cross, by the
    barline's operation index. */
std::map<int, ShapeList> planBarlineInk (const Geometry& geometry, const TransformOptions& options);

/** Per stem operation index: which of its ends (y0, y1) sits on a beam;
    only stems with at least one. */
std::map<int, std::array<bool, 2>> planBeamEnds (const Geometry& geometry);
} // namespace omv::rounding
