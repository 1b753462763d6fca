/*
 * Builds small TrueType fonts in memory and checks which outlines are taken for noteheads, then
 * which fonts of a PDF page are read for them. A font's bytes go either straight to the glyph
 * parser or into a PDF as a font file that several font dictionaries share, so the dictionary
 * alone decides there. Glyph ids come from the order of adding, so each is kept in a variable and
 * looked up again in the parsed result.
 */
#include "tools/omv/rounding/NoteheadFonts.h"

#include "tests/tools/omv/TestFont.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using namespace omv::rounding;
using omvtest::ellipse;
using omvtest::TestContour;
using omvtest::TestFont;

namespace
{
// An upright rectangle with its lower left corner at the origin, without curves.
TestContour corners (int w, int h) { return { { 0, 0 }, { w, 0 }, { w, h }, { 0, h } }; }
} // namespace

TEST (NoteheadFonts, WhichGlyphsAreNoteheads)
{
    TestFont font;
    const int filled = font.glyph ({ ellipse (150, 125, 150, 125) }, 310);
    // 300 by 120 is a ratio of 2.5, too wide, while the square below passes at 1: straight sides
    // alone do not rule a glyph out.
    const int rest = font.glyph ({ corners (300, 120) }, 300);
    const int square = font.glyph ({ corners (300, 300) }, 300);
    // The hole stored first: the outer contour must still come first.
    const int open = font.glyph ({ ellipse (150, 125, 116, 97, true), ellipse (150, 125, 150, 125) }, 300);
    // The hole takes 146 * 122 = 17812 of the outer oval's 150 * 125 = 18750, about 95 % of its
    // area, which leaves too thin a ring.
    const int nearlyFullHole = font.glyph ({ ellipse (150, 125, 150, 125), ellipse (150, 125, 146, 122, true) });
    const int threeContours = font.glyph ({ ellipse (150, 125, 150, 125), ellipse (150, 125, 50, 50), ellipse (150, 125, 20, 20) });
    const int narrow = font.glyph ({ ellipse (50, 100, 50, 100) }); // w / h 0.5
    const int wide = font.glyph ({ ellipse (300, 100, 300, 100) }); // w / h 3
    TestContour many;
    // The zigzag spans 252 by 200, a ratio of 1.26 close to the filled oval's 1.2, so its
    // proportions do not explain the refusal.
    for (int i = 0; i < 85; ++i)
        many.push_back ({ i * 3, i % 2 == 0 ? 0 : 200, true });
    const int tooManyPoints = font.glyph ({ many });
    // Flags for 8 points, then the record ends before its coordinates.
    std::string cut;
    TestFont::put16 (cut, 1);
    // The box, then the last point's index, 7, which makes eight points, and an instruction length
    // of 0.
    for (int v : { 0, 0, 300, 250, 7, 0 })
        TestFont::put16 (cut, v);
    cut += std::string (8, '\1');
    const int truncated = font.raw (cut);

    const auto parsed = parseNoteheadGlyphs (font.bytes());
    EXPECT_EQ (parsed.unitsPerEm, 1000);
    struct Case
    {
        const char* name;
        int glyph;
        bool accepted;
    };
    const Case cases[] = { { "filled", filled, true },
                           { "rest block", rest, false },
                           { "square", square, true },
                           { "open", open, true },
                           { "hole of 95 %", nearlyFullHole, false },
                           { "three contours", threeContours, false },
                           { "narrow", narrow, false },
                           { "wide", wide, false },
                           { "85 points", tooManyPoints, false },
                           { "truncated", truncated, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parsed.glyphs.count (c.glyph), c.accepted ? 1u : 0u);
    }
    const auto& o = parsed.glyphs.at (open);
    EXPECT_TRUE (o.hasHole);
    ASSERT_EQ (o.contours.size(), 2u);
    // The hole's right side would be at 150 + 116 = 266, so 300 proves that the contours were
    // reordered.
    EXPECT_EQ (o.contours[0][0].x, 300); // the outer oval's right side
    EXPECT_EQ (parsed.glyphs.at (filled).advance, 310);
    // The rest block is refused as a notehead, yet its advance is kept.
    EXPECT_EQ (parsed.advances.at (rest), 300); // advances of every glyph
    EXPECT_EQ (parsed.advances.count (0), 0u); // but none of 0
}

TEST (NoteheadFonts, AdvanceFallsBackWithoutMetricsAndZeroUnitsGiveNothing)
{
    TestFont font;
    // Without metrics the advances passed below, 999 and 0, cannot be read back, so each must come
    // from the glyph's box.
    font.withMetrics = false;
    const int id = font.glyph ({ ellipse (150, 125, 150, 125) }, 999);
    // This box lies wholly left of the origin. Its right edge, -10, cannot serve as an advance, so
    // the width counts: -10 + 100 = 90.
    const int box[] = { -100, 0, -10, 100 };
    const int left = font.glyph ({ ellipse (-55, 50, 45, 50) }, 0, box);
    const auto parsed = parseNoteheadGlyphs (font.bytes());
    EXPECT_TRUE (parsed.advances.empty());
    EXPECT_EQ (parsed.glyphs.at (id).advance, 300); // xMax
    EXPECT_EQ (parsed.glyphs.at (left).advance, 90); // xMax - xMin

    font.unitsPerEm = 0;
    const auto none = parseNoteheadGlyphs (font.bytes());
    EXPECT_TRUE (none.glyphs.empty());
    EXPECT_TRUE (none.advances.empty());
    EXPECT_TRUE (parseNoteheadGlyphs ("").glyphs.empty());
}

TEST (NoteheadFonts, OnlyIdentityMappedTrueTypeCidFontsAreRead)
{
    TestFont font;
    const int head = font.glyph ({ ellipse (150, 125, 150, 125) }, 310);
    const auto file = font.bytes();

    omvtest::TestPdf pdf;
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.object (2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.object (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources 4 0 R>>");
    // "F#32" is a PDF name with an escaped character, 0x32 being "2", so it must be reported as
    // "F2". F1 and F2 have no CIDToGIDMap, which means identity; Direct states it. Mapped has a
    // stream as its map, and Simple and Cid0 are of other font types.
    pdf.object (4, "<</Font <</F1 5 0 R /F#32 6 0 R /Mapped 8 0 R /Simple 9 0 R /Cid0 10 0 R /Direct 11 0 R>> >>");
    pdf.object (5, "<</Type /Font /Subtype /Type0 /DescendantFonts [7 0 R]>>");
    pdf.object (6, "<</Type /Font /Subtype /Type0 /DescendantFonts [7 0 R]>>");
    pdf.object (7, "<</Type /Font /Subtype /CIDFontType2 /FontDescriptor 12 0 R>>");
    pdf.object (8, "<</Type /Font /Subtype /Type0 /DescendantFonts [<</Subtype /CIDFontType2 /CIDToGIDMap 14 0 R /FontDescriptor 12 0 R>>]>>");
    pdf.object (9, "<</Type /Font /Subtype /TrueType /FontDescriptor 12 0 R>>");
    pdf.object (10, "<</Type /Font /Subtype /Type0 /DescendantFonts [<</Subtype /CIDFontType0 /FontDescriptor 12 0 R>>]>>");
    pdf.object (11, "<</Type /Font /Subtype /CIDFontType2 /CIDToGIDMap /Identity /FontDescriptor 12 0 R>>");
    pdf.object (12, "<</Type /FontDescriptor /FontFile2 13 0 R>>");
    pdf.stream (13, "", file);
    pdf.stream (14, "", std::string (4, '\0'));
    pdf.finish();
    const auto read = omv::pdf::PdfDocument::load (pdf.bytes);
    ASSERT_TRUE (read.ok()) << read.errorText().toStdString();
    const auto doc = read.get();

    const auto info = collectNoteheadFonts (*doc, doc->getPages()[0].resources);
    std::vector<std::string> names;
    for (const auto& [name, glyphs] : info.glyphs)
    {
        names.push_back (name);
        EXPECT_EQ (glyphs.count (head), 1u);
    }
    // The comparison is ordered: Direct must come first although the page lists it last.
    EXPECT_EQ (names, (std::vector<std::string> { "Direct", "F1", "F2" }));
    EXPECT_EQ (info.metrics.at ("F2").advances.at (head), 310);
    EXPECT_TRUE (collectNoteheadFonts (*doc, nullptr).glyphs.empty());
}
