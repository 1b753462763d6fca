// The shapes the rounding draws again and again written once: the fillets
// where a barline crosses a staff line and where a stem leaves a beam, and
// the blended heads, each a form placed where it is drawn, one for all the
// places alike (within a hair) however many pages draw them; a page's own
// XObjects kept beside them; and a fill of the path just stroked left as it
// came, its corners within the stroke.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/PageDriver.h"
#include "tools/omv/rounding/PaintedPath.h"

#include "tests/tools/omv/OutlineTestSupport.h"
#include "tests/tools/omv/RoundingTestSupport.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

using namespace omv::rounding;

namespace
{
// Two barlines across a five-line staff, and a beam on three stems.
const std::string staffAndBeam = [] {
    std::string s = "0.1 w ";
    for (int i = 0; i < 5; ++i)
        s += "0 " + std::to_string (20 + 2 * i) + " m 90 " + std::to_string (20 + 2 * i) + " l S ";
    s += "0.2 w 30 20 m 30 28 l S 60 20 m 60 28 l S ";
    s += "0.12 w 10 40 m 10 50.4 l S 14 40.5 m 14 50.9 l S 18 41 m 18 51.4 l S ";
    s += "9.94 50 m 18.06 51 l 18.06 51.5 l 9.94 50.5 l h f ";
    return s;
}();

int count (const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find (what); at != std::string::npos; at = text.find (what, at + 1))
        ++n;
    return n;
}
} // namespace

TEST (SharedShapes, ShapesAlikeWithinAHairAreOne)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool alike;
    };
    const Case cases[] = {
        { "0 0 m\n1 .5 2 .5 3 0 c\nf", "0 0 m\n1 .5 2 .5 3 0 c\nf", true },
        { "0 0 m\n1 .5 2 .5 3 0 c\nf", "0 .001 m\n1 .5 2 .5015 3 0 c\nf", true },
        { "0 0 m\n1 .5 2 .5 3 0 c\nf", "0 .003 m\n1 .5 2 .5 3 0 c\nf", false },
        { "0 0 m\n1 .5 2 .5 3 0 c\nf", "0 0 m\n1 .5 2 .5 3 0 c\nf*", false },
        { "0 0 m\n1 1 l\nf", "0 0 m\n1 1 2 2 3 3 c\nf", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.a) + " | " + c.b);
        EXPECT_EQ (ShapeNumbers (c.a).alike (ShapeNumbers (c.b)), c.alike);
        AlikeShapes shapes;
        EXPECT_EQ (shapes.find (c.a, 0), 0u);
        EXPECT_EQ (shapes.find (c.b, 1), c.alike ? 0u : 1u);
    }
}

// Placed, each crossing's fillets are one shape for the two barlines, and a
// stem's on the beam one for its three stems, reached along the beam; the
// ink is what the walk draws written in full, counted alike.
TEST (SharedShapes, TheWalkPlacesEachShapeItRepeats)
{
    auto o = omvtest::noFeatures();
    o.barlineInkPt = 0.3;
    o.inkFillPt = 0.3;
    o.fillRadiusPt = 0.4;
    const auto full = omvtest::walk (staffAndBeam, o);
    o.shareShapes = true;
    o.takenXObjectNames = { "Q2" };
    std::string text;
    const auto placed = transformOpsToText (parseContent (staffAndBeam), o, text);
    EXPECT_EQ (placed.stats[RoundStats::barlineInkShapes], full.stats[RoundStats::barlineInkShapes]);
    EXPECT_EQ (placed.stats[RoundStats::beamInkShapes], full.stats[RoundStats::beamInkShapes]);
    ASSERT_GT (full.stats[RoundStats::barlineInkShapes], 0);
    ASSERT_GT (full.stats[RoundStats::beamInkShapes], 0);
    // Each barline's five crossings and each stem's foot on the beam.
    EXPECT_EQ (count (text, " Do\n"), 2 * 5 + 3) << text;
    // The top, inner and bottom lines' crossings; the stems' feet, the
    // middle one's with a fillet each side, the end ones' with one inside
    // the beam: six shapes, none named as the stream's own XObject.
    ASSERT_EQ (placed.shapes.size(), 6u) << text;
    for (const auto& shape : placed.shapes)
    {
        EXPECT_NE (shape.name, "/Q2");
        EXPECT_EQ (shape.text.back(), 'f');
        EXPECT_LE (shape.box[0], shape.box[2]);
    }
    EXPECT_EQ (full.text.find (" Do"), std::string::npos);
}

// Two pages drawing the same staff store each shape once, and a page with
// an XObject of its own keeps it beside its shapes.
TEST (SharedShapes, EveryPageDrawingAShapeDrawsOneForm)
{
    omvtest::TestPdf pdf;
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.object (2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    pdf.object (3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R>>");
    pdf.stream (4, "", staffAndBeam);
    pdf.object (5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R /Resources <</XObject <</Q1 7 0 R>> >> >>");
    pdf.stream (6, "", staffAndBeam + " /Q1 Do");
    pdf.stream (7, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 0 1 1 re f");
    pdf.finish();
    const auto doc = omvtest::loadPdf (pdf.bytes);
    ASSERT_NE (doc, nullptr);
    auto rounded = roundPdf (*doc, RoundOptions {}, -1, {}, {}, {}, 0);
    ASSERT_TRUE (rounded.ok());
    const auto out = omvtest::loadPdf (rounded.get().pdf);
    ASSERT_NE (out, nullptr);
    const auto update = rounded.get().pdf.substr (pdf.bytes.size());
    // The shapes' forms (the page's own is rewritten, its dictionary as it was).
    EXPECT_EQ (count (update, "<</Subtype /Form"), 6) << "one form each for the six shapes of both pages";

    auto shapesOf = [&] (const omv::pdf::PdfPage& page)
    {
        std::map<std::string, int> names;
        const auto* xobjects = out->resolveDict (page.resources->get ("XObject"));
        if (xobjects != nullptr)
            for (const auto& [key, value] : xobjects->entries)
                names[omv::pdf::decodeName (key)] = value.ref.num;
        return names;
    };
    const auto first = shapesOf (out->getPages()[0]), second = shapesOf (out->getPages()[1]);
    EXPECT_EQ (first.size(), 6u);
    ASSERT_EQ (second.size(), 7u);
    EXPECT_EQ (second.at ("Q1"), 7) << "the page's own XObject kept under its name";
    std::set<int> forms;
    for (const auto& [name, num] : first)
        forms.insert (num);
    for (const auto& [name, num] : second)
    {
        if (name != "Q1")
        {
            EXPECT_EQ (forms.count (num), 1u) << name;
        }
    }
}

// LilyPond strokes a beam's path and fills it again: the fill lies within
// the stroke, which alone shows its corners, so it is left as it came; a
// fill in another colour than the stroke's is rounded.
TEST (SharedShapes, AFillWithinTheStrokeOfItsPathKeepsItsCorners)
{
    auto o = omvtest::noFeatures();
    o.fillRadiusPt = 0.4;
    const std::string box = "0 0 20 3 re ";
    const auto within = omvtest::walk ("0.2 w " + box + "S " + box + "f", o);
    EXPECT_EQ (within.text, "0.2 w\n0 0 20 3 re\nS\n0 0 20 3 re\nf\n");
    const auto coloured = omvtest::walk ("0.2 w " + box + "S 1 0 0 rg " + box + "f", o);
    EXPECT_EQ (coloured.stats[RoundStats::roundedFills], 1);
    const auto alone = omvtest::walk (box + "f", o);
    EXPECT_EQ (alone.stats[RoundStats::roundedFills], 1);
}
