// An embedded font whose glyph locations make every other glyph span the
// whole glyph table: each such glyph's bytes were copied out before being
// looked at, so a font of some megabytes took minutes (a PDF decodes a
// font of up to 256 MiB). The glyphs are now read in place.

#include "tools/omv/rounding/NoteheadFonts.h"

#include "tests/tools/omv/TestFont.h"

#include <gtest/gtest.h>

using omvtest::TestFont;

TEST (NoteheadFontSpans, GlyphsSpanningTheWholeTableAreReadInPlace)
{
    constexpr int glyphs = 65535, glyfBytes = 32 << 20;
    std::string head (54, '\0');
    head[18] = static_cast<char> (1000 >> 8);
    head[19] = static_cast<char> (1000 & 0xff);
    head[51] = 1; // long locations
    std::string maxp;
    TestFont::put32 (maxp, 0x00005000);
    TestFont::put16 (maxp, glyphs);
    std::string loca;
    for (int i = 0; i <= glyphs; ++i)
        TestFont::put32 (loca, i % 2 == 0 ? 0 : (std::uint32_t) glyfBytes);
    std::string glyf ((size_t) glyfBytes, '\0');
    glyf[1] = 1; // one contour, then a box of zeros: no notehead

    const auto parsed = omv::rounding::parseNoteheadGlyphs (TestFont::withTables ({ { "glyf", glyf }, { "head", head }, { "loca", loca }, { "maxp", maxp } }));
    EXPECT_EQ (parsed.unitsPerEm, 1000);
    EXPECT_TRUE (parsed.glyphs.empty());
}
