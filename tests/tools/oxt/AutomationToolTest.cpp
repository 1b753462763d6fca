/*
 * Tests drawing and erasing on an automation lane by sending mouse events through the lane to its
 * tool. The button and modifiers at the press decide between the two, drags change the curve at
 * once, and the release sends one record of the whole gesture. Most tests therefore compare both
 * the nodes left in the curve and the text that was sent. Each gesture needs its release, since
 * that sends the record and clears the tool's edit state.
 */
#include "AutomationLaneSupport.h"

#include <gtest/gtest.h>

using namespace oxt;
using namespace oxt::test;

namespace
{
// A gesture from its first point through the others, what the curve holds
// after it and the record it sent.
struct GestureCase
{
    const char* name;
    juce::ModifierKeys mods;
    std::vector<juce::Point<float>> points;
    const char* nodes;
    const char* record;
};
} // namespace

// A bar is 160 px and 1024 ticks: 6.4 ticks to the pixel, the tool's grid
// step of 64 ticks 10 px. y 6 is 127, y 103 is 63, y 200 is 0.

TEST (AuLaneTool, DrawingSnapsRampsAndSendsTheTouchedRange)
{
    // The record holds the controller, a second field, the node before the touched range, its
    // first and last nodes, the node after it, and then the touched nodes by bar, with | between
    // nodes and # between bars. A missing neighbour leaves its field empty; a final 1 is a ramp, 0
    // a jump. Grid positions round down: x 12 is 76.8 ticks and lands on 64, while Shift keeps 77.
    // Dragging back from 192 to 64 drops 128 and rewrites 64, but 192 stays.
    const GestureCase cases[] = {
        { "ramps on the grid, the last value in each step",
          leftButton,
          { { 1, 6 }, { 5, 200 }, { 12, 103 }, { 25, 6 }, { 31, 200 } },
          "1,0,0R 1,64,63R 1,128,127R 1,192,0R",
          "11;1;;1,0,0,1;1,192,0,1;;1:0,0,1|64,63,1|128,127,1|192,0,1" },
        { "Shift: jumps where the mouse was", shiftLeft, { { 1, 6 }, { 5, 200 }, { 12, 103 } }, "1,6,127J 1,32,0J 1,77,63J", "11;1;;1,6,127,0;1,77,63,0;;1:6,127,0|32,0,0|77,63,0" },
        { "dragging back removes what lies between", leftButton, { { 1, 6 }, { 12, 6 }, { 25, 6 }, { 31, 6 }, { 12, 200 } }, "1,0,127R 1,64,0R 1,192,127R", "11;1;;1,0,127,1;1,192,127,1;;1:0,127,1|64,0,1|192,127,1" },
        { "past the score's end: its last position", leftButton, { { 650, 103 } }, "4,1023,63R", "11;1;;4,1023,63,1;4,1023,63,1;;4:1023,63,1" },
        { "across a bar line", leftButton, { { 155, 103 }, { 165, 6 } }, "1,960,63R 2,0,127R", "11;1;;1,960,63,1;2,0,127,1;;1:960,63,1#2:0,127,1" },
        { "no position: the header alone", leftButton, { { -100, 103 } }, "", "11;1;" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AuFixture f;
        f.gesture (c.points, c.mods);
        EXPECT_EQ (f.nodes(), c.nodes);
        ASSERT_EQ (f.sent().size(), 1u);
        EXPECT_EQ (f.sent()[0].method, "editCurve");
        EXPECT_EQ (f.sent()[0].dataStr, c.record);
        EXPECT_FALSE (f.tool().hasCurrentEdit());
    }
}

TEST (AuLaneTool, ANodeBetweenTwoCarriesItsNeighbours)
{
    AuFixture f;
    f.curve().addNode (1, 0, 10, Node::Jump);
    f.curve().addNode (1, 512, 20, Node::Ramp);
    // x 40 is tick 256, between the two nodes, so both neighbour fields are filled; they keep
    // their own types, jump 0 and ramp 1.
    f.gesture ({ { 40, 103 } }, leftButton);
    EXPECT_EQ (f.sent().back().dataStr, "11;1;1,0,10,0;1,256,63,1;1,256,63,1;1,512,20,1;1:256,63,1");

    // The pitch-bend lane sends "B" and, under NotePerformer, 0..1023.
    f.useNotePerformer();
    f.gesture ({ { 1, 0 } }, leftButton, 6);
    EXPECT_EQ (f.sent().back().dataStr, "B;1;;1,0,1023,1;1,0,1023,1;;1:0,1023,1");
}

TEST (AuLaneTool, ErasingSendsTheSurvivorsAroundTheErasedRun)
{
    // Here the record names the survivors on either side, each followed by 1. Where there is none,
    // the outermost erased node stands in with a 0: erasing x 0 to 45 gives 1,0,10:0. The nodes
    // lie at x 0, 40, 80, 120 and 160, so a drag from 35 to 125 takes the middle three.
    const GestureCase cases[] = {
        { "right drag over three nodes", rightButton, { { 35, 50 }, { 90, 50 }, { 125, 50 } }, "1,0,10R 2,0,50R", "11;1;1,0,10:1:2,0,50:1" },
        { "Control with the left button", controlLeft, { { 35, 50 }, { 125, 50 } }, "1,0,10R 2,0,50R", "11;1;1,0,10:1:2,0,50:1" },
        { "nothing before the first erased node", rightButton, { { 0, 50 }, { 45, 50 } }, "1,512,30R 1,768,40R 2,0,50R", "11;1;1,0,10:0:1,512,30:1" },
        { "nothing after the last erased node", rightButton, { { 150, 50 }, { 300, 50 } }, "1,0,10R 1,256,20R 1,512,30R 1,768,40R", "11;1;1,768,40:1:2,0,50:0" },
        { "a click that erases nothing", rightButton, { { 60, 50 } }, "1,0,10R 1,256,20R 1,512,30R 1,768,40R 2,0,50R", "11;1;" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AuFixture f;
        int value = 10;
        for (const auto& [bar, pos] : std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 256 }, { 1, 512 }, { 1, 768 }, { 2, 0 } })
        {
            f.curve().addNode (bar, pos, value, Node::Ramp);
            value += 10;
        }
        // The events are sent one by one, not through the fixture's gesture, so that the cursor
        // and trail can be checked before the release resets them.
        auto& lane = f.lane();
        lane.mouseDown (f.event (lane, c.points.front().x, c.points.front().y, c.mods));
        EXPECT_EQ (f.tool().getCursorType(), cursors::Eraser);
        for (size_t i = 1; i < c.points.size(); ++i)
            lane.mouseDrag (f.event (lane, c.points[i].x, c.points[i].y, c.mods));
        EXPECT_EQ (f.tool().getEraseTrail().size(), c.points.size());
        lane.mouseUp (f.event (lane, c.points.back().x, c.points.back().y, c.mods));
        EXPECT_EQ (f.nodes(), c.nodes);
        // A click that erased nothing still sends a record, with the header alone.
        ASSERT_EQ (f.sent().size(), 1u);
        EXPECT_EQ (f.sent()[0].method, "eraseCurve");
        EXPECT_EQ (f.sent()[0].dataStr, c.record);
        EXPECT_EQ (f.tool().getMode(), 0);
        EXPECT_TRUE (f.tool().getEraseTrail().empty());
        EXPECT_EQ (f.tool().getCursorType(), cursors::Pencil);
    }
}

TEST (AuLaneTool, ControlInTheMiddleOfADrawingOnlyLeavesTheGrid)
{
    AuFixture f;
    auto& lane = f.lane();
    lane.mouseDown (f.event (lane, 1, 103, leftButton));
    // The press has already chosen drawing, so Control does not start erasing. It lifts the snap,
    // giving 77 instead of 64, and the node remains a ramp.
    lane.mouseDrag (f.event (lane, 12, 103, controlLeft));
    lane.mouseUp (f.event (lane, 12, 103, controlLeft));
    EXPECT_EQ (f.nodes(), "1,0,63R 1,77,63R");
    EXPECT_EQ (f.sent().back().method, "editCurve");
}

TEST (AuLaneTool, TheEraseZoneAndTrailShowWhileErasing)
{
    AuFixture f;
    // Value 10 puts the curve near y 185, well below the pixels probed at y 30.
    f.curve().addNode (1, 256, 10, Node::Ramp);
    auto& lane = f.lane();
    lane.mouseDown (f.event (lane, 35, 50, rightButton));
    lane.mouseDrag (f.event (lane, 125, 150, rightButton));
    auto image = f.paint();
    EXPECT_EQ (image.getPixelAt (50, 30).getARGB(), 0xffccccccu);  // in the zone
    EXPECT_EQ (image.getPixelAt (125, 150).getARGB(), 0xffbbbbbbu); // on the trail
    EXPECT_EQ (image.getPixelAt (150, 30).getAlpha(), 0);           // past the zone

    lane.mouseUp (f.event (lane, 125, 150, rightButton));
    image = f.paint();
    EXPECT_EQ (image.getPixelAt (50, 30).getAlpha(), 0);
}
