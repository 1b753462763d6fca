#pragma once

#include "tools/omv/rounding/BeamPlans.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/RoundOptions.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Decides, for one painted path, whether it is a shape the tool rounds and
// what it becomes; everything else is written exactly as it came.
namespace omv::rounding
{
/** Device width (points) under which a line rounded keeps its stroke. */
constexpr double thinLinePt = 1.0;

/** The finest steps (points on the page) in which the numbers the rounding
    computes are written: the points of a path to a thirtieth of a pixel at
    1200 dpi (three decimals of a point, two of LilyPond's tenths), the
    control points of its curves, which move a curve by less than they move,
    to a sixth of one. */
constexpr double writtenStepPt = 0.002;
constexpr double writtenControlStepPt = 0.01;

/** The power of ten, at most 1 and at least 1e-4, nearest below `pt` points
    on a page drawn at `scale` (the square root of the matrix's determinant),
    in user space. */
double writtenStep (double pt, double scale);

/** The numbers the rounding computed (Number tokens without text) to their
    written steps on a page drawn at `scale`: finer digits draw nothing, and
    the text is shorter without them. */
void writeInSteps (std::vector<ContentOp>& ops, double scale);

/** How far (points, in a shape's own space) the numbers of two shapes may
    lie apart for the one to be drawn for the other: a fiftieth of a pixel
    at 600 dpi. Engravers write their numbers to a few hundredths of a point,
    so a stem beside one head stands a hair otherwise than beside the next;
    the two blends differ by as much, which no one sees. */
constexpr double shapesAlikePt = 0.002;

/** The operators of a shape's text, its numbers set apart: shapes alike
    (shapesAlikePt) have the same operators and numbers that close. */
struct ShapeNumbers
{
    std::string operators;
    std::vector<double> numbers;

    explicit ShapeNumbers (const std::string& text);
    bool alike (const ShapeNumbers& other) const;
};

/** Shapes, by their text, each matched to the first one alike. */
class AlikeShapes
{
public:
    /** The index given to the first shape alike, or to this one (`count`
        before the call) when there is none yet. */
    size_t find (const std::string& text, size_t count);

private:
    std::unordered_map<std::string, size_t> exact;
    std::unordered_map<std::string, std::vector<std::pair<ShapeNumbers, size_t>>> byOperators;
};

/** The shapes one stream places (TransformOptions::shareShapes): each named
    once, in the order first placed, by a name the stream's resources do not
    hold; a shape alike one named already takes its name. */
class SharedShapes
{
public:
    explicit SharedShapes (const std::vector<std::string>& takenNames);

    /** The name ("/Qv3") of the shape whose path and fill are `text`, its
        points within `box` in its own space. */
    const std::string& nameOf (std::string text, const std::array<double, 4>& box);

    /** Appends "q", the operations given, the placement "cm", the shape's
        "Do" and "Q". */
    static void place (std::vector<ContentOp>& out, const std::string& name, const Matrix& placement, std::vector<ContentOp> before = {});

    std::vector<SharedShape> take() { return std::move (shapes); }

private:
    std::vector<SharedShape> shapes;
    AlikeShapes known;
    std::unordered_set<std::string> taken;
    int next = 1;
};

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
    /** Where ink shapes are placed rather than written in full; none: each
        is written where it is drawn. */
    SharedShapes* shapes = nullptr;
    /** The fill is of the path just stroked, in the stroke's colour (as
        LilyPond draws a beam): it lies within the stroke, whose outline shows
        alone, so the fill's corners that are the stroke's are not rounded. */
    bool enclosedByStroke = false;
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
