// Oxtera's velocity lane over the lower half of a piano roll: the note names
// the roll draws there read as the roll draws them, whatever sticks rise
// through them.

#include "RowOverRoll.h"

#include "music/MidiUtils.h"
#include "ui/gfx/FontStyle.h"

#include <gtest/gtest.h>

#include <random>

using namespace oxt;
using oxt::test::RowOverRoll;
using oxt::test::differingPixels;

// The lane's sticks rose from each note's start through the names the roll
// draws there: D5 read "05" under its own stick, and F5 lost its "5" under
// the stick of the D5 that starts inside it.
TEST (VelocityOverRoll, NoteNamesReadAsTheRollDrawsThem)
{
    RowOverRoll r;
    r.written (1, 0, 77, 512, 127);
    const auto d5 = r.written (1, 64, 74, 256, 127);

    // Many notes more, anywhere from C5 to G5 in bars 2 and 3, written or
    // phantom, at any velocity.
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    for (int i = 0; i < 30; ++i)
    {
        if (pick (0, 3) == 0)
            r.staff.addNote (pick (2, 3), 32 * pick (0, 31), pick (72, 79), 32 * pick (1, 24), Note::Phantom).setVel (pick (1, 127));
        else
            r.written (pick (2, 3), 32 * pick (0, 31), pick (72, 79), 32 * pick (1, 24), pick (1, 127));
    }

    const auto rollAlone = r.paint (LaneType::None);
    const auto withLane = r.paint (LaneType::Velocity);
    ASSERT_TRUE (r.row->getVelocityLane().isVisible());

    const auto names = r.namesUnderTheLane();
    ASSERT_GE (names.size(), 3u) << "the fixture puts names under the lane";
    for (const auto& box : names)
        EXPECT_EQ (differingPixels (rollAlone, withLane, box), 0) << "a name at " << box.toString() << " is painted over";

    // The sticks still rise through the lane around the names: D5's, at
    // full velocity, through the whole lane but for F5's name and its own.
    const auto stickX = (int) r.row->getVelocityLane().getX() + (int) r.row->getVelocityLane().getVelCon().getLane().stickX (d5) + 5;
    const auto lane = r.row->getVelocityLane().getBounds();
    int pinkRows = 0;
    for (int y = lane.getY() + 2; y < lane.getBottom(); ++y)
    {
        const auto pixel = withLane.getPixelAt (stickX, y);
        pinkRows += pixel.getRed() > 150 && pixel.getGreen() < 90 ? 1 : 0;
    }
    EXPECT_GT (pinkRows, lane.getHeight() / 2) << "D5's stick is drawn";
}

// A note too short for its name showed its first letters: F5 read "F", as
// if it were another note. Every name is drawn whole, narrowed to its note
// down to half its width, or not at all.
TEST (VelocityOverRoll, AShortNoteShowsItsWholeNameOrNone)
{
    RowOverRoll r;
    auto& grid = r.row->getRollPort().getGrid();
    const auto font = gfx::getFont (gfx::FontStyle::NoteName);
    for (int pitch = 0; pitch <= 127; ++pitch)
    {
        const auto name = utils::midi::pitchToNoteName (static_cast<juce::int8> (pitch));
        const auto natural = font.getStringWidthFloat (name);
        for (float width = 1.0f; width < natural + 4.0f; width += 1.0f)
        {
            SCOPED_TRACE (name + " in " + juce::String (width));
            // Without the 3 pixels the box keeps for smoothing.
            const auto inks = grid.getNoteNameInks (pitch, { 0.0f, 0.0f, width, 10.0f });
            if (width < natural * 0.5f)
            {
                EXPECT_TRUE (inks.isEmpty());
                continue;
            }
            ASSERT_FALSE (inks.isEmpty());
            const auto right = inks.getRight() - 3.0f;
            EXPECT_LE (right, juce::jmin (width, natural) + 1.0f);
            EXPECT_GE (right, juce::jmin (width, natural) - 2.0f) << "the name's last glyph is drawn";
        }
    }
}
