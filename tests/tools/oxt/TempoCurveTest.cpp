/*
 * Checks how the host's JSON becomes a tempo curve and how the curve is then searched. The loader
 * sorts points by position, cleans their values and either adds a point or updates one already
 * there, depending on what plays at that position. The lookups, for values, nodes and anchors,
 * pass over muted points. Positions are pairs of bar and tick, so the fixture gives the score
 * three bars of 1024 ticks before anything is loaded. A last test covers marks being restored,
 * which takes away the nodes under their span.
 */
#include "tools/oxt/io/TempoCurveLoader.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::score::io::TempoCurveLoader;

namespace
{
class TempoCurveTest : public ::testing::Test
{
protected:
    TempoCurveTest()
    {
        for (int bar : { 1, 2, 3 })
        {
            score.getOrCreateBar (bar);
            score.setBarLength (bar, 1024);
        }
    }

    void load (const char* json)
    {
        ASSERT_TRUE (TempoCurveLoader::loadCurveObject (juce::JSON::parse (json), score));
    }

    // Gives the points in stored order, so comparing this text also checks the sorting. A trailing
    // m marks a muted point.
    juce::String describe()
    {
        juce::StringArray texts;
        for (const auto& node : curve.getOrCreateCoreSt())
        {
            const CurvePoint p (node);
            texts.add (CurvePoint::Type_toString (p.getType()) + "@" + p.getPoser().toString() + "=" + juce::String (juce::roundToInt (p.getVal())) + (p.plays() ? "" : "m"));
        }
        return texts.joinIntoString (" ");
    }

    Score score { juce::ValueTree (ids::SCORE) };
    // Made from score, so it has to be declared after it. Loading into the score changes this same
    // curve.
    Curve2 curve = score.getOrCreateTempoCurve();
};

juce::String posers (const std::vector<CurvePoint>& points)
{
    juce::StringArray texts;
    for (const auto& p : points)
        texts.add (p.getPoser().toString());
    return texts.joinIntoString (" ");
}
} // namespace

TEST_F (TempoCurveTest, ValuesAreClampedAndRounded)
{
    struct Case
    {
        const char* val;
        float stored;
    };
    // Values are held between 0 and 1200 and rounded to two decimals, so 120.456 becomes 120.46
    // and 120.454 becomes 120.45. A number sent as a string is read as well.
    const Case cases[] = { { "1500", 1200.0f }, { "-3", 0.0f }, { "120.456", 120.46f }, { "120.454", 120.45f }, { "\"99.5\"", 99.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.val);
        curve.clear();
        // The text's buffer belongs to a temporary string that lives until the call returns, so
        // load must not keep the pointer.
        load ((juce::String ("{\"startLevel\": 60, \"points\": [{\"type\": \"N\", \"barNum\": 1, \"pos\": 0, \"val\": ") + c.val + "}]}").toRawUTF8());
        EXPECT_FLOAT_EQ (CurvePoint (curve.getOrCreateCoreSt().getChild (0)).getVal(), c.stored);
    }
}

TEST_F (TempoCurveTest, SamePositionAndMutingUpdatesOtherwiseAdds)
{
    load (R"({"startLevel": 100, "points": [
        {"type": "M", "barNum": 2, "pos": 0, "val": 80, "motionType": "P", "spanDuration": 0, "label": "Allegro", "muted": "P"},
        {"type": "N", "barNum": 2, "pos": 0, "val": 130, "reachShape": "R"},
        {"type": "M", "barNum": 1, "pos": 0, "val": 70, "motionType": "P", "spanDuration": 0, "label": "x", "muted": "M"},
        {"type": "N", "barNum": 1, "pos": 0, "val": 75, "reachShape": "r"}]})");

    // At 2,0 the mark plays, so the node only changes its value to 130 and its shape to a ramp,
    // and type and label stay the mark's. At 1,0 the mark is muted, so the node is added beside
    // it.
    EXPECT_EQ (describe(), "M@1,0=70m N@1,0=75 M@2,0=130");
    const auto mark = curve.findPointsAtPoser ({ 2, 0 });
    ASSERT_EQ (mark.size(), 1u);
    EXPECT_EQ (mark[0].getLabel(), "Allegro");
    EXPECT_EQ (mark[0].getReachShape(), ReachShape::Ramp);
    // The shape letter is case sensitive: "r" is not read as a ramp and falls back to a jump.
    EXPECT_EQ (curve.findPointsAtPoser ({ 1, 0 })[1].getReachShape(), ReachShape::Jump);
}

TEST_F (TempoCurveTest, StepValueSkipsMutedPoints)
{
    load (R"({"startLevel": 100, "points": [
        {"type": "N", "barNum": 2, "pos": 0, "val": 120, "reachShape": "J"},
        {"type": "N", "barNum": 3, "pos": 0, "val": 90, "reachShape": "R"}]})");

    struct Case
    {
        Poser at;
        float value;
    };
    // Before the first point the start level of 100 holds. At 2,900 the value is still 120
    // although the next point is a ramp to 90: this lookup steps from point to point and does not
    // interpolate.
    for (const auto& c : { Case { { 1, 500 }, 100 }, { { 2, 0 }, 120 }, { { 2, 900 }, 120 }, { { 3, 0 }, 90 } })
        EXPECT_FLOAT_EQ (curve.getValueAtPoser (c.at), c.value) << c.at.toString();

    curve.findPointsAtPoser ({ 2, 0 })[0].setMutedFromString ("M");
    // With the point at 2,0 muted, the value falls back to the start level.
    EXPECT_FLOAT_EQ (curve.getValueAtPoser ({ 2, 900 }), 100.0f);
    EXPECT_FLOAT_EQ (curve.getValueAtPoser ({ 3, 0 }), 90.0f);
}

TEST_F (TempoCurveTest, FindersAndAnchors)
{
    load (R"({"startLevel": 100, "points": [
        {"type": "N", "barNum": 2, "pos": 0, "val": 120},
        {"type": "M", "barNum": 2, "pos": 512, "val": 80, "muted": "P"},
        {"type": "P", "barNum": 2, "pos": 768, "val": 85},
        {"type": "M", "barNum": 2, "pos": 900, "val": 70, "muted": "M"},
        {"type": "N", "barNum": 3, "pos": 0, "val": 90}]})");

    // Only points of type N count as nodes, so the mark and the probe between the two ends are
    // left out. A cleared end position finds nothing.
    EXPECT_EQ (posers (curve.findNodesIncl ({ 2, 0 }, { 3, 0 })), "2,0 3,0");
    EXPECT_EQ (posers (curve.findNodesExcl ({ 2, 0 }, { 3, 0 })), "");
    EXPECT_EQ (posers (curve.findNodesIncl ({ 2, 0 }, Poser())), "");

    // The search starts strictly after the position, so the mark at 2,512 does not find itself.
    EXPECT_EQ (curve.findAnchorAfterPoser ({ 2, 512 })->getPoser(), Poser (2, 768));
    // The muted mark at 2,900 is nearer but is no anchor, so the probe at 2,768 is found.
    EXPECT_EQ (curve.findAnchorBeforePoser ({ 3, 0 })->getPoser(), Poser (2, 768));
    // The start level is not a point, so nothing comes before the first one.
    EXPECT_FALSE (curve.findAnchorBeforePoser ({ 2, 0 }).has_value());

    const auto probe = curve.findPointsAtPoser ({ 2, 768 })[0];
    EXPECT_EQ (curve.findAnchorAfterPoint (probe)->getPoser(), Poser (3, 0));
    EXPECT_EQ (curve.findAnchorBeforePoint (probe)->getPoser(), Poser (2, 512));
    // A point that is not part of the curve has no neighbours, and the answer is empty.
    EXPECT_FALSE (curve.findAnchorAfterPoint (CurvePoint (juce::ValueTree (ids::CURVEPOINT))).has_value());
}

TEST_F (TempoCurveTest, PointObjectsFromTheHost)
{
    load (R"({"startLevel": "72.5", "points": [
        {"type": "X", "barNum": 1, "pos": 0, "val": 60},
        {"type": "", "barNum": 1, "pos": 10, "val": 60},
        {"type": "LW", "barNum": 1, "pos": 20, "val": 60},
        {"type": "RW", "barNum": 1, "pos": 30, "val": 60},
        {"type": "P", "barId": 2, "pos": 64, "val": 61},
        {"type": "N", "barNum": null, "barId": 3, "pos": 1.9, "val": 62},
        {"type": "M", "barNum": 3, "pos": 512, "val": 63, "motionType": "S", "spanDuration": 2048, "label": "rit. \\'poco\\'", "muted": "P"},
        7]})");

    EXPECT_FLOAT_EQ (curve.getStartLevel(), 72.5f);
    // The unknown type "X" is read as a node, while the empty type, LW, RW and the bare 7 are
    // dropped. An absent or null barNum falls back to barId, and the position 1.9 is cut to 1.
    EXPECT_EQ (describe(), "N@1,0=60 P@2,64=61 N@3,1=62 M@3,512=63");
    // A probe point without a shape is a ramp, whereas a node without one is a jump.
    EXPECT_EQ (curve.findPointsAtPoser ({ 2, 64 })[0].getReachShape(), ReachShape::Ramp);

    const auto mark = curve.findPointsAtPoser ({ 3, 512 })[0];
    // The host's text still holds a backslash before each quote after JSON parsing, and the loader
    // takes it out.
    EXPECT_EQ (mark.getLabel(), "rit. 'poco'");
    // Bar 3 is the last one, so 2048 ticks from 3,512 lead beyond its end and the mark gets no end
    // position.
    EXPECT_TRUE (mark.getSpanToPoser().isClear()) << "the span runs past the end of the score";
    EXPECT_EQ (mark.getValueTree()[ids::motionType].toString(), "S");

    EXPECT_FALSE (TempoCurveLoader::loadCurveObject (juce::var ("text"), score));
    EXPECT_FLOAT_EQ (curve.getStartLevel(), 72.5f);
    // Without "points" the load fails, but the start level has already been taken over. A false
    // result therefore does not mean that the curve is unchanged.
    EXPECT_FALSE (TempoCurveLoader::loadCurveObject (juce::JSON::parse (R"({"startLevel": 50})"), score));
    EXPECT_FLOAT_EQ (curve.getStartLevel(), 50.0f);
}

TEST_F (TempoCurveTest, RestoringAMarkClearsTheNodesOfItsSpan)
{
    load (R"({"startLevel": 100, "points": [
        {"type": "N", "barNum": 1, "pos": 512, "val": 120},
        {"type": "N", "barNum": 2, "pos": 0, "val": 110},
        {"type": "N", "barNum": 2, "pos": 512, "val": 105},
        {"type": "N", "barNum": 3, "pos": 0, "val": 90}]})");

    const auto marks = juce::JSON::parse (R"([
        {"type": "M", "barNum": 1, "pos": 512, "val": 80, "motionType": "S", "spanDuration": 1024, "label": "rit.", "muted": "P"},
        {"type": "M", "barNum": 3, "pos": 0, "val": 70, "motionType": "S", "spanDuration": 4000, "label": "a tempo", "muted": "M"}])");
    ASSERT_TRUE (TempoCurveLoader::loadRestoreMarkPoints (marks, score));

    // The first mark spans 1,512 to 2,512 and takes those nodes; it then
    // updates nothing, as no playing point is left at 1,512. The second mark
    // runs off the score and clears nothing.
    EXPECT_EQ (describe(), "M@1,512=80 N@3,0=90 M@3,0=70m");
    EXPECT_FALSE (TempoCurveLoader::loadRestoreMarkPoints (juce::var(), score));
}
