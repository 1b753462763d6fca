#include "TempoTestSupport.h"

#include <gtest/gtest.h>
#include "tools/oxt/tempo/TempoTool.h"

using namespace oxt;
using oxt::test::TempoOxtera;

namespace
{
/** A tempo lane of 1100 x 200 pixels over four 4/4 bars at a quarter pixel a
    tick (a bar is 256 pixels), 0 to 200 BPM (a pixel a BPM), with its tool. */
struct TempoLaneFixture : ::testing::Test
{
    TempoOxtera tools;
    OxtTempoState state = tools.tempo();
    CameraState camera { juce::ValueTree (ids::CAMERA_STATE) };
    juce::ValueTree snapTree { ids::SNAP_SETTINGS };
    std::unique_ptr<TempoLane> lane;
    std::unique_ptr<TempoTool> tool;

    TempoLaneFixture()
    {
        camera.setZoomX (0.25f);
        camera.setScrollX (0.0f);
        lane = std::make_unique<TempoLane> (tools.curve(), state, LaneContext (tools.score, camera, SnapSettings (snapTree)));
        lane->setSize (1100, 200);
        tool = std::make_unique<TempoTool> (*lane, tools, tools.playLine());
        lane->setTool (tool.get());
        tool->connectToCanvas (*lane);
        tool->setActiveTool (Draw);
    }

    ~TempoLaneFixture() override
    {
        lane->setTool (nullptr);
        tool.reset();
    }

    // The corners of the curve path, as "x,y" in order.
    juce::String pathCorners()
    {
        juce::StringArray corners;
        juce::Path::Iterator it (lane->getCurvePath());
        while (it.next())
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                corners.add (juce::String (it.x1, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + ","
                             + juce::String (it.y1, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."));
        return corners.joinIntoString (" ");
    }

    void paintOnce()
    {
        juce::Image image (juce::Image::ARGB, lane->getWidth(), lane->getHeight(), true);
        juce::Graphics g (image);
        lane->paint (g);
    }

    juce::MouseEvent mouse (float x, float y, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 lane.get(), lane.get(), now, { x, y }, now, 1, false);
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys ctrlLeft() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier); }
};
} // namespace

TEST_F (TempoLaneFixture, TheScaleFollowsTheViewRange)
{
    struct Case
    {
        const char* range;
        int lower, upper;
        int y;
        float val;
    };
    const Case cases[] = {
        { "0,200", 0, 200, 50, 150.0f },
        { "50,60", 50, 70, 100, 60.0f }, // the span is at least 20
        { "-10,5", 0, 20, 0, 20.0f },
        { "12", 0, 20, 200, 0.0f }, // not two numbers
        { "1,2,3", 0, 20, 300, -10.0f }, // unclamped below the lane
    };
    for (const auto& c : cases)
    {
        state.getValueTree().setProperty (ids::bpmViewRange, c.range, nullptr);
        EXPECT_EQ (lane->getLowerBpm(), c.lower) << c.range;
        EXPECT_EQ (lane->getUpperBpm(), c.upper) << c.range;
        EXPECT_FLOAT_EQ (lane->viewYToVal (c.y), c.val) << c.range;
        EXPECT_FLOAT_EQ (lane->valToViewY (c.val), (float) c.y) << c.range;
    }
}

TEST_F (TempoLaneFixture, TheCurveJumpsRampsAndSkipsWhatDoesNotPlay)
{
    paintOnce();
    EXPECT_EQ (pathCorners(), "0,200 0,100 1100,100 1100,200"); // no points: level at startLevel

    tools.addPoint ("N", 1, 512, 120.0f, "J");
    tools.addPoint ("P", 2, 0, 150.0f); // bends the line, no dot or label
    tools.addMark (2, 512, 60.0f, 2, 512, "M"); // muted: left out
    tools.addPoint ("N", 3, 0, 80.0f, "R");
    tools.addPoint ("N", 9, 0, 10.0f, "J"); // a bar the score does not know
    paintOnce();
    EXPECT_EQ (pathCorners(), "0,200 0,100 128,100 128,80 256,80 256,50 512,120 1100,120 1100,200");

    tools.curve().getValueTree().removeProperty (ids::startLevel, nullptr);
    tools.curve().clear();
    paintOnce();
    EXPECT_EQ (pathCorners(), "0,200 0,200 1100,200 1100,200"); // no startLevel: 0 BPM
}

TEST_F (TempoLaneFixture, LabelsSitBesideTheirNodesAndHideWhenTheyOverlap)
{
    tools.addPoint ("N", 1, 256, 150.0f, "J"); // rising: above the point
    tools.addPoint ("N", 1, 288, 160.0f, "J"); // 8 px later: hidden
    tools.addPoint ("N", 2, 0, 198.0f, "R"); // rising near the top: not limited
    tools.addPoint ("N", 3, 0, 1.0f, "J"); // falling at the bottom: limited
    tools.addPoint ("P", 3, 512, 50.0f);
    const auto labels = lane->layoutValueLabels();
    ASSERT_EQ (labels.size(), 5u);
    struct Expected
    {
        float val;
        juce::Rectangle<float> area;
        bool visible;
    };
    const Expected expected[] = {
        { 100.0f, { 2, 78, 30, 20 }, true },
        { 150.0f, { 44, 20, 40, 30 }, true },
        { 160.0f, { 52, 10, 40, 30 }, false },
        { 198.0f, { 236, -28, 40, 30 }, true },
        { 1.0f, { 492, 178, 40, 30 }, true },
    };
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_FLOAT_EQ (labels[i].val, expected[i].val) << i;
        EXPECT_EQ (labels[i].area, expected[i].area) << i;
        EXPECT_EQ (labels[i].visible, expected[i].visible) << i;
    }
    EXPECT_EQ (TempoLane::valueText (96.25f), "96.25");
    EXPECT_EQ (TempoLane::valueText (120.0f), "120");

    // A score without bars has no labels at all.
    Score empty { juce::ValueTree (ids::SCORE) };
    TempoLane bare (empty.getOrCreateTempoCurve(), state, LaneContext (empty, camera, SnapSettings (snapTree)));
    bare.setSize (200, 200);
    EXPECT_TRUE (bare.layoutValueLabels().empty());
}

TEST_F (TempoLaneFixture, MarkBoxesMirrorTheCurvesMarks)
{
    auto text = tools.addMark (1, 256, 150.0f, 1, 256);
    auto line = tools.addMark (2, 0, 100.0f, 2, 512);
    ASSERT_EQ (lane->getMarkElems().size(), 2u);
    EXPECT_EQ (lane->getMarkElems()[0]->viewBounds(), juce::Rectangle<float> (64, 50, 100, 20));
    EXPECT_EQ (lane->getMarkElems()[1]->viewBounds(), juce::Rectangle<float> (256, 100, 128, 20));
    EXPECT_EQ (lane->getMarkElems()[1]->getViewWidth(), 128.0f);
    EXPECT_EQ (lane->getObjectUnderMouse (300, 110), lane->getMarkElems()[1].get());

    tools.curve().removePoint (text);
    ASSERT_EQ (lane->getMarkElems().size(), 1u);
    EXPECT_EQ (lane->getObjects().size(), 1u);

    // A reload removes and re-creates the elements.
    tools.curve().clear();
    EXPECT_TRUE (lane->getMarkElems().empty());
    tools.addMark (3, 0, 90.0f, 3, 0);
    EXPECT_EQ (lane->getMarkElems().size(), 1u);
    paintOnce();
    (void) line;
}

TEST_F (TempoLaneFixture, TheToolRoutesPressesAndRoundsByTraySize)
{
    tools.tempo().setChompMode (false);
    tools.setSnap (64, false);

    struct Case
    {
        int position;
        float y;
        float expected;
    };
    // 120.4 BPM lies at y 79.6 and 120.3 at 79.7.
    const Case cases[] = {
        { OxtTempoState::Top, 79.6f, 120.0f },
        { OxtTempoState::Middle, 79.7f, 120.5f },
        { OxtTempoState::Bottom, 79.6f, 120.4f },
    };
    for (const auto& c : cases)
    {
        tools.tempo().setToggleSizePosition (c.position);
        lane->setSize (1100, 2000); // a tenth of a BPM a pixel
        EXPECT_NEAR (tool->valueAtViewY ((int) std::lround (c.y * 10.0f)), c.expected, 0.001f) << c.position;
        lane->setSize (1100, 200);
    }

    // A left drag draws; the release sends.
    tools.tempo().setToggleSizePosition (OxtTempoState::Top);
    TempoLaneHit none;
    tool->handleMouseDown (mouse (64, 80, left()), &none);
    tool->handleMouseDrag (mouse (128, 70, left()));
    tool->handleMouseUp (mouse (128, 70, left()));
    EXPECT_EQ (tools.describeCurve(), "N1:256=120J N1:512=130J");
    ASSERT_EQ (tools.argSender.sent.size(), 1u);
    EXPECT_EQ (tools.argSender.sent[0].method, "editTempoCurve");

    // Control with the left button erases.
    tool->handleMouseDown (mouse (60, 80, ctrlLeft()), &none);
    EXPECT_TRUE (tool->isErasing());
    EXPECT_EQ (tool->getCursorType(), cursors::Eraser);
    tool->handleMouseDrag (mouse (200, 80, ctrlLeft()));
    paintOnce(); // the zone is shaded
    tool->handleMouseUp (mouse (200, 80, ctrlLeft()));
    EXPECT_EQ (tools.describeCurve(), "");
    EXPECT_EQ (tools.argSender.sent.back().method, "eraseTempoCurve");
    EXPECT_EQ (tool->getCursorType(), cursors::Pencil);

    // A right drag over no node sends nothing.
    tool->handleMouseDown (mouse (600, 80, right()), &none);
    tool->handleMouseUp (mouse (700, 80, right()));
    EXPECT_EQ (tools.argSender.sent.size(), 2u);

    // A right press on a mark box restores the mark, without erasing.
    auto mark = tools.addMark (2, 0, 90.0f, 2, 0, "M");
    TempoLaneHit onMark { 1, lane->getMarkElems()[0].get() };
    tool->handleMouseDown (mouse (260, 115, right()), &onMark);
    EXPECT_TRUE (mark.plays());
    EXPECT_FALSE (tool->isErasing());
    EXPECT_EQ (tools.argSender.sent.back().method, "restoreMark");

    // A left drag right of the score's end places nothing but still sends.
    tool->handleMouseDown (mouse (1090, 80, left()), &none);
    tool->handleMouseUp (mouse (1090, 80, left()));
    EXPECT_EQ (tools.argSender.sent.back().method, "editTempoCurve");
    EXPECT_EQ (tools.argSender.sent.back().arg["edit"], juce::var());
}

TEST_F (TempoLaneFixture, TheCursorFollowsChompAndAnUnfinishedErase)
{
    tools.tempo().setChompMode (false);
    EXPECT_EQ (tool->getCursorType(), cursors::Pencil);
    tools.tempo().setChompMode (true);
    EXPECT_EQ (tool->getCursorType(), cursors::Chomp);

    // Left of the score: no erase starts, and the eraser stays until one ends.
    camera.setScrollX (-400.0f);
    TempoLaneHit none;
    tool->handleMouseDown (mouse (10, 80, right()), &none);
    tool->handleMouseUp (mouse (10, 80, right()));
    EXPECT_EQ (tool->getCursorType(), cursors::Eraser);
    tool->handleMouseDown (mouse (300, 80, right()), &none);
    tool->handleMouseUp (mouse (300, 80, right()));
    EXPECT_EQ (tool->getCursorType(), cursors::Chomp);
}
