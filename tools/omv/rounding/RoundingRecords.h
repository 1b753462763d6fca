#pragma once

#include "tools/omv/rounding/ContentToken.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small records and pure helpers that the content walk, the painted-path
// rewrite, the shape builders and the two planners share: matrices, colours,
// the walk's graphics state, the geometry of classified shapes, subpaths and
// the rules by which text operators move the text position.
namespace omv::rounding
{
/** a b c d e f in PDF order: (x, y) maps to (a x + c y + e, b x + d y + f). */
using Matrix = std::array<double, 6>;

inline constexpr Matrix kIdentity { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };

struct Point
{
    double x = 0.0;
    double y = 0.0;
};

inline Point operator+ (Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
inline Point operator- (Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
inline Point operator* (Point a, double k) { return { a.x * k, a.y * k }; }
inline Point operator* (double k, Point a) { return { a.x * k, a.y * k }; }
double dot (Point a, Point b);
double length (Point a);
/** Both coordinates within 1e-6. */
bool nearlyEqual (Point a, Point b);

/** A then B: the matrix that maps by A and then by B. */
Matrix mul (const Matrix& a, const Matrix& b);
/** Empty when the determinant is 0 or not a number. */
std::optional<Matrix> invert (const Matrix& m);
Point apply (const Matrix& m, Point p);
/** a d - b c. */
double determinant (const Matrix& m);

/** One value per token: a Number's value, NaN for any other kind. */
std::vector<double> nums (const std::vector<Token>& tokens);
std::string stripSlash (const std::string& text);
/** The operator with one Number token per number, each holding its value
    alone and formatted when the content is written: the rounding builds
    its new operations so, and formats each number once. */
ContentOp makeOp (std::string_view op, std::initializer_list<double> numbers);
/** makeOp of the points' coordinates, x then y of each in turn. */
ContentOp pointsOp (std::string_view op, std::initializer_list<Point> points);
/** Appends the line that pointsOp (op, points) is written as, its LF
    included: for shapes made only to be written, with no tokens between. */
void appendPointsLine (std::string& out, std::string_view op, std::initializer_list<Point> points);
bool isPathConstruction (std::string_view op);
bool isPathPaint (std::string_view op);
bool isFillPaint (std::string_view op);
/** The operation has operands and the first is a Number. */
bool firstIsNumber (const ContentOp& op);

/** The colour a colour-space or colour operator set. */
struct Color
{
    bool hasColorSpace = true;
    std::string colorSpace = "/DeviceGray";
    std::string colorOp;
    bool hasColorOp = false;
    std::vector<Token> colorOperands;
};

std::string toLower (std::string text);
std::string colorSpaceOrDefault (const Color& colour);
/** Operations that make the colour the fill colour. */
std::vector<ContentOp> fillColorOps (const Color& colour);
/** The operations that make the colour the stroke colour, as fillColorOps
    makes it the fill colour. */
std::vector<ContentOp> strokeColorOps (const Color& colour);

/** The six operands of "cm" or "Tm" when they are exactly six finite numbers. */
std::optional<Matrix> matrixOperands (const ContentOp& op);

/** "q" pushes the state, "Q" pops it (nothing on an empty stack), "cm" with
    six finite numbers multiplies it into the state's ctm; true for these
    three operators, which every walk over a stream follows alike. */
template <typename State>
bool applyStackOrMatrix (const ContentOp& op, State& state, std::vector<State>& stack)
{
    const std::string_view name = op.op;
    if (name == "q")
        stack.push_back (state);
    else if (name == "Q")
    {
        if (! stack.empty())
        {
            state = stack.back();
            stack.pop_back();
        }
    }
    else if (name == "cm")
    {
        if (const auto m = matrixOperands (op))
            state.ctm = mul (*m, state.ctm);
    }
    else
        return false;
    return true;
}

/** The text fields of a graphics state, moved by the text operators as a
    viewer moves them. */
struct TextState
{
    Matrix textMatrix = kIdentity;
    Matrix lineMatrix = kIdentity;
    double fontSize = 1.0;
    double horizontalScale = 1.0;
    double charSpacing = 0.0;
    std::string fontName;
    double leading = 0.0;
    /** "Tw": added to the advance of every one-byte code 32. */
    double wordSpacing = 0.0;
    /** "Ts": how far above the baseline glyphs are drawn, in text space. */
    double rise = 0.0;
    /** "Tr": 0 fill, 1 stroke, 2 both, 3 invisible, 4 to 7 the same adding
        to the clip; -1 for a mode that is none of these. */
    int renderMode = 0;
    /** False once a show moved the text matrix by an amount that could not
        be followed (a font whose widths are unknown, codes that could not
        be read), until the next line move, "Tm" or "BT" sets it again. */
    bool positionKnown = true;
    /** Glyphs of this text object were shown adding to the clip, which its
        "ET" applies: the object may not be cut. */
    bool clipsText = false;
};

/** Where a text object stands: "Q" restores the graphics state, of which
    this is no part, so a walk puts it back as it was before the "Q". */
struct TextPosition
{
    Matrix textMatrix = kIdentity;
    Matrix lineMatrix = kIdentity;
    bool positionKnown = true;
    bool clipsText = false;
};
TextPosition textPositionOf (const TextState& text);
void restoreTextPosition (TextState& text, const TextPosition& position);

/** Whether a glyph shown now may be taken out of its text object and
    painted as an outline: filled text whose place is known, in an object
    that adds nothing to the clip. The planner and the walk both ask. */
bool glyphsReplaceable (const TextState& text);

/** Applies "BT", "Tf", "Tm", "Td", "TD", "T*", "TL", "Tz", "Tc", "Tw",
    "Ts", "Tr" and what "'" and the double quote do before they show (the
    latter setting word and character spacing), and marks a show in a
    clipping mode; every other operator changes nothing. */
void applyTextStateRule (const ContentOp& op, TextState& text);
/** The line matrix moved by (tx, ty) in its own space; the text matrix
    follows it. */
void moveTextLine (TextState& text, double tx, double ty);

/** The content walk's graphics state, copied whole by "q". */
struct TransformState : TextState
{
    Matrix ctm = kIdentity;
    double lineWidth = 1.0;
    double lineCap = 0.0; // 0 butt, 1 round, 2 projecting square
    double lineJoin = 0.0; // 0 miter, 1 round, 2 bevel
    Color strokeColor;
    Color fillColor;
    bool inText = false;
    /** A non-empty dash pattern ("d") is in force: strokes keep their dashes. */
    bool dashed = false;
};

/** A straight vertical stroke in device space. */
struct Stem
{
    int opIndex = 0;
    Matrix ctm = kIdentity;
    double x = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    double width = 0.0;
    /** Drawn as a narrow box stroked round (as LilyPond draws stems): its
        ends, which are the box's, are never moved. */
    bool boxed = false;
    /** Stroked with round caps: the rounding leaves its ends as they are. */
    bool roundCap = false;
};

/** A straight horizontal stroke in device space. */
struct HLine
{
    int opIndex = 0;
    Matrix ctm = kIdentity;
    double y = 0.0;
    double x0 = 0.0;
    double x1 = 0.0;
    double width = 0.0;
    /** Stroked with round caps: the rounding leaves its ends as they are. */
    bool roundCap = false;
};

/** One vertical side of a beam: corners `from` and `to` = (from + 1) mod 4. */
struct BeamEdge
{
    int from = 0;
    int to = 1;
    double x = 0.0;
};

/** A filled four-sided shape with two opposite vertical sides. */
struct Beam
{
    int opIndex = 0;
    Matrix ctm = kIdentity;
    std::vector<Point> points;
    std::array<BeamEdge, 2> edges;
};

struct Cubic
{
    Point p0, p1, p2, p3;
};

/** A filled shape of curves alone, shaped like a notehead (a head drawn as
    a path, as abcm2ps draws them), in device space: its contours, each
    closed, the outer one first; two contours are a head with its hole. */
struct PathHead
{
    int opIndex = 0;
    Matrix ctm = kIdentity;
    std::vector<std::vector<Cubic>> contours;
};

/** The classified shapes of one stream, in painting order. */
struct Geometry
{
    std::vector<Stem> stems;
    std::vector<Beam> beams;
    std::vector<HLine> hlines;
    std::vector<PathHead> heads;
};

/** One subpath of a collected path, in the path's own user space. Its
    operations are not copied: they are the `opCount` operations from
    `firstOp` of the list it was read from, until a rewrite gives it
    operations of its own in `ops` and sets `rewritten`. */
struct Subpath
{
    Point start;
    std::vector<Point> points;
    std::vector<Cubic> cubics;
    size_t firstOp = 0;
    size_t opCount = 0;
    std::vector<ContentOp> ops;
    bool rewritten = false;
    bool closed = false;
    bool onlyLines = false;
    bool onlyCurves = false;
};

/** The subpaths of a list of path-construction operations; never fails. */
std::vector<Subpath> parseSubpaths (const std::vector<ContentOp>& ops);
/** The same over operations that stand elsewhere. */
std::vector<Subpath> parseSubpaths (const std::vector<const ContentOp*>& ops);
/** The number of the points left once repeats (within 1e-6) are dropped,
    and a last point equal to the first, with the first four of them in
    `four`: the classifiers ask only whether a path is four corners. */
size_t dedupClosedCount (const std::vector<Point>& points, std::array<Point, 4>& four);
} // namespace omv::rounding
