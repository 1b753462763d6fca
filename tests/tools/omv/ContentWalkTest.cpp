#include "tools/omv/rounding/NoteheadBlends.h"

#include "tests/tools/omv/RoundingTestSupport.h"
#include "tests/tools/omv/TestFont.h"

#include <gtest/gtest.h>

using namespace omv::rounding;
using omvtest::noFeatures;
using omvtest::walk;
using omvtest::withNoteheads;

namespace
{
/** Three noteheads of size 10 from (100, 100), 3 points apart; a stem of
    width 0.12 rises from the right side of the middle one. */
const std::string threeHeadsAndStem = "0.12 w 105.94 101.25 m 105.94 111 l S BT /F1 10 Tf 1 0 0 1 100 100 Tm ";
} // namespace

TEST (ContentWalk, StateOperatorsAndCaps)
{
    EXPECT_EQ (walk ("", noFeatures()).text, "\n");
    auto round = noFeatures();
    round.roundStrokes = true;
    EXPECT_EQ (walk ("", round).text, "1 J\n1 j\n");
    EXPECT_EQ (walk ("0 J 2 j 2 J", round).text, "1 J\n1 j\n1 J\n1 j\n1 J\n");

    const auto calls = walk ("q 2 0 0 2 10 10 cm /Fm#31 Do Q Q /Im1 Do Do", noFeatures()).formCalls;
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].name, "Fm#31");
    EXPECT_EQ (calls[0].ctm, (Matrix { 2, 0, 0, 2, 10, 10 }));
    EXPECT_EQ (calls[1].ctm, kIdentity); // "Q" restored it; the extra "Q" did nothing
}

TEST (ContentWalk, Classification)
{
    struct Case
    {
        const char* content;
        size_t stems, hlines, beams;
    };
    const Case cases[] = {
        { "2 w 0 0 m 0 10 l S", 1, 0, 0 },
        { "2 w 0 0 m 10 0 l S", 0, 1, 0 },
        { "0 0 m 0.005 10 l S", 1, 0, 0 },
        { "0 0 m 0 10 l s", 0, 0, 0 },
        { "0 0 m 0 10 l 0 20 l S", 0, 0, 0 },
        { "0 0 10 2 re f", 0, 0, 1 },
        { "0 0 m 0 5 l 0.005 10 l 5 0 l f", 0, 0, 0 }, // vertical sides adjacent
        { "0 0 m 0 5 l 0.005 6 l 0.002 1 l f", 0, 0, 0 }, // vertical sides at one x
        { "0 0 10 2 re W n 0 0 m 0 10 l S", 1, 0, 0 },
        { "0 0 m 0 10 l W S", 0, 0, 0 },
        { "0 0 m 0 10 l q S", 0, 0, 0 }, // another operator drops the path
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        const auto g = collectGeometry (parseContent (c.content), kIdentity);
        EXPECT_EQ (g.stems.size(), c.stems);
        EXPECT_EQ (g.hlines.size(), c.hlines);
        EXPECT_EQ (g.beams.size(), c.beams);
    }
    const auto g = collectGeometry (parseContent ("2 w 0 0 m 0 10 l S q 3 0 0 3 0 0 cm 0 0 10 2 re f Q 0 0 m 10 0 l S"), kIdentity);
    EXPECT_EQ (g.stems[0].x, 0);
    EXPECT_EQ (g.stems[0].y1, 10);
    EXPECT_EQ (g.stems[0].width, 2);
    EXPECT_EQ (g.hlines[0].x1, 10);
    EXPECT_EQ (g.hlines[0].width, 2); // the scaling ended with "Q"
    const auto& beam = g.beams[0];
    EXPECT_EQ (beam.edges[0].from, 1);
    EXPECT_EQ (beam.edges[0].x, 30);
    EXPECT_EQ (beam.edges[1].from, 3);
    EXPECT_EQ (beam.edges[1].x, 0);
}

TEST (ContentWalk, DashedStrokesStayDashedAndFormsStartWithTheCallersColours)
{
    auto o = noFeatures();
    o.lineRadiusPt = 0.3;
    o.lineBulgePct = 50;
    o.otherRadiusPt = 0.4;
    const std::string dashedPaths = "0 0 m 0 10 l S 0 0 10 5 re S 0 0 m 5 5 10 5 10 0 c S";
    const auto dashed = walk ("2 w [3 1] 0 d " + dashedPaths + " [] 0 d 0 0 m 0 10 l S", o);
    EXPECT_EQ (dashed.text, serializeContent (parseContent ("2 w [3 1] 0 d " + dashedPaths + " [] 0 d")) + walk ("2 w 0 0 m 0 10 l S", o).text.substr (4));
    EXPECT_EQ (dashed.stats[RoundStats::strokes], 4);
    EXPECT_EQ (dashed.stats[RoundStats::bulgedLines], 1);
    // The pattern is part of the graphics state.
    EXPECT_EQ (walk ("q [2] 0 d Q 2 w 0 0 m 0 10 l S", o).stats[RoundStats::bulgedLines], 1);

    // A form drawn under a red stroke colour fills its outlines red.
    const auto caller = walk ("1 0 0 RG 0 0 1 rg /Fm1 Do", o).formCalls.at (0);
    o.baseStrokeColor = caller.strokeColor;
    o.baseFillColor = caller.fillColor;
    EXPECT_EQ (walk ("2 w 0 0 m 0 10 l S", o).text.substr (0, 14), "2 w\nq\n1 0 0 rg");
}

TEST (ContentWalk, BlendedNoteheadsArePaintedInPlaceOfTheirGlyphs)
{
    const auto o = withNoteheads();
    const auto plan = planNoteheadBlends (parseContent (threeHeadsAndStem + "<000100020003> Tj ET"),
                                          collectGeometry (parseContent (threeHeadsAndStem), kIdentity), o.noteheadGlyphs, o.fontMetrics, kIdentity);
    ASSERT_EQ (plan.outlines.size(), 1u);
    const auto& outline = plan.outlines[0];
    EXPECT_EQ (outline.code, 2);
    EXPECT_EQ (outline.x100, 10300);
    EXPECT_EQ (outline.y100, 10000);
    EXPECT_EQ (plan.joinedEnds.at (3), 0); // the stem's "S", by its lower end

    const auto result = walk (threeHeadsAndStem + "<000100020003> Tj 0 -12 Td <0001> Tj ET", o);
    const auto shape = serializeContent (outlineShape (outline, kIdentity));
    const auto expectedShow = "BT\n/F1 10 Tf\n1 0 0 1 100 100 Tm\n<0001> Tj\nET\nq\n/DeviceGray cs\n" + shape
                              + "f\nQ\nBT\n1 0 0 1 100 100 Tm\n[ -600 ] TJ\n<0003> Tj\n0 -12 Td\n<0001> Tj\nET\n";
    EXPECT_NE (result.text.find (expectedShow), std::string::npos) << result.text;
    EXPECT_EQ (result.stats[RoundStats::blendedNoteheads], 1);

    // A literal string anywhere in the show: copied as it came.
    const auto literal = walk (threeHeadsAndStem + "[<0001> (x) <00020003>] TJ ET", o);
    EXPECT_NE (literal.text.find ("[<0001> (x) <00020003>] TJ\n"), std::string::npos);
    EXPECT_EQ (literal.stats[RoundStats::blendedNoteheads], 0);
}

TEST (NoteheadBlends, MatchingStemsToNoteheads)
{
    const auto o = withNoteheads();
    auto plan = [&] (const std::string& content)
    {
        const auto ops = parseContent (content);
        return planNoteheadBlends (ops, collectGeometry (ops, kIdentity), o.noteheadGlyphs, o.fontMetrics, kIdentity);
    };
    const std::string heads = "BT /F1 10 Tf 1 0 0 1 100 100 Tm <000100020003> Tj ET ";

    // A short stroke across the middle head: neither end is nearer its centre.
    EXPECT_TRUE (plan ("0.12 w 104.5 100.5 m 104.5 102 l S " + heads).joinedEnds.empty());

    // Two heads in one place: the one drawn first is blended.
    const auto twice = plan ("0.12 w 102.94 101.25 m 102.94 111 l S BT /F1 10 Tf 1 0 0 1 100 100 Tm <0003> Tj 1 0 0 1 100 100 Tm <0001> Tj ET");
    ASSERT_EQ (twice.outlines.size(), 1u);
    EXPECT_EQ (twice.outlines[0].code, 3);

    // A chord: two stems on one head; blended once, both stems joined.
    const auto chord = plan ("0.12 w 105.94 101.25 m 105.94 111 l S 105.94 101.3 m 105.94 111 l S " + heads);
    EXPECT_EQ (chord.outlines.size(), 1u);
    EXPECT_EQ (chord.joinedEnds.size(), 2u);

    // A head shown beside a literal string is never placed.
    EXPECT_TRUE (plan ("0.12 w 105.94 101.25 m 105.94 111 l S BT /F1 10 Tf 1 0 0 1 100 100 Tm [<0001> (x) <00020003>] TJ ET").joinedEnds.empty());

    // Without notehead glyphs there is no plan and every show is copied.
    auto none = o;
    none.noteheadGlyphs.clear();
    const auto copied = walk (threeHeadsAndStem + "<000100020003> Tj ET", none);
    EXPECT_NE (copied.text.find ("<000100020003> Tj\n"), std::string::npos);
}
