#pragma once

#include "tools/omv/rounding/NoteheadFonts.h"
#include "tools/omv/rounding/RoundingRecords.h"

#include <optional>
#include <utility>
#include <string>
#include <vector>

// The geometric toolkit of notehead blending and ink fillets: glyph codes
// out of text shows, glyph outlines placed on the page, crossings with a
// vertical line, walks along an outline by arc length, cut pieces as cubic
// path segments, and path operations written back. All pure.
namespace omv::rounding
{
/** A quadratic from p0 through ctrl to p1, or the line p0 to p1. */
struct QuadSeg
{
    Point p0, ctrl, p1;
    bool isLine = false;
};

/** A cubic Bézier piece, or the line p0 to p3. */
struct PathSeg
{
    Point p0, c1, c2, p3;
    bool isLine = false;
};

/** A position on an outline: segment index, parameter and point. */
struct CurvePos
{
    int segment = 0;
    double t = 0.0;
    Point point;
};

/** One step of a text show: a glyph code or a "TJ" number. */
struct ShowEvent
{
    bool isAdjustment = false;
    double adjustment = 0.0;
    int code = 0;
};

/** One glyph as a one-glyph hex string token with its code, or a "TJ"
    number token. */
struct ShowItem
{
    bool isAdjustment = false;
    Token token;
    int code = 0;
};

std::string decodePdfHex (const std::string& text);
/** The string or array a show ("Tj", "TJ", "'" or the double quote) shows,
    or null for any other operation or operand shape. */
const Token* shownOperand (const ContentOp& op);
/** The glyph codes (of `codeBytes` bytes each) and "TJ" numbers of a show;
    false, with nothing appended, when a part of what it shows could not be
    read (a viewer still moves past it). A literal string counts only in a
    font of one-byte codes, unless `anyString` (a string of two-byte codes
    is followed, never rebuilt). */
bool decodeShowEvents (const ContentOp& op, std::vector<ShowEvent>& out, int codeBytes = 2, bool anyString = false);
/** "<XXXX>" of a 2-byte code ("<XX>" of a 1-byte one), upper-case. */
Token cidHexToken (int code, int codeBytes = 2);
/** One item per code of `codeBytes` bytes; true when the string held a whole code. */
bool appendCidHex (const Token& hexString, std::vector<ShowItem>& out, int codeBytes = 2);
const NoteheadGlyph* findNoteheadGlyph (const NoteheadGlyphMap& glyphs, const std::string& font, int code);
/** Bytes per glyph code of the font's shown strings: 2 unless its metrics say 1. */
int codeBytesOf (const FontMetricsMap& metrics, const std::string& font);
/** The units per em for a glyph: the font's metrics, else the glyph
    record's, else 1000. */
double glyphUnitsPerEm (const FontMetricsMap& metrics, const std::string& font, const NoteheadGlyph* glyph);
/** Advance in font units, 0 when unknown. */
double glyphAdvanceUnits (const FontMetricsMap& metrics, const std::string& font, int code, const NoteheadGlyph* glyph);
/** Whether the font's advance widths are known, so that the text position
    can be followed across its glyphs. */
bool advancesKnown (const FontMetricsMap& metrics, const std::string& font);
/** How far the text matrix moves over one shown glyph (its record may be
    null) or one "TJ" number, in text space: the glyph's width and the
    character spacing, and the word spacing after a one-byte code 32. */
double glyphTextAdvance (const TextState& text, const FontMetricsMap& metrics, int code, const NoteheadGlyph* glyph);
/** As above, with the font's metrics already found (null when it has none). */
double glyphTextAdvance (const TextState& text, const FontMetrics* font, int code, const NoteheadGlyph* glyph);
double adjustmentTextAdvance (const TextState& text, double adjustment);
/** The text matrix moved along its x axis by tx. */
void advanceTextMatrix (Matrix& textMatrix, double tx);
/** Where a glyph shown at the text matrix is drawn from, in user space:
    the matrix's origin raised by the text rise. */
Point glyphOrigin (const TextState& text, const Matrix& textMatrix);

Point evaluate (const QuadSeg& seg, double t);
/** The derivative at t. */
Point tangent (const QuadSeg& seg, double t);
std::vector<QuadSeg> contourSegments (const std::vector<NoteheadPoint>& contour, const Matrix& m);
/** A cubic as eight quadratic pieces, each control point where the cubic's
    tangents at the piece's ends meet (their midpoint rule where those are
    parallel): appended as (control, end) pairs. */
void appendCubicAsQuads (const Cubic& cubic, std::vector<std::pair<Point, Point>>& out);
std::vector<CurvePos> verticalCrossings (const std::vector<QuadSeg>& segs, double x);
double curveLength (const QuadSeg& seg, double t0, double t1);
std::optional<CurvePos> walkContour (const std::vector<QuadSeg>& segs, const CurvePos& from, int direction, double distance);
void appendSlice (std::vector<PathSeg>& out, const QuadSeg& seg, double t0, double t1);
/** Outline parameters u = i + t; the range never wraps. */
void appendParamRange (std::vector<PathSeg>& out, const std::vector<QuadSeg>& segs, double u0, double u1);
bool cubicHitsHole (const PathSeg& seg, const std::vector<Point>& hole);
/** The fillet in the corner P between unit directions a and b: setback s,
    k = tan of half the corner angle, overlap o into the ink, points mapped
    by m and written in steps of a fifth of the overlap (at most four decimals): the
    text of its three operations (its arc and the corner inside the ink,
    left open for the fill that follows to close), one a line, each ended by
    LF, as the content writes them. */
std::string filletShapeText (Point corner, Point a, Point b, double setback, double tanHalf, double overlap, const Matrix& m);
void appendContourOps (std::vector<ContentOp>& out, const std::vector<PathSeg>& segs, const Matrix& m);
} // namespace omv::rounding
