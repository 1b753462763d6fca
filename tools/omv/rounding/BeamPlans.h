#pragma once

#include "lang/Limit.h"
#include "tools/omv/rounding/RoundOptions.h"
#include "tools/omv/rounding/RoundingRecords.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Plans made from a stream's geometry before the walk writes anything:
// which beam corners are rounded, beams widened over their edge stems,
// stems shortened to stay hidden in a beam, ink fillets where stems leave
// beams and where barlines cross staff lines, and the stem ends on beams.
// Thresholds are in device points; the beams' polygons and the stems' ends
// are in the user space of their painting operations, the fillets in device
// space, written where they are drawn.
namespace omv::rounding
{
/** One fillet of ink, made only to be drawn: the corner where its two edges
    meet, the unit directions along them, its setback, the tangent of half
    its angle and its overlap into the ink (filletShapeText), in the frame
    of its place: device space moved to `place` and sheared by `slope`, so
    that the line it leaves (a beam's side) runs along the frame's x axis
    and the stem or barline along its y axis. The fillets of one place (a
    barline's foot, a stem's foot on a beam's side) are drawn together as
    one path, and places alike in their frames share one shape: a fillet
    sheared with its beam stays tangent to the beam's side and the stem. */
struct Fillet
{
    Point corner, along, across;
    double setback = 0.0, tanHalf = 1.0, overlap = 0.0;
    Point place;
    double slope = 0.0;
};
using ShapeList = std::vector<Fillet>;

/** The matrix from a fillet's frame to device space. */
Matrix frameOf (const Fillet& fillet);

/** The fillet's text under the matrix from device space (filletShapeText). */
std::string filletText (const Fillet& fillet, const Matrix& m);

/** Steps (a shape looked at, a cell of the index visited) that each plan
    may take for every stem, beam and horizontal line of the stream, and the
    steps every stream may take whatever it holds. Plans of engraved pages
    take some forty steps for each shape; shapes that all overlap one another
    would take steps in proportion to the square or the cube of their
    number, so a plan that reaches the bound is left out whole. */
constexpr lang::Limit<std::size_t> maxPlanStepsPerShape { "maxPlanStepsPerShape", 256 };
constexpr lang::Limit<std::size_t> planStepsFloor { "planStepsFloor", 4096 };

/** Fillets (three operations each, held until the walk writes them) that each
    plan may make for every stem, beam and line of the stream; engraved
    pages make two or three. */
constexpr lang::Limit<std::size_t> maxPlanFilletsPerShape { "maxPlanFilletsPerShape", 8 };
constexpr lang::Limit<std::size_t> planFilletsFloor { "planFilletsFloor", 256 };

/** The steps a plan took and the fillets it made; `refusedBy` names the
    bound it reached, and the plan was left out, or is null. */
struct PlanSteps
{
    std::size_t taken = 0;
    std::size_t fillets = 0;
    const char* refusedBy = nullptr;
};

/** The bounds on each plan of a stream of this geometry. */
std::size_t planStepLimit (const Geometry& geometry);
std::size_t planFilletLimit (const Geometry& geometry);

/** The note of a plan left out at its bound, naming the plan and the limit. */
std::string planRefusal (const char* plan, const PlanSteps& steps);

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
    /** By the beam's operation index: fillets drawn after its fill. */
    std::map<int, ShapeList> beamInk;
};

/** Beam corners, widening, stem shortening and stem-beam ink fillets; empty
    when the plan reaches planStepLimit (then `steps` says so). */
BeamPlans planBeams (const Geometry& geometry, const TransformOptions& options, PlanSteps* steps = nullptr);

/** Fillets between barlines and the staff lines they cross, by the
    barline's operation index; empty past the bound, as above. */
std::map<int, ShapeList> planBarlineInk (const Geometry& geometry, const TransformOptions& options, PlanSteps* steps = nullptr);

/** Per stem operation index: which of its ends (y0, y1) sits on a beam;
    only stems with at least one; empty past the bound, as above. */
std::map<int, std::array<bool, 2>> planBeamEnds (const Geometry& geometry, PlanSteps* steps = nullptr);

/** Per operation index of a straight stroke (a stem or a horizontal line):
    which of its ends (the low, then the high one in device space) another stroke of
    the same width and direction carries on from, as LilyPond's span bar
    goes on into the barline it ends on. Such an end keeps its butt end: a
    rounded one would draw a bead with a notch each side where the two
    meet. Only strokes with at least one; empty past the bound, as above. */
std::map<int, std::array<bool, 2>> planContinuedEnds (const Geometry& geometry, PlanSteps* steps = nullptr);
} // namespace omv::rounding
