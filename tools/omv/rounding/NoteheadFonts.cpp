/*
 * Turns the font resources of a PDF page into two tables keyed by resource name: the metrics of
 * the glyphs that can be shown, and the outlines of those that pass for noteheads. The last
 * collectNoteheadFonts sorts each font by its kind and hands it to one of three add functions,
 * which find the embedded font file, read it through the shared cache and join the result with the
 * widths of the font dictionary. TrueType CID fonts go through a table reader written here, other
 * fonts through FreeType. Both readers apply the same tests to a candidate head: the box and
 * contour count first, then the hull of its outer contour. Where the file can't be used, the
 * dictionary's widths may still be recorded, so text can be followed across without its outlines.
 */
#include "tools/omv/rounding/NoteheadFonts.h"

#include "tools/omv/rounding/NoteheadGeometry.h"
#include "tools/omv/rounding/RoundingRecords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_OUTLINE_H

namespace omv::rounding
{
namespace
{
using pdf::PdfDocument;
using pdf::PdfValue;

// A point in the font's own integer units, before any scaling. Both readers produce these, so the
// box and contour tests treat their glyphs alike.
struct GlyphPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool onCurve = false;
};

// Where a table lies, in bytes from the start of the font data. The values come from the file and
// mean nothing unless findTable returned true.
struct TtfTable
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// The extent of a contour with its area, which decides which of two contours is the outer one. All
// members stay zero for an empty contour.
struct Box
{
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0, area = 0.0;
};

// How much of its convex hull and of its box a head's outer outline fills
// at the least. The heads of the engravers' fonts (Emmentaler, Bravura,
// Gonville, MuseScore's) fill their hulls whole and 0.74 to 0.83 of their
// boxes, a diamond half of its box; their bracket tips fill 0.5 to 0.76 of
// their hulls, their flags, clefs and dynamics 0.3 to 0.8.
constexpr double minHullFill = 0.97, minBoxFill = 0.45;
// Their whole and half rests, blocks with corners a hair round, fill 0.98
// of their boxes and more; no head but a square one fills 0.9.
constexpr double restBoxFill = 0.95;

/** Every read is checked by the caller against the data length first. */
std::uint32_t u16 (std::string_view d, size_t at)
{
    // Big-endian, as font files store numbers. The casts to unsigned char come first because a
    // plain char may be signed, and a byte of 0x80 or more would then spread its sign into the
    // high bits. The bytes 0x01 0x02 give 258.
    return (static_cast<std::uint32_t> (static_cast<unsigned char> (d[at])) << 8) | static_cast<unsigned char> (d[at + 1]);
}

// Narrowing to 16 bits and then reading them as signed restores negative values: 0xFFFE becomes
// -2.
std::int32_t s16 (std::string_view d, size_t at) { return static_cast<std::int16_t> (static_cast<std::uint16_t> (u16 (d, at))); }

std::uint32_t u32 (std::string_view d, size_t at) { return (u16 (d, at) << 16) | u16 (d, at + 2); }

// A Type 0 font's first descendant, when it is a font of that subtype.
const PdfValue* firstDescendant (const PdfDocument& doc, const PdfValue& fontDict, const char* subtype)
{
    // Each step may find nothing, and each such case ends in null, so callers have a single
    // failure to test. Entries of the list after the first are not looked at.
    const auto* descendants = fontDict.get ("DescendantFonts");
    if (descendants == nullptr)
        return nullptr;
    const auto& list = doc.resolve (*descendants);
    if (list.kind != PdfValue::Array || list.items.empty())
        return nullptr;
    const auto* cid = doc.resolveDict (&list.items[0]);
    if (cid == nullptr)
        return nullptr;
    const auto* cidSubtype = cid->get ("Subtype");
    return cidSubtype != nullptr && doc.resolve (*cidSubtype).isName (subtype) ? cid : nullptr;
}

const PdfValue* cidFontDict (const PdfDocument& doc, const PdfValue& fontDict)
{
    // Accepts the two ways a TrueType CID font can be named: directly, in which case the argument
    // itself is returned, or through a Type 0 font. addTrueTypeCidFont compares the addresses to
    // tell the two apart.
    const auto* subtype = fontDict.get ("Subtype");
    if (subtype == nullptr)
        return nullptr;
    const auto& kind = doc.resolve (*subtype);
    if (kind.isName ("CIDFontType2"))
        return &fontDict;
    return kind.isName ("Type0") ? firstDescendant (doc, fontDict, "CIDFontType2") : nullptr;
}

bool findTable (const std::string& data, const char* tag, TtfTable& out)
{
    // Walks the table directory: a 12-byte header whose count stands at byte 4, then records of 16
    // bytes holding the tag, a checksum, the offset and the length. Record 2 thus starts at byte
    // 44.
    const size_t n = data.size();
    if (n < 6)
        return false;
    const auto numTables = u16 (data, 4);
    for (std::uint32_t i = 0; i < numTables; ++i)
    {
        const size_t record = 12 + 16 * static_cast<size_t> (i);
        // The count comes from the file and may promise more records than there are bytes, so the
        // walk ends at the first record that does not fit.
        if (record + 16 > n)
            break;
        if (data.compare (record, 4, tag, 4) != 0)
            continue;
        out.offset = u32 (data, record + 8);
        out.length = u32 (data, record + 12);
        // Testing the offset first keeps n - out.offset from wrapping round below zero. The first
        // record with the tag settles the answer, even when its table runs past the data.
        return out.offset <= n && n - out.offset >= out.length;
    }
    return false;
}

Box contourBox (const std::vector<GlyphPoint>& contour)
{
    // Takes in off-curve points as well, so the box can be larger than the drawn curve. It serves
    // for comparing contours, not for exact extents.
    Box b;
    if (contour.empty())
        return b;
    b.xMin = b.xMax = contour[0].x;
    b.yMin = b.yMax = contour[0].y;
    for (const auto& p : contour)
    {
        b.xMin = std::min<double> (b.xMin, p.x);
        b.xMax = std::max<double> (b.xMax, p.x);
        b.yMin = std::min<double> (b.yMin, p.y);
        b.yMax = std::max<double> (b.yMax, p.y);
    }
    b.area = std::max (0.0, b.xMax - b.xMin) * std::max (0.0, b.yMax - b.yMin);
    return b;
}

// The TrueType simple-glyph format: end points, instructions, flags (with
// repeats), then x and y as deltas in short or long form.
bool parseNoteheadContours (std::string_view record, int numberOfContours, std::vector<std::vector<GlyphPoint>>& contours)
{
    const size_t n = record.size();
    // The fixed part must be present before it is read: 10 bytes of header, 2 for each contour's
    // end point and 2 for the instruction length. A single contour needs 14 bytes.
    if (numberOfContours < 1 || numberOfContours > 4 || n < 12 + 2 * static_cast<size_t> (numberOfContours))
        return false;
    std::vector<int> endPts;
    for (int i = 0; i < numberOfContours; ++i)
        endPts.push_back (static_cast<int> (u16 (record, 10 + 2 * static_cast<size_t> (i))));
    // The last end point gives the number of points. Bounding it here also bounds the flag and
    // point vectors below to 96 entries, whatever the record claims.
    if (endPts.back() >= 96)
        return false;
    const size_t count = static_cast<size_t> (endPts.back()) + 1;
    const size_t instructionLength = u16 (record, 10 + 2 * static_cast<size_t> (numberOfContours));
    // Skips the instructions, whose length is taken from the record unchecked. The position may
    // therefore lie past the end, and the loops below compare it with n before each read.
    size_t at = 12 + 2 * static_cast<size_t> (numberOfContours) + instructionLength;

    std::vector<unsigned char> flags;
    while (flags.size() < count)
    {
        if (at >= n)
            return false;
        const auto flag = static_cast<unsigned char> (record[at++]);
        flags.push_back (flag);
        // Bit 3 says that the next byte counts further copies of this flag. A flag followed by 3
        // stands for four points.
        if (flag & 8)
        {
            if (at >= n)
                return false;
            auto repeat = static_cast<unsigned char> (record[at++]);
            // A repeat count may run past the last point, so it is cut off at count. The vector
            // then holds exactly one flag for each point, as readAxis assumes.
            while (repeat-- > 0 && flags.size() < count)
                flags.push_back (flag);
        }
    }

    std::vector<GlyphPoint> points (count);
    auto readAxis = [&] (bool isX) -> bool
    {
        // The two bits work together. With the short bit set, one byte holds the size of the step
        // and the same bit its sign, set for plus. Without the short bit, a set same bit means no
        // step at all, and a clear one a signed two-byte step.
        const unsigned char shortBit = isX ? 2 : 4;
        const unsigned char sameBit = isX ? 16 : 32;
        // Coordinates are stored as differences from the point before, starting at zero. Steps of
        // +5, none and -3 give 5, 5 and 2.
        std::int32_t value = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const auto flag = flags[i];
            if (flag & shortBit)
            {
                if (at >= n)
                    return false;
                const int delta = static_cast<unsigned char> (record[at++]);
                value += (flag & sameBit) ? delta : -delta;
            }
            else if (! (flag & sameBit))
            {
                if (at + 2 > n)
                    return false;
                value += s16 (record, at);
                at += 2;
            }
            (isX ? points[i].x : points[i].y) = value;
            points[i].onCurve = (flag & 1) != 0;
        }
        return true;
    };
    // All x values precede the y values in the record and both passes move the same position, so
    // the x axis has to be read first.
    if (! readAxis (true) || ! readAxis (false))
        return false;

    int first = 0;
    for (int end : endPts)
    {
        // End points come from the file and may fall, repeat or exceed the number of points.
        // Checking them before the copy keeps the iterators inside `points`, and a contour of
        // fewer than three points encloses nothing.
        if (end < first - 1 || end >= static_cast<int> (count) || end - first + 1 < 3)
            return false;
        contours.emplace_back (points.begin() + first, points.begin() + end + 1);
        first = end + 1;
    }
    return static_cast<int> (contours.size()) == numberOfContours;
}

// A whole or half rest: a block of four on-curve corners, clearly wider
// than high, which would otherwise pass for a notehead.
bool isRestRectangle (const std::vector<GlyphPoint>& contour, double xMin, double yMin, double xMax, double yMax)
{
    // Each corner of the box must be hit by one of the four points. The exact comparisons hold
    // because both the points and the box come from whole font units.
    if (contour.size() != 4)
        return false;
    bool taken[4] = { false, false, false, false };
    for (const auto& p : contour)
    {
        if (! p.onCurve)
            return false;
        const bool left = p.x == xMin, right = p.x == xMax, bottom = p.y == yMin, top = p.y == yMax;
        if (! (left || right) || ! (bottom || top))
            return false;
        // Numbers the corners 0 to 3: right adds 1 and top adds 2, so the upper left corner is 2.
        // Two points on one corner leave another slot false, and the shape is then no rectangle.
        taken[(right ? 1 : 0) + (top ? 2 : 0)] = true;
    }
    const double w = xMax - xMin, h = yMax - yMin;
    // The last test asks for a width of at least 1.2 times the height, in whole numbers: 300 by
    // 250 gives 1500 against 1500 and counts as a rest, while a square of 250 gives 1250 against
    // 1500 and does not.
    return taken[0] && taken[1] && taken[2] && taken[3] && 5.0 * w >= 6.0 * h;
}

bool looksLikeNotehead (const std::vector<std::vector<GlyphPoint>>& contours, double xMin, double yMin, double xMax, double yMax)
{
    // The cheap test on counts and boxes, run before headShaped. It passes one contour for a
    // filled head or two for a head with its hole, and refuses a box without width or height
    // before dividing by it.
    size_t total = 0;
    for (const auto& c : contours)
        total += c.size();
    if (contours.empty() || contours.size() > 2 || total < 4 || total > 80 || ! (xMin < xMax) || ! (yMin < yMax))
        return false;
    const double w = xMax - xMin, h = yMax - yMin;
    // The ratio of the shorter side to the longer is the tighter bound for wide boxes: at 2.55
    // times as wide as high it is 0.392, which is refused.
    if (w / h < 0.55 || w / h > 2.6 || std::min (w, h) / std::max (w, h) < 0.4)
        return false;
    if (contours.size() == 1)
        return ! isRestRectangle (contours[0], xMin, yMin, xMax, yMax);

    const auto a = contourBox (contours[0]), b = contourBox (contours[1]);
    const auto& larger = a.area >= b.area ? a : b;
    const auto& smaller = a.area >= b.area ? b : a;
    // A hole has to be clearly smaller than what surrounds it. Two contours whose boxes are nearly
    // the same size, at 92 percent of the area or more, are not taken for a head and its hole.
    if (! (smaller.area < 0.92 * larger.area))
        return false;
    const double cx = (smaller.xMin + smaller.xMax) / 2.0, cy = (smaller.yMin + smaller.yMax) / 2.0;
    // The middle of the smaller box must lie inside the larger one, which refuses two shapes that
    // stand side by side.
    return cx > larger.xMin && cx < larger.xMax && cy > larger.yMin && cy < larger.yMax;
}
/** The shape of a head of a music font, whose outer outline is the glyph's
    outline as drawn: convex but for an engraver's hair (it fills nearly all
    of its convex hull) and filling most of its box. A bracket tip, a flag,
    a clef or a dynamic that passes the box test is a hook, a curl or a
    letter, and fills far less of its hull. */
bool headShaped (const std::vector<NoteheadPoint>& outer)
{
    // Flattens the contour to a polygon: a line gives one point and a curve eight, at k/8 for k
    // from 0 to 7. The end of each piece is left out because the next piece begins there.
    const auto segments = contourSegments (outer, kIdentity);
    std::vector<Point> polygon;
    for (const auto& s : segments)
        for (int k = 0; k < (s.isLine ? 1 : 8); ++k)
            polygon.push_back (evaluate (s, k / (s.isLine ? 1.0 : 8.0)));
    if (polygon.size() < 3)
        return false;
    // The shoelace formula. Taking the absolute value makes the result independent of the
    // direction in which the contour runs, which differs between font formats.
    auto area = [] (const std::vector<Point>& p)
    {
        double twice = 0.0;
        for (size_t i = 0; i < p.size(); ++i)
            twice += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        return std::abs (twice) / 2.0;
    };
    // The convex hull by the monotone chain.
    auto sorted = polygon;
    // The chain needs its points from left to right, with ties in x broken by y, so that points on
    // a vertical edge also come in order.
    std::sort (sorted.begin(), sorted.end(), [] (Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Room for both chains: each point is added at most once on the way out and once on the way
    // back.
    std::vector<Point> hull (2 * sorted.size());
    size_t k = 0;
    auto cross = [] (Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // Drops the last hull point while it does not make a left turn. Using <= also drops points
        // that lie on a straight edge or coincide, which add no area.
        while (k >= 2 && cross (hull[k - 2], hull[k - 1], sorted[i]) <= 0.0)
            --k;
        hull[k++] = sorted[i];
    }
    // The way back builds the upper chain. Since `lower` is fixed one past the length of the lower
    // chain, the popping loop can't remove points of the finished chain.
    for (size_t i = sorted.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && cross (hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0)
            --k;
        hull[k++] = sorted[i - 1];
    }
    // The upper chain ends on the point the lower one began with, so the last entry is a duplicate
    // and is cut off.
    hull.resize (k > 1 ? k - 1 : k);
    double x0 = polygon[0].x, x1 = x0, y0 = polygon[0].y, y1 = y0;
    for (const auto& p : polygon)
        x0 = std::min (x0, p.x), x1 = std::max (x1, p.x), y0 = std::min (y0, p.y), y1 = std::max (y1, p.y);
    // Three areas in the same units. A block 100 wide and 50 high that fills 4900 of its 5000 is
    // above the 4750 needed and wide enough, so it is refused as a rest below.
    const double filled = area (polygon), hullArea = area (hull), boxArea = (x1 - x0) * (y1 - y0);
    // A block that fills its box, wider than high, is a whole or half rest
    // however many points round its corners.
    if (filled >= restBoxFill * boxArea && 5.0 * (x1 - x0) >= 6.0 * (y1 - y0))
        return false;
    // A hull or box without area is refused before the ratios count, since a degenerate outline
    // would otherwise pass with zero compared against zero.
    return hullArea > 0.0 && boxArea > 0.0 && filled >= minHullFill * hullArea && filled >= minBoxFill * boxArea;
}

/** A glyph name that says it is a notehead, as the music fonts name them:
    LilyPond's "noteheads.s2", the standard music font layout's
    "noteheadBlack", "noteheadHalfSmall". */
bool namesNotehead (std::string_view name)
{
    // Must stay in lower case, since only the letters of the name are lowered before they are
    // compared.
    constexpr std::string_view word = "notehead";
    // The word may stand anywhere in the name. Adding its length on the left, instead of
    // subtracting it on the right, keeps a name shorter than the word from wrapping the unsigned
    // size.
    for (size_t i = 0; i + word.size() <= name.size(); ++i)
    {
        size_t k = 0;
        while (k < word.size() && std::tolower (static_cast<unsigned char> (name[i + k])) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

/** A glyph's outline as FreeType gives it, each contour as quadratic
    pieces (appendCubicAsQuads). */
struct OutlineReader
{
    // FreeType reports a drawing as a series of calls that give only where each piece ends. The
    // reader therefore remembers the last end in `current`, from which a cubic piece has to start.
    std::vector<std::vector<NoteheadPoint>> contours;
    Point current;

    static Point of (const FT_Vector* v) { return { static_cast<double> (v->x), static_cast<double> (v->y) }; }

    void on (Point p) { contours.back().push_back ({ p.x, p.y, true }); }
    void off (Point p) { contours.back().push_back ({ p.x, p.y, false }); }

    // The four callbacks are static because FreeType takes plain function pointers and hands the
    // reader back as `self`. Each returns 0, as any other value would stop the decomposition.
    static int moveTo (const FT_Vector* to, void* self)
    {
        auto& r = *static_cast<OutlineReader*> (self);
        r.contours.emplace_back();
        r.current = of (to);
        r.on (r.current);
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* self)
    {
        auto& r = *static_cast<OutlineReader*> (self);
        r.current = of (to);
        r.on (r.current);
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* self)
    {
        auto& r = *static_cast<OutlineReader*> (self);
        r.off (of (control));
        r.current = of (to);
        r.on (r.current);
        return 0;
    }

    // The outlines kept here know only quadratic pieces, so a cubic is split into several, each
    // adding its control point and its end.
    static int cubicTo (const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* self)
    {
        auto& r = *static_cast<OutlineReader*> (self);
        std::vector<std::pair<Point, Point>> quads;
        appendCubicAsQuads ({ r.current, of (c1), of (c2), of (to) }, quads);
        for (const auto& [control, end] : quads)
        {
            r.off (control);
            r.on (end);
        }
        // The pen moves to the end FreeType gave, not to the end of the last quadratic, so an
        // error of the approximation can't carry over into the next piece.
        const Point p3 = of (to);
        r.current = p3;
        return 0;
    }
};

/** The notehead record of a glyph FreeType has loaded unscaled, or nothing. */
std::optional<NoteheadGlyph> noteheadOf (FT_Face face, double unitsPerEm)
{
    // Refers into the face's glyph slot, which the next FT_Load_Glyph overwrites. What is returned
    // must therefore be copied out, as it is below.
    const auto& outline = face->glyph->outline;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || outline.n_contours < 1 || outline.n_contours > 2 || outline.n_points < 4 || outline.n_points > 80)
        return std::nullopt;
    // The points as the font holds them decide the shape test, as a
    // TrueType glyph's do.
    std::vector<std::vector<GlyphPoint>> points;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c)
    {
        // FreeType stores the index of each contour's last point, so a contour starts one past the
        // end of the one before. Indices out of order or beyond the points end the reading.
        const int last = outline.contours[c];
        if (last < first || last >= outline.n_points)
            return std::nullopt;
        auto& contour = points.emplace_back();
        for (int i = first; i <= last; ++i)
            contour.push_back ({ static_cast<std::int32_t> (outline.points[i].x), static_cast<std::int32_t> (outline.points[i].y),
                                 FT_CURVE_TAG (outline.tags[i]) == FT_CURVE_TAG_ON });
        first = last + 1;
        if (contour.size() < 3)
            return std::nullopt;
    }
    // The common box of all contours, built from the points just read. At least one contour
    // exists, as the count was checked above.
    Box all = contourBox (points[0]);
    for (const auto& contour : points)
    {
        const auto b = contourBox (contour);
        all.xMin = std::min (all.xMin, b.xMin), all.yMin = std::min (all.yMin, b.yMin);
        all.xMax = std::max (all.xMax, b.xMax), all.yMax = std::max (all.yMax, b.yMax);
    }
    if (! looksLikeNotehead (points, all.xMin, all.yMin, all.xMax, all.yMax))
        return std::nullopt;

    OutlineReader reader;
    // Zeroed so that its shift and delta are 0 and the callbacks receive the coordinates in font
    // units, unchanged.
    FT_Outline_Funcs funcs {};
    funcs.move_to = &OutlineReader::moveTo;
    funcs.line_to = &OutlineReader::lineTo;
    funcs.conic_to = &OutlineReader::conicTo;
    funcs.cubic_to = &OutlineReader::cubicTo;
    // FreeType's function takes a pointer to a non-const outline. The copy is shallow and shares
    // the point arrays with the glyph slot.
    auto copy = outline;
    if (FT_Outline_Decompose (&copy, &funcs, &reader) != 0 || reader.contours.size() != points.size())
        return std::nullopt;
    for (auto& contour : reader.contours)
    {
        // The closing piece ends where the contour began.
        if (contour.size() > 1 && contour.back().onCurve && contour.back().x == contour.front().x && contour.back().y == contour.front().y)
            contour.pop_back();
        // Dropping the closing point may leave too few points to enclose an area, so the count is
        // tested again.
        if (contour.size() < 3)
            return std::nullopt;
    }
    // Puts the outer contour first, which headShaped below relies on. The areas come from the raw
    // points, whose contours stand in the same order as the reader's.
    if (reader.contours.size() == 2 && contourBox (points[1]).area > contourBox (points[0]).area)
        std::swap (reader.contours[0], reader.contours[1]);

    NoteheadGlyph glyph;
    glyph.xMin = all.xMin;
    glyph.yMin = all.yMin;
    glyph.xMax = all.xMax;
    glyph.yMax = all.yMax;
    glyph.unitsPerEm = unitsPerEm;
    // In font units, because the glyph was loaded unscaled. A missing or zero advance is replaced
    // by the right edge of the box, or by its width when that edge is not right of the origin.
    glyph.advance = static_cast<double> (face->glyph->metrics.horiAdvance);
    if (! (glyph.advance > 0.0))
        glyph.advance = glyph.xMax > 0.0 ? glyph.xMax : glyph.xMax - glyph.xMin;
    glyph.hasHole = reader.contours.size() == 2;
    glyph.contours = std::move (reader.contours);
    if (! headShaped (glyph.contours[0]))
        return std::nullopt;
    return glyph;
}

// A PDF font's name for the one-byte codes of its own encoding: the first
// charmap of these kinds that the font has.
void readOwnEncoding (FT_Face face, ParsedNoteheadFont& font)
{
    // The order is one of preference: the font's custom encoding comes before the general ones.
    for (const auto encoding : { FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD, FT_ENCODING_MS_SYMBOL, FT_ENCODING_APPLE_ROMAN })
    {
        if (FT_Select_Charmap (face, encoding) != 0)
            continue;
        for (int code = 0; code < 256; ++code)
        {
            auto glyph = FT_Get_Char_Index (face, static_cast<FT_ULong> (code));
            // Symbol fonts often place their glyphs in the range from 0xF000 up, so code 0x41 is
            // looked for at 0xF041 when it has no glyph under its plain value.
            if (glyph == 0 && encoding == FT_ENCODING_MS_SYMBOL)
                glyph = FT_Get_Char_Index (face, static_cast<FT_ULong> (0xF000 + code));
            if (glyph != 0)
                font.glyphOfCode[code] = static_cast<int> (glyph);
        }
        // Stops at the first charmap that could be selected, however few codes it fills. Codes
        // from two encodings are not mixed, and a code without a glyph stays absent from the map.
        return;
    }
}

/** A notehead glyph from its contours (the outer one first, then its
    hole), its box and its advance; without an advance from the font, the
    box's right edge (or its width) stands in. */
NoteheadGlyph noteheadGlyphOf (const std::vector<std::vector<GlyphPoint>>& contours, const std::array<double, 4>& box, double unitsPerEm, double advance)
{
    // The TrueType reader's counterpart to the end of noteheadOf. The contours must arrive with
    // the outer one first, since their order is kept as given.
    const auto [xMin, yMin, xMax, yMax] = box;
    NoteheadGlyph glyph;
    glyph.xMin = xMin;
    glyph.yMin = yMin;
    glyph.xMax = xMax;
    glyph.yMax = yMax;
    glyph.unitsPerEm = unitsPerEm;
    glyph.advance = advance > 0.0 ? advance : (xMax > 0.0 ? xMax : xMax - xMin);
    glyph.hasHole = contours.size() == 2;
    for (const auto& c : contours)
    {
        std::vector<NoteheadPoint> points;
        for (const auto& p : c)
            points.push_back ({ static_cast<double> (p.x), static_cast<double> (p.y), p.onCurve });
        glyph.contours.push_back (std::move (points));
    }
    return glyph;
}
} // namespace

ParsedNoteheadFont parseOutlineFont (const std::string& data, FontReading reading)
{
    ParsedNoteheadFont font;
    // Set before anything can fail, so that an empty result also tells the cache what was asked
    // for.
    font.headsRead = reading == FontReading::heads;
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return font;
    FT_Face face = nullptr;
    // FreeType reads the bytes in place and does not copy them, so `data` has to outlive the face.
    // It does, because the face is released before this function returns.
    if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (data.data()), static_cast<FT_Long> (data.size()), 0, &face) == 0)
    {
        if (FT_IS_SCALABLE (face) && face->units_per_EM > 0 && face->num_glyphs > 0)
        {
            font.unitsPerEm = face->units_per_EM;
            // Bounds the work for a file that claims a huge number of glyphs. Glyphs past the
            // bound get no name, advance, box or outline.
            const int count = static_cast<int> (std::min<FT_Long> (face->num_glyphs, maxNoteheadFontGlyphs));
            FT_Bool cidKeyed = 0;
            // The call reports an error for fonts that know nothing of CIDs, which is treated as
            // not keyed.
            if (FT_Get_CID_Is_Internally_CID_Keyed (face, &cidKeyed) != 0)
                cidKeyed = 0;
            char name[128];
            std::vector<std::string> names (static_cast<size_t> (count));
            bool namesHeads = false;
            // Names are gathered in a pass of their own, because whether the font names its heads
            // must be known before the first glyph is judged. If two glyphs share a name, emplace
            // keeps the lower index.
            for (int g = 0; g < count && FT_HAS_GLYPH_NAMES (face); ++g)
                if (FT_Get_Glyph_Name (face, static_cast<FT_UInt> (g), name, sizeof (name)) == 0 && name[0] != 0)
                {
                    names[static_cast<size_t> (g)] = name;
                    font.glyphOfName.emplace (name, g);
                    namesHeads = namesHeads || namesNotehead (name);
                }
            for (int g = 0; g < count; ++g)
            {
                if (cidKeyed)
                {
                    FT_UInt cid = 0;
                    if (FT_Get_CID_From_Glyph_Index (face, static_cast<FT_UInt> (g), &cid) == 0)
                        font.glyphOfCid.emplace (static_cast<int> (cid), g);
                }
                // Without scaling, hinting or bitmaps the numbers stay in the font's own units, as
                // the TrueType reader gives them. A glyph that fails to load is skipped and the
                // rest go on.
                if (FT_Load_Glyph (face, static_cast<FT_UInt> (g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM) != 0)
                    continue;
                if (const double advance = static_cast<double> (face->glyph->metrics.horiAdvance); advance > 0.0)
                    font.advances[g] = advance;
                if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0)
                {
                    FT_BBox box;
                    // The control box spans the off-curve points too and costs no curve
                    // evaluation. Boxes are recorded for glyphs that are not heads as well.
                    FT_Outline_Get_CBox (&face->glyph->outline, &box);
                    if (box.xMin < box.xMax && box.yMin < box.yMax)
                        font.boxes[g] = { static_cast<double> (box.xMin), static_cast<double> (box.yMin), static_cast<double> (box.xMax), static_cast<double> (box.yMax) };
                }
                // A font that names its heads says which glyphs are heads.
                if (! font.headsRead || (namesHeads && ! namesNotehead (names[static_cast<size_t> (g)])))
                    continue;
                if (auto glyph = noteheadOf (face, font.unitsPerEm))
                    font.glyphs[g] = std::move (*glyph);
            }
            readOwnEncoding (face, font);
        }
        // The face belongs to the library and is released first. Nothing kept in `font` points
        // into either.
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return font;
}

/** The names a TrueType font's "post" table (format 2) gives its glyphs, by
    glyph id: those of its own, past the 258 standard ones, which name no
    music. Empty for a font without such a table. */
std::vector<std::string> postNames (const std::string& data, std::uint32_t numGlyphs)
{
    std::vector<std::string> names;
    TtfTable post;
    const size_t n = data.size();
    // The fixed part is 32 bytes of header and the 2-byte glyph count, hence 34. The version word
    // 0x00020000 marks the format that carries names of its own.
    if (! findTable (data, "post", post) || post.length < 34 || n < static_cast<size_t> (post.offset) + post.length || u32 (data, post.offset) != 0x00020000)
        return names;
    const size_t end = static_cast<size_t> (post.offset) + post.length;
    // The table may count more glyphs than the font has. The smaller number decides how many names
    // are returned.
    const auto count = std::min (u16 (data, post.offset + 32), numGlyphs);
    const size_t indices = static_cast<size_t> (post.offset) + 34;
    if (indices + 2 * static_cast<size_t> (count) > end)
        return names;
    // The font's own names, in order, as Pascal strings after the indices.
    std::vector<std::string_view> own;
    // Starts after all the indices the table declares, not just those used. With 300 declared and
    // 200 in the font, the strings still begin 600 bytes past `indices`. Each is one length byte
    // followed by that many characters.
    for (size_t at = indices + 2 * static_cast<size_t> (u16 (data, post.offset + 32)); at < end && own.size() < 65536;)
    {
        const size_t length = static_cast<unsigned char> (data[at]);
        // A string that would run past the table ends the list. The names read before it are kept.
        if (at + 1 + length > end)
            break;
        own.emplace_back (data.data() + at + 1, length);
        at += 1 + length;
    }
    // Glyphs without a name of their own keep an empty string. Index 258 is the first own name, so
    // 260 picks own[2], and an index beyond the list is ignored.
    names.resize (count);
    for (std::uint32_t g = 0; g < count; ++g)
        if (const auto index = u16 (data, indices + 2 * g); index >= 258 && index - 258 < own.size())
            names[g] = std::string (own[index - 258]);
    return names;
}

ParsedNoteheadFont parseNoteheadGlyphs (const std::string& data, FontReading reading)
{
    ParsedNoteheadFont font;
    font.headsRead = reading == FontReading::heads;
    const size_t n = data.size();
    TtfTable head, maxp, loca, glyf, hhea, hmtx;
    // These four tables are needed to find outlines at all, so without one of them the result is
    // empty. Missing widths or names are tolerated further down.
    if (! findTable (data, "head", head) || ! findTable (data, "maxp", maxp) || ! findTable (data, "loca", loca)
        || ! findTable (data, "glyf", glyf) || n < static_cast<size_t> (head.offset) + 20)
        return font;
    const auto unitsPerEm = u16 (data, head.offset + 18);
    // The loca format stands at byte 50 of the head table, so 52 bytes must be there. An em of
    // zero is refused because sizes are measured against it.
    if (unitsPerEm == 0 || n < static_cast<size_t> (head.offset) + 52 || n < static_cast<size_t> (maxp.offset) + 6)
        return font;
    const auto numGlyphs = u16 (data, maxp.offset + 4);
    if (numGlyphs == 0)
        return font;
    font.unitsPerEm = unitsPerEm;
    // Tells whether loca entries are four bytes wide or two. Any value other than zero is read as
    // the wide form.
    const bool longLoca = data[head.offset + 50] != 0 || data[head.offset + 51] != 0;

    // A font that names its heads says which glyphs are heads.
    const auto names = postNames (data, numGlyphs);
    const bool namesHeads = std::any_of (names.begin(), names.end(), [] (const std::string& name) { return namesNotehead (name); });
    for (size_t g = 0; g < names.size(); ++g)
        if (! names[g].empty())
            font.glyphOfName.emplace (names[g], static_cast<int> (g));

    // Stays zero when either table is missing or too short, and advanceOf then answers 0 for each
    // glyph, which leaves its advance unrecorded.
    std::uint32_t numberOfHMetrics = 0;
    if (findTable (data, "hhea", hhea) && findTable (data, "hmtx", hmtx) && n >= static_cast<size_t> (hhea.offset) + 36)
        numberOfHMetrics = u16 (data, hhea.offset + 34);
    auto advanceOf = [&] (std::uint32_t g) -> double
    {
        if (numberOfHMetrics == 0)
            return 0.0;
        // Records are 4 bytes, an advance and a side bearing. Glyphs past the last record share
        // its advance: with 3 records, glyph 10 reads record 2, at byte 8 of the table.
        const size_t at = hmtx.offset + 4 * static_cast<size_t> (std::min (g, numberOfHMetrics - 1));
        return at + 2 <= n ? static_cast<double> (u16 (data, at)) : 0.0;
    };
    auto locaEntry = [&] (std::uint32_t i, bool& inside) -> std::uint64_t
    {
        const size_t at = loca.offset + (longLoca ? 4 : 2) * static_cast<size_t> (i);
        inside = at + (longLoca ? 4 : 2) <= n;
        if (! inside)
            return 0;
        // The narrow form stores half the offset, so an entry of 50 means byte 100. The doubling
        // is done in 64 bits.
        return longLoca ? u32 (data, at) : 2 * static_cast<std::uint64_t> (u16 (data, at));
    };

    for (std::uint32_t g = 0; g < numGlyphs; ++g)
    {
        const double advance = advanceOf (g);
        if (advance != 0.0)
            font.advances[static_cast<int> (g)] = advance;

        // A glyph's length is not stored: it ends where the next one starts, so the table holds
        // one entry more than there are glyphs. When the end entry lies inside the data, the start
        // entry before it does too.
        bool startInside = false, endInside = false;
        const auto start = locaEntry (g, startInside);
        const auto end = locaEntry (g + 1, endInside);
        if (! endInside)
            continue;
        // Equal offsets mark a glyph without an outline, such as a space. Since start < end is
        // tested first, the subtraction can't wrap, and the 10 bytes are the header read just
        // below.
        if (! (start < end) || start >= glyf.length || end - start < 10 || glyf.offset + end > n)
            continue;
        // In place: the glyphs of a damaged table may each span all of it.
        const auto record = std::string_view (data).substr (glyf.offset + start, end - start);

        // A negative count marks a glyph composed of others. Like an empty one it gets no box and
        // no outline, though its advance has been recorded above.
        const int numberOfContours = s16 (record, 0);
        if (numberOfContours <= 0)
            continue;
        const double xMin = s16 (record, 2), yMin = s16 (record, 4), xMax = s16 (record, 6), yMax = s16 (record, 8);
        if (xMin < xMax && yMin < yMax)
            font.boxes[static_cast<int> (g)] = { xMin, yMin, xMax, yMax };
        // `names` may be shorter than the number of glyphs, so g is checked against it. In a font
        // that names its heads, a glyph without a name is not one.
        if (! font.headsRead || (namesHeads && (g >= names.size() || ! namesNotehead (names[g]))))
            continue;
        std::vector<std::vector<GlyphPoint>> contours;
        if (! parseNoteheadContours (record, numberOfContours, contours) || ! looksLikeNotehead (contours, xMin, yMin, xMax, yMax))
            continue;
        // A font may store the hole before the outline around it. The outer contour has to come
        // first, because headShaped judges contours[0].
        if (contours.size() == 2 && contourBox (contours[1]).area > contourBox (contours[0]).area)
            std::swap (contours[0], contours[1]);

        auto glyph = noteheadGlyphOf (contours, { xMin, yMin, xMax, yMax }, unitsPerEm, advance);
        if (headShaped (glyph.contours[0]))
            font.glyphs[static_cast<int> (g)] = std::move (glyph);
    }
    return font;
}

NoteheadFontInfo collectNoteheadFonts (const PdfDocument& doc, const PdfValue* resources)
{
    // This cache lasts for the one call, so a font file shared by several names of these resources
    // is read once. Pass a cache to share files between calls.
    NoteheadFontCache cache;
    return collectNoteheadFonts (doc, resources, cache);
}

namespace
{
/** The font file a descriptor names, of the key given, as a stream. */
const pdf::PdfObject* fontFile (const PdfDocument& doc, const PdfValue* descriptor, const char* key)
{
    if (descriptor == nullptr)
        return nullptr;
    const auto* file = descriptor->get (key);
    // A font file is a stream, which a PDF can hold only as an indirect object. Anything but a
    // reference is therefore no font file.
    return file != nullptr && file->kind == PdfValue::Ref ? doc.resolveStream (*file) : nullptr;
}

// The reference returned points into the cache. It must not be held across a later call, which may
// erase the entry to read the same file again for its heads.
const ParsedNoteheadFont& readOnce (const PdfDocument& doc, const pdf::PdfObject& stream, NoteheadFontCache& cache, bool ownReader, FontReading reading)
{
    // A font file that does not decode is remembered too: many fonts
    // naming one stream that inflates past the bound cost one inflation.
    // One read for its boxes alone is read again where its heads are asked for.
    auto cached = cache.find (stream.ref.num);
    // The reverse needs no second read: an entry read for heads also holds the boxes and advances.
    if (cached != cache.end() && reading == FontReading::heads && ! cached->second.headsRead)
    {
        cache.erase (cached);
        cached = cache.end();
    }
    if (cached == cache.end())
    {
        const auto decoded = doc.decodeStream (stream, maxNoteheadFontBytes);
        // Twelve bytes are the header of a font file. Anything shorter, or a stream that failed to
        // decode, leaves `parsed` empty.
        const bool usable = decoded.ok() && decoded->size() >= 12;
        ParsedNoteheadFont parsed;
        if (usable)
            parsed = ownReader ? parseNoteheadGlyphs (decoded.get(), reading) : parseOutlineFont (decoded.get(), reading);
        // Also needed when the data was not usable and no reader ran: left unset, the empty entry
        // would be erased and decoded anew at each request for heads.
        parsed.headsRead = reading == FontReading::heads;
        cached = cache.emplace (stream.ref.num, std::move (parsed)).first;
    }
    return cached->second;
}

double numberOf (const PdfDocument& doc, const PdfValue* value, double otherwise)
{
    if (value == nullptr)
        return otherwise;
    // A value of another kind counts as absent, so a malformed entry gives the same result as
    // none.
    const auto& v = doc.resolve (*value);
    return v.kind == PdfValue::Number ? v.number : otherwise;
}

/** The glyph of each one-byte code of a simple font: the names of its
    /Differences, else the font's own encoding. */
std::map<int, int> glyphsOfCodes (const PdfDocument& doc, const PdfValue& fontDict, const ParsedNoteheadFont& font)
{
    // Begins with the font's own encoding and lets /Differences replace single codes. Codes the
    // array does not mention keep their glyph.
    auto glyphs = font.glyphOfCode;
    if (const auto* encoding = doc.resolveDict (fontDict.get ("Encoding")))
        if (const auto* differences = encoding->get ("Differences"))
        {
            const auto& list = doc.resolve (*differences);
            if (list.kind == PdfValue::Array)
            {
                // A number sets the code and each name after it takes the next one: [65 /a /b 70
                // /c] gives a to 65, b to 66 and c to 70.
                int code = 0;
                for (const auto& item : list.items)
                {
                    const auto& v = doc.resolve (item);
                    if (v.kind == PdfValue::Number)
                        code = static_cast<int> (v.number);
                    else if (v.kind == PdfValue::Name)
                    {
                        // Codes outside one byte are left out but still counted, so later names in
                        // the run keep their places.
                        if (code >= 0 && code < 256)
                        {
                            // A name the font does not have removes the code, because the glyph of
                            // the own encoding is not the one the page asks for.
                            if (const auto g = font.glyphOfName.find (pdf::decodeName (v.text)); g != font.glyphOfName.end())
                                glyphs[code] = g->second;
                            else
                                glyphs.erase (code);
                        }
                        ++code;
                    }
                }
            }
        }
    return glyphs;
}

/** A simple font's advance of each code, in thousandths of text space. */
std::map<int, double> simpleWidths (const PdfDocument& doc, const PdfValue& fontDict, const PdfValue* descriptor)
{
    std::map<int, double> widths;
    const double missing = descriptor != nullptr ? numberOf (doc, descriptor->get ("MissingWidth"), 0.0) : 0.0;
    // Filled in first for all codes, so that the entries of /Widths written afterwards take
    // precedence.
    if (missing > 0.0)
        for (int code = 0; code < 256; ++code)
            widths[code] = missing;
    const int firstChar = static_cast<int> (numberOf (doc, fontDict.get ("FirstChar"), 0.0));
    if (const auto* w = fontDict.get ("Widths"))
    {
        const auto& list = doc.resolve (*w);
        if (list.kind == PdfValue::Array)
            for (size_t i = 0; i < list.items.size() && i < 256; ++i)
            {
                // The list is counted from /FirstChar: with 32 there, the fourth entry belongs to
                // code 35. Codes outside one byte are dropped.
                const int code = firstChar + static_cast<int> (i);
                if (code >= 0 && code < 256)
                    widths[code] = numberOf (doc, &list.items[i], missing);
            }
    }
    return widths;
}

/** A CID font's advance of each CID its /W names, in thousandths of text
    space, and its default /DW: c [w1 w2 ...] or c1 c2 w. */
std::map<int, double> cidWidths (const PdfDocument& doc, const PdfValue& cid, double& defaultWidth)
{
    std::map<int, double> widths;
    // Set before the first return, so the caller has a default even for a font without /W. A font
    // that gives none gets 1000, a full em.
    defaultWidth = numberOf (doc, cid.get ("DW"), 1000.0);
    const auto* w = cid.get ("W");
    if (w == nullptr)
        return widths;
    const auto& list = doc.resolve (*w);
    if (list.kind != PdfValue::Array)
        return widths;
    // Both forms take a first code and look at what follows it: [10 [500 600] 20 22 700] gives 500
    // to 10, 600 to 11, and 700 to 20, 21 and 22. The size bound stops lists that would fill the
    // map without end.
    for (size_t i = 0; i + 1 < list.items.size() && widths.size() < static_cast<size_t> (maxNoteheadFontGlyphs);)
    {
        // Something other than a number reads as -1 and ends the list, as there is no telling
        // where the next group would start. The groups before it stand.
        const double first = numberOf (doc, &list.items[i], -1.0);
        const auto& next = doc.resolve (list.items[i + 1]);
        if (first < 0.0)
            break;
        if (next.kind == PdfValue::Array)
        {
            for (size_t k = 0; k < next.items.size() && widths.size() < static_cast<size_t> (maxNoteheadFontGlyphs); ++k)
                widths[static_cast<int> (first) + static_cast<int> (k)] = numberOf (doc, &next.items[k], defaultWidth);
            i += 2;
        }
        else if (i + 2 < list.items.size())
        {
            const double last = numberOf (doc, &list.items[i + 1], -1.0), width = numberOf (doc, &list.items[i + 2], defaultWidth);
            // A wide range is cut off after maxNoteheadFontGlyphs codes. A `last` that is not a
            // number reads as -1, so the loop does not run.
            for (double c = first; c <= last && c - first < maxNoteheadFontGlyphs; c += 1.0)
                widths[static_cast<int> (c)] = width;
            i += 3;
        }
        else
            break;
    }
    return widths;
}

/** The font's glyphs by the codes a page shows, their advances taken from
    the font dictionary's widths, into the info under its name. */
void addByCodes (const std::string& name, const ParsedNoteheadFont& font, const std::map<int, int>& glyphOfCode, const std::map<int, double>& widths,
                 double defaultWidth, int codeBytes, NoteheadFontInfo& info)
{
    FontMetrics metrics;
    metrics.unitsPerEm = font.unitsPerEm;
    metrics.codeBytes = codeBytes;
    // Widths are in thousandths of an em, boxes and outlines in font units. With 2048 units to the
    // em, a width of 500 becomes 1024.
    const double scale = font.unitsPerEm / 1000.0;
    metrics.defaultAdvance = defaultWidth * scale;
    // A width of zero is not recorded, so the code is not listed with an advance of nothing.
    for (const auto& [code, width] : widths)
        if (width > 0.0)
            metrics.advances[code] = width * scale;
    for (const auto& [code, g] : glyphOfCode)
        if (const auto box = font.boxes.find (g); box != font.boxes.end())
            metrics.boxes[code] = box->second;
    std::map<int, NoteheadGlyph> glyphs;
    for (const auto& [code, g] : glyphOfCode)
        if (const auto glyph = font.glyphs.find (g); glyph != font.glyphs.end())
        {
            // A copy for each code, since two codes may show the same glyph with different widths.
            // The cached glyph stays as the font gave it.
            auto& placed = glyphs[code] = glyph->second;
            const auto width = widths.find (code);
            const double advance = width != widths.end() ? width->second : defaultWidth;
            // The dictionary's width for the code comes first, then the default. If that is zero,
            // the advance read from the font file remains.
            if (advance > 0.0)
                placed.advance = advance * scale;
            // Gives a head an entry among the advances even when the dictionary has no usable
            // width for its code, so both tables agree on it.
            if (metrics.advances.count (code) == 0 && placed.advance > 0.0)
                metrics.advances[code] = placed.advance;
        }
    info.metrics[name] = std::move (metrics);
    // A font without heads gets no entry here, although its metrics are recorded.
    if (! glyphs.empty())
        info.glyphs[name] = std::move (glyphs);
}

/** Only the widths of a font whose file is not read: its codes are followed
    across, none is a notehead. A font with none (one of the standard
    fonts, a Type 3 font) gets no metrics. */
void addWidthsOnly (const std::map<int, double>& widths, double defaultWidth, int codeBytes, const std::string& name, NoteheadFontInfo& info)
{
    if (widths.empty() && ! (defaultWidth > 0.0))
        return;
    // The widths go in unscaled, in thousandths, because no font file was read whose em they could
    // be scaled to.
    FontMetrics metrics;
    metrics.codeBytes = codeBytes;
    metrics.defaultAdvance = defaultWidth;
    for (const auto& [code, width] : widths)
        if (width > 0.0)
            metrics.advances[code] = width;
    info.metrics[name] = std::move (metrics);
}

bool identityEncoded (const PdfDocument& doc, const PdfValue& fontDict)
{
    // Under these two encodings the two bytes shown are the CID itself, so no character map has to
    // be read.
    const auto* encoding = fontDict.get ("Encoding");
    return encoding != nullptr && (doc.resolve (*encoding).isName ("Identity-H") || doc.resolve (*encoding).isName ("Identity-V"));
}

// TrueType CID fonts: their own reader, by glyph id. The font dictionary's
// widths, where it gives them, are those a viewer advances by.
void addTrueTypeCidFont (const PdfDocument& doc, const std::string& name, const PdfValue& fontDict, const PdfValue& cid, NoteheadFontCache& cache, FontReading reading,
                         NoteheadFontInfo& info)
{
    double defaultWidth = 1000.0;
    const auto widths = cidWidths (doc, cid, defaultWidth);
    // A CID font named directly has no /Encoding of its own to ask, so its codes are taken as two
    // bytes. Otherwise the Type 0 font must have an identity encoding.
    const bool twoByteCodes = &fontDict == &cid || identityEncoded (doc, fontDict);
    const auto* stream = fontFile (doc, doc.resolveDict (cid.get ("FontDescriptor")), "FontFile2");
    const auto* map = cid.get ("CIDToGIDMap");
    // The reader numbers its glyphs by glyph id, which matches the codes only when CIDs map to the
    // same ids. With another map the outlines would belong to the wrong codes, so the widths alone
    // are used.
    if (stream == nullptr || (map != nullptr && ! doc.resolve (*map).isName ("Identity")))
    {
        if (twoByteCodes)
            addWidthsOnly (widths, defaultWidth, 2, name, info);
        return;
    }
    const auto& parsed = readOnce (doc, *stream, cache, true, reading);
    // A copy, because the widths written over it below belong to this font dictionary, while the
    // parsed font may serve others through the cache.
    auto advances = parsed.advances;
    const double scale = parsed.unitsPerEm / 1000.0;
    for (const auto& [code, width] : widths)
        advances[code] = width * scale;
    if (parsed.glyphs.empty() && advances.empty() && ! twoByteCodes)
        return;
    FontMetrics metrics;
    metrics.unitsPerEm = parsed.unitsPerEm;
    metrics.advances = std::move (advances);
    metrics.boxes = parsed.boxes;
    // Without /W the font's own widths stand, as they always did here.
    if (cid.get ("W") != nullptr)
        metrics.defaultAdvance = defaultWidth * scale;
    info.metrics[name] = std::move (metrics);
    if (! parsed.glyphs.empty())
        info.glyphs[name] = parsed.glyphs;
}

// CFF CID fonts, shown by two-byte CIDs under an identity encoding.
void addCffCidFont (const PdfDocument& doc, const std::string& name, const PdfValue& fontDict, NoteheadFontCache& cache, FontReading reading, NoteheadFontInfo& info)
{
    // With another encoding, the codes on the page could not be turned into CIDs here, so the font
    // is left out altogether.
    if (! identityEncoded (doc, fontDict))
        return;
    const auto* cid = firstDescendant (doc, fontDict, "CIDFontType0");
    if (cid == nullptr)
        return;
    double defaultWidth = 1000.0;
    const auto widths = cidWidths (doc, *cid, defaultWidth);
    const auto* stream = fontFile (doc, doc.resolveDict (cid->get ("FontDescriptor")), "FontFile3");
    if (stream == nullptr)
    {
        // Without the file the codes can still be advanced over by /W and /DW, two bytes at a
        // time.
        addWidthsOnly (widths, defaultWidth, 2, name, info);
        return;
    }
    const auto& parsed = readOnce (doc, *stream, cache, false, reading);
    // Keyed by CID, to match the codes shown on the page and the keys of `widths`. A font keyed by
    // CID brings its own table, in which CID and glyph index may differ.
    std::map<int, int> glyphOfCid;
    if (! parsed.glyphOfCid.empty())
        glyphOfCid = parsed.glyphOfCid;
    else
        for (const auto& [g, glyph] : parsed.glyphs)
            glyphOfCid[g] = g; // a font not keyed by CID: CIDs are its glyph indices
    addByCodes (name, parsed, glyphOfCid, widths, defaultWidth, 2, info);
}

// Simple fonts: one-byte codes through the font's encoding.
void addSimpleFont (const PdfDocument& doc, const std::string& name, const PdfValue& fontDict, NoteheadFontCache& cache, FontReading reading, NoteheadFontInfo& info)
{
    const auto* descriptor = doc.resolveDict (fontDict.get ("FontDescriptor"));
    const pdf::PdfObject* stream = nullptr;
    // The first key that leads to a stream wins, and the later ones are then not looked up. All
    // three kinds go to FreeType, which recognises the format from the data.
    for (const char* fileKey : { "FontFile3", "FontFile", "FontFile2" })
        if (stream == nullptr)
            stream = fontFile (doc, descriptor, fileKey);
    const auto widths = simpleWidths (doc, fontDict, descriptor);
    const auto* parsed = stream != nullptr ? &readOnce (doc, *stream, cache, false, reading) : nullptr;
    // A file that is missing, failed to parse or holds no outline with a box leaves nothing to
    // place, so the font falls back to its widths.
    if (parsed == nullptr || (parsed->glyphs.empty() && parsed->boxes.empty()))
    {
        // Widths are a simple font's own only with /Widths.
        if (fontDict.get ("Widths") != nullptr)
            addWidthsOnly (widths, 0.0, 1, name, info);
        return;
    }
    // The default width of 0 means there is none: a simple font's /MissingWidth has already been
    // written into `widths` for each code.
    addByCodes (name, *parsed, glyphsOfCodes (doc, fontDict, *parsed), widths, 0.0, 1, info);
}
} // namespace

NoteheadFontInfo collectNoteheadFonts (const PdfDocument& doc, const PdfValue* resources, NoteheadFontCache& cache, FontReading reading)
{
    NoteheadFontInfo info;
    // A page without resources, or without fonts among them, gives an empty result and not an
    // error.
    if (resources == nullptr)
        return info;
    const auto* fonts = doc.resolveDict (resources->get ("Font"));
    if (fonts == nullptr)
        return info;

    for (const auto& [key, value] : fonts->entries)
    {
        // Names in a PDF may spell characters as # and two hex digits. Decoding gives one key for
        // a font however its name was written.
        const auto name = pdf::decodeName (key);
        const auto* fontDict = doc.resolveDict (&value);
        if (fontDict == nullptr)
            continue;
        const auto* subtypeValue = fontDict->get ("Subtype");
        if (subtypeValue == nullptr)
            continue;
        const auto& subtype = doc.resolve (*subtypeValue);

        // The order matters: a Type 0 font over a TrueType descendant is taken here, so the next
        // branch sees the remaining Type 0 fonts, and addCffCidFont checks their descendant
        // itself. Subtypes that match no branch add nothing.
        if (const auto* cid = cidFontDict (doc, *fontDict))
            addTrueTypeCidFont (doc, name, *fontDict, *cid, cache, reading, info);
        else if (subtype.isName ("Type0"))
            addCffCidFont (doc, name, *fontDict, cache, reading, info);
        else if (subtype.isName ("Type1") || subtype.isName ("MMType1") || subtype.isName ("TrueType"))
            addSimpleFont (doc, name, *fontDict, cache, reading, info);
    }
    return info;
}
} // namespace omv::rounding
