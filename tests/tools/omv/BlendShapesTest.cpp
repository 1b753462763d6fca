// Smooth stems measured on the path the rounding writes. Each engraved
// fixture of the project's own (abcm2ps's grace groups, MuseScore's and
// LilyPond's heads with stems on both sides, LilyPond's grace heads) is
// rounded with stems smoothed, and the outline written for every blended
// head is read back from the page: every curve of it turns one way only (no
// knob, no dip, no S), a fillet from the stem into the head turns against
// the outline (concave in its inner corner), the outline turns smoothly
// wherever it shows (no cusp, no horn's point), and the stem, as written,
// ends inside it (no cap left, no notch). Then the rule that keeps a line's
// end square under a glyph that covers it (a bracket's bar under its tip),
// and a PDF without a header, read from its objects.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pipeline/Pipeline.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/NoteheadFonts.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/OutlineTestSupport.h"
#include "tests/tools/omv/RoundingTestSupport.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace omv::rounding;
using namespace omvtest;

namespace
{
using omv::pdf::PdfDocument;
constexpr double pi = 3.14159265358979323846;

std::shared_ptr<PdfDocument> load (std::string bytes) { return omvtest::loadPdf (std::move (bytes)); }

std::shared_ptr<PdfDocument> rounded (const PdfDocument& doc, const RoundOptions& options)
{
    auto result = roundPdf (doc, options, -1, {}, {}, {}, 0);
    return result.ok() ? load (result.get().pdf) : nullptr;
}

Point velocity (const PathSeg& s, double t)
{
    if (s.isLine)
        return s.p3 - s.p0;
    const double u = 1.0 - t;
    return (s.c1 - s.p0) * (3.0 * u * u) + (s.c2 - s.c1) * (6.0 * u * t) + (s.p3 - s.c2) * (3.0 * t * t);
}

double cross (Point a, Point b) { return a.x * b.y - a.y * b.x; }

/** The signs of a curve's turning along it, where it turns by more than a
    degree all told: +1 (left), -1 (right), 0 for neither, 2 for both (an
    inflection: a knob beside a dip). Measured by the direction between
    samples, so that a piece a hair long, written with its numbers rounded,
    turns by nothing. */
int turning (const PathSeg& s)
{
    if (s.isLine)
        return 0;
    double left = 0.0, right = 0.0;
    Point previous {};
    for (int k = 0; k <= 32; ++k)
    {
        const auto v = velocity (s, k / 32.0);
        if (length (v) < 1e-9)
            continue;
        if (length (previous) > 0.0)
        {
            const double angle = std::atan2 (cross (previous, v), dot (previous, v));
            (angle > 0.0 ? left : right) += std::abs (angle);
        }
        previous = v;
    }
    constexpr double degree = pi / 180.0;
    return left > degree && right > degree ? 2 : left > degree ? 1 : right > degree ? -1 : 0;
}

/** A filled path as written, in device space: its subpaths as pieces. */
struct WrittenFill
{
    std::vector<std::vector<PathSeg>> contours;
};

/** Every filled path of a page's written operations, in device space, the
    forms it places (the shapes the rounding writes once) followed into. */
void writtenFills (const PdfDocument& doc, const omv::pdf::PdfValue* resources, const std::vector<ContentOp>& ops, Matrix ctm,
                   std::vector<WrittenFill>& fills)
{
    std::vector<Matrix> stack;
    std::vector<std::vector<PathSeg>> contours;
    Point current {}, start {};
    for (const auto& op : ops)
    {
        const auto n = nums (op.operands);
        if (op.op == "q")
            stack.push_back (ctm);
        else if (op.op == "Q" && ! stack.empty())
        {
            ctm = stack.back();
            stack.pop_back();
        }
        else if (op.op == "cm" && n.size() == 6)
            ctm = mul ({ n[0], n[1], n[2], n[3], n[4], n[5] }, ctm);
        else if (op.op == "m" && n.size() == 2)
        {
            current = start = apply (ctm, { n[0], n[1] });
            contours.emplace_back();
        }
        else if (op.op == "l" && n.size() == 2 && ! contours.empty())
        {
            const auto p = apply (ctm, { n[0], n[1] });
            contours.back().push_back ({ current, {}, {}, p, true });
            current = p;
        }
        else if (op.op == "c" && n.size() == 6 && ! contours.empty())
        {
            const auto p = apply (ctm, { n[4], n[5] });
            contours.back().push_back ({ current, apply (ctm, { n[0], n[1] }), apply (ctm, { n[2], n[3] }), p, false });
            current = p;
        }
        else if (op.op == "h")
            current = start;
        else if (op.op == "Do" && op.operands.size() == 1 && resources != nullptr)
        {
            const auto* xobjects = doc.resolveDict (resources->get ("XObject"));
            const auto* entry = xobjects != nullptr ? xobjects->get (omv::pdf::decodeName (op.operands[0].text)) : nullptr;
            const auto* form = entry != nullptr ? doc.resolveStream (*entry) : nullptr;
            if (form != nullptr)
                if (const auto decoded = doc.decodeStream (*form); decoded.ok())
                {
                    const auto* own = doc.resolveDict (form->value().get ("Resources"));
                    writtenFills (doc, own != nullptr ? own : resources, parseContent (decoded.get()), ctm, fills);
                }
        }
        else if (isPathPaint (op.op))
        {
            if (isFillPaint (op.op))
            {
                // A fill closes each contour with a line back to its start.
                for (auto& c : contours)
                    if (! c.empty() && length (c.back().p3 - c.front().p0) > 1e-9)
                        c.push_back ({ c.back().p3, {}, {}, c.front().p0, true });
                fills.push_back ({ std::move (contours) });
            }
            contours.clear();
        }
    }
}

double signedArea (const std::vector<Point>& polygon)
{
    double twice = 0.0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        twice += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    return twice / 2.0;
}

struct Counts
{
    int outlines = 0, fillets = 0, stems = 0;
};

/** Every blended head of a fixture, on the page the rounding wrote. */
void checkFixture (const std::string& name, Counts& counts)
{
    SCOPED_TRACE (name);
    const auto input = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name));
    ASSERT_NE (input, nullptr);
    RoundOptions smooth;
    smooth.smoothStemOnHead = true;
    const auto output = rounded (*input, smooth);
    ASSERT_NE (output, nullptr);
    ASSERT_EQ (output->getPages().size(), input->getPages().size());
    for (size_t pageIndex = 0; pageIndex < input->getPages().size(); ++pageIndex)
    {
        const auto& page = input->getPages()[pageIndex];
        const auto ops = pageOps (*input, page);
        const auto fonts = collectNoteheadFonts (*input, page.resources);
        const auto plan = planNoteheadBlends (ops, collectGeometry (ops, kIdentity), fonts.glyphs, fonts.metrics, kIdentity);
        const auto written = pageOps (*output, output->getPages()[pageIndex]);
        std::vector<WrittenFill> fills;
        writtenFills (*output, output->getPages()[pageIndex].resources, written, kIdentity, fills);
        const auto stems = collectGeometry (written, kIdentity).stems;

        for (const auto& outline : plan.outlines)
        {
            SCOPED_TRACE ("page " + std::to_string (pageIndex + 1) + ", head at " + std::to_string (outline.x100 / 100.0) + ", "
                          + std::to_string (outline.y100 / 100.0));
            // The written outline starts where the planned one does.
            const std::vector<PathSeg>* found = nullptr;
            for (const auto& fill : fills)
                if (! fill.contours.empty() && ! fill.contours[0].empty() && length (fill.contours[0][0].p0 - outline.outer[0].p0) < 0.005)
                    found = &fill.contours[0];
            ASSERT_NE (found, nullptr) << "no written outline";
            const auto& pieces = *found;
            ++counts.outlines;
            const auto polygon = polygonOf (pieces);
            const int concave = signedArea (polygon) > 0.0 ? -1 : 1;

            // The stem it was blended into, as written: the one standing in
            // what the blend drew.
            const Stem* stem = nullptr;
            for (const auto& s : stems)
                if (s.x >= outline.drawnMin.x - 0.01 && s.x <= outline.drawnMax.x + 0.01 && std::max (s.y0, s.y1) >= outline.drawnMin.y - 0.5
                    && std::min (s.y0, s.y1) <= outline.drawnMax.y + 0.5)
                    stem = &s;
            ASSERT_NE (stem, nullptr) << "no written stem at the head";
            const double x0 = stem->x - stem->width / 2.0, x1 = stem->x + stem->width / 2.0;
            const double low = std::min (stem->y0, stem->y1), high = std::max (stem->y0, stem->y1);
            const double headY = (outline.drawnMin.y + outline.drawnMax.y) / 2.0;
            // Its end on the head, and which way it runs from there.
            const double end = std::abs (low - headY) < std::abs (high - headY) ? low : high;
            const double d = end == low ? 1.0 : -1.0;
            const double cap = stem->roundCap ? stem->width / 2.0 : 0.0;
            auto hidden = [&] (Point p)
            {
                return p.x >= x0 - 1e-3 && p.x <= x1 + 1e-3 && (p.y - (end - d * cap)) * d >= -1e-3 && (p.y - (end + d * (high - low))) * d <= 1e-3;
            };
            auto withinDrawn = [&] (Point p)
            {
                return p.x >= outline.drawnMin.x - 0.01 && p.x <= outline.drawnMax.x + 0.01 && p.y >= outline.drawnMin.y - 0.01
                       && p.y <= outline.drawnMax.y + 0.01;
            };
            auto onStem = [&] (Point p) { return p.x >= x0 - 1e-3 && p.x <= x1 + 1e-3; };

            for (size_t i = 0; i < pieces.size(); ++i)
            {
                const auto& a = pieces[i];
                const auto& b = pieces[(i + 1) % pieces.size()];
                // No curve turns both ways: no knob beside the stem, no dip
                // into the head, no S.
                EXPECT_NE (turning (a), 2) << "a curve that turns both ways from (" << a.p0.x << ", " << a.p0.y << ") to (" << a.p3.x << ", " << a.p3.y
                                           << ")";
                // A fillet, from the stem into the head beside it, turns
                // against the outline: concave in its inner corner.
                if (! a.isLine && withinDrawn (a.p0) && withinDrawn (a.p3) && onStem (a.p0) != onStem (a.p3))
                {
                    ++counts.fillets;
                    EXPECT_EQ (turning (a), concave) << "a fillet that is not concave from (" << a.p0.x << ", " << a.p0.y << ") to (" << a.p3.x << ", "
                                                     << a.p3.y << ")";
                }
                // Where the blend drew anew and the stem does not hide it, the
                // outline turns without a corner: no cusp, no horn's point.
                if (withinDrawn (b.p0) && ! hidden (b.p0))
                {
                    EXPECT_LT (turnDegrees (endDirection (a), startDirection (b)), 2.0) << "a corner at (" << b.p0.x << ", " << b.p0.y << ")";
                }
            }

            // The stem's end as written, cap and corners, lies within the
            // outline: no cap is left on it and no notch beside it.
            std::vector<Point> endPoints { { x0 + 0.005, end }, { x1 - 0.005, end } };
            for (int k = 0; k <= 8 && cap > 0.0; ++k)
            {
                const double angle = pi * k / 8.0;
                endPoints.push_back ({ stem->x + 0.99 * cap * std::cos (angle), end - d * 0.99 * cap * std::sin (angle) });
            }
            for (const auto& p : endPoints)
                EXPECT_TRUE (inside (polygon, p) || distanceTo (polygon, p) < 0.005) << "the stem's end shows at (" << p.x << ", " << p.y << ")";
            ++counts.stems;
        }
    }
}
} // namespace

TEST (BlendShapes, EveryBlendedHeadIsWrittenWithConcaveFilletsAndNoCuspNotchOrKnob)
{
    struct Case
    {
        const char* fixture;
        int leastOutlines;
    };
    const Case cases[] = {
        { "abc-grace.pdf", 9 },                // abcm2ps: grace heads beside their stems, main heads
        { "engraved/demo-Reunion.pdf", 100 },  // MuseScore: up- and down-stems
        { "lily-grace-cue.pdf", 30 },          // LilyPond: grace and cue heads
        { "lily-chords.pdf", 30 },             // LilyPond: chords with stems on either side
        { "engraved/abcm2ps-accordion.pdf", 50 },
    };
    for (const auto& c : cases)
    {
        Counts counts;
        checkFixture (c.fixture, counts);
        EXPECT_GE (counts.outlines, c.leastOutlines) << c.fixture;
        EXPECT_EQ (counts.stems, counts.outlines) << c.fixture;
        EXPECT_GE (counts.fillets, counts.outlines) << c.fixture;
    }
}

// A straight line's end that a glyph covers across its width keeps its
// corners: rounded, they would leave a notch where the two meet, as under
// LilyPond's bracket tip. An end the glyph does not cover, or covers only
// in part, is rounded as before, and a line with round caps is left alone.
TEST (BlendShapes, ALineEndAGlyphCoversStaysSquare)
{
    auto o = omvtest::noFeatures();
    o.lineRadiusPt = 0.3;
    // Glyph 1 of "T1": a box 200 units square above its origin.
    o.fontMetrics["T1"] = { 1000, { { 1, 200 } } };
    o.fontMetrics["T1"].codeBytes = 1;
    o.fontMetrics["T1"].boxes[1] = { 0, 0, 200, 200 };
    // A bar 2 wide from y 0 to 50; the glyph at 10 points covers 2 by 2.
    const std::string bar = "2 w 10 0 m 10 50 l S ";
    auto glyphAt = [] (double x, double y) { return "BT /T1 10 Tf 1 0 0 1 " + std::to_string (x) + " " + std::to_string (y) + " Tm <01> Tj ET"; };
    struct Case
    {
        const char* what;
        std::string content;
        bool squareLow, squareHigh;
    };
    const Case cases[] = {
        { "the top under a glyph as wide", bar + glyphAt (9, 50), false, true },
        { "the bottom under one", bar + glyphAt (9, -2), true, false },
        { "both ends", bar + glyphAt (9, 50) + glyphAt (9, -2), true, true },
        { "a glyph beside the end", bar + glyphAt (12, 50), false, false },
        { "a glyph covering half the end", bar + glyphAt (10, 50), false, false },
        { "no glyph", bar, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = omvtest::walk (c.content, o).text;
        // The outline's corners at each end: square where (9, y) and (11, y) are points of it.
        auto corner = [&] (double x, double y)
        {
            const auto ops = parseContent (text);
            for (const auto& op : ops)
                if ((op.op == "m" || op.op == "l") && op.operands.size() == 2 && std::abs (op.operands[0].number - x) < 1e-6
                    && std::abs (op.operands[1].number - y) < 1e-6)
                    return true;
            return false;
        };
        const bool stroked = text.find ("10 0 m\n10 50 l\nS") != std::string::npos;
        EXPECT_EQ (stroked || (corner (9, 0) && corner (11, 0)), c.squareLow) << text;
        EXPECT_EQ (stroked || (corner (9, 50) && corner (11, 50)), c.squareHigh) << text;
    }
    // A line with round caps stays as it was.
    const auto capped = omvtest::walk ("1 J " + bar + glyphAt (9, 50), o).text;
    EXPECT_NE (capped.find ("10 0 m\n10 50 l\nS"), std::string::npos) << capped;
}

// LilyPond's bracket: its bar, a thick stroke whose ends the bracket's tips
// cover, is written with its corners square at both ends.
TEST (BlendShapes, TheBracketsBarKeepsItsSquareEndsUnderItsTips)
{
    const auto input = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, "lily-choir.pdf"));
    ASSERT_NE (input, nullptr);
    const auto output = rounded (*input, RoundOptions {});
    ASSERT_NE (output, nullptr);
    const auto& page = input->getPages()[0];
    const auto before = collectGeometry (pageOps (*input, page), kIdentity).stems;
    const auto after = collectGeometry (pageOps (*output, output->getPages()[0]), kIdentity).stems;
    // The bar: the tallest thick stroke, standing the height of the system.
    const Stem* bar = nullptr;
    for (const auto& s : before)
        if (s.width > 2.0 && ! s.boxed && (bar == nullptr || std::abs (s.y1 - s.y0) > std::abs (bar->y1 - bar->y0)))
            bar = &s;
    ASSERT_NE (bar, nullptr);
    EXPECT_GT (std::abs (bar->y1 - bar->y0), 100.0);
    // Written as the same butt stroke, its ends in place.
    const auto same = std::find_if (after.begin(), after.end(), [&] (const Stem& t)
    {
        return std::abs (t.x - bar->x) < 1e-3 && std::abs (t.width - bar->width) < 1e-3 && std::abs (t.y0 - bar->y0) < 1e-3
               && std::abs (t.y1 - bar->y1) < 1e-3 && ! t.roundCap;
    });
    EXPECT_NE (same, after.end()) << "the bar at x " << bar->x << " is not written square";
}

// A PDF whose header is lost is read from its objects, as qpdf reads it:
// its offsets, counted from the header, no longer meet its objects, so its
// table is rebuilt; it rounds, and the rounding says the header is missing.
// A file with neither a header nor objects is refused with what it lacks.
TEST (BlendShapes, APdfWithoutAHeaderIsReadFromItsObjects)
{
    const auto bytes = omvtest::fixtureBytes (QV_OMV_FIXTURES, "real-no-header.pdf");
    ASSERT_EQ (bytes.find ("%PDF-"), std::string::npos);
    const auto doc = load (bytes);
    ASSERT_NE (doc, nullptr);
    EXPECT_FALSE (doc->getHasHeader());
    EXPECT_FALSE (doc->getHasXref());
    EXPECT_EQ (doc->getPages().size(), 1u);

    const auto round = omv::pipeline::Pipeline::round (*doc, RoundOptions {}, -1, {}, {});
    ASSERT_TRUE (round.ok()) << round.errorText();
    ASSERT_FALSE (round.getDiagnostics().empty());
    EXPECT_EQ (round.getDiagnostics().front().message, PdfDocument::missingHeader());
    EXPECT_EQ (round.get().stats[RoundStats::pagesRewritten], 1);
    // The update reads again, its page rounded.
    const auto again = load (round.get().pdf);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getPages().size(), 1u);

    const auto refused = PdfDocument::load ("<html>no PDF here</html>");
    ASSERT_FALSE (refused.ok());
    EXPECT_EQ (refused.getDiagnostics().front().message, "This file is not a PDF: it has no \"%PDF-\" header and no objects.");
}
