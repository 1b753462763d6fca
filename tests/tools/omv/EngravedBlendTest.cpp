// Omvelle on real engraved scores. Stems blended into their noteheads, each
// blended outline checked as a shape: its pieces meet end to end; it turns only
// where the glyph itself turns or where the stem covers it; no piece turns
// back on itself; where a curve leaves a stem's edge it leaves along it; no
// ink of the head is lost; and the stem's end, moved, lies inside it. The
// music fonts the engravers embed are read, lines thinner than a point keep
// their stroke, and a bulged end keeps within the glyph it meets.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/NoteheadFonts.h"

#include "tests/tools/omv/OutlineTestSupport.h"
#include "tests/tools/omv/RoundingTestSupport.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace omv::rounding;
using namespace omvtest;

namespace
{
std::vector<PathSeg> piecesOf (const std::vector<QuadSeg>& segs)
{
    std::vector<PathSeg> out;
    for (const auto& s : segs)
        appendSlice (out, s, 0.0, 1.0);
    return out;
}

/** A stem as it is drawn after the blend: its edges and its span in y. */
struct DrawnStem
{
    double x0, x1, y0, y1;
    bool covers (Point p, double slack = 1e-6) const { return p.x >= x0 - slack && p.x <= x1 + slack && p.y >= y0 - slack && p.y <= y1 + slack; }
};

struct Counts
{
    int outlines = 0, heads = 0;
};

/** Every blended outline of every page of the file, checked. */
void checkFile (const std::string& name, Counts& counts)
{
    SCOPED_TRACE (name);
    const auto doc = omv::pdf::PdfDocument::load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name)).get();
    ASSERT_NE (doc, nullptr);
    int pageNumber = 0;
    for (const auto& page : doc->getPages())
    {
        ++pageNumber;
        const auto* contents = page.dict->get ("Contents");
        const auto* stream = contents != nullptr ? doc->resolveStream (*contents) : nullptr;
        if (stream == nullptr)
            continue;
        const auto content = doc->decodeStream (*stream);
        const auto ops = parseContent (content.get());
        const auto fonts = collectNoteheadFonts (*doc, page.resources);
        const auto geometry = collectGeometry (ops, kIdentity);
        const auto plan = planNoteheadBlends (ops, geometry, fonts.glyphs, fonts.metrics, kIdentity);

        std::vector<DrawnStem> stems;
        for (const auto& s : geometry.stems)
            if (s.boxed && plan.joinedEnds.count (s.opIndex) != 0) // its ends stay
                stems.push_back ({ s.x - s.width / 2.0, s.x + s.width / 2.0, std::min (s.y0, s.y1), std::max (s.y0, s.y1) });
            else if (const auto moved = plan.movedEnds.find (s.opIndex); moved != plan.movedEnds.end())
            {
                const double endY = apply (s.ctm, moved->second.second).y, other = moved->second.first == 0 ? s.y1 : s.y0;
                stems.push_back ({ s.x - s.width / 2.0, s.x + s.width / 2.0, std::min (endY, other), std::max (endY, other) });
            }
        auto hidden = [&] (Point p)
        {
            return std::any_of (stems.begin(), stems.end(), [&] (const DrawnStem& s) { return s.covers (p); });
        };

        for (const auto& outline : plan.outlines)
        {
            SCOPED_TRACE ("page " + std::to_string (pageNumber) + ", glyph " + std::to_string (outline.code) + " at " + std::to_string (outline.x100 / 100.0)
                          + ", " + std::to_string (outline.y100 / 100.0));
            ++counts.outlines;
            const auto& pieces = outline.outer;
            ASSERT_GE (pieces.size(), 3u);

            // The head as it was: a path as the page drew it, or the glyph placed
            // as the plan placed it.
            std::vector<PathSeg> original;
            std::vector<Point> holeBefore;
            if (outline.pathOp >= 0)
            {
                const auto head = std::find_if (geometry.heads.begin(), geometry.heads.end(), [&] (const PathHead& h) { return h.opIndex == outline.pathOp; });
                ASSERT_NE (head, geometry.heads.end());
                auto asPieces = [] (const std::vector<Cubic>& contour)
                {
                    std::vector<PathSeg> segments;
                    for (const auto& c : contour)
                        segments.push_back ({ c.p0, c.p1, c.p2, c.p3, false });
                    return segments;
                };
                original = asPieces (head->contours[0]);
                if (outline.hasHole)
                    holeBefore = polygonOf (asPieces (head->contours[1]));
            }
            const auto* glyph = outline.pathOp >= 0 ? nullptr : findNoteheadGlyph (fonts.glyphs, outline.fontName, outline.code);
            ASSERT_TRUE (outline.pathOp >= 0 || glyph != nullptr);
            Matrix placed {};
            if (glyph != nullptr)
            {
                // The glyph's matrix maps its box onto the outline's origin; find
                // it from the show that placed it by matching the origin.
                bool found = false;
                TextState text;
                Matrix ctm = kIdentity;
                std::vector<std::pair<TextState, Matrix>> stack;
                std::vector<ShowEvent> events;
                for (const auto& op : ops)
                {
                    if (op.op == "q")
                        stack.push_back ({ text, ctm });
                    else if (op.op == "Q" && ! stack.empty())
                    {
                        std::tie (text, ctm) = stack.back();
                        stack.pop_back();
                    }
                    else if (const auto m = op.op == "cm" ? matrixOperands (op) : std::nullopt)
                        ctm = mul (*m, ctm);
                    applyTextStateRule (op, text);
                    events.clear();
                    decodeShowEvents (op, events, fonts.metrics.count (text.fontName) ? fonts.metrics.at (text.fontName).codeBytes : 2);
                    for (const auto& e : events)
                    {
                        const auto* g = e.isAdjustment ? nullptr : findNoteheadGlyph (fonts.glyphs, text.fontName, e.code);
                        if (g != nullptr && ! found)
                        {
                            const double k = text.fontSize / glyphUnitsPerEm (fonts.metrics, text.fontName, g), hs = text.horizontalScale;
                            const auto& t = text.textMatrix;
                            const auto gm = mul ({ hs * k * t[0], hs * k * t[1], k * t[2], k * t[3], t[4], t[5] }, ctm);
                            if (placement100 (gm[4]) == outline.x100 && placement100 (gm[5]) == outline.y100 && e.code == outline.code)
                            {
                                placed = gm;
                                found = true;
                            }
                        }
                        advanceTextMatrix (text.textMatrix, e.isAdjustment ? adjustmentTextAdvance (text, e.adjustment)
                                                                           : glyphTextAdvance (text, fonts.metrics, e.code, g));
                    }
                }
                ASSERT_TRUE (found);
                original = piecesOf (contourSegments (glyph->contours[0], placed));
            }
            const auto before = polygonOf (original), after = polygonOf (pieces);
            std::vector<Point> holeAfter;
            if (outline.hasHole)
            {
                if (glyph != nullptr)
                    holeBefore = polygonOf (piecesOf (contourSegments (glyph->contours[1], placed)));
                holeAfter = polygonOf (outline.inner);
            }

            // Pieces meet end to end, and the outline is closed.
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                const auto& a = pieces[i];
                const auto& b = pieces[(i + 1) % pieces.size()];
                ASSERT_LT (length (a.p3 - b.p0), 0.02) << "a gap after piece " << i;
            }

            // A turn between pieces is the glyph's own or lies where the stem
            // covers it; a curve that leaves a stem's edge leaves along it.
            std::vector<Point> corners;
            for (size_t i = 0; i < original.size(); ++i)
                if (turnDegrees (endDirection (original[i]), startDirection (original[(i + 1) % original.size()])) > 8.0)
                    corners.push_back (original[i].p3);
            for (size_t i = 0; i < pieces.size(); ++i)
            {
                const auto& a = pieces[i];
                const auto& b = pieces[(i + 1) % pieces.size()];
                const double turn = turnDegrees (endDirection (a), startDirection (b));
                const bool glyphCorner = std::any_of (corners.begin(), corners.end(), [&] (Point c) { return length (c - b.p0) < 0.01; });
                if (turn > 8.0 && ! glyphCorner)
                {
                    EXPECT_TRUE (hidden (b.p0)) << "a step of " << turn << " degrees at (" << b.p0.x << ", " << b.p0.y << ")";
                }
                for (const auto& s : stems)
                    for (double edge : { s.x0, s.x1 })
                        if (! b.isLine && std::abs (b.p0.x - edge) < 1e-6 && b.p0.y >= s.y0 - 1e-6 && b.p0.y <= s.y1 + 1e-6)
                        {
                            EXPECT_LT (turnDegrees (startDirection (b), { 0.0, 1.0 }) > 90.0 ? 180.0 - turnDegrees (startDirection (b), { 0.0, 1.0 })
                                                                                             : turnDegrees (startDirection (b), { 0.0, 1.0 }),
                                       2.0)
                                << "a curve leaves the stem's edge at an angle at (" << b.p0.x << ", " << b.p0.y << ")";
                        }
                // No piece turns back on itself (a cusp).
                Point previous = at (b, 0.0), direction {};
                for (int k = 1; k <= 32; ++k)
                {
                    const auto p = at (b, k / 32.0), step = p - previous;
                    if (length (step) > 1e-9)
                    {
                        EXPECT_FALSE (length (direction) > 0.0 && dot (direction, step) < 0.0 && ! hidden (p)) << "a cusp at (" << p.x << ", " << p.y << ")";
                        direction = step;
                    }
                    previous = p;
                }
            }

            // No ink is lost: every point of the head's ink is ink of the new
            // outline or of the stem; and the stem's moved end lies inside.
            double xMin = 1e300, xMax = -1e300, yMin = 1e300, yMax = -1e300;
            for (const auto& p : before)
            {
                xMin = std::min (xMin, p.x), xMax = std::max (xMax, p.x), yMin = std::min (yMin, p.y), yMax = std::max (yMax, p.y);
            }
            // Only near its stem was anything changed: sampled finely there.
            std::vector<DrawnStem> near;
            for (const auto& st : stems)
                if (st.x1 > xMin - 1.0 && st.x0 < xMax + 1.0 && st.y1 > yMin - 1.0 && st.y0 < yMax + 1.0)
                    near.push_back (st);
            int lost = 0;
            for (double y = yMin; y <= yMax; y += 0.05)
                for (double x = xMin; x <= xMax; x += 0.05)
                {
                    if (std::none_of (near.begin(), near.end(), [&] (const DrawnStem& st) { return x > st.x0 - 1.5 && x < st.x1 + 1.5; }))
                        continue;
                    const Point p { x, y };
                    const bool inkBefore = inside (before, p) && ! (outline.hasHole && inside (holeBefore, p));
                    const bool inkAfter = inkBefore && inside (after, p) && ! (outline.hasHole && inside (holeAfter, p));
                    if (inkBefore && ! inkAfter && std::none_of (near.begin(), near.end(), [&] (const DrawnStem& st) { return st.covers (p); })
                        && distanceTo (after, p) > 0.01 && ! (outline.hasHole && distanceTo (holeAfter, p) <= 0.01))
                        ++lost;
                }
            EXPECT_EQ (lost, 0) << "points of the head's ink lost";
            ++counts.heads;
        }

        // Just past each moved stem end, at its corners and as far as a round
        // cap reaches, lies the outline of the head it was blended into.
        for (const auto& s : geometry.stems)
            if (const auto moved = plan.movedEnds.find (s.opIndex); moved != plan.movedEnds.end())
            {
                const auto end = apply (s.ctm, moved->second.second);
                const double d = (moved->second.first == 0 ? s.y1 : s.y0) > end.y ? 1.0 : -1.0;
                bool covered = false;
                for (const auto& outline : plan.outlines)
                {
                    const auto polygon = polygonOf (outline.outer);
                    if (inside (polygon, { s.x - s.width / 2.0 + 0.01, end.y - 0.01 * d }) && inside (polygon, { s.x + s.width / 2.0 - 0.01, end.y - 0.01 * d })
                        && inside (polygon, { s.x, end.y - d * s.width / 2.0 }))
                        covered = true;
                }
                EXPECT_TRUE (covered) << "page " << pageNumber << ": the end of the stem at x " << s.x << " lies outside its head";
            }
    }
}
} // namespace

TEST (EngravedBlend, EveryBlendedHeadOfTheFixturesIsOneSmoothShapeWithItsStem)
{
    for (const char* name : { "engraved/demo-Reunion.pdf", "engraved/Fugue_1-Bravura.pdf", "engraved/Dynamic_Strings-Gonville.pdf", "engraved/lilypond-piano.pdf",
                              "engraved/abcm2ps-accordion.pdf" })
    {
        Counts counts;
        checkFile (name, counts);
        EXPECT_GT (counts.outlines, 50) << name;
        EXPECT_EQ (counts.heads, counts.outlines) << name;
    }
}

// LilyPond embeds Emmentaler as Type 1C fonts shown by one-byte codes
// through /Differences: each notehead glyph is read under the code that
// names it, with its width from the font dictionary; the text fonts beside
// it are read as they are.
TEST (EngravedBlend, LilyPondsType1CMusicFontIsReadByItsCodes)
{
    const auto doc = omv::pdf::PdfDocument::load (omvtest::fixtureBytes (QV_OMV_FIXTURES, "engraved/lilypond-piano.pdf")).get();
    ASSERT_NE (doc, nullptr);
    const auto fonts = collectNoteheadFonts (*doc, doc->getPages()[0].resources);
    std::string read;
    for (const auto& [name, glyphs] : fonts.glyphs)
        read += name + ":" + std::to_string (glyphs.size()) + " ";
    SCOPED_TRACE (read);
    // R11 is Emmentaler-20: code 0 is noteheads.s2, code 13 noteheads.s1.
    ASSERT_EQ (fonts.glyphs.count ("R11"), 1u);
    const auto& heads = fonts.glyphs.at ("R11");
    ASSERT_EQ (heads.count (0), 1u);
    EXPECT_FALSE (heads.at (0).hasHole);
    ASSERT_EQ (heads.count (13), 1u);
    EXPECT_TRUE (heads.at (13).hasHole);
    EXPECT_EQ (fonts.metrics.at ("R11").codeBytes, 1);
    EXPECT_NEAR (fonts.metrics.at ("R11").advances.at (0), 326.0 * fonts.metrics.at ("R11").unitsPerEm / 1000.0, 1e-9);
    // A one-byte show of those codes gives them one by one.
    std::vector<ShowEvent> events;
    decodeShowEvents (parseContent ("<000d> Tj")[0], events, 1);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[1].code, 13);
}

// Lines thinner than a point were redrawn as filled outlines, which viewers
// draw without their minimum line width: a 0.1 pt frame faded to grey at low
// zoom. They keep their stroke now, rounded by round caps and joins, and a
// filled bar that thin keeps its corners.
TEST (PaintedPath, LinesThinnerThanAPointKeepTheirStroke)
{
    auto o = omvtest::noFeatures();
    o.lineRadiusPt = 0.3;
    o.otherRadiusPt = 0.4;
    o.fillRadiusPt = 0.4;
    struct Case
    {
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        // Butt ends drawn back by the half width that the round caps add.
        { "0.5 w 0 0 m 0 10 l S", "0.5 w\nq\n1 J\n0 .25 m\n0 9.75 l\nS\nQ\n" },
        // A projecting cap already reaches as far as a round one.
        { "0.5 w 2 J 0 0 m 0 10 l S", "0.5 w\n2 J\nq\n1 J\n0 0 m\n0 10 l\nS\nQ\n" },
        // Thin under a matrix that scales it down, not thin as written.
        { "0.1 0 0 0.1 0 0 cm 5 w 0 0 m 0 100 l S", "0.1 0 0 0.1 0 0 cm\n5 w\nq\n1 J\n0 2.5 m\n0 97.5 l\nS\nQ\n" },
        // A box: its own path, as it came, with round joins.
        { "0.1 w 0 0 10 5 re S", "0.1 w\nq\n1 j\n0 0 10 5 re\nS\nQ\n" },
        // A curve: its butt ends drawn back along it.
        { "0.5 w 0 0 m 0 10 0 10 0 20 c S", "0.5 w\nq\n1 J\n1 j\n0 .25 m\n0 9.92 0 10.08 0 19.75 c\nS\nQ\n" },
        // A filled bar thinner than a point stays as it came; a thicker one is rounded.
        { "0 0 40 0.5 re f", "0 0 40 0.5 re\nf\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        EXPECT_EQ (omvtest::walk (c.content, o).text, c.expected);
    }
    EXPECT_NE (omvtest::walk ("0 0 40 1.5 re f", o).text, "0 0 40 1.5 re\nf\n");
    // A line of a point or more is an outline as before.
    EXPECT_TRUE (omvtest::walk ("1 w 0 0 m 0 10 l S", o).text.ends_with ("c\nf\n"));
}

// A bulged line end that met a glyph stuck out past it (a bracket's bar
// beside its tip, a stem's flare past its notehead): the end's bulge now
// keeps within the glyph's width, and an end that meets none bulges as
// before.
TEST (EngravedBlend, ABulgedEndThatMeetsAGlyphStaysWithinItsWidth)
{
    auto o = omvtest::noFeatures();
    o.lineBulgePct = 200; // a bulge twice the line's width
    o.lineBulgeLength = 2;
    // Font F1's glyph 1 is 200 units wide: 2 points at size 10, from x 100.
    o.fontMetrics["F1"].boxes[1] = { 0, -100, 200, 100 };
    o.fontMetrics["F1"].advances[1] = 200;
    const auto walked = omvtest::walk ("BT /F1 10 Tf 1 0 0 1 100 100 Tm <0001> Tj ET 1 w 101 100 m 101 120 l S", o);
    EXPECT_EQ (walked.stats[RoundStats::bulgedLines], 1);
    double widestNearGlyph = 0.0, widestFarEnd = 0.0;
    for (const auto& op : parseContent (walked.text))
        for (size_t i = 0; i + 1 < op.operands.size() && (op.op == "m" || op.op == "l" || op.op == "c"); i += 2)
        {
            const double x = op.operands[i].number, y = op.operands[i + 1].number;
            (y < 105 ? widestNearGlyph : widestFarEnd) = std::max (y < 105 ? widestNearGlyph : widestFarEnd, std::abs (x - 101));
        }
    EXPECT_LE (widestNearGlyph, 1.0 + 1e-4) << walked.text; // within the glyph, x 100 to 102
    EXPECT_GT (widestFarEnd, 1.4) << walked.text; // the free end: half of 1 + 2
}
