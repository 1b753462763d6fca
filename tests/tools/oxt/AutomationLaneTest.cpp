#include "AutomationLaneSupport.h"

#include "tools/oxt/model/PitchBendMapping.h"

#include <gtest/gtest.h>

using namespace oxt;
using namespace oxt::test;

TEST (AuCon, BuildsOneHiddenLanePerConfigurationAndShowsTheActiveOne)
{
    AuFixture f;
    EXPECT_EQ (f.con->getLanes().size(), 6u);
    for (const auto& config : f.tools.auMod.getLaneConfigs())
        EXPECT_TRUE (f.staff.getOrCreateCurve (config.controller).getValueTree().isAChildOf (f.staff.getValueTree()));
    EXPECT_EQ (f.lane (6).getControlNum(), -2);
    EXPECT_EQ (f.lane (3).getCurveColor(), juce::Colour (0xff5ba036));
    EXPECT_EQ (f.lane (3).getFrameColor(), juce::Colour (0xff75b94e));

    f.con->setActiveLane (4);
    for (const auto& [id, lane] : f.con->getLanes())
        EXPECT_EQ (lane->isVisible(), id == 4) << id;
    EXPECT_EQ (f.lane (4).getBounds(), f.con->getLocalBounds());
    f.con->setActiveLane (99);
    EXPECT_FALSE (f.lane (4).isVisible());

    // A repeated id keeps its first lane and tool, with the later colours.
    auto configs = f.tools.auMod.getLaneConfigs();
    configs[1].id = 1;
    f.tools.auMod.clearLaneConfigs();
    for (const auto& c : configs)
        f.tools.auMod.addLaneConfig (c);
    f.con->loadLanes();
    EXPECT_EQ (f.con->getLanes().size(), 5u);
    EXPECT_EQ (f.lane (1).getControlNum(), 1);
    EXPECT_EQ (f.lane (1).getCurveColor(), juce::Colour (0xffbcb000));
}

TEST (AuLane, ValueAndYOnBothScales)
{
    AuFixture f;
    auto& exp = f.lane (2);
    EXPECT_FLOAT_EQ (exp.valToViewY (127), 6.0f);
    EXPECT_FLOAT_EQ (exp.valToViewY (0), 200.0f);
    const std::pair<int, int> coarse[] = { { 6, 127 }, { 200, 0 }, { 103, 63 }, { -40, 127 }, { 300, 0 } };
    for (auto [y, v] : coarse)
        EXPECT_EQ (exp.viewYToVal (y), v) << y;
    EXPECT_FLOAT_EQ (exp.getBaseline(), 206.0f);
    EXPECT_FLOAT_EQ (f.lane (4).getBaseline(), 103.0f);

    auto& bend = f.lane (6);
    EXPECT_EQ (bend.getScaleMax(), 127);
    f.useNotePerformer(); // read again at every call
    EXPECT_TRUE (bend.isPitchBendNp());
    EXPECT_FALSE (f.lane (2).isPitchBendNp());
    EXPECT_EQ (bend.getScaleMax(), 1023);
    const std::pair<int, int> fine[] = { { 0, 1023 }, { 206, 0 }, { 103, 512 }, { 60, 742 } };
    for (auto [y, v] : fine)
        EXPECT_EQ (bend.viewYToVal (y), v) << y;
    EXPECT_EQ (midi::snapPitchBendNpValToDragGrid (bend.viewYToVal (60)), bend.viewYToVal (60));
}

TEST (AuLane, CurveStepsAtAJumpAndRampsOtherwise)
{
    AuFixture f;
    auto curve = f.curve();
    curve.addNode (1, 0, 127, Node::Ramp);  // (0, 6)
    curve.addNode (1, 512, 0, Node::Jump);  // (80, 200): a step at y 6 first
    curve.addNode (2, 0, 127, Node::Ramp);  // (160, 6): a line up
    curve.addNode (9, 0, 64, Node::Ramp);   // not in the score: skipped
    f.paint();
    const auto& fill = f.lane().getFillPath();
    EXPECT_TRUE (fill.contains (60.0f, 10.0f));   // under the held value
    EXPECT_FALSE (fill.contains (120.0f, 60.0f)); // above the ramp from (80, 200) to (160, 6)
    EXPECT_TRUE (fill.contains (140.0f, 60.0f));
    EXPECT_TRUE (fill.contains (500.0f, 100.0f)); // the last value held to the right edge
    EXPECT_FLOAT_EQ (fill.getBounds().getRight(), 800.0f);

    // The same points with a ramp into the second node leave (60, 10) open.
    curve.addOrUpdateNode (1, 512, 0, Node::Ramp);
    f.paint();
    EXPECT_FALSE (f.lane().getFillPath().contains (60.0f, 10.0f));
}

TEST (AuLane, NodesLeftOfTheViewStillShapeTheVisibleRamp)
{
    AuFixture f;
    f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState().setScrollX (512.0f);
    auto curve = f.curve();
    curve.addNode (1, 0, 127, Node::Ramp);   // x -80
    curve.addNode (1, 256, 0, Node::Ramp);   // x -40, y 200
    curve.addNode (3, 0, 127, Node::Ramp);   // x 240, y 6
    curve.addNode (4, 1000, 0, Node::Jump);  // past the view's right edge
    curve.addNode (4, 1010, 127, Node::Ramp);
    f.con->setSize (300, 206);
    f.paint();
    const auto& fill = f.lane().getFillPath();
    EXPECT_TRUE (fill.contains (100.0f, 150.0f));
    EXPECT_FALSE (fill.contains (100.0f, 60.0f));
    EXPECT_TRUE (fill.contains (280.0f, 20.0f)); // held at 127 up to the jump beyond the edge
}

TEST (AuLane, EmptyCurvesWingsAndCentreHalo)
{
    AuFixture f;
    f.paint();
    EXPECT_TRUE (f.lane().getFillPath().isEmpty());

    // Only a left wing: a line from it at its value to the lane's right edge.
    juce::ValueTree wing (ids::NODE);
    wing.setProperty (ids::val, 127, nullptr);
    wing.setProperty (ids::nodeType, 1, nullptr);
    wing.setProperty (ids::dist, 256, nullptr);
    f.staff.addLeftWingNode (11, wing);
    f.paint();
    const auto bounds = f.lane().getFillPath().getBounds();
    EXPECT_FLOAT_EQ (bounds.getX(), -40.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 6.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 800.0f);

    // A centre value on the pan lane gets a halo; on the modulation lane not.
    f.curve (4).addNode (1, 512, 64, Node::Ramp);
    f.curve (1).addNode (1, 512, 64, Node::Ramp);
    const auto pan = f.paint (4), mod = f.paint (1);
    EXPECT_GT (pan.getPixelAt (83, 98).getAlpha(), 0);
    EXPECT_EQ (mod.getPixelAt (83, 98).getAlpha(), 0);
}

TEST (AuLane, TagFindsTheNearestNodeAndStaysInside)
{
    AuFixture f;
    auto curve = f.curve();
    curve.addNode (1, 480, 30, Node::Ramp); // x 75
    curve.addNode (1, 544, 40, Node::Ramp); // x 85
    auto& lane = f.lane();

    lane.findAndShowNearestTag (80.0f, 50.0f); // a tie goes to the later node
    EXPECT_EQ (lane.getTaggedNode()->getPos(), 544);
    EXPECT_EQ (lane.getTag().getLabel(), "40");
    lane.findAndShowNearestTag (77.0f, 50.0f);
    EXPECT_EQ (lane.getTaggedNode()->getPos(), 480);
    lane.findAndShowNearestTag (400.0f, 50.0f); // nothing near: kept
    EXPECT_EQ (lane.getTaggedNode()->getPos(), 480);

    // Above the node; below it near the top; inside the lane at its edge.
    const auto hot = (127.0f - 30.0f) / 127.0f * 194.0f;
    EXPECT_EQ (lane.getTag().viewBounds(), juce::Rectangle<float> (63.0f, std::nearbyint (hot - 16.0f), 24.0f, 16.0f));
    lane.showTag (curve.addNode (1, 0, 127, Node::Ramp));
    EXPECT_EQ (lane.getTag().viewBounds(), juce::Rectangle<float> (0.0f, 16.0f, 24.0f, 16.0f));

    // The tag follows the node's value; the pan lane's labels are signed.
    curve.addOrUpdateNode (1, 0, 100, Node::Ramp);
    EXPECT_EQ (lane.getTag().getLabel(), "100");
    auto& pan = f.lane (4);
    pan.showTag (f.curve (4).addNode (1, 0, 127, Node::Ramp));
    EXPECT_EQ (pan.getTag().getLabel(), "+63");
    f.useNotePerformer();
    auto& bend = f.lane (6);
    bend.showTag (f.curve (6).addNode (1, 0, 768, Node::Jump));
    EXPECT_EQ (bend.getTag().getLabel(), "+1.00");
    EXPECT_FLOAT_EQ (bend.getTag().viewBounds().getWidth(), 36.0f);

    EXPECT_EQ (lane.classifyHit (5.0f, 30.0f).kind, 1); // value 100: the tag spans y 25 to 41
    EXPECT_EQ (lane.classifyHit (24.0f, 30.0f).kind, 0); // the right edge is outside
}
