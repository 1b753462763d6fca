// A drag's ghosts and dimmed clips are drawn once into pictures that each
// step lays down: a ghost moved within the lane keeps its picture, and
// wherever the ghost or the clip goes, what the lane shows from the kept
// picture is what a picture drawn afresh shows, also where the lane's edges
// cut the clip, its name and its outline, after a rename and after the
// track's selection changed the background a dimmed clip is drawn onto. A
// dimmed clip over another clip stays translucent.

#include "tests/tools/oxt/AudioLaneSupport.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::test::AudioFixture;
using oxt::test::paintLane;

namespace
{
// The first pixel where the two differ, or an empty string.
std::string firstDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return "at " + std::to_string (x) + ", " + std::to_string (y) + ": " + a.getPixelAt (x, y).toDisplayString (true).toStdString()
                       + " against " + b.getPixelAt (x, y).toDisplayString (true).toStdString();
    return {};
}

struct AudioDragPictures : ::testing::Test
{
    AudioDragPictures()
    {
        const auto id = f.media ("loop", 48000 * 10);
        f.peaks.buffers.emplace (id, oxt::test::drumPeaks (48000 * 10));
        f.registry().find (id)->getValueTree().setProperty (ids::displayName, "loop take 2", nullptr);
        clip = f.track (0).addClip (id, 1600, 400, 0, 48000, 1.0f); // x 400..500
        clip.setSelected (true);
    }

    // The lane painted from the pictures it keeps, and painted again once
    // the peak cache's news have discarded them.
    void expectKeptPicturesPaintAsNewOnes (const char* where)
    {
        SCOPED_TRACE (where);
        const auto kept = paintLane (lane);
        f.peaks.sendSynchronousChangeMessage();
        EXPECT_EQ (firstDifference (kept, paintLane (lane)), "");
    }

    AudioFixture f;
    AudioLane& lane = f.lane (0);
    AudioClip clip { juce::ValueTree() };
};
} // namespace

TEST_F (AudioDragPictures, AGhostKeepsItsPictureWhileTheLaneShowsItWhole)
{
    lane.showMoveGhost (clip, 400); // x 100..200
    paintLane (lane);
    const auto picture = lane.getMoveGhosts()[0].snapshot.image;
    ASSERT_TRUE (picture.isValid());

    lane.showMoveGhost (clip, 2400); // x 600..700
    paintLane (lane);
    EXPECT_TRUE (lane.getMoveGhosts()[0].snapshot.image == picture);
}

TEST_F (AudioDragPictures, KeptPicturesPaintAsNewOnesWhereverTheLaneCutsTheClip)
{
    struct Case
    {
        const char* where;
        int ghostStart;   // ticks, 4 to a pixel
        float scrollX;    // ticks
    };
    // The lane is 800 px wide; the shape is cut 6 px beyond each edge.
    const Case cases[] = {
        { "whole, inside the lane", 400, 0.0f },
        { "cut by 3 px at the left, inside the shape's margin", 400, 412.0f },
        { "cut by 20 px at the left", 400, 480.0f },
        { "cut at the right", 3000, 0.0f },
        { "back inside", 2000, 0.0f },
        { "the dimmed clip cut at the left", 2000, 1700.0f },
    };

    lane.setClipDimmed (clip, true);
    for (const auto& c : cases)
    {
        f.editorState.getOrCreateCameraState().setScrollX (c.scrollX);
        lane.showMoveGhost (clip, c.ghostStart);
        paintLane (lane); // pictures drawn for the place before
        expectKeptPicturesPaintAsNewOnes (c.where);
    }
}

TEST_F (AudioDragPictures, ARenamedMediaShowsItsNewNameOnThePictures)
{
    lane.setClipDimmed (clip, true);
    lane.showMoveGhost (clip, 2400);
    paintLane (lane);
    f.registry().find ("loop")->getValueTree().setProperty (ids::displayName, "loop take 3", nullptr);
    expectKeptPicturesPaintAsNewOnes ("after the rename");
}

TEST_F (AudioDragPictures, TheTracksSelectionRedrawsTheBackgroundOfDimmedClips)
{
    lane.setClipDimmed (clip, true);
    paintLane (lane);
    f.track (0).getValueTree().setProperty (ids::selected, true, nullptr);
    expectKeptPicturesPaintAsNewOnes ("the track selected");
}

TEST_F (AudioDragPictures, AnotherClipShowsThroughADimmedClipOverIt)
{
    // Drawn after the first, the dimmed clip lies over its second half:
    // x 400..500 over x 350..450.
    const auto under = f.track (0).addClip ("loop", 1400, 400, 0, 48000, 1.0f);
    f.track (0).removeClip (clip);
    clip = f.track (0).addClip ("loop", 1600, 400, 0, 48000, 1.0f);
    lane.setClipDimmed (clip, true);
    const auto withUnder = paintLane (lane);
    expectKeptPicturesPaintAsNewOnes ("over another clip");

    f.track (0).removeClip (under);
    const auto alone = paintLane (lane);
    // In the overlap, under the name strip; past it both are the same.
    EXPECT_NE (withUnder.getPixelAt (420, 40), alone.getPixelAt (420, 40));
    EXPECT_EQ (withUnder.getPixelAt (480, 40), alone.getPixelAt (480, 40));
}
