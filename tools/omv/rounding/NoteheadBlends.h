#pragma once

#include "tools/omv/rounding/NoteheadGeometry.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Plans how stems flow into their noteheads: replays the stream's text to
// find where each notehead glyph is drawn, matches every stem to the
// notehead at one of its ends, and builds for each matched notehead an
// outline whose contour bends smoothly into both edges of the stem. Every
// geometric dead end quietly leaves the glyph as text.
namespace omv::rounding
{
/** One blended notehead, in device space. */
struct NoteheadOutline
{
    std::string fontName;
    int code = 0;
    /** The glyph origin's device position times 100, rounded. */
    int x100 = 0;
    int y100 = 0;
    bool hasHole = false;
    std::vector<PathSeg> outer;
    std::vector<PathSeg> inner;
    /** The painting operation of a head drawn as a path; -1 for a glyph. */
    int pathOp = -1;
};

struct NoteheadBlendPlan
{
    /** By the stem's operation index: the end (0 for y0, 1 for y1) on a notehead. */
    std::map<int, int> joinedEnds;
    /** At most one per font, code and rounded origin. */
    std::vector<NoteheadOutline> outlines;
    /** By the operation index of a stem whose head was blended: its end on
        the head (0 for y0) and where that end now lies, in the stem's user
        space, inside the blended outline. */
    std::map<int, std::pair<int, Point>> movedEnds;

    const NoteheadOutline* find (const std::string& font, int code, int x100, int y100) const;
    /** The outline of the head the painting operation draws as a path. */
    const NoteheadOutline* findPath (int opIndex) const;
};

/** A device coordinate times 100, rounded to the nearest integer: how a
    glyph's placement is compared between the plan and the walk. */
int placement100 (double coordinate);

/** By the operation index of a stem (vertical stroke): for each end (y0,
    y1), the most its bulge may widen it, in device points, so that an end
    that meets a glyph (its box as the fonts' metrics give it) keeps within
    the glyph's width; +infinity for an end that meets none. Only stems with
    an end on a glyph are present. */
std::map<int, std::array<double, 2>> planGlyphEnds (const std::vector<ContentOp>& ops, const Geometry& geometry, const FontMetricsMap& fontMetrics,
                                                    const Matrix& baseMatrix);

NoteheadBlendPlan planNoteheadBlends (const std::vector<ContentOp>& ops, const Geometry& geometry, const NoteheadGlyphMap& noteheadGlyphs,
                                      const FontMetricsMap& fontMetrics, const Matrix& baseMatrix);
} // namespace omv::rounding
