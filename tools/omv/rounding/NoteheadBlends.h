#pragma once

#include "lang/Limit.h"
#include "tools/omv/rounding/NoteheadGeometry.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Plans how stems flow into their noteheads: replays the stream's text to
// find where each notehead glyph is drawn, matches every stem to the
// notehead at one of its ends, and builds for each matched notehead an
// outline whose contour bends smoothly into both edges of the stem. Every
// geometric dead end quietly leaves the glyph as text.
namespace omv::rounding
{
/** Steps (a cell of the page or a notehead looked at) that the plan may take
    for every stem and notehead of the stream, and the steps every stream may
    take whatever it holds. An engraved page takes a few for each stem;
    distinct noteheads that all lie at one place would take steps in
    proportion to the stems times the heads, so a plan that reaches the
    bound is left out whole. */
constexpr lang::Limit<std::size_t> maxBlendStepsPerShape { "maxBlendStepsPerShape", 256 };
constexpr lang::Limit<std::size_t> blendStepsFloor { "blendStepsFloor", 4096 };

/** One blended notehead, in device space. */
struct NoteheadOutline
{
    std::string fontName;
    int code = 0;
    /** The glyph origin's device position times 100, rounded. */
    int x100 = 0;
    int y100 = 0;
    /** Where it is measured from, in device space: the glyph's origin, or
        the first point of a head drawn as a path. Heads of one glyph met
        alike by their stems have one outline measured from there. */
    Point origin;
    bool hasHole = false;
    std::vector<PathSeg> outer;
    std::vector<PathSeg> inner;
    /** The painting operation of a head drawn as a path; -1 for a glyph. */
    int pathOp = -1;
    /** The box of what the blend drew anew, its fillets and the path that
        runs inside the stem: the outline is the head's own outside it. */
    Point drawnMin, drawnMax;
};

struct NoteheadBlendPlan
{
    /** By the stem's operation index: the end (0 for y0, 1 for y1) on a notehead. */
    std::map<int, int> joinedEnds;
    /** At most one per font, code and rounded origin; added through `add`. */
    std::vector<NoteheadOutline> outlines;
    /** By the operation index of a stem whose head was blended: its end on
        the head (0 for y0) and where that end now lies, in the stem's user
        space, inside the blended outline. */
    std::map<int, std::pair<int, Point>> movedEnds;
    /** The steps the plan took; "maxBlendStepsPerShape" when it reached its
        bound and was left out (every member above empty), else null. */
    std::size_t steps = 0;
    const char* refusedBy = nullptr;

    /** Appends an outline; the first of a glyph's place, or of a path's
        operation, is the one found. */
    void add (NoteheadOutline outline);
    const NoteheadOutline* find (const std::string& font, int code, int x100, int y100) const;
    /** The outline of the head the painting operation draws as a path. */
    const NoteheadOutline* findPath (int opIndex) const;

private:
    struct GlyphPlace
    {
        std::string fontName;
        int code = 0, x100 = 0, y100 = 0;
        bool operator== (const GlyphPlace&) const = default;
    };
    struct GlyphPlaceHash
    {
        std::size_t operator() (const GlyphPlace& p) const;
    };
    // Places in `outlines`, so that a walk that asks for every glyph it
    // shows looks each up at once.
    std::unordered_map<GlyphPlace, std::size_t, GlyphPlaceHash> glyphOutlines;
    std::unordered_map<int, std::size_t> pathOutlines;
};

/** The note of a blend plan left out at its bound, naming the limit. */
std::string blendRefusal();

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

/** By the operation index of a straight stroke (stem or horizontal line):
    for its low and high end, whether the end is covered across its width by
    a glyph shown on the page (its box as the fonts' metrics give it), as a
    bracket's bar ends under its tip. Such an end keeps its corners: rounded,
    they would leave a notch where the two meet. Only strokes with a covered
    end are present. */
std::map<int, std::array<bool, 2>> planCoveredEnds (const std::vector<ContentOp>& ops, const Geometry& geometry, const FontMetricsMap& fontMetrics,
                                                    const Matrix& baseMatrix);

NoteheadBlendPlan planNoteheadBlends (const std::vector<ContentOp>& ops, const Geometry& geometry, const NoteheadGlyphMap& noteheadGlyphs,
                                      const FontMetricsMap& fontMetrics, const Matrix& baseMatrix);
} // namespace omv::rounding
