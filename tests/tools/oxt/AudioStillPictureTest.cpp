// While a drag shows ghosts and dimmed clips, an audio lane lays down one
// still picture (its background, the dimmed clips alone in their places and
// the strip past the score's end over them) and draws only what moves over
// it, darkened where it lies past the end. What it paints is what laying the
// strip over the whole painted lane gives, to a unit or two of rounding: the
// same scene painted with the score reaching past the lane, with the strip
// then laid over it, is the oracle. The score's end falls on a whole pixel.

#include "tests/tools/oxt/AudioLaneSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace oxt;
using oxt::test::AudioFixture;
using oxt::test::paintLane;

namespace
{
// With the view scrolled by 1024 ticks at 4 ticks a pixel, the score of
// four bars ends at x 768 of the 800 px lane, and a clip starting at tick t
// is drawn from x (t - 1024) / 4.
constexpr float scroll = 1024.0f;
constexpr int scoreEndX = 768;

// The largest difference of any channel of any pixel, and where.
std::string largestDifference (const juce::Image& a, const juce::Image& b, int& largest)
{
    largest = 0;
    std::string where;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            if (d > largest)
            {
                largest = d;
                where = "at " + std::to_string (x) + ", " + std::to_string (y) + ": " + p.toDisplayString (true).toStdString() + " against "
                        + q.toDisplayString (true).toStdString();
            }
        }
    return where;
}
} // namespace

TEST (AudioStillPicture, WhatMovesIsDarkenedPastTheScoresEndAsTheStripWouldDarkenIt)
{
    struct Case
    {
        const char* scene;
        std::function<void (AudioFixture&, const juce::String& media)> make;
    };
    const Case cases[] = {
        { "a ghost across the end over a dimmed clip alone in its place",
          [] (AudioFixture& f, const juce::String& m)
          {
              auto clip = f.track (0).addClip (m, 3800, 400, 0, 48000, 1.0f); // x 694..794
              f.lane (0).setClipDimmed (clip, true);
              f.lane (0).showMoveGhost (clip, 3960); // x 734..834, cut by the lane
          } },
        { "ghosts before, across and past the end, a clip left in place",
          [] (AudioFixture& f, const juce::String& m)
          {
              f.track (0).addClip (m, 3000, 600, 0, 48000, 1.0f); // x 494..644, not dragged
              auto a = f.track (0).addClip (m, 1200, 200, 0, 48000, 1.0f);
              auto b = f.track (0).addClip (m, 1600, 200, 0, 48000, 1.0f);
              for (auto& clip : { a, b })
                  f.lane (0).setClipDimmed (clip, true);
              f.lane (0).showMoveGhost (a, 4040); // x 754..804
              f.lane (0).showMoveGhost (b, 4120); // x 774..824
          } },
        { "a dimmed clip over another across the end, and the scissors line past it",
          [] (AudioFixture& f, const juce::String& m)
          {
              f.track (0).addClip (m, 3900, 400, 0, 48000, 1.0f);
              auto over = f.track (0).addClip (m, 4000, 400, 0, 48000, 1.0f);
              f.lane (0).setClipDimmed (over, true);
              f.lane (0).showMoveGhost (over, 2000);
              f.lane (0).setSplitLineX (780.5f);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scene);
        AudioFixture f;
        const auto media = f.media ("loop", 48000 * 10);
        f.peaks.buffers.emplace (media, oxt::test::drumPeaks (48000 * 10));
        f.editorState.getOrCreateCameraState().setScrollX (scroll);
        c.make (f, media);
        auto& lane = f.lane (0);
        ASSERT_EQ (lane.pastTheScore().getX(), static_cast<float> (scoreEndX));

        const auto painted = paintLane (lane);
        // Repainted from the pictures it keeps, the same.
        int largest = 0;
        EXPECT_EQ (largestDifference (painted, paintLane (lane), largest), "");

        // A fifth bar takes the score's end past the lane; the strip is then
        // laid over everything the lane paints, as it used to be.
        f.tools.score.getOrCreateBar (5);
        f.tools.score.setBarLength (5, 1024);
        ASSERT_TRUE (lane.pastTheScore().isEmpty());
        auto oracle = paintLane (lane);
        {
            juce::Graphics g (oracle);
            g.setColour (juce::Colour (0xcc000000));
            g.fillRect (juce::Rectangle<float> (static_cast<float> (scoreEndX), 0.0f, static_cast<float> (lane.getWidth() - scoreEndX),
                                                static_cast<float> (lane.getHeight())));
        }
        const auto where = largestDifference (painted, oracle, largest);
        EXPECT_LE (largest, 2) << where;
    }
}

// With every clip dimmed, the ghosts are laid onto a copy of the still
// picture; with a clip drawn live between them, ghosts that do not overlap
// are laid as one picture of them side by side, kept while they move
// together. The oracle: a second lane with the same clips and no ghosts,
// each ghost's own picture then laid over it at its place, one by one. The
// pixels must be the same to the unit.
TEST (AudioStillPicture, GhostsLaidTogetherPaintWhatLayingEachGives)
{
    struct Step
    {
        const char* scene;
        std::vector<int> starts; // one per dragged clip, in ticks
    };
    // The view starts at tick 1024 and the score ends at x 768, tick 4096.
    const Step steps[] = {
        { "side by side with gaps", { 1100, 1600, 2000, 2600, 3000 } },
        { "moved together", { 1180, 1680, 2080, 2680, 3080 } },
        { "moved together again", { 1260, 1760, 2160, 2760, 3160 } },
        { "one moved apart from the others", { 1260, 1760, 2400, 2760, 3160 } },
        { "two overlapping", { 1260, 1760, 2400, 2500, 3160 } },
        { "touching end to end", { 1200, 1400, 1600, 1800, 2000 } },
        { "one cut by the lane's left edge", { 900, 1760, 2160, 2760, 3160 } },
        { "all but one left of the view", { 0, 100, 200, 300, 2000 } },
    };

    for (const bool clipLeftInPlace : { false, true })
    {
        SCOPED_TRACE (clipLeftInPlace ? "a clip left in place" : "every clip dragged");
        const auto make = [clipLeftInPlace] (AudioFixture& f, std::vector<AudioClip>& clips)
        {
            const auto media = f.media ("loop", 48000 * 10);
            f.peaks.buffers.emplace (media, oxt::test::drumPeaks (48000 * 10));
            f.editorState.getOrCreateCameraState().setScrollX (scroll);
            for (int i = 0; i < 5; ++i)
            {
                clips.push_back (f.track (0).addClip (media, 1200 + i * 500, 200, i * 4800, 48000, 1.0f));
                f.lane (0).setClipDimmed (clips.back(), true);
            }
            if (clipLeftInPlace)
                f.track (0).addClip (media, 3700, 200, 0, 48000, 1.0f); // x 669..719, past every ghost
        };
        AudioFixture dragged, still;
        std::vector<AudioClip> draggedClips, stillClips;
        make (dragged, draggedClips);
        make (still, stillClips);
        auto& lane = dragged.lane (0);

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.scene);
            for (size_t i = 0; i < draggedClips.size(); ++i)
                lane.showMoveGhost (draggedClips[i], step.starts[i]);
            const auto painted = paintLane (lane);

            auto oracle = paintLane (still.lane (0));
            {
                juce::Graphics g (oracle);
                for (const auto& ghost : lane.getMoveGhosts())
                {
                    const auto rect = lane.ghostRect (ghost.clip, ghost.startTicks);
                    if (rect.intersects (lane.getLocalBounds()))
                    {
                        ASSERT_TRUE (ghost.snapshot.image.isValid());
                        g.drawImageAt (ghost.snapshot.image, rect.getX(), rect.getY());
                    }
                }
            }
            int largest = 0;
            const auto where = largestDifference (painted, oracle, largest);
            EXPECT_EQ (largest, 0) << where;
        }
    }
}
