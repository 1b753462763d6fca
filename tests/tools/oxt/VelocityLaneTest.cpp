/*
 * These tests drive a velocity lane through its tool as a mouse would. Each stroke goes down,
 * optionally drags, and comes up, and the checks then look at the notes, the action kept by the
 * fake sender, the tag and the tool's mode. A fixture builds a score with one staff and lays the
 * lane over it, so notes added to the staff afterwards are the ones the strokes meet. Other tests
 * call the lane directly for value mapping, tag placement and painting, and the last one checks
 * the messages of the tab that shows and hides the lanes.
 */
#include "RollTestSupport.h"

#include "tools/oxt/roll/VelocityLane.h"

#include <gtest/gtest.h>

using namespace oxt;
using namespace oxt::ve;

namespace
{
// A velocity lane 127 pixels high (y = 127 - velocity) over four bars of a
// staff; a quarter note is 40 pixels.
struct VelFixture
{
    VelFixture()
    {
        // The staff has to come from the score before the lane is built, because the lane is
        // constructed on it. The empty STAFF tree given at the member's declaration is only there
        // until this assignment.
        staff = tools.addBarsAndStaff (4);
        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        con = std::make_unique<VelCon> (staff, LaneContext (tools.score, state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings())), tools);
        con->setSize (800, 127);
    }

    Note written (int pos, int pitch)
    {
        return staff.addNote (1, pos, pitch, 256, Note::Written);
    }

    Note phantom (int pos, int pitch, int vel)
    {
        auto note = staff.addNote (1, pos, pitch, 256, Note::Phantom);
        note.setVel (vel);
        return note;
    }

    VelLane& lane() { return con->getLane(); }
    VelLaneTool& tool() { return con->getTool(); }
    std::vector<test::SentAction>& sent() { return tools.sender.sent; }

    juce::Image paint()
    {
        // The image starts out cleared to transparent, so any alpha read back later comes from the
        // lane's own painting.
        juce::Image image (juce::Image::ARGB, 800, 127, true);
        juce::Graphics g (image);
        lane().paintEntireComponent (g, false);
        return image;
    }

    // Members are destroyed in reverse order, so the lane in con goes first, while the staff and
    // the tools it was built on still exist.
    test::FakeOxtera tools;
    Staff staff { juce::ValueTree (ids::STAFF) };
    std::unique_ptr<VelCon> con;
};

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);

// A missing property converts to 0, so this can't tell an absent override from one of 0. Tests
// that need the difference ask hasProperty instead.
int soundVel (const Note& note) { return note.getValueTree()[ids::soundVel]; }
} // namespace

TEST (VelLane, ValueMapClampsOutsideTheLane)
{
    VelFixture f;
    // Inside the lane the value is 127 - y, so y = 27 gives 100. Outside it the result is held to
    // 0..127: y = 128 would give -1 and must read 0, and y = -20 must read 127.
    const std::pair<int, int> cases[] = { { 0, 127 }, { 127, 0 }, { 27, 100 }, { -20, 127 }, { 200, 0 }, { 128, 0 } };
    for (auto [y, value] : cases)
        EXPECT_EQ (f.lane().viewYToVal (y), value) << y;

    f.con->setSize (800, 60);
    // At height 60 a pixel covers more than one velocity: 30 / 60 * 127 is 63.5, and 127 - 64
    // leaves 63.
    EXPECT_EQ (f.lane().viewYToVal (30), 63); // 63.5 rounds to 64
}

TEST (VelLane, StrokeAppliesToTheSelectedNotesOfAPosition)
{
    VelFixture f;
    auto a = f.written (0, 60), b = f.written (0, 64), c = f.written (0, 67);
    auto alone = f.phantom (256, 72, 100);

    f.tools.selection.setSelected (b, true);
    // 256 ticks take 40 pixels, so x = 5 meets the chord at position 0 and x = 45 the note at 256.
    // Here y = 27 means velocity 100, and only the selected b may take it.
    f.tool().strokeDown (5, 27, left);
    f.tool().strokeUp();
    EXPECT_EQ (soundVel (b), 100);
    EXPECT_FALSE (a.getValueTree().hasProperty (ids::soundVel) || c.getValueTree().hasProperty (ids::soundVel));
    ASSERT_EQ (f.sent().size(), 1u);
    EXPECT_EQ (f.sent()[0].method, "noteVel");
    EXPECT_EQ (f.sent()[0].dataStr, "1,1,W,0,0,,T,100");

    // None selected: the stroke sets all three, then crosses to the phantom
    // note with the value at the moment it gets there.
    f.tools.selection.clearNotes();
    // The heights stand for velocities 50, 70 and 90. The 70 falls where no stick is, so no note
    // may end up with it.
    f.tool().strokeDown (5, 77, left);
    f.tool().strokeDrag (30, 57); // between the sticks
    f.tool().strokeDrag (45, 37);
    f.tool().strokeUp();
    EXPECT_EQ (soundVel (a), 50);
    EXPECT_EQ (soundVel (c), 50);
    // A stroke on a written note stores an override in soundVel, while a phantom note's own
    // velocity changes.
    EXPECT_EQ (alone.getVel(), 90);
    EXPECT_EQ (f.sent()[1].dataStr.upToFirstOccurrenceOf (";", false, false), "1,1,W,0,0,,T,50");
    // One stroke makes one action, with its records joined by semicolons. The phantom's record is
    // last and carries its position, pitch and length, where a written note's has 0, 0 and a
    // blank.
    EXPECT_TRUE (f.sent()[1].dataStr.endsWith (";1,1,C,256,72,256,F,90"));
    EXPECT_TRUE (f.lane().getTag().isVisible());
    EXPECT_EQ (f.lane().getTag().getLabel(), "90");
}

TEST (VelLane, EraseStrokeRemovesOverridesAndAnEmptyStrokeStillSends)
{
    VelFixture f;
    auto a = f.written (0, 60), b = f.written (256, 62);
    for (auto note : { a, b })
        note.getValueTree().setProperty (ids::soundVel, 90, nullptr).setProperty (ids::useSoundVel, true, nullptr);

    f.tool().strokeDown (5, 10, ctrl);
    EXPECT_EQ (f.tool().getMode(), VelLaneTool::Erase);
    f.tool().strokeDrag (45, 120);
    f.tool().strokeUp();
    // The erased records end in F and -1 whatever height the stroke ran at. They are alike
    // although the notes start at 0 and 256, since a written note's record doesn't carry its
    // position.
    EXPECT_EQ (f.sent().back().dataStr, "1,1,W,0,0,,F,-1;1,1,W,0,0,,F,-1");
    EXPECT_FALSE (static_cast<bool> (a.getValueTree()[ids::useSoundVel]));
    EXPECT_FALSE (f.lane().getTag().isVisible());

    // The mode stays erase over empty lane, and becomes draw over a stick.
    f.tool().hover (300);
    EXPECT_EQ (f.tool().getMode(), VelLaneTool::Erase);
    f.tool().hover (10);
    EXPECT_EQ (f.tool().getMode(), VelLaneTool::Draw);
    EXPECT_EQ (f.tool().cursorOfMode(), cursors::Crayon);

    f.tool().strokeDown (300, 10, left);
    f.tool().strokeUp();
    EXPECT_EQ (f.sent().back().method, "noteVel");
    // The erase action before this one had a non-empty dataStr, so the empty string shows that the
    // stroke over nothing sent an action of its own.
    EXPECT_EQ (f.sent().back().dataStr, "");
}

TEST (VelLane, TagStaysInsideTheLane)
{
    VelFixture f;
    f.lane().showTag (Poser (1, 256), 127); // at the very top: flips below
    // Position 256 lies at x = 40, and half the tag's width of 24 to the left of it is 28.
    EXPECT_EQ (f.lane().getTag().viewBounds(), juce::Rectangle<float> (28, 16, 24, 16));
    f.lane().showTag (Poser (1, 0), 0); // left edge: moved inside
    // Centred on x = 0 the tag would begin at -12, so it is pushed to 0. Velocity 0 is at y = 127,
    // and the tag fits above it.
    EXPECT_EQ (f.lane().getTag().viewBounds(), juce::Rectangle<float> (0, 93, 24, 16));
    f.lane().hideTag();
    EXPECT_TRUE (f.lane().getTag().viewBounds().isEmpty());
}

TEST (VelLane, PaintsSticksMarkersAndSharedPositions)
{
    VelFixture f;
    f.written (0, 60);
    f.written (0, 64); // a chord without overrides: dashed markers at velocity 50
    auto shared = f.phantom (256, 60, 127);
    f.phantom (256, 62, 127);
    auto single = f.phantom (512, 60, 127);
    f.tools.selection.setSelected (single, true);
    juce::ignoreUnused (shared);

    const auto image = f.paint();
    // Counts the bright pixels in one column. A dashed marker at velocity 50 spans about 50 rows
    // and fills only part of them, so the count must stay between 10 and 40, which a solid stick
    // would exceed.
    const auto dashes = [&] (int x)
    {
        int grey = 0;
        for (int y = 0; y < 127; ++y)
            grey += image.getPixelAt (x, y).getBrightness() > 0.35f ? 1 : 0;
        return grey;
    };
    EXPECT_GT (dashes (5), 10);
    EXPECT_LT (dashes (5), 40);
    EXPECT_LT (image.getPixelAt (5, 60).getBrightness(), 0.35f); // above velocity 50's height

    // A full stick: green alone, half-transparent pink where two share a place.
    const auto green = image.getPixelAt (85, 60);
    EXPECT_GT (green.getGreen(), 150);
    EXPECT_LT (green.getRed(), 100);
    const auto pink = image.getPixelAt (45, 60);
    EXPECT_GT (pink.getRed(), pink.getGreen() + 40);
    EXPECT_LT (pink.getAlpha(), 250);
    // The selected stick's outline is blue.
    EXPECT_GT (image.getPixelAt (80, 60).getBlue(), 200);
}

TEST (VelTab, TogglesTheVelocityLanes)
{
    // Declared before the tab, so the listener outlives the tab it is registered with.
    struct Recorder : gfx::MessageListener<KeyEditorHubMsg>
    {
        void onMessage (const KeyEditorHubMsg& m) override { kinds.push_back (m.kind); }
        std::vector<KeyEditorHubMsg::Kind> kinds;
    } recorder;

    VelTab tab;
    tab.addListener (&recorder);
    tab.toggleState();
    tab.toggleState();
    // Comparing the whole list checks the order too, and that each toggle sends exactly one
    // message. The first one shows the lanes, so a new tab starts with them hidden.
    EXPECT_EQ (recorder.kinds, (std::vector<KeyEditorHubMsg::Kind> { KeyEditorHubMsg::Kind::showVelocityLanes, KeyEditorHubMsg::Kind::hideVelocityLanes }));
    EXPECT_EQ (tab.getTabColour(), juce::Colour (0xffad286f));
}
