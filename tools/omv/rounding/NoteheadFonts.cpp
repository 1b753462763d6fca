#include "tools/omv/rounding/NoteheadFonts.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace omv::rounding
{
namespace
{
using pdf::PdfDocument;
using pdf::PdfValue;

struct GlyphPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool onCurve = false;
};

struct TtfTable
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct Box
{
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0, area = 0.0;
};

/** Every read is checked by the caller against the data length first. */
std::uint32_t u16 (std::string_view d, size_t at)
{
    return (static_cast<std::uint32_t> (static_cast<unsigned char> (d[at])) << 8) | static_cast<unsigned char> (d[at + 1]);
}

std::int32_t s16 (std::string_view d, size_t at) { return static_cast<std::int16_t> (static_cast<std::uint16_t> (u16 (d, at))); }

std::uint32_t u32 (std::string_view d, size_t at) { return (u16 (d, at) << 16) | u16 (d, at + 2); }

const PdfValue* cidFontDict (const PdfDocument& doc, const PdfValue& fontDict)
{
    const auto* subtype = fontDict.get ("Subtype");
    if (subtype == nullptr)
        return nullptr;
    const auto& kind = doc.resolve (*subtype);
    if (kind.isName ("CIDFontType2"))
        return &fontDict;
    if (! kind.isName ("Type0"))
        return nullptr;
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
    return cidSubtype != nullptr && doc.resolve (*cidSubtype).isName ("CIDFontType2") ? cid : nullptr;
}

bool findTable (const std::string& data, const char* tag, TtfTable& out)
{
    const size_t n = data.size();
    if (n < 6)
        return false;
    const auto numTables = u16 (data, 4);
    for (std::uint32_t i = 0; i < numTables; ++i)
    {
        const size_t record = 12 + 16 * static_cast<size_t> (i);
        if (record + 16 > n)
            break;
        if (data.compare (record, 4, tag, 4) != 0)
            continue;
        out.offset = u32 (data, record + 8);
        out.length = u32 (data, record + 12);
        return out.offset <= n && n - out.offset >= out.length;
    }
    return false;
}

Box contourBox (const std::vector<GlyphPoint>& contour)
{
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
    if (numberOfContours < 1 || numberOfContours > 4 || n < 12 + 2 * static_cast<size_t> (numberOfContours))
        return false;
    std::vector<int> endPts;
    for (int i = 0; i < numberOfContours; ++i)
        endPts.push_back (static_cast<int> (u16 (record, 10 + 2 * static_cast<size_t> (i))));
    if (endPts.back() >= 96)
        return false;
    const size_t count = static_cast<size_t> (endPts.back()) + 1;
    const size_t instructionLength = u16 (record, 10 + 2 * static_cast<size_t> (numberOfContours));
    size_t at = 12 + 2 * static_cast<size_t> (numberOfContours) + instructionLength;

    std::vector<unsigned char> flags;
    while (flags.size() < count)
    {
        if (at >= n)
            return false;
        const auto flag = static_cast<unsigned char> (record[at++]);
        flags.push_back (flag);
        if (flag & 8)
        {
            if (at >= n)
                return false;
            auto repeat = static_cast<unsigned char> (record[at++]);
            while (repeat-- > 0 && flags.size() < count)
                flags.push_back (flag);
        }
    }

    std::vector<GlyphPoint> points (count);
    auto readAxis = [&] (bool isX) -> bool
    {
        const unsigned char shortBit = isX ? 2 : 4;
        const unsigned char sameBit = isX ? 16 : 32;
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
    if (! readAxis (true) || ! readAxis (false))
        return false;

    int first = 0;
    for (int end : endPts)
    {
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
        taken[(right ? 1 : 0) + (top ? 2 : 0)] = true;
    }
    const double w = xMax - xMin, h = yMax - yMin;
    return taken[0] && taken[1] && taken[2] && taken[3] && 5.0 * w >= 6.0 * h;
}

bool looksLikeNotehead (const std::vector<std::vector<GlyphPoint>>& contours, double xMin, double yMin, double xMax, double yMax)
{
    size_t total = 0;
    for (const auto& c : contours)
        total += c.size();
    if (contours.empty() || contours.size() > 2 || total < 4 || total > 80 || ! (xMin < xMax) || ! (yMin < yMax))
        return false;
    const double w = xMax - xMin, h = yMax - yMin;
    if (w / h < 0.55 || w / h > 2.6 || std::min (w, h) / std::max (w, h) < 0.4)
        return false;
    if (contours.size() == 1)
        return ! isRestRectangle (contours[0], xMin, yMin, xMax, yMax);

    const auto a = contourBox (contours[0]), b = contourBox (contours[1]);
    const auto& larger = a.area >= b.area ? a : b;
    const auto& smaller = a.area >= b.area ? b : a;
    if (! (smaller.area < 0.92 * larger.area))
        return false;
    const double cx = (smaller.xMin + smaller.xMax) / 2.0, cy = (smaller.yMin + smaller.yMax) / 2.0;
    return cx > larger.xMin && cx < larger.xMax && cy > larger.yMin && cy < larger.yMax;
}
} // namespace

ParsedNoteheadFont parseNoteheadGlyphs (const std::string& data)
{
    ParsedNoteheadFont font;
    const size_t n = data.size();
    TtfTable head, maxp, loca, glyf, hhea, hmtx;
    if (! findTable (data, "head", head) || ! findTable (data, "maxp", maxp) || ! findTable (data, "loca", loca)
        || ! findTable (data, "glyf", glyf) || n < static_cast<size_t> (head.offset) + 20)
        return font;
    const auto unitsPerEm = u16 (data, head.offset + 18);
    if (unitsPerEm == 0 || n < static_cast<size_t> (head.offset) + 52 || n < static_cast<size_t> (maxp.offset) + 6)
        return font;
    const auto numGlyphs = u16 (data, maxp.offset + 4);
    if (numGlyphs == 0)
        return font;
    font.unitsPerEm = unitsPerEm;
    const bool longLoca = data[head.offset + 50] != 0 || data[head.offset + 51] != 0;

    std::uint32_t numberOfHMetrics = 0;
    if (findTable (data, "hhea", hhea) && findTable (data, "hmtx", hmtx) && n >= static_cast<size_t> (hhea.offset) + 36)
        numberOfHMetrics = u16 (data, hhea.offset + 34);
    auto advanceOf = [&] (std::uint32_t g) -> double
    {
        if (numberOfHMetrics == 0)
            return 0.0;
        const size_t at = hmtx.offset + 4 * static_cast<size_t> (std::min (g, numberOfHMetrics - 1));
        return at + 2 <= n ? static_cast<double> (u16 (data, at)) : 0.0;
    };
    auto locaEntry = [&] (std::uint32_t i, bool& inside) -> std::uint64_t
    {
        const size_t at = loca.offset + (longLoca ? 4 : 2) * static_cast<size_t> (i);
        inside = at + (longLoca ? 4 : 2) <= n;
        if (! inside)
            return 0;
        return longLoca ? u32 (data, at) : 2 * static_cast<std::uint64_t> (u16 (data, at));
    };

    for (std::uint32_t g = 0; g < numGlyphs; ++g)
    {
        const double advance = advanceOf (g);
        if (advance != 0.0)
            font.advances[static_cast<int> (g)] = advance;

        bool startInside = false, endInside = false;
        const auto start = locaEntry (g, startInside);
        const auto end = locaEntry (g + 1, endInside);
        if (! endInside)
            continue;
        if (! (start < end) || start >= glyf.length || end - start < 10 || glyf.offset + end > n)
            continue;
        // In place: the glyphs of a damaged table may each span all of it.
        const auto record = std::string_view (data).substr (glyf.offset + start, end - start);

        const int numberOfContours = s16 (record, 0);
        if (numberOfContours <= 0)
            continue;
        const double xMin = s16 (record, 2), yMin = s16 (record, 4), xMax = s16 (record, 6), yMax = s16 (record, 8);
        std::vector<std::vector<GlyphPoint>> contours;
        if (! parseNoteheadContours (record, numberOfContours, contours) || ! looksLikeNotehead (contours, xMin, yMin, xMax, yMax))
            continue;
        if (contours.size() == 2 && contourBox (contours[1]).area > contourBox (contours[0]).area)
            std::swap (contours[0], contours[1]);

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
        font.glyphs[static_cast<int> (g)] = std::move (glyph);
    }
    return font;
}

NoteheadFontInfo collectNoteheadFonts (const PdfDocument& doc, const PdfValue* resources)
{
    NoteheadFontCache cache;
    return collectNoteheadFonts (doc, resources, cache);
}

NoteheadFontInfo collectNoteheadFonts (const PdfDocument& doc, const PdfValue* resources, NoteheadFontCache& cache)
{
    NoteheadFontInfo info;
    if (resources == nullptr)
        return info;
    const auto* fonts = doc.resolveDict (resources->get ("Font"));
    if (fonts == nullptr)
        return info;

    for (const auto& [key, value] : fonts->entries)
    {
        const auto name = pdf::decodeName (key);
        const auto* fontDict = doc.resolveDict (&value);
        if (fontDict == nullptr)
            continue;
        const auto* cid = cidFontDict (doc, *fontDict);
        if (cid == nullptr)
            continue;
        if (const auto* map = cid->get ("CIDToGIDMap"); map != nullptr && ! doc.resolve (*map).isName ("Identity"))
            continue;
        const auto* descriptor = doc.resolveDict (cid->get ("FontDescriptor"));
        if (descriptor == nullptr)
            continue;
        const auto* fontFile = descriptor->get ("FontFile2");
        if (fontFile == nullptr || fontFile->kind != PdfValue::Ref)
            continue;
        const auto* stream = doc.resolveStream (*fontFile);
        if (stream == nullptr)
            continue;

        // A font file that does not decode is remembered too: many fonts
        // naming one stream that inflates past the bound cost one inflation.
        auto cached = cache.find (stream->ref.num);
        if (cached == cache.end())
        {
            const auto decoded = doc.decodeStream (*stream, maxNoteheadFontBytes);
            const bool usable = decoded.ok() && decoded->size() >= 12;
            cached = cache.emplace (stream->ref.num, usable ? parseNoteheadGlyphs (decoded.get()) : ParsedNoteheadFont {}).first;
        }
        const auto& parsed = cached->second;
        if (parsed.glyphs.empty() && parsed.advances.empty())
            continue;
        info.metrics[name] = FontMetrics { parsed.unitsPerEm, parsed.advances };
        if (! parsed.glyphs.empty())
            info.glyphs[name] = parsed.glyphs;
    }
    return info;
}
} // namespace omv::rounding
