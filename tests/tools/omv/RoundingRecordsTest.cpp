/*
 * Checks the values the rounding works with before any page is rewritten: matrices, colours,
 * subpaths, text state and the options read from the settings tree. The content cases run short
 * PDF operator strings through parseContent, so they cover the parser as well as the record built
 * from its operators. No test shares state with another; each builds its own inputs and compares
 * exact results.
 */
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/Ids.h"
#include "tools/omv/rounding/RoundingRecords.h"
#include "tools/omv/rounding/State.h"

#include <gtest/gtest.h>

using namespace omv::rounding;

TEST (RoundingRecords, MatricesComposeInPdfOrderAndInvert)
{
    // The left matrix applies first: (1, 1) moves to (6, 1) and then doubles to (12, 2). The other
    // order would give (7, 2).
    const Matrix translate { 1, 0, 0, 1, 5, 0 }, scale { 2, 0, 0, 2, 0, 0 };
    const auto p = apply (mul (translate, scale), { 1, 1 });
    EXPECT_DOUBLE_EQ (p.x, 12);
    EXPECT_DOUBLE_EQ (p.y, 2);

    // Undoing x' = 2x + 10 gives x = 0.5x' - 5, hence the -5 and, for y, the -10.
    const auto inverse = invert ({ 2, 0, 0, 2, 10, 20 });
    ASSERT_TRUE (inverse.has_value());
    EXPECT_EQ (*inverse, (Matrix { 0.5, 0, 0, 0.5, -5, -10 }));
    // The determinant is 1*4 - 2*2 = 0, so no inverse exists.
    EXPECT_FALSE (invert ({ 1, 2, 2, 4, 0, 0 }).has_value());
}

TEST (RoundingRecords, FillColourFromEachWayOfSettingIt)
{
    auto colourAfter = [] (const char* text)
    {
        Color c;
        for (const auto& op : parseContent (text))
        {
            // A "CS" starts the record afresh with no components. A later "SC" or "SCN" keeps that
            // space, while any other operator drops it because it implies its own.
            if (op.op == "CS")
                c = { true, op.operands[0].text, "", false, {} };
            else
                c = { c.hasColorSpace && (op.op == "SC" || op.op == "SCN"), op.op == "SC" || op.op == "SCN" ? c.colorSpace : "", op.op, true, op.operands };
        }
        return serializeContent (fillColorOps (c));
    };
    EXPECT_EQ (colourAfter ("1 0 0 RG"), "1 0 0 rg\n");
    EXPECT_EQ (colourAfter ("0.5 g"), "0.5 g\n");
    EXPECT_EQ (colourAfter ("/CS0 CS 0.5 SC"), "/CS0 cs\n0.5 sc\n");
    // With no colour set, selecting the space alone is enough, since "cs" also resets the colour
    // to its initial value, black in DeviceGray.
    EXPECT_EQ (colourAfter (""), "/DeviceGray cs\n");
}

TEST (RoundingRecords, SubpathsAndTheirFlags)
{
    struct Case
    {
        const char* path;
        size_t subpaths;
        size_t points;
        bool closed, onlyLines, onlyCurves;
    };
    // Curves add only their end point, so one "c" after "m" makes two points. A malformed operator
    // clears both flags, whether or not it still adds a point.
    const Case cases[] = {
        { "0 0 m 10 0 l 10 5 l", 1, 3, false, true, false },
        { "0 0 m 10 0 l 10 5 l h", 1, 3, true, true, false },
        { "0 0 10 2 re", 1, 4, true, true, false },
        { "0 0 m 5 5 10 5 10 0 c", 1, 2, false, false, true },
        { "0 0 m 5 5 10 5 10 c", 1, 1, false, false, false }, // five numbers
        { "10 0 l", 1, 2, false, false, false }, // implicit start
        { "0 0 m /x 0 l", 1, 2, false, false, false }, // a name where a number belongs
        { "0 0 m 1 0 l h 2 2 l", 2, 2, false, false, false }, // "l" after "h" starts anew
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto s = parseSubpaths (parseContent (c.path));
        ASSERT_EQ (s.size(), c.subpaths);
        // The flags expected are those of the last subpath, which in the "h 2 2 l" case is the one
        // begun after the close.
        const auto& last = s.back();
        EXPECT_EQ (last.points.size(), c.points);
        EXPECT_EQ (last.closed, c.closed);
        EXPECT_EQ (last.onlyLines, c.onlyLines);
        EXPECT_EQ (last.onlyCurves, c.onlyCurves);
    }
    const auto rect = parseSubpaths (parseContent ("0 0 10 2 re"))[0].points;
    EXPECT_DOUBLE_EQ (rect[2].x, 10);
    EXPECT_DOUBLE_EQ (rect[2].y, 2);

    std::array<Point, 4> d;
    // The repeated (10, 0) goes, and so does the last point, which equals the first; two remain.
    ASSERT_EQ (dedupClosedCount ({ { 0, 0 }, { 10, 0 }, { 10, 0 }, { 0, 0 } }, d), 2u);
    EXPECT_DOUBLE_EQ (d[1].x, 10);
}

TEST (RoundingRecords, TextStateRules)
{
    TextState t;
    // The line's y runs 700, then 688 after TD, which also sets the leading to 12, then 676 after
    // T*.
    for (const auto& op : parseContent ("BT /F1 12 Tf 10 700 Td 0 -12 TD T* 50 Tz 2 Tc /F2 Tf 1 2 3 Tm"))
        applyTextStateRule (op, t);
    EXPECT_EQ (t.fontName, "F2");
    EXPECT_EQ (t.fontSize, 12); // "Tf" without a size keeps it
    EXPECT_EQ (t.leading, 12);
    EXPECT_EQ (t.lineMatrix[5], 676); // TD and T* each 12 down
    EXPECT_EQ (t.horizontalScale, 0.5);
    EXPECT_EQ (t.charSpacing, 2);
    EXPECT_EQ (t.textMatrix, t.lineMatrix); // a "Tm" of three numbers changed nothing
}

TEST (OmvState, RoundingOptionsFromTheTree)
{
    using namespace omv;
    const auto defaults = State().toRoundOptions();
    EXPECT_FALSE (defaults.roundStrokes);
    EXPECT_EQ (defaults.lineRadiusPt, 0.3);
    EXPECT_EQ (defaults.lineBulgeLength, 2);
    EXPECT_EQ (defaults.lineBulgeShape, 0.3);
    EXPECT_EQ (defaults.bulgeSeed, 1);
    EXPECT_EQ (defaults.fillRadiusPt, 0.4);
    EXPECT_EQ (defaults.inkFillPt, 0.3);
    EXPECT_EQ (defaults.barlineInkPt, 0.3);
    EXPECT_EQ (defaults.otherRadiusPt, 0.4);

    State state;
    // The tree is a handle on the state's own data, so properties set through it show in the next
    // toRoundOptions.
    auto tree = state.getTree();
    tree.setProperty (ids::lineRadiusPt, 0.8, nullptr);
    // Text values must convert too: "7" reads as a number and "true" as a flag.
    tree.setProperty (ids::bulgeSeed, "7", nullptr);
    tree.setProperty (ids::roundStrokes, "true", nullptr);
    EXPECT_EQ (state.toRoundOptions().lineRadiusPt, 0.8);
    EXPECT_EQ (state.toRoundOptions().bulgeSeed, 7);
    EXPECT_TRUE (state.toRoundOptions().roundStrokes);
    // Switching this off yields a radius of 0 even though 0.8 is still stored.
    tree.setProperty (ids::specifyCornerRadius, false, nullptr);
    EXPECT_EQ (state.toRoundOptions().lineRadiusPt, 0);

    EXPECT_TRUE (State::isRoundingSetting (ids::otherRadiusPt));
    EXPECT_TRUE (State::isRoundingSetting (ids::specifyCornerRadius));
    EXPECT_FALSE (State::isRoundingSetting (ids::lastFolder));
    EXPECT_FALSE (State::isRoundingSetting (ids::scoreAndParts));
    EXPECT_FALSE (State::isRoundingSetting (ids::windowState));
}
