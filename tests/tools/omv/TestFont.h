#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Builds tiny TrueType fonts in memory (head, maxp, loca, glyf and, when
// asked, hhea and hmtx), so each test writes just the glyphs of its case.
namespace omvtest
{
struct TestGlyphPoint
{
    int x = 0;
    int y = 0;
    bool onCurve = true;
};

using TestContour = std::vector<TestGlyphPoint>;

struct TestFont
{
    int unitsPerEm = 1000;
    bool withMetrics = true;
    std::vector<std::string> glyphRecords { std::string() }; // glyph 0 is empty
    std::vector<int> advances { 0 };
    /** Each glyph's name in a "post" table of format 2, which only a font
        given names has; glyph 0 is ".notdef", a standard name. */
    std::vector<std::string> names;

    static void put16 (std::string& out, int v)
    {
        out.push_back (static_cast<char> ((v >> 8) & 0xff));
        out.push_back (static_cast<char> (v & 0xff));
    }

    static void put32 (std::string& out, std::uint32_t v)
    {
        put16 (out, static_cast<int> (v >> 16));
        put16 (out, static_cast<int> (v & 0xffff));
    }

    /** A simple glyph; its box is the points' box unless given. Returns its id. */
    int glyph (const std::vector<TestContour>& contours, int advance = 0, const int* box = nullptr)
    {
        int xMin = 1 << 20, yMin = 1 << 20, xMax = -(1 << 20), yMax = -(1 << 20);
        for (const auto& c : contours)
            for (const auto& p : c)
            {
                xMin = std::min (xMin, p.x);
                yMin = std::min (yMin, p.y);
                xMax = std::max (xMax, p.x);
                yMax = std::max (yMax, p.y);
            }
        if (box != nullptr)
        {
            xMin = box[0];
            yMin = box[1];
            xMax = box[2];
            yMax = box[3];
        }
        std::string r;
        put16 (r, static_cast<int> (contours.size()));
        put16 (r, xMin);
        put16 (r, yMin);
        put16 (r, xMax);
        put16 (r, yMax);
        int end = -1;
        for (const auto& c : contours)
        {
            end += static_cast<int> (c.size());
            put16 (r, end);
        }
        put16 (r, 0); // no instructions
        for (const auto& c : contours)
            for (const auto& p : c)
                r.push_back (p.onCurve ? 1 : 0); // long x and y deltas
        for (int axis = 0; axis < 2; ++axis)
        {
            int last = 0;
            for (const auto& c : contours)
                for (const auto& p : c)
                {
                    const int v = axis == 0 ? p.x : p.y;
                    put16 (r, v - last);
                    last = v;
                }
        }
        return raw (r, advance);
    }

    /** A glyph record as given. */
    int raw (const std::string& record, int advance = 0)
    {
        glyphRecords.push_back (record);
        advances.push_back (advance);
        return static_cast<int> (glyphRecords.size()) - 1;
    }

    std::string bytes() const
    {
        std::map<std::string, std::string> tables;
        const int numGlyphs = static_cast<int> (glyphRecords.size());
        std::string head (54, '\0');
        head[18] = static_cast<char> ((unitsPerEm >> 8) & 0xff);
        head[19] = static_cast<char> (unitsPerEm & 0xff);
        head[51] = 1; // long loca
        tables["head"] = head;
        std::string maxp;
        put32 (maxp, 0x00005000);
        put16 (maxp, numGlyphs);
        tables["maxp"] = maxp;
        std::string loca, glyf;
        for (const auto& g : glyphRecords)
        {
            put32 (loca, static_cast<std::uint32_t> (glyf.size()));
            glyf += g;
            while (glyf.size() % 4 != 0)
                glyf.push_back ('\0');
        }
        put32 (loca, static_cast<std::uint32_t> (glyf.size()));
        tables["loca"] = loca;
        tables["glyf"] = glyf;
        if (withMetrics)
        {
            std::string hhea (36, '\0');
            hhea[34] = static_cast<char> ((numGlyphs >> 8) & 0xff);
            hhea[35] = static_cast<char> (numGlyphs & 0xff);
            tables["hhea"] = hhea;
            std::string hmtx;
            for (int a : advances)
            {
                put16 (hmtx, a);
                put16 (hmtx, 0);
            }
            tables["hmtx"] = hmtx;
        }
        if (! names.empty())
        {
            std::string post;
            put32 (post, 0x00020000);
            post.append (28, '\0');
            put16 (post, numGlyphs);
            std::string strings;
            int own = 0;
            for (int g = 0; g < numGlyphs; ++g)
            {
                const auto& name = static_cast<size_t> (g) < names.size() ? names[static_cast<size_t> (g)] : std::string();
                if (g == 0 || name.empty())
                {
                    put16 (post, 0);
                    continue;
                }
                put16 (post, 258 + own++);
                strings.push_back (static_cast<char> (name.size()));
                strings += name;
            }
            tables["post"] = post + strings;
        }
        return withTables (tables);
    }

    /** A font of exactly these tables, in tag order, each padded to four bytes. */
    static std::string withTables (const std::map<std::string, std::string>& tables)
    {
        std::string out;
        put32 (out, 0x00010000);
        put16 (out, static_cast<int> (tables.size()));
        put16 (out, 0);
        put16 (out, 0);
        put16 (out, 0);
        std::uint32_t offset = static_cast<std::uint32_t> (12 + 16 * tables.size());
        std::string body;
        for (const auto& [tag, data] : tables)
        {
            out += tag;
            put32 (out, 0);
            put32 (out, offset + static_cast<std::uint32_t> (body.size()));
            put32 (out, static_cast<std::uint32_t> (data.size()));
            body += data;
            while (body.size() % 4 != 0)
                body.push_back ('\0');
        }
        return out + body;
    }
};

/** A rounded oval of 8 points, on the curve at the four sides and off it at
    the corners of its box, centred at (cx, cy). */
inline TestContour ellipse (int cx, int cy, int rx, int ry, bool clockwise = false)
{
    TestContour c;
    const int dx[] = { 1, 1, 0, -1, -1, -1, 0, 1 };
    const int dy[] = { 0, 1, 1, 1, 0, -1, -1, -1 };
    for (int i = 0; i < 8; ++i)
    {
        const int k = clockwise ? (8 - i) % 8 : i;
        c.push_back ({ cx + dx[k] * rx, cy + dy[k] * ry, k % 2 == 0 });
    }
    return c;
}
} // namespace omvtest
