/*
 * Checks the geometry used on noteheads, from the text operators that show them to the paths that
 * are drawn. Content is parsed and its hex strings split into two-byte codes; glyph points become
 * quadratic segments, which are then crossed by vertical lines, walked by length and cut into
 * pieces. The pieces end as path operators, compared as serialized text. Positions on a contour
 * are a segment index with a parameter from 0 to 1.
 */
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/NoteheadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace omv::rounding;

namespace
{
/** A circle of radius 10 at the origin from four off-curve points: four
    quadratics through the midpoints of the square's sides. */
std::vector<QuadSeg> circle()
{
    const std::vector<NoteheadPoint> square { { 10, 10, false }, { -10, 10, false }, { -10, -10, false }, { 10, -10, false } };
    return contourSegments (square, kIdentity);
}

std::string events (const char* content)
{
    // Only the first operation of the content is decoded. Codes are written with a space after
    // them and adjustments in brackets, cut to whole numbers, so an empty text means no events.
    std::vector<ShowEvent> out;
    decodeShowEvents (parseContent (content)[0], out);
    std::string text;
    for (const auto& e : out)
        text += e.isAdjustment ? "[" + std::to_string (static_cast<int> (e.adjustment)) + "]" : std::to_string (e.code) + " ";
    return text;
}
} // namespace

TEST (NoteheadGeometry, HexStringsAndShows)
{
    EXPECT_EQ (decodePdfHex ("<0a 1B>"), decodePdfHex ("<0A1b>"));
    // An odd number of digits is completed with a zero, so the last byte is C0.
    EXPECT_EQ (decodePdfHex ("<ABC>"), std::string ("\xAB\xC0"));
    EXPECT_EQ (events ("[<0001> -250 <00020003>] TJ"), "1 [-250]2 3 ");
    // One literal string in the array discards the whole operation, including the hex codes around
    // it.
    EXPECT_EQ (events ("[<0001> (a) <0002>] TJ"), "");
    EXPECT_EQ (events ("<000100> Tj"), "1 "); // the odd byte is ignored
    EXPECT_EQ (events ("(ab) Tj"), "");

    const auto token = cidHexToken (17);
    EXPECT_EQ (token.text, "<0011>");
    EXPECT_EQ (token.number, 17);
    std::vector<ShowItem> items;
    // Four digits make one code, so 0011 and 0022 are added and the odd byte ff is dropped. With a
    // single byte there is no code at all: the call fails and the list stays as it was.
    EXPECT_TRUE (appendCidHex (parseContent ("<00110022ff> Tj")[0].operands[0], items));
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[1].token.text, "<0022>");
    EXPECT_FALSE (appendCidHex (parseContent ("<01> Tj")[0].operands[0], items));
    EXPECT_EQ (items.size(), 2u);

    NoteheadGlyph glyph;
    glyph.advance = 280;
    FontMetricsMap metrics { { "F1", { 1000, { { 5, 300 } } } } };
    // The font's own advance wins over the glyph's; the glyph's 280 serves only where the table
    // has no entry, and without either the result is 0.
    EXPECT_EQ (glyphAdvanceUnits (metrics, "F1", 5, &glyph), 300);
    EXPECT_EQ (glyphAdvanceUnits (metrics, "F1", 6, &glyph), 280);
    EXPECT_EQ (glyphAdvanceUnits (metrics, "F1", 6, nullptr), 0);
    EXPECT_EQ (findNoteheadGlyph ({ { "F1", { { 5, glyph } } } }, "F1", 6), nullptr);
}

TEST (NoteheadGeometry, ContoursCrossingsAndWalks)
{
    const auto segs = circle();
    ASSERT_EQ (segs.size(), 4u);
    for (const auto& s : segs)
        EXPECT_FALSE (s.isLine);
    // With no point on the curve, the contour starts midway between the first two points, (10, 10)
    // and (-10, 10).
    EXPECT_DOUBLE_EQ (segs[0].p0.x, 0);
    EXPECT_DOUBLE_EQ (segs[0].p0.y, 10);

    const auto crossings = verticalCrossings (segs, 3);
    ASSERT_EQ (crossings.size(), 2u);
    // Only symmetry is compared, since the quadratics merely approximate a circle: halfway along,
    // they pass (7.5, 7.5), about 10.6 from the centre.
    EXPECT_NEAR (std::abs (crossings[0].point.y), std::abs (crossings[1].point.y), 1e-9);
    // Through the joint of two segments: reported once.
    EXPECT_EQ (verticalCrossings (segs, 0).size(), 2u);

    // A vertical edge on the line gives its two ends.
    const std::vector<NoteheadPoint> box { { 0, 0, true }, { 4, 0, true }, { 4, 2, true }, { 0, 2, true } };
    const auto edge = verticalCrossings (contourSegments (box, kIdentity), 4.01);
    ASSERT_EQ (edge.size(), 2u);
    EXPECT_DOUBLE_EQ (edge[0].point.y, 0);
    EXPECT_DOUBLE_EQ (edge[1].point.y, 2);

    const double rest = curveLength (segs[1], 0.5, 1.0);
    const auto on = walkContour (segs, { 1, 0.5, {} }, 1, rest / 2);
    ASSERT_TRUE (on.has_value());
    EXPECT_EQ (on->segment, 1);
    EXPECT_GT (on->t, 0.5);
    // Walking back from the start of segment 0 wraps round to the last segment, 3.
    const auto back = walkContour (segs, { 0, 0.0, segs[0].p0 }, -1, 1.0);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->segment, 3);
    EXPECT_FALSE (walkContour (segs, { 0, 0.0, {} }, 0, 1.0).has_value());
    EXPECT_FALSE (walkContour (segs, { 0, 0.0, {} }, 1, 0.00005).has_value());
}

TEST (NoteheadGeometry, PiecesFilletsAndOperations)
{
    const auto segs = contourSegments ({ { 0, 0, true }, { 3, 0, true }, { 3, 3, true } }, kIdentity);
    std::vector<PathSeg> pieces;
    // The whole part of a position is the segment, the fraction the place on it: 0.5 is (1.5, 0),
    // and 2.5 is halfway along the closing side, (1.5, 1.5).
    appendParamRange (pieces, segs, 0.5, 2.5);
    ASSERT_EQ (pieces.size(), 3u);
    EXPECT_DOUBLE_EQ (pieces[0].p0.x, 1.5);
    EXPECT_DOUBLE_EQ (pieces[1].p0.x, 3);
    EXPECT_DOUBLE_EQ (pieces[1].p3.y, 3);
    EXPECT_DOUBLE_EQ (pieces[2].p3.x, 1.5);

    // Pieces that meet are not joined by a line; the contour is closed.
    std::vector<ContentOp> ops;
    appendContourOps (ops, pieces, kIdentity);
    EXPECT_EQ (serializeContent (ops), "1.5 0 m\n3 0 l\n3 3 l\n1.5 1.5 l\nh\n");

    // A right-angled fillet is a quarter circle of the setback's radius,
    // its points in steps of a fifth of the overlap.
    const auto fillet = filletShapeText ({ 0, 0 }, { 1, 0 }, { 0, 1 }, 1, 1, 0.1, kIdentity);
    // A quarter circle's control points lie 1 - 0.5523 = 0.4477 from the corner, written as .45.
    // The last point goes 0.1 beyond the corner on both axes, which is the overlap.
    EXPECT_EQ (fillet, "0 1 m\n0 .45 .45 0 1 0 c\n-.1 -.1 l\n");

    const std::vector<Point> hole { { -2, -2 }, { 2, -2 }, { 2, 2 }, { -2, 2 } };
    EXPECT_TRUE (cubicHitsHole ({ { -5, 0 }, { -2, 0 }, { 2, 0 }, { 5, 0 }, false }, hole));
    EXPECT_FALSE (cubicHitsHole ({ { -5, 3 }, { -2, 3 }, { 2, 3 }, { 5, 3 }, false }, hole));
    // With the last flag set, the same path through the hole is not reported as a hit.
    EXPECT_FALSE (cubicHitsHole ({ { -5, 0 }, {}, {}, { 5, 0 }, true }, hole));
}
