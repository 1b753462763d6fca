/*
 * Does the geometry and the content-stream bookkeeping under the rounding: matrices, building
 * operations, colours, text state and subpaths. Path operations pass in order through
 * SubpathReader, which carries the current point along and yields Subpath records flagged as
 * lines, curves or closed. Text operators pass in stream order through applyTextStateRule, whose
 * TextState glyphsReplaceable then judges. An operand that is not a number mostly travels on as
 * NaN instead of stopping the work, and clears the flags of the subpath it touches.
 */
#include "tools/omv/rounding/RoundingRecords.h"

#include "tools/omv/pdf/PdfValue.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace omv::rounding
{
namespace
{
// Marks an operand that is no number. Sums with it stay NaN and comparisons with it are false, so
// nearlyEqual finds no match for such a point.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
} // namespace

double dot (Point a, Point b) { return a.x * b.x + a.y * b.y; }

double length (Point a) { return std::sqrt (a.x * a.x + a.y * a.y); }

bool nearlyEqual (Point a, Point b) { return std::abs (a.x - b.x) < 1e-6 && std::abs (a.y - b.y) < 1e-6; }

Matrix mul (const Matrix& a, const Matrix& b)
{
    // The product applies `a` first, then `b`. A shift by (1, 0) followed by a doubling gives { 2,
    // 0, 0, 2, 2, 0 }, taking the origin to (2, 0); with the factors swapped it would go to (1,
    // 0).
    return { a[0] * b[0] + a[1] * b[2],
             a[0] * b[1] + a[1] * b[3],
             a[2] * b[0] + a[3] * b[2],
             a[2] * b[1] + a[3] * b[3],
             a[4] * b[0] + a[5] * b[2] + b[4],
             a[4] * b[1] + a[5] * b[3] + b[5] };
}

double determinant (const Matrix& m) { return m[0] * m[3] - m[1] * m[2]; }

std::optional<Matrix> invert (const Matrix& m)
{
    const double d = determinant (m);
    // Only a determinant of exactly zero or NaN is refused; a nearly flat matrix still inverts,
    // with very large entries.
    if (d == 0.0 || std::isnan (d))
        return std::nullopt;
    return Matrix { m[3] / d, -m[1] / d, -m[2] / d, m[0] / d, (m[2] * m[5] - m[3] * m[4]) / d, (m[1] * m[4] - m[0] * m[5]) / d };
}

Point apply (const Matrix& m, Point p) { return { m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5] }; }

std::vector<double> nums (const std::vector<Token>& tokens)
{
    std::vector<double> out;
    out.reserve (tokens.size());
    // One entry for each token, so an index here is also the operand's index.
    for (const auto& t : tokens)
        out.push_back (t.kind == Token::Number ? t.number : nan);
    return out;
}

std::string stripSlash (const std::string& text) { return ! text.empty() && text[0] == '/' ? text.substr (1) : text; }

ContentOp makeOp (std::string_view op, std::initializer_list<double> numbers)
{
    // The tokens are made in place: the rounding builds most of what it
    // writes through here.
    ContentOp out;
    out.op.assign (op.data(), op.size());
    out.operands.resize (numbers.size());
    auto* token = out.operands.data();
    for (const double n : numbers)
    {
        // The token's text is not set: a Number without text is what writeInSteps takes for a
        // computed one.
        token->kind = Token::Number;
        token->number = n;
        ++token;
    }
    return out;
}

ContentOp pointsOp (std::string_view op, std::initializer_list<Point> points)
{
    ContentOp out;
    out.op.assign (op.data(), op.size());
    // Two operands for each point, x before y: the three points of a "c" make six. Sized once, so
    // `token` stays valid throughout the loop.
    out.operands.resize (points.size() * 2);
    auto* token = out.operands.data();
    for (const auto& p : points)
    {
        token[0].kind = token[1].kind = Token::Number;
        token[0].number = p.x;
        token[1].number = p.y;
        token += 2;
    }
    return out;
}

void appendPointsLine (std::string& out, std::string_view op, std::initializer_list<Point> points)
{
    // Writes what pointsOp would build, but straight into content text: the coordinates, then the
    // operator and a line end.
    for (const auto& p : points)
    {
        pdf::appendShortestNumber (out, p.x);
        out += ' ';
        pdf::appendShortestNumber (out, p.y);
        out += ' ';
    }
    out += op;
    out += '\n';
}

bool isPathConstruction (std::string_view op)
{
    return op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "h" || op == "re";
}

// "n" counts although it paints nothing, because it too ends the path. The clipping operators "W"
// and "W*" are in neither list.
bool isPathPaint (std::string_view op) { return op == "S" || op == "s" || op == "n" || isFillPaint (op); }

bool isFillPaint (std::string_view op)
{
    return op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" || op == "b*";
}

bool firstIsNumber (const ContentOp& op) { return ! op.operands.empty() && op.operands[0].kind == Token::Number; }

std::string toLower (std::string text)
{
    // Only ASCII letters change, whatever the locale; other bytes, such as those of UTF-8 text,
    // stay as they are.
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return text;
}

std::string colorSpaceOrDefault (const Color& colour)
{
    return colour.hasColorSpace && ! colour.colorSpace.empty() ? colour.colorSpace : std::string ("/DeviceGray");
}

namespace
{
// The colour's operations for the fill (lower-case operators) or the stroke
// (upper-case), whichever it was set for.
std::vector<ContentOp> colourOps (const Color& colour, bool stroke)
{
    auto cased = [stroke] (std::string text)
    {
        // The cast matters: toupper and tolower are undefined for a negative char. "sc" becomes
        // "SC" for a stroke, and "SCN" becomes "scn" for a fill.
        for (auto& c : text)
            c = static_cast<char> (stroke ? std::toupper (static_cast<unsigned char> (c)) : std::tolower (static_cast<unsigned char> (c)));
        return text;
    };
    const auto& op = colour.colorOp;
    std::vector<ContentOp> out;
    // These operators select their device colour space themselves, so no "cs" goes before them.
    if (op == "G" || op == "RG" || op == "K" || op == "g" || op == "rg" || op == "k")
    {
        out.push_back (ContentOp { cased (op), colour.colorOperands, std::nullopt });
        return out;
    }

    // The space must come first, since selecting it resets the colour to the space's initial one.
    // Without a colour operator that initial colour stands: with no space set either, the result
    // is "/DeviceGray cs", which is black.
    out.push_back (ContentOp { stroke ? "CS" : "cs", { rawToken (colorSpaceOrDefault (colour)) }, std::nullopt });
    if (colour.hasColorOp)
        out.push_back (ContentOp { cased (op), colour.colorOperands, std::nullopt });
    return out;
}
} // namespace

std::vector<ContentOp> fillColorOps (const Color& colour) { return colourOps (colour, false); }

std::vector<ContentOp> strokeColorOps (const Color& colour) { return colourOps (colour, true); }

std::optional<Matrix> matrixOperands (const ContentOp& op)
{
    // All or nothing: exactly six finite numbers, or no matrix, so the "Tm" rule keeps the
    // matrices it had when an operand is bad.
    if (op.operands.size() != 6)
        return std::nullopt;
    Matrix m;
    for (size_t i = 0; i < 6; ++i)
    {
        if (op.operands[i].kind != Token::Number || ! std::isfinite (op.operands[i].number))
            return std::nullopt;
        m[i] = op.operands[i].number;
    }
    return m;
}

void moveTextLine (TextState& text, double tx, double ty)
{
    auto& l = text.lineMatrix;
    // The offset is measured in the line's own space and starts from the line matrix, not from
    // where shown text ended. With { 2, 0, 0, 2, 10, 20 }, a move by (3, -5) lands at (3 * 2 + 10,
    // -5 * 2 + 20) = (16, 10).
    l = { l[0], l[1], l[2], l[3], tx * l[0] + ty * l[2] + l[4], tx * l[1] + ty * l[3] + l[5] };
    text.textMatrix = l;
    text.positionKnown = true;
}

TextPosition textPositionOf (const TextState& text) { return { text.textMatrix, text.lineMatrix, text.positionKnown, text.clipsText }; }

void restoreTextPosition (TextState& text, const TextPosition& position)
{
    // Only the position and the clip flag come back; font, spacing, leading and render mode keep
    // their present values.
    text.textMatrix = position.textMatrix;
    text.lineMatrix = position.lineMatrix;
    text.positionKnown = position.positionKnown;
    text.clipsText = position.clipsText;
}

// Only mode 0 fills and does nothing else. Text shown in a clipping mode also blocks replacement
// until the next "BT", as its glyphs shape the clip.
bool glyphsReplaceable (const TextState& text) { return text.renderMode == 0 && text.positionKnown && ! text.clipsText; }

void applyTextStateRule (const ContentOp& op, TextState& text)
{
    const std::string_view o = op.op;
    // Stands before the chain because "'" and "\"" also have a branch there. "Tj" and "TJ" have
    // none, so the advance of shown glyphs is not added to the matrices here.
    if (o == "Tj" || o == "TJ" || o == "'" || o == "\"")
        text.clipsText = text.clipsText || text.renderMode >= 4;
    if (o == "BT")
    {
        // Only the matrices and the clip flag start afresh; font, spacing and leading outlive a
        // text object in PDF.
        text.textMatrix = text.lineMatrix = kIdentity;
        text.positionKnown = true;
        text.clipsText = false;
    }
    else if (o == "Tf")
    {
        if (op.operands.empty())
            return;
        text.fontName = stripSlash (op.operands[0].text);
        if (op.operands.size() > 1 && op.operands[1].kind == Token::Number)
            text.fontSize = op.operands[1].number;
    }
    else if (o == "Tm")
    {
        if (const auto m = matrixOperands (op))
        {
            text.textMatrix = text.lineMatrix = *m;
            text.positionKnown = true;
        }
    }
    else if (o == "Td" || o == "TD")
    {
        if (op.operands.size() < 2)
            return;
        const auto n = nums (op.operands);
        // The leading is the downward step: "0 -12 TD" sets 12, so a later "T*" moves by -12
        // again.
        if (o == "TD")
            text.leading = -n[1];
        moveTextLine (text, n[0], n[1]);
    }
    else if (o == "T*" || o == "'")
    {
        moveTextLine (text, 0.0, -text.leading);
    }
    else if (o == "\"")
    {
        // aw ac string ": word and character spacing set, then the next line.
        if (op.operands.size() == 3)
        {
            if (op.operands[0].kind == Token::Number)
                text.wordSpacing = op.operands[0].number;
            if (op.operands[1].kind == Token::Number)
                text.charSpacing = op.operands[1].number;
        }
        // The line advances even when the spacings could not be read.
        moveTextLine (text, 0.0, -text.leading);
    }
    else if (o == "TL")
    {
        if (firstIsNumber (op))
            text.leading = op.operands[0].number;
    }
    else if (o == "Tw")
    {
        if (firstIsNumber (op))
            text.wordSpacing = op.operands[0].number;
    }
    else if (o == "Ts")
    {
        if (firstIsNumber (op))
            text.rise = op.operands[0].number;
    }
    else if (o == "Tr")
    {
        // A mode that is none of the eight counts as one that does not fill.
        if (firstIsNumber (op))
        {
            const double mode = op.operands[0].number;
            // NaN, 2.5 and 9 all become -1, which glyphsReplaceable refuses and which stays below
            // the clipping modes from 4 up.
            text.renderMode = mode >= 0.0 && mode <= 7.0 && mode == std::floor (mode) ? static_cast<int> (mode) : -1;
        }
    }
    else if (o == "Tz")
    {
        // A percentage: 80 gives 0.8. Zero is passed over and the former scale kept, since it
        // would flatten the glyphs to no width.
        if (firstIsNumber (op) && op.operands[0].number != 0.0)
            text.horizontalScale = op.operands[0].number / 100.0;
    }
    else if (o == "Tc")
    {
        if (firstIsNumber (op))
            text.charSpacing = op.operands[0].number;
    }
}

namespace
{
/** The operands' numbers, NaN for an operand of another kind, read in
    place. */
struct Numbers
{
    // Borrowed from the operation, so a Numbers must not outlive it.
    const std::vector<Token>& tokens;
    size_t size() const { return tokens.size(); }
    double operator[] (size_t i) const { return tokens[i].kind == Token::Number ? tokens[i].number : nan; }
    /** NaN past the last operand, too. */
    double at (size_t i) const { return i < size() ? (*this)[i] : nan; }
};

/** The subpaths that path operations draw, read one operation after another. */
class SubpathReader
{
public:
    std::vector<Subpath> out;

    /** Takes in `op`, the operation at index `at` of the sequence. */
    void read (const ContentOp& op, size_t at)
    {
        opIndex = at;
        const Numbers num { op.operands };
        bool invalid = false;
        for (size_t i = 0; i < num.size(); ++i)
            if (std::isnan (num[i]))
                invalid = true;

        const std::string_view o = op.op;
        if (o == "m")
        {
            invalid = invalid || num.size() < 2;
            const Point p { num.at (0), num.at (1) };
            current = movePoint = p;
            // A lone "m" counts as both lines and curves; the first "l" clears the one flag and
            // the first curve the other, so a mixed subpath ends with neither.
            startSubpath (p, true, true, false);
        }
        else if (o == "l")
        {
            invalid = invalid || num.size() < 2;
            const Point p { num.at (0), num.at (1) };
            continueOrStart();
            // Taken only after continueOrStart, which may grow `out` and move its elements.
            auto& s = out[static_cast<size_t> (index)];
            s.points.push_back (p);
            s.onlyCurves = false;
            current = p;
        }
        else if (o == "c" || o == "v" || o == "y")
        {
            curveTo (o, num);
        }
        else if (o == "h")
        {
            if (index >= 0)
            {
                auto& s = out[static_cast<size_t> (index)];
                // The "h" counts too, so firstOp and opCount span all the subpath's operations.
                ++s.opCount;
                s.closed = true;
            }
            current = movePoint;
        }
        else if (o == "re")
        {
            invalid = invalid || num.size() < 4;
            const double x = num.at (0), y = num.at (1), w = num.at (2), h = num.at (3);
            startSubpath ({ x, y }, true, false, true);
            auto& s = out.back();
            // Replaces the single start point with the four corners, the first not repeated: "10
            // 20 5 3 re" gives (10, 20), (15, 20), (15, 23), (10, 23).
            s.points = { { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } };
            current = movePoint = { x, y };
        }

        if (invalid && index >= 0)
        {
            // The subpath stays in the list with its points, NaN among them, but qualifies neither
            // as a polyline nor as pure curves.
            auto& s = out[static_cast<size_t> (index)];
            s.onlyLines = s.onlyCurves = false;
        }
    }

private:
    Point current { nan, nan };
    Point movePoint { nan, nan };
    // The place of the newest subpath in `out`, -1 before the first; an index survives the
    // vector's growth where a pointer would not.
    int index = -1;
    size_t opIndex = 0;

    void startSubpath (Point start, bool lines, bool curves, bool closed)
    {
        Subpath s;
        s.start = start;
        s.points.push_back (start);
        s.firstOp = opIndex;
        s.opCount = 1;
        s.onlyLines = lines;
        s.onlyCurves = curves;
        s.closed = closed;
        out.push_back (std::move (s));
        index = static_cast<int> (out.size()) - 1;
    }

    // "l", "c", "v", "y" after a closed subpath, or with none, begin an
    // implicit one at the current point that can never be a polyline.
    void continueOrStart()
    {
        // After "0 0 m 4 0 l h", a "1 1 l" opens a second subpath from (0, 0), where "h" left the
        // current point.
        if (index < 0 || out[static_cast<size_t> (index)].closed)
            startSubpath (current, false, true, false);
        else
            ++out[static_cast<size_t> (index)].opCount;
    }

    // "c", "v" or "y": a curve from the current point; one short of its
    // operands ends where its last two put it.
    void curveTo (std::string_view o, const Numbers& num)
    {
        continueOrStart();
        auto& s = out[static_cast<size_t> (index)];
        s.onlyLines = false;
        const size_t needed = o == "c" ? 6 : 4;
        if (num.size() >= needed)
        {
            // "v" uses the current point as its first control point and "y" its end point as the
            // second, so all three operators are stored as full cubics.
            Cubic c;
            c.p0 = current;
            if (o == "c")
                c = { current, { num.at (0), num.at (1) }, { num.at (2), num.at (3) }, { num.at (4), num.at (5) } };
            else if (o == "v")
                c = { current, current, { num.at (0), num.at (1) }, { num.at (2), num.at (3) } };
            else
                c = { current, { num.at (0), num.at (1) }, { num.at (2), num.at (3) }, { num.at (2), num.at (3) } };
            s.cubics.push_back (c);
            // Only end points are listed, so a subpath of curves alone has one point more than it
            // has cubics.
            s.points.push_back (c.p3);
            current = c.p3;
        }
        else
        {
            // No cubic is stored for the short curve, so the subpath must not pass for a complete
            // run of curves.
            s.onlyCurves = false;
            current = num.size() >= 2 ? Point { num[num.size() - 2], num[num.size() - 1] } : Point { nan, nan };
        }
    }
};

// `opAt (i)` is the i-th of `count` operations.
template <typename OpAt>
std::vector<Subpath> readSubpaths (size_t count, OpAt opAt)
{
    SubpathReader reader;
    for (size_t opIndex = 0; opIndex < count; ++opIndex)
        reader.read (opAt (opIndex), opIndex);
    // The explicit move is needed: a member of a local object would otherwise be copied.
    return std::move (reader.out);
}
} // namespace

std::vector<Subpath> parseSubpaths (const std::vector<ContentOp>& ops)
{
    // The spelled-out return type keeps the lambda from copying each operation.
    return readSubpaths (ops.size(), [&ops] (size_t i) -> const ContentOp& { return ops[i]; });
}

std::vector<Subpath> parseSubpaths (const std::vector<const ContentOp*>& ops)
{
    // The pointers must not be null, and firstOp counts places in this list, not in the stream
    // they point into.
    return readSubpaths (ops.size(), [&ops] (size_t i) -> const ContentOp& { return *ops[i]; });
}

size_t dedupClosedCount (const std::vector<Point>& points, std::array<Point, 4>& four)
{
    size_t count = 0;
    Point first, last;
    // Each point is compared with the last one kept, so a run of tiny steps cannot drift away
    // unnoticed.
    for (const auto& p : points)
        if (count == 0 || ! nearlyEqual (p, last))
        {
            // Only the first four are stored while the count runs on, so a caller can tell four
            // corners from more.
            if (count < four.size())
                four[count] = p;
            if (count == 0)
                first = p;
            last = p;
            ++count;
        }
    // Drops an explicit return to the start: (0, 0), (4, 0), (4, 3), (0, 3), (0, 0) counts five,
    // then four. For a triangle closed this way four[3] still holds the repeated start, so only
    // entries below the count are corners. A single point is not dropped as its own repeat.
    if (count >= 2 && nearlyEqual (last, first))
        --count;
    return count;
}
} // namespace omv::rounding
