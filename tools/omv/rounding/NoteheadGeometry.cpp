/*
 * Turns text-showing operations into glyph codes and distances along the line, and turns glyph
 * outlines into curves that can be crossed, walked, cut and written back as path operations. On
 * the text side, a show is reduced to its operand, then to a sequence of codes and adjustments;
 * each gives a text-space distance that advanceTextMatrix applies before the next glyph is placed.
 * On the outline side, contourSegments builds a closed list of quadratics and lines,
 * verticalCrossings and walkContour name positions on it as segment index plus parameter, and
 * appendParamRange cuts the stretch between two such positions into cubics for appendContourOps.
 * No state is kept between calls, and functions that take an output vector append to it without
 * clearing it.
 */
#include "tools/omv/rounding/NoteheadGeometry.h"

#include "tools/omv/pdf/PdfValue.h"

#include <algorithm>
#include <cmath>

namespace omv::rounding
{
namespace
{
constexpr double pi = 3.14159265358979323846;

Point lerp (Point a, Point b, double t) { return a + (b - a) * t; }

// Two-byte codes are read high byte first, so the bytes 01 2C give 1 * 256 + 44 = 300. The caller
// must make sure that byte i + 1 exists when codeBytes is not 1. The casts to unsigned char keep
// bytes above 127 from turning negative.
int codeAt (const std::string& bytes, size_t i, int codeBytes)
{
    return codeBytes == 1 ? static_cast<unsigned char> (bytes[i]) : static_cast<unsigned char> (bytes[i]) * 256 + static_cast<unsigned char> (bytes[i + 1]);
}

/** The bytes of a literal string token, "(" ... ")" with its escapes. */
std::string decodePdfLiteral (const std::string& text)
{
    std::string out;
    // The loop starts at 1 to pass over the opening parenthesis, and `end` leaves out the closing
    // one when it is there. A backslash with nothing after it is kept as an ordinary character.
    const size_t end = text.size() >= 2 && text.back() == ')' ? text.size() - 1 : text.size();
    for (size_t i = 1; i < end; ++i)
    {
        const char c = text[i];
        if (c != '\\' || i + 1 >= end)
        {
            out.push_back (c);
            continue;
        }
        const char e = text[++i];
        if (e >= '0' && e <= '7')
        {
            int value = e - '0';
            // An octal escape takes at most three digits and ends early at the first character
            // that is not one. For example \53 gives 5 * 8 + 3 = 43, a plus sign; a value above
            // 255 such as \777 keeps its low eight bits only.
            for (int k = 0; k < 2 && i + 1 < end && text[i + 1] >= '0' && text[i + 1] <= '7'; ++k)
                value = value * 8 + (text[++i] - '0');
            out.push_back (static_cast<char> (value & 0xff));
        }
        else if (e == '\r' || e == '\n')
        {
            if (e == '\r' && i + 1 < end && text[i + 1] == '\n')
                ++i; // a line continued
        }
        else
        {
            // The two strings run in parallel, so the position of the letter in `from` picks its
            // control character in `to`. Any other escaped character stands for itself, which
            // covers escaped parentheses and the backslash.
            static const std::string from = "nrtbf", to = "\n\r\t\b\f";
            const auto k = from.find (e);
            out.push_back (k == std::string::npos ? e : to[k]);
        }
    }
    return out;
}

/** The bytes a shown string holds: a hex string always, a literal one only
    for a font of one-byte codes unless `anyString`. */
bool shownBytes (const Token& t, int codeBytes, std::string& bytes, bool anyString = false)
{
    if (t.kind == Token::HexString)
        bytes = decodePdfHex (t.text);
    else if (t.kind == Token::String && (codeBytes == 1 || anyString))
        bytes = decodePdfLiteral (t.text);
    else
        return false;
    return true;
}

// Accepts a literal string whatever the code size, so the caller decides beforehand with
// shownBytes whether the string may be read. An odd last byte of a two-byte string gives no event.
void glyphSteps (const Token& hex, std::vector<ShowEvent>& out, int codeBytes)
{
    std::string bytes;
    shownBytes (hex, codeBytes, bytes, true);
    const size_t step = codeBytes == 1 ? 1 : 2;
    for (size_t i = 0; i + step <= bytes.size(); i += step)
        out.push_back ({ false, 0.0, codeAt (bytes, i, codeBytes) });
}

/** The part of a segment after parameter t. */
QuadSeg after (const QuadSeg& s, double t)
{
    if (s.isLine)
        return { evaluate (s, t), {}, s.p1, true };
    // De Casteljau's construction: the point where the line q0 to q1 is divided at t lies on the
    // curve, and q1 is the control point of the part behind it. `before` uses the same points with
    // q0 as its control.
    const auto q0 = lerp (s.p0, s.ctrl, t), q1 = lerp (s.ctrl, s.p1, t);
    return { lerp (q0, q1, t), q1, s.p1, false };
}

/** The part of a segment before parameter t. */
QuadSeg before (const QuadSeg& s, double t)
{
    if (s.isLine)
        return { s.p0, {}, evaluate (s, t), true };
    const auto q0 = lerp (s.p0, s.ctrl, t), q1 = lerp (s.ctrl, s.p1, t);
    return { s.p0, q0, lerp (q0, q1, t), false };
}

// Writes a quadratic as the identical cubic, since PDF paths have no quadratic operator. Each
// cubic control point lies two thirds of the way from its end to the quadratic's control: for
// coordinates 0, 3, 6 the controls become 2 and 4.
PathSeg raised (const QuadSeg& s)
{
    if (s.isLine)
        return { s.p0, {}, {}, s.p1, true };
    return { s.p0, s.p0 + (s.ctrl - s.p0) * (2.0 / 3.0), s.p1 + (s.ctrl - s.p1) * (2.0 / 3.0), s.p1, false };
}

} // namespace

// Characters that are not hex digits, such as the angle brackets and white space, are passed over,
// so the whole token text can be given. An odd last digit counts as if a 0 followed: "<414>" gives
// the bytes 41 and 40.
std::string decodePdfHex (const std::string& text)
{
    std::string out;
    int high = -1;
    for (char c : text)
    {
        const int v = pdf::hexDigit (static_cast<unsigned char> (c));
        if (v < 0)
            continue;
        if (high < 0)
            high = v;
        else
        {
            out.push_back (static_cast<char> (high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0)
        out.push_back (static_cast<char> (high * 16));
    return out;
}

const Token* shownOperand (const ContentOp& op)
{
    const std::string_view name = op.op;
    if ((name == "Tj" || name == "'" || name == "TJ") && op.operands.size() == 1)
        return &op.operands[0];
    // The double quote operator takes word spacing and character spacing before its string, so the
    // string is the third operand.
    if (name == "\"" && op.operands.size() == 3)
        return &op.operands[2];
    return nullptr;
}

bool decodeShowEvents (const ContentOp& op, std::vector<ShowEvent>& out, int codeBytes, bool anyString)
{
    // The decoded bytes are not used here; shownBytes is called for its verdict alone, and
    // glyphSteps decodes the string again.
    std::string ignored;
    const auto* shown = shownOperand (op);
    if (shown == nullptr)
        return false;
    if (op.op != "TJ")
    {
        if (! shownBytes (*shown, codeBytes, ignored, anyString))
            return false;
        glyphSteps (*shown, out, codeBytes);
        return true;
    }
    if (shown->kind != Token::Array)
        return false;
    // Steps are gathered apart from `out`, because an unreadable item may come after several good
    // ones and `out` must then stay as it was.
    std::vector<ShowEvent> steps;
    for (const auto& item : shown->items)
    {
        if (shownBytes (item, codeBytes, ignored, anyString))
            glyphSteps (item, steps, codeBytes);
        else if (item.kind == Token::Number)
            steps.push_back ({ true, item.number, 0 });
        else
            return false;
    }
    out.insert (out.end(), steps.begin(), steps.end());
    return true;
}

// Only the low 16 bits of the code are written, or the low 8 for a one-byte font, while `number`
// keeps the whole value. Code 300 is 0x012C and becomes "<012C>".
Token cidHexToken (int code, int codeBytes)
{
    static const char digits[] = "0123456789ABCDEF";
    Token t;
    t.kind = Token::HexString;
    if (codeBytes == 1)
    {
        const char text[4] = { '<', digits[(code >> 4) & 15], digits[code & 15], '>' };
        // The character array has no terminating zero, so its length has to be given.
        t.text.assign (text, sizeof (text));
    }
    else
    {
        const char text[6] = { '<', digits[(code >> 12) & 15], digits[(code >> 8) & 15], digits[(code >> 4) & 15], digits[code & 15], '>' };
        t.text.assign (text, sizeof (text));
    }
    t.number = code;
    return t;
}

// Splits a string into tokens that can each be shown alone. A literal string is taken only for
// one-byte codes, as anyString keeps its default here. On a false return nothing has been
// appended: either the token was not readable or it held less than one code.
bool appendCidHex (const Token& hexString, std::vector<ShowItem>& out, int codeBytes)
{
    std::string bytes;
    if (! shownBytes (hexString, codeBytes, bytes))
        return false;
    const size_t step = codeBytes == 1 ? 1 : 2;
    for (size_t i = 0; i + step <= bytes.size(); i += step)
    {
        const int code = codeAt (bytes, i, codeBytes);
        out.push_back ({ false, cidHexToken (code, codeBytes), code });
    }
    return bytes.size() >= step;
}

// The pointer refers into the given map, so it is valid only while that map keeps the entry. A
// null result means that the font has no recorded noteheads or that this code is not one of them.
const NoteheadGlyph* findNoteheadGlyph (const NoteheadGlyphMap& glyphs, const std::string& font, int code)
{
    const auto f = glyphs.find (font);
    if (f == glyphs.end())
        return nullptr;
    const auto g = f->second.find (code);
    return g == f->second.end() ? nullptr : &g->second;
}

namespace
{
const FontMetrics* metricsOf (const FontMetricsMap& metrics, const std::string& font)
{
    const auto f = metrics.find (font);
    return f != metrics.end() ? &f->second : nullptr;
}

// Values that are not positive are passed over, so the result can be used as a divisor without a
// check.
double unitsPerEmOf (const FontMetrics* font, const NoteheadGlyph* glyph)
{
    if (font != nullptr && font->unitsPerEm > 0.0)
        return font->unitsPerEm;
    if (glyph != nullptr && glyph->unitsPerEm > 0.0)
        return glyph->unitsPerEm;
    return 1000.0;
}

// Looks for a positive width in order of authority: the font's own entry for the code, the font's
// default advance, then the advance in the glyph record. Zero means that none of them is known.
double advanceUnitsOf (const FontMetrics* font, int code, const NoteheadGlyph* glyph)
{
    if (font != nullptr)
    {
        if (const auto a = font->advances.find (code); a != font->advances.end() && a->second > 0.0)
            return a->second;
        if (font->defaultAdvance > 0.0)
            return font->defaultAdvance;
    }
    return glyph != nullptr && glyph->advance > 0.0 ? glyph->advance : 0.0;
}
} // namespace

int codeBytesOf (const FontMetricsMap& metrics, const std::string& font)
{
    const auto* f = metricsOf (metrics, font);
    return f != nullptr && f->codeBytes == 1 ? 1 : 2;
}

double glyphUnitsPerEm (const FontMetricsMap& metrics, const std::string& font, const NoteheadGlyph* glyph)
{
    return unitsPerEmOf (metricsOf (metrics, font), glyph);
}

double glyphAdvanceUnits (const FontMetricsMap& metrics, const std::string& font, int code, const NoteheadGlyph* glyph)
{
    return advanceUnitsOf (metricsOf (metrics, font), code, glyph);
}

bool advancesKnown (const FontMetricsMap& metrics, const std::string& font) { return metrics.find (font) != metrics.end(); }

double glyphTextAdvance (const TextState& text, const FontMetricsMap& metrics, int code, const NoteheadGlyph* glyph)
{
    return glyphTextAdvance (text, metricsOf (metrics, text.fontName), code, glyph);
}

// The width is scaled from font units to text space before the spacing is added, and horizontal
// scaling then applies to both. With an advance of 500, 1000 units per em, size 20, character
// spacing 1 and scale 1, the step is 500 / 1000 * 20 + 1 = 11. Use this overload when many glyphs
// of one font follow each other, as it saves the lookup by name.
double glyphTextAdvance (const TextState& text, const FontMetrics* font, int code, const NoteheadGlyph* glyph)
{
    const double upem = unitsPerEmOf (font, glyph);
    const double spacing = text.charSpacing + (code == 32 && font != nullptr && font->codeBytes == 1 ? text.wordSpacing : 0.0);
    return (advanceUnitsOf (font, code, glyph) / upem * text.fontSize + spacing) * text.horizontalScale;
}

// The number is in thousandths of the font size whatever the font's units per em, and a positive
// one moves back: 200 at size 10 and scale 1 gives -2. Character and word spacing play no part.
double adjustmentTextAdvance (const TextState& text, double adjustment)
{
    return -adjustment / 1000.0 * text.fontSize * text.horizontalScale;
}

// Moves the origin along the matrix's own x axis, so rotated or slanted text advances in its
// writing direction. The four linear entries stay unchanged.
void advanceTextMatrix (Matrix& t, double tx)
{
    t[4] += tx * t[0];
    t[5] += tx * t[1];
}

// The rise is measured along the matrix's y axis, so it follows the text's rotation and scale too.
Point glyphOrigin (const TextState& text, const Matrix& t) { return { t[4] + text.rise * t[2], t[5] + text.rise * t[3] }; }

Point evaluate (const QuadSeg& s, double t)
{
    if (s.isLine)
        return s.p0 + (s.p1 - s.p0) * t;
    const double u = 1.0 - t;
    return s.p0 * (u * u) + s.ctrl * (2.0 * t * u) + s.p1 * (t * t);
}

// The vector is not normalised: its length depends on the size of the segment, and it is zero
// where an end coincides with the control point.
Point tangent (const QuadSeg& s, double t)
{
    if (s.isLine)
        return s.p1 - s.p0;
    return (s.ctrl - s.p0) * (2.0 * (1.0 - t)) + (s.p1 - s.ctrl) * (2.0 * t);
}

// Maps a TrueType-style contour by m and returns it as a closed chain, each segment starting where
// the one before ends and the last ending at the first's start. Fewer than three points give an
// empty list.
std::vector<QuadSeg> contourSegments (const std::vector<NoteheadPoint>& contour, const Matrix& m)
{
    if (contour.size() < 3)
        return {};
    struct Entry
    {
        Point p;
        bool on;
    };
    std::vector<Entry> list;
    const size_t n = contour.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto& a = contour[i];
        const auto& b = contour[(i + 1) % n];
        list.push_back ({ apply (m, { a.x, a.y }), a.onCurve });
        // Two neighbouring off-curve points imply an on-curve point halfway between them. Making
        // it explicit means that no two off-curve entries are adjacent, so a contour of four
        // off-curve points becomes eight entries and four quadratics.
        if (! a.onCurve && ! b.onCurve)
            list.push_back ({ apply (m, { (a.x + b.x) / 2.0, (a.y + b.y) / 2.0 }), true });
    }
    const size_t count = list.size();
    size_t start = count;
    for (size_t i = 0; i < count; ++i)
        if (list[i].on)
        {
            start = i;
            break;
        }
    if (start == count)
        return {};

    // The walk begins at an on-curve entry, as a segment can only start there. It uses one entry
    // for a line and two for a curve, and stops on returning to `start`; the modulo carries it
    // over the end of the list.
    std::vector<QuadSeg> segs;
    size_t b = start;
    for (size_t steps = 0; steps <= count; ++steps)
    {
        const size_t next = (b + 1) % count;
        if (list[next].on)
        {
            segs.push_back ({ list[b].p, {}, list[next].p, true });
            b = next;
        }
        else
        {
            const size_t end = (next + 1) % count;
            if (! list[end].on)
                return {};
            segs.push_back ({ list[b].p, list[next].p, list[end].p, false });
            b = end;
        }
        if (b == start)
            break;
    }
    return segs;
}

// The start of each piece is not stored: it is the end of the previous pair, and p0 for the first.
// The caller must therefore already stand at p0.
void appendCubicAsQuads (const Cubic& c, std::vector<std::pair<Point, Point>>& out)
{
    auto at = [&c] (double t)
    {
        const double u = 1.0 - t;
        return c.p0 * (u * u * u) + c.p1 * (3.0 * t * u * u) + c.p2 * (3.0 * t * t * u) + c.p3 * (t * t * t);
    };
    auto slopeAt = [&c] (double t)
    {
        const double u = 1.0 - t;
        return (c.p1 - c.p0) * (3.0 * u * u) + (c.p2 - c.p1) * (6.0 * t * u) + (c.p3 - c.p2) * (3.0 * t * t);
    };
    constexpr int pieces = 8;
    for (int k = 0; k < pieces; ++k)
    {
        const double t0 = static_cast<double> (k) / pieces, t1 = static_cast<double> (k + 1) / pieces;
        const auto a = at (t0), b = at (t1), da = slopeAt (t0), db = slopeAt (t1);
        Point control = (a + b) * 0.5 + ((da - db) * ((t1 - t0) / 8.0));
        const double det = da.x * db.y - da.y * db.x;
        // The threshold grows with the lengths of both tangents, so what counts as parallel does
        // not depend on the size of the glyph.
        if (std::abs (det) > 1e-9 * (length (da) * length (db) + 1e-300))
        {
            // a + da s = b - db u
            const auto d = b - a;
            const double sA = (d.x * db.y - d.y * db.x) / det;
            const double sB = (da.x * d.y - da.y * d.x) / det;
            // Both distances must be positive: the tangents then meet ahead of a and behind b. A
            // meeting point elsewhere would make the piece start or end in the wrong direction.
            if (sA > 0.0 && sB > 0.0)
                control = a + da * sA;
        }
        // The last piece ends at p3 itself and not at a computed point, so rounding error cannot
        // open a gap to the next part of the contour.
        out.push_back ({ control, k + 1 == pieces ? c.p3 : b });
    }
}

// Crossings come in segment order, but within one curve not necessarily by rising parameter.
// Callers that need them by height or position have to sort them.
std::vector<CurvePos> verticalCrossings (const std::vector<QuadSeg>& segs, double x)
{
    std::vector<CurvePos> out;
    // A line through a joint is found on both segments that share it; points within 0.05 of one
    // already found are dropped, so the joint counts once.
    auto near = [&] (Point p)
    {
        for (const auto& c : out)
            if (length (c.point - p) <= 0.05)
                return true;
        return false;
    };
    auto candidate = [&] (int i, double t)
    {
        // The small tolerance keeps a crossing at a segment's end that rounding puts just outside,
        // and the clamp then brings it back into range. Written as a negation, the test also
        // rejects a parameter that is not a number.
        if (! (t >= -0.0001 && t <= 1.0001))
            return;
        t = std::clamp (t, 0.0, 1.0);
        const auto p = evaluate (segs[static_cast<size_t> (i)], t);
        if (! near (p))
            out.push_back ({ i, t, p });
    };

    for (size_t idx = 0; idx < segs.size(); ++idx)
    {
        const int i = static_cast<int> (idx);
        const auto& s = segs[idx];
        if (! s.isLine)
        {
            // The curve's x minus the wanted x is A t² + B t + C. With x coordinates 0, 10, 0 and
            // a line at 3.2 this is -20, 20, -3.2; the discriminant is 144, its root 12, and the
            // crossings lie at t = 0.8 and 0.2.
            const double A = s.p0.x - 2.0 * s.ctrl.x + s.p1.x, B = 2.0 * (s.ctrl.x - s.p0.x), C = s.p0.x - x;
            // Without a quadratic term the division by 2A would fail, so the equation is solved as
            // a linear one.
            if (std::abs (A) < 1e-9)
            {
                if (std::abs (B) > 1e-9)
                    candidate (i, -C / B);
            }
            else
            {
                const double disc = B * B - 4.0 * A * C;
                if (disc >= 0.0)
                {
                    const double root = std::sqrt (disc);
                    candidate (i, (-B - root) / (2.0 * A));
                    candidate (i, (root - B) / (2.0 * A));
                }
            }
        }
        else if (std::abs (s.p1.x - s.p0.x) < 1e-8)
        {
            // A vertical line on the wanted x meets it along its whole length, so its two ends
            // stand for it.
            if (std::abs (s.p0.x - x) < 0.05)
            {
                if (! near (s.p0))
                    out.push_back ({ i, 0.0, s.p0 });
                candidate (i, 1.0);
            }
        }
        else
            candidate (i, (x - s.p0.x) / (s.p1.x - s.p0.x));
    }
    return out;
}

// Sums eight chords, which is exact for a line and slightly short for a curve. The result is
// positive for t1 below t0 as well, which the backward walk relies on.
double curveLength (const QuadSeg& seg, double t0, double t1)
{
    double sum = 0.0;
    auto previous = evaluate (seg, t0);
    for (int k = 1; k <= 8; ++k)
    {
        const auto p = evaluate (seg, t0 + k * (t1 - t0) / 8.0);
        sum += length (p - previous);
        previous = p;
    }
    return sum;
}

// Walks by arc length from a position, forwards for a positive direction and backwards for a
// negative one, passing from the last segment to the first as needed. With segments of length 10,
// starting halfway along segment 0, a distance of 12 uses up 5 there and leaves 7, so a line as
// segment 1 is met at t = 0.7.
std::optional<CurvePos> walkContour (const std::vector<QuadSeg>& segs, const CurvePos& from, int direction, double distance)
{
    if (direction == 0 || segs.empty() || ! (distance > 0.0001))
        return std::nullopt;
    const int n = static_cast<int> (segs.size());
    const bool forwards = direction > 0;
    const double farEnd = forwards ? 1.0 : 0.0;
    const double entryEnd = forwards ? 0.0 : 1.0;

    int seg = ((from.segment % n) + n) % n;
    double s = from.t;
    double remaining = distance;
    const double rest = curveLength (segs[static_cast<size_t> (seg)], s, farEnd);
    if (rest < distance)
    {
        remaining -= rest;
        bool found = false;
        // The bound of four turns ends the search on an outline whose segments have almost no
        // length, where `remaining` would hardly shrink.
        for (int steps = 0; steps < 4 * n; ++steps)
        {
            if (! (remaining > 0.0001))
                return std::nullopt;
            seg = ((seg + (forwards ? 1 : -1)) % n + n) % n;
            const double whole = curveLength (segs[static_cast<size_t> (seg)], 0.0, 1.0);
            if (remaining <= whole)
            {
                found = true;
                break;
            }
            remaining -= whole;
        }
        if (! found)
            return std::nullopt;
        // From here on, `remaining` is measured from the end at which the walk enters the target
        // segment, no longer from the starting position.
        s = entryEnd;
    }

    const auto& target = segs[static_cast<size_t> (seg)];
    // Bisection on arc length, since the parameter of a curve does not grow evenly with distance.
    // `a` stays on the near side and `b` on the far side, so walking backwards a is the larger of
    // the two. Eighteen halvings narrow the range to about four millionths of its size.
    double a = s, b = farEnd;
    for (int i = 0; i < 18; ++i)
    {
        const double mid = (a + b) / 2.0;
        if (curveLength (target, s, mid) >= remaining)
            b = mid;
        else
            a = mid;
    }
    const double t = (a + b) / 2.0;
    return CurvePos { seg, t, evaluate (target, t) };
}

void appendSlice (std::vector<PathSeg>& out, const QuadSeg& seg, double t0, double t1)
{
    if (t1 - t0 < 0.00001)
        return;
    const double a = std::clamp (t0, 0.0, 1.0);
    double b = std::clamp (t1, a, 1.0);
    QuadSeg part = seg;
    if (a > 1e-8)
    {
        part = after (seg, a);
        // After the front is cut off, the rest runs from 0 to 1 again, so the end has to be
        // rescaled. For the range 0.25 to 0.75 it becomes 0.5 / 0.75, or about 0.667, of what is
        // left.
        if (1.0 - a > 1e-8)
            b = (b - a) / (1.0 - a);
    }
    if (b < 0.99999999)
        part = before (part, std::clamp (b, 0.0, 1.0));
    out.push_back (raised (part));
}

void appendParamRange (std::vector<PathSeg>& out, const std::vector<QuadSeg>& segs, double u0, double u1)
{
    // Outlines under an overflowing matrix give no finite parameters, and
    // converting those to segment indices would be undefined.
    if (! std::isfinite (u0) || ! std::isfinite (u1) || u1 - u0 < 0.00001 || segs.empty())
        return;
    const int last = static_cast<int> (segs.size()) - 1;
    // The small shifts settle ranges that begin or end on a joint: a start there belongs to the
    // segment after it, an end to the segment before. The range 1.25 to 3.0 thus takes segment 1
    // from 0.25 and the whole of segment 2, with no empty slice of segment 3.
    const int i0 = std::clamp (static_cast<int> (std::floor (u0 + 1e-9)), 0, last);
    const int i1 = std::clamp (static_cast<int> (std::floor (u1 - 1e-9)), 0, last);
    // The shift can leave a parameter slightly below 0, and a value past the last segment gives
    // one above 1; both are brought back to the segment's ends.
    auto param = [] (double t)
    {
        t = std::max (0.0, t);
        return t >= 1.0 ? 1.0 : t;
    };
    const double t0 = param (u0 - i0), t1 = param (u1 - i1);
    if (i0 == i1)
    {
        appendSlice (out, segs[static_cast<size_t> (i0)], t0, t1);
        return;
    }
    appendSlice (out, segs[static_cast<size_t> (i0)], t0, 1.0);
    for (int i = i0 + 1; i < i1; ++i)
        out.push_back (raised (segs[static_cast<size_t> (i)]));
    appendSlice (out, segs[static_cast<size_t> (i1)], 0.0, t1);
}

// Tests four inner points of the curve against the hole as a closed polygon, by the even-odd rule.
// The curve's end points are not tested, and straight pieces never count as hits.
bool cubicHitsHole (const PathSeg& seg, const std::vector<Point>& hole)
{
    if (seg.isLine || hole.empty())
        return false;
    for (double t : { 0.2, 0.4, 0.6, 0.8 })
    {
        const double u = 1.0 - t;
        const auto p = seg.p0 * (u * u * u) + seg.c1 * (3.0 * t * u * u) + seg.c2 * (3.0 * t * t * u) + seg.p3 * (t * t * t);
        bool inside = false;
        for (size_t i = 0, j = hole.size() - 1; i < hole.size(); j = i++)
        {
            const auto& a = hole[i];
            const auto& b = hole[j];
            // An edge counts only when its ends lie on different sides of the point's height, with
            // equality always on the same side. A corner at that height is thus not counted twice,
            // and the division below never has a zero divisor.
            if ((a.y > p.y) != (b.y > p.y))
            {
                const double xAt = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (p.x < xAt)
                    inside = ! inside;
            }
        }
        if (inside)
            return true;
    }
    return false;
}

std::string filletShapeText (Point P, Point a, Point b, double s, double k, double o, const Matrix& m)
{
    // Rounding can push the product of two unit vectors just past 1, where acos has no value.
    const double d = std::clamp (dot (a, b), -1.0, 1.0);
    // The arc touches both edges at distance s from the corner, so its radius is s * k and it
    // turns through pi less the corner angle. The handle is 4/3 of the tangent of a quarter of
    // that turn, times the radius: at a right angle k is 1 and h is about 0.552 * s.
    const double h = 4.0 / 3.0 * std::tan ((pi - std::acos (d)) / 4.0) * s * k;
    // A fillet is a fraction of a point; its points are written in steps of
    // no more than a fifth of its overlap into the ink (in the space they
    // are written in), so none moves by more than a tenth of it and each
    // stays within the ink it overlaps, and the text is as short as that
    // allows.
    const double overlap = o * std::sqrt (std::abs (determinant (m)));
    // (The steps are compared with a margin for the error of their products
    // and of the overlap, so that an overlap of a round size gets its step.)
    int decimals = 4;
    // Drops a decimal as long as the coarser step still fits into a fifth of the overlap. An
    // overlap of 0.05 allows steps up to 0.01, which leaves two decimals; below 0.005 all four
    // stay.
    for (double step = 1e-3; decimals > 0 && step <= overlap / 5.0 * (1.0 + 1e-9); step *= 10.0)
        --decimals;
    const double scale = std::pow (10.0, decimals);
    auto written = [&] (Point p)
    {
        p = apply (m, p);
        return Point { std::round (p.x * scale) / scale, std::round (p.y * scale) / scale };
    };
    // The arc from one edge to the other, then the corner pushed into both
    // inks by the overlap: what lies beyond the edges is ink already, so no
    // further point is needed, and the fill closes the outline itself.
    std::string out;
    out.reserve (112);
    appendPointsLine (out, "m", { written (P + b * s) });
    // The controls lie on the two edges, pulled from the touching points towards the corner, so
    // the arc leaves each edge without a kink.
    appendPointsLine (out, "c", { written (P + b * s - b * h), written (P + a * s - a * h), written (P + a * s) });
    appendPointsLine (out, "l", { written (P - a * o - b * o) });
    return out;
}

// Writes the pieces as one closed subpath, mapping each point by m; an empty list appends nothing,
// not even the closing operation.
void appendContourOps (std::vector<ContentOp>& out, const std::vector<PathSeg>& segs, const Matrix& m)
{
    if (segs.empty())
        return;
    for (size_t i = 0; i < segs.size(); ++i)
    {
        const auto& s = segs[i];
        // A piece that starts more than 0.02 from the previous end, measured before mapping, is
        // joined by a line. A smaller gap needs none, because the next operation continues from
        // the current point anyway.
        if (i == 0)
            out.push_back (pointsOp ("m", { apply (m, s.p0) }));
        else if (length (s.p0 - segs[i - 1].p3) > 0.02)
            out.push_back (pointsOp ("l", { apply (m, s.p0) }));
        if (s.isLine)
            out.push_back (pointsOp ("l", { apply (m, s.p3) }));
        else
            out.push_back (pointsOp ("c", { apply (m, s.c1), apply (m, s.c2), apply (m, s.p3) }));
    }
    out.push_back (makeOp ("h", {}));
}
} // namespace omv::rounding
