#include "tests/tools/oxt/AudioLaneSupport.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::test::AudioFixture;
using oxt::test::near;
using oxt::test::paintLane;

namespace
{
// Full-scale peaks over the whole media, so a waveform fills its area.
AudioWaveformBuffer loudPeaks (juce::int64 samples)
{
    const auto count = static_cast<size_t> ((samples + 255) / 256);
    AudioWaveformBuffer buffer;
    buffer.set (AudioWaveformBuffer::buildLevels (std::vector<juce::int8> (count, -127), std::vector<juce::int8> (count, 127)), samples, 1, 48000.0, {});
    return buffer;
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 12)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

const juce::Colour background (0xff333333);
const juce::Colour body (0xff0071bc);
const juce::Colour strip = juce::Colours::white.overlaidWith (body.withAlpha (0.25f));
} // namespace

TEST (AudioLanePaint, ClipsWithWaveformBuildingAndMissingFileTexts)
{
    AudioFixture f;
    auto& lane = f.lane (0);
    const auto loud = f.media ("loud", 48000);
    f.peaks.buffers.emplace (loud, loudPeaks (48000));
    const auto building = f.media ("building", 48000);
    f.peaks.pending.insert (building);
    const auto gone = f.registerWav ("gone.wav", 4800);
    f.folder.getChildFile ("gone.wav").deleteFile();

    f.track (0).addClip (loud, 0, 400, 0, 0, 1.0f);       // x 0..100
    f.track (0).addClip (building, 800, 400, 0, 0, 1.0f); // x 200..300
    f.track (0).addClip (gone, 1600, 800, 0, 0, 1.0f);    // x 400..600
    auto selected = f.track (0).addClip (loud, 2800, 200, 0, 0, 1.0f); // x 700..750
    selected.setSelected (true);

    const auto image = paintLane (lane);
    // Name strip on top, waveform filling the content area below it.
    EXPECT_TRUE (near (image.getPixelAt (50, 10), strip));
    EXPECT_TRUE (near (image.getPixelAt (50, 40), strip));
    // The building text in the strip colour; the missing file's text in dark red.
    EXPECT_GT (countNear (image, { 208, 21, 84, 37 }, strip, 40), 10);
    EXPECT_GT (countNear (image, { 408, 21, 184, 37 }, juce::Colour (0xff8b0000), 40), 10);
    EXPECT_EQ (countNear (image, { 408, 21, 184, 37 }, strip, 10), 0);
    // Outlines: dark on an unselected clip, blue and 2 px on a selected one.
    EXPECT_TRUE (near (image.getPixelAt (200, 30), juce::Colour (0xff111111)));
    EXPECT_TRUE (near (image.getPixelAt (701, 30), juce::Colour (0xff3fa9f5)));
    // The lane's own background and border.
    EXPECT_TRUE (near (image.getPixelAt (650, 30), background, 2));
    EXPECT_TRUE (near (image.getPixelAt (650, 0), juce::Colour (0xff444444), 2));

    // A clip 20 px high or less is all name strip: no waveform.
    lane.setSize (800, 20);
    const auto low = paintLane (lane);
    EXPECT_EQ (countNear (low, { 408, 0, 184, 20 }, juce::Colour (0xff8b0000), 40), 0);
}

TEST (AudioLanePaint, TrimHandlesOnlyWhereTheyFit)
{
    struct Case
    {
        int widthPx, height;
        bool dimmed;
        bool handles;
    };
    for (const auto& c : { Case { 24, 60, false, true }, Case { 23, 60, false, false }, Case { 40, 7, false, false },
                           Case { 40, 60, true, false }, Case { 40, 24, false, true } })
    {
        SCOPED_TRACE (juce::String (c.widthPx) + " x " + juce::String (c.height));
        AudioFixture f;
        auto& lane = f.lane (0);
        lane.setSize (800, c.height);
        auto clip = f.track (0).addClip ("m", 400, c.widthPx * 4, 0, 0, 1.0f);
        lane.setHoveredClip (lane.findElem (clip));
        lane.setClipDimmed (clip, c.dimmed);
        const auto image = paintLane (lane);
        // Centred below the strip when 8 px fit there, else on the whole clip.
        const auto centre = c.height - 20 >= 8 ? 20 + (c.height - 20) / 2 : c.height / 2;
        EXPECT_EQ (near (image.getPixelAt (100 + 7, centre), juce::Colours::white, 2), c.handles);
        EXPECT_EQ (near (image.getPixelAt (100 + c.widthPx - 7, centre), juce::Colours::white, 2), c.handles);
    }
}

TEST (AudioLanePaint, GhostsDimmedClipsSplitLineAndTheAreaPastTheScore)
{
    AudioFixture f;
    auto& lane = f.lane (0);
    auto clip = f.track (0).addClip ("m", 400, 400, 0, 0, 1.0f); // x 100..200
    lane.setClipDimmed (clip, true);
    lane.showMoveGhost (clip, 1600);                               // x 400..500
    lane.setSplitLineX (300.5f);
    f.editorState.getOrCreateCameraState().setScrollX (1024.0f);   // the score ends at x 768

    auto image = paintLane (lane);
    const auto dimmed = background.interpolatedWith (body, 0.75f);
    const auto ghost = background.interpolatedWith (body, 0.5f);
    // The clip has moved 256 px left with the scroll: x -156..-56, off view;
    // the ghost is at x 144..244.
    EXPECT_TRUE (near (image.getPixelAt (190, 40), ghost, 12));
    EXPECT_TRUE (near (image.getPixelAt (144, 30), juce::Colour (0xff3fa9f5), 40));
    EXPECT_TRUE (near (image.getPixelAt (300, 30), background.interpolatedWith (juce::Colours::white, 0.8f), 4));
    EXPECT_TRUE (near (image.getPixelAt (790, 30), background.interpolatedWith (juce::Colours::black, 0.8f), 3));
    EXPECT_TRUE (near (image.getPixelAt (700, 30), background, 2));
    EXPECT_EQ (lane.getMoveGhosts()[0].snapshot.image.getWidth(), 100);

    f.editorState.getOrCreateCameraState().setScrollX (0.0f);
    lane.setSplitLineX (std::nullopt);
    image = paintLane (lane);
    EXPECT_TRUE (near (image.getPixelAt (150, 40), dimmed, 12));
    EXPECT_TRUE (near (image.getPixelAt (300, 30), background, 2));
    EXPECT_FALSE (lane.findElem (clip)->getSnapshot().image.isNull());

    // Undimming and the cache's news discard the snapshots.
    f.peaks.sendSynchronousChangeMessage();
    EXPECT_TRUE (lane.findElem (clip)->getSnapshot().image.isNull());
    EXPECT_TRUE (lane.getMoveGhosts()[0].snapshot.image.isNull());
    lane.clearMoveGhost (clip);
    lane.setClipDimmed (clip, false);
    image = paintLane (lane);
    EXPECT_TRUE (near (image.getPixelAt (150, 40), body, 2));
}

TEST (AudioLanePaint, ASelectedTracksLaneIsBrighter)
{
    AudioFixture f;
    f.track (0).getValueTree().setProperty (ids::selected, true, nullptr);
    const auto image = paintLane (f.lane (0));
    EXPECT_TRUE (near (image.getPixelAt (300, 30), background.brighter (0.12f), 1));
    EXPECT_FALSE (near (image.getPixelAt (300, 30), background, 1));
}
