/*
 * Tests audio clips on a lane, from their geometry up to whole mouse gestures. Tests mostly change
 * a track's value tree or the selection, and the lane's elements, hits and peak acquisitions must
 * follow. Group drag and group trim both run as begin, update, then commit or cancel, but a drag
 * shows only ghosts until commit while a trim writes to the clips at each update. The last tests
 * reach the same operations through the roll grid tool, fed with pointer events and the lane's own
 * hits. With 4 ticks to a pixel, a clip's x is its start tick divided by 4.
 */
#include "tests/tools/oxt/AudioLaneSupport.h"

#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/lanes/AudioClipGroupTrim.h"
#include "tools/oxt/lanes/AudioClipSplit.h"
#include "tools/oxt/roll/AudioClipGroupDrag.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::test::AudioFixture;
using oxt::test::near;

TEST (AudioClipElem, GeometryAndHitKindsAtBothEdges)
{
    AudioFixture f;
    auto& lane = f.lane (0);
    // 4 ticks a pixel: a clip of 48 ticks at 400 is 12 px wide from x 100.
    auto small = f.track (0).addClip ("m", 400, 48, 0, 0, 1.0f);
    // 240 ticks make 60 px, so this clip covers x 500 to 560.
    auto wide = f.track (0).addClip ("m", 2000, 240, 0, 0, 1.0f);
    // A clip without properties still gets an element: it starts at 0 and is one tick long, a
    // quarter of a pixel, not empty.
    juce::ValueTree bare (ids::AUDIO_CLIP);
    f.track (0).addClip (AudioClip (bare));

    ASSERT_EQ (lane.getClipElems().size(), 3u);
    EXPECT_EQ (lane.getClipElems()[0]->viewBounds(), juce::Rectangle<float> (100, 0, 12, 60));
    EXPECT_EQ (lane.getClipElems()[2]->viewBounds(), juce::Rectangle<float> (0, 0, 0.25f, 60)); // one tick

    struct Case
    {
        float x;
        int kind;
        const AudioClip* clip;
    };
    // Kind 5 is the start edge, 4 the body, 6 the end edge and 0 no clip. The wide clip's edges
    // take 8 px each: 507.9 is still the start, 508 the body, and 552 begins the end. On the 12 px
    // clip they are narrower, so that a body remains between them: 106 is body and 108 already the
    // end.
    for (const auto& c : { Case { 102, 5, &small }, Case { 106, 4, &small }, Case { 108, 6, &small }, Case { 111.9f, 6, &small },
                           Case { 507.9f, 5, &wide }, Case { 508, 4, &wide }, Case { 551.9f, 4, &wide }, Case { 552, 6, &wide },
                           Case { 300, 0, nullptr } })
    {
        SCOPED_TRACE (c.x);
        const auto hit = lane.hitAt ({ c.x, 30 });
        EXPECT_EQ (hit.kind, c.kind);
        // The hit names the track even at x 300, where there is no clip.
        ASSERT_TRUE (hit.track.has_value());
        EXPECT_EQ (*hit.track, f.track (0).getValueTree());
        EXPECT_EQ (hit.clip.has_value(), c.clip != nullptr);
        if (c.clip != nullptr && hit.clip)
        {
            EXPECT_EQ (*hit.clip, c.clip->getValueTree());
        }
    }

    // The later of two overlapping clips is hit.
    auto over = f.track (0).addClip ("m", 420, 48, 0, 0, 1.0f);
    // The new clip covers x 105 to 117 and the small one 100 to 112, so x 106 lies in both and the
    // one added last wins.
    EXPECT_EQ (*lane.hitAt ({ 106, 30 }).clip, over.getValueTree());

    // The elements follow the track: a removed clip loses its element.
    f.track (0).removeClip (small);
    // Four clips were on the track, the bare one included, and one is gone.
    EXPECT_EQ (lane.getClipElems().size(), 3u);
    wide.getValueTree().setProperty (ids::startTicks, 0, nullptr);
    EXPECT_EQ (lane.findElem (wide)->viewBounds().getX(), 0.0f);
}

TEST (AudioLane, LassoWithAndWithoutAdd)
{
    AudioFixture f;
    auto& lane = f.lane (0);
    auto a = f.track (0).addClip ("m", 0, 400, 0, 0, 1.0f);    // x 0..100
    auto b = f.track (0).addClip ("m", 800, 400, 0, 0, 1.0f);  // x 200..300
    auto c = f.track (0).addClip ("m", 1600, 400, 0, 0, 1.0f); // x 400..500
    c.setSelected (true);

    // The rectangle spans x 50 to 250 and misses c, which stays selected only because the lasso
    // adds.
    lane.selectClipsWithinRect ({ 50, 10, 200, 10 }, true);
    EXPECT_TRUE (a.isSelected() && b.isSelected() && c.isSelected());

    // From x 100 to 200 the rectangle meets a's end and b's start without overlapping either, and
    // without add it clears what was selected.
    lane.selectClipsWithinRect ({ 100, 10, 100, 10 }, false); // touches a's and b's edges only
    EXPECT_FALSE (a.isSelected() || b.isSelected() || c.isSelected());

    lane.selectClipsWithinRect ({ 250, 0, 200, 1 }, false);
    EXPECT_TRUE (! a.isSelected() && b.isSelected() && c.isSelected());
}

TEST (AudioLane, DropsSnapAndPlaceFilesBackToBack)
{
    AudioFixture f;
    auto& lane = f.lane (0);
    const auto one = f.wav ("one.wav", 24000);
    const auto two = f.wav ("two.WAV", 48000);
    const auto broken = f.folder.getChildFile ("broken.wav");
    broken.replaceWithText ("not a wave");
    const auto text = f.folder.getChildFile ("notes.txt");
    text.replaceWithText ("hello");
    // The unreadable file and the text file stand between the two good ones, so that placing back
    // to back has to pass over them.
    const juce::StringArray files { one.getFullPathName(), broken.getFullPathName(), text.getFullPathName(), two.getFullPathName() };

    EXPECT_TRUE (audio::isAudioFile (two.getFullPathName()));
    EXPECT_FALSE (audio::isAudioFile (text.getFullPathName()));
    // The extension alone is not enough: this file does not exist.
    EXPECT_FALSE (audio::isAudioFile (f.folder.getChildFile ("gone.wav").getFullPathName()));
    // One audio file among the dragged ones is enough for the lane to take an interest.
    EXPECT_TRUE (lane.isInterestedInFileDrag (files));
    EXPECT_FALSE (lane.isInterestedInFileDrag ({ text.getFullPathName() }));

    // Snapping to quarters (256 ticks, 64 px): x 150 is tick 600, snapped to 512.
    f.snapToQuarters();
    lane.fileDragEnter (files, 150, 10);
    EXPECT_TRUE (lane.isDropLineShown());
    EXPECT_EQ (lane.getDropLineX(), 128.0f);
    lane.fileDragMove (files, 180, 10); // same cell
    EXPECT_EQ (lane.getDropLineX(), 128.0f);
    lane.fileDragMove (files, -40, 10); // before the score: tick 0
    EXPECT_EQ (lane.getDropLineX(), 0.0f);
    lane.fileDragExit (files);
    EXPECT_FALSE (lane.isDropLineShown());

    // The drop lands where the line was shown for the same x: tick 512, not 600.
    lane.filesDropped (files, 150, 10);
    EXPECT_FALSE (lane.isDropLineShown());
    ASSERT_EQ (lane.getClipElems().size(), 2u);
    const auto first = lane.getClipElems()[0]->getClip();
    const auto second = lane.getClipElems()[1]->getClip();
    EXPECT_EQ (first.getStartTicks(), 512);
    EXPECT_GT (first.getLengthTicks(), 0);
    EXPECT_EQ (second.getStartTicks(), 512 + first.getLengthTicks());
    // Twice the frames give twice the length, give or take one tick for rounding to whole ticks.
    EXPECT_NEAR (second.getLengthTicks(), 2 * first.getLengthTicks(), 1);

    // The unreadable file stays registered, without a clip; the text file is not registered.
    int items = 0;
    lane.getRegistry().forEach ([&] (MediaItem item)
                                {
        ++items;
        if (item.getPath() == broken.getFullPathName())
        {
            EXPECT_NE (item.getStatus(), MediaStatusNames::Ok);
        } });
    // The two good files and the broken one.
    EXPECT_EQ (items, 3);

    // A notation track's lane refuses drops.
    auto staff = f.tools.addBarsAndStaff (0);
    const auto notation = f.tools.score.addNotationTrack (staff);
    // Declared after the fixture, so this lane goes before the score and the peak cache it was
    // given.
    AudioLane notationLane (notation, f.context(), f.peaks, nullptr);
    EXPECT_FALSE (notationLane.isInterestedInFileDrag (files));
}

TEST (AudioLane, PeakAcquisitionsFollowTheClipsAndAreReleasedWithTheLane)
{
    AudioFixture f (1);
    const auto a = f.registerWav ("a.wav", 4800);
    const auto b = f.registerWav ("b.wav", 4800);
    const auto gone = f.registerWav ("gone.wav", 4800);
    // Deleted only after it was registered, so the media item exists while its file does not.
    f.folder.getChildFile ("gone.wav").deleteFile();

    {
        auto& lane = f.lane (0);
        // The spaces around the id are deliberate: the lane must still find the media and acquire
        // it under the trimmed id.
        auto clip = f.track (0).addClip (" " + a + " ", 0, 100, 0, 0, 1.0f);
        f.track (0).addClip (a, 200, 100, 0, 0, 1.0f);
        f.track (0).addClip (gone, 400, 100, 0, 0, 1.0f);
        f.track (0).addClip ("unregistered", 600, 100, 0, 0, 1.0f);
        // Two clips of the same media make one acquisition. The media without a file and the id
        // without a media item make none.
        EXPECT_EQ (lane.getAcquiredMediaIds(), std::vector<juce::String> { a });
        EXPECT_EQ (f.peaks.acquired, std::vector<juce::String> { a });

        clip.getValueTree().setProperty (ids::mediaId, b, nullptr);
        // The second clip still uses a, so a stays acquired when the first clip changes to b.
        EXPECT_EQ (lane.getAcquiredMediaIds(), (std::vector<juce::String> { a, b }));

        // A media item whose path changes loses its peaks and is asked for again.
        auto item = lane.getRegistry().find (b)->getValueTree();
        item.setProperty (ids::path, f.folder.getChildFile ("a.wav").getFullPathName(), nullptr);
        EXPECT_EQ (f.peaks.invalidated, std::vector<juce::String> { b });
        EXPECT_EQ (std::count (f.peaks.ensured.begin(), f.peaks.ensured.end(), b), 1);

        f.track (0).removeClip (clip);
        // With the first clip gone, child 0 is the remaining clip of a. Each media is released
        // when its last clip goes, hence b before a.
        f.track (0).removeClip (AudioClip (f.track (0).getValueTree().getChild (0)));
        EXPECT_TRUE (lane.getAcquiredMediaIds().empty());
        EXPECT_EQ (f.peaks.released, (std::vector<juce::String> { b, a }));
        f.track (0).addClip (b, 0, 100, 0, 0, 1.0f);
        // Forgets the releases so far, so that the check after the lanes are dropped sees only
        // what the lane's end released.
        f.peaks.released.clear();
        f.dropLanes();
    }
    EXPECT_EQ (f.peaks.released, std::vector<juce::String> { b });
    // b appears twice because it was released in between and had to be acquired anew for the new
    // clip.
    EXPECT_EQ (f.peaks.acquired, (std::vector<juce::String> { a, b, b }));
}

TEST (AudioClipGroupDrag, MovesInTimeWithTheOffsetClampAndSnappingPerClip)
{
    struct Case
    {
        const char* name;
        bool quarters;
        std::vector<int> starts;
        int delta;
        std::vector<int> landed;
    };
    // In the first case the group can go back by only 100 ticks before its earliest clip reaches
    // 0, so both clips move by -100 and keep their distance. Snapping works clip by clip instead:
    // 310 becomes 256 and 522 becomes 512, which changes the distance between them from 212 to
    // 256.
    for (const auto& c : { Case { "stops at tick 0", false, { 100, 300 }, -250, { 0, 200 } },
                           Case { "each snapped down", true, { 300, 512 }, 10, { 256, 512 } },
                           Case { "back to 0 still snaps", true, { 300 }, 0, { 256 } } })
    {
        SCOPED_TRACE (c.name);
        AudioFixture f;
        if (c.quarters)
            f.snapToQuarters();
        std::vector<AudioClip> clips;
        for (auto start : c.starts)
        {
            clips.push_back (f.track (0).addClip ("m", start, 100, 0, 0, 1.0f));
            clips.back().setSelected (true);
        }
        AudioClipGroupDrag drag (f.multiLane);
        drag.begin (f.tools.selection, f.track (0));
        // With no lane under the mouse the clips move in time only, and their ghosts stay on their
        // own lane.
        drag.update (c.delta, f.snap(), nullptr);
        for (size_t i = 0; i < clips.size(); ++i)
        {
            EXPECT_EQ (clips[i].getStartTicks(), c.starts[i]); // nothing written yet
            EXPECT_TRUE (f.lane (0).findElem (clips[i])->isDimmed());
            EXPECT_EQ (f.lane (0).getMoveGhosts()[i].startTicks, c.landed[i]);
        }
        drag.commit();
        for (size_t i = 0; i < clips.size(); ++i)
            EXPECT_EQ (clips[i].getStartTicks(), c.landed[i]);
        EXPECT_TRUE (f.lane (0).getMoveGhosts().empty());
        EXPECT_FALSE (f.lane (0).findElem (clips[0])->isDimmed());
    }
}

TEST (AudioClipGroupDrag, AcrossLanesCommitAndCancel)
{
    AudioFixture f (4);
    auto upper = f.track (1).addClip ("m", 1000, 100, 0, 0, 1.0f);
    auto lower = f.track (2).addClip ("m", 2000, 100, 0, 0, 1.0f);
    lower.getValueTree().setProperty (ids::gain, 0.5f, nullptr);
    upper.setSelected (true);
    lower.setSelected (true);

    AudioClipGroupDrag drag (f.multiLane);
    // A press and release without a drag changes nothing.
    drag.begin (f.tools.selection, f.track (1));
    // Without an update there is no movement to write, so commit must leave track and start as
    // they were.
    drag.commit();
    EXPECT_EQ (upper.getValueTree().getParent(), f.track (1).getValueTree());
    EXPECT_EQ (upper.getStartTicks(), 1000);

    // Three rows down from the anchor moves the group one row: it must stay
    // inside the lanes.
    drag.begin (f.tools.selection, f.track (1));
    EXPECT_EQ (drag.getAnchorLaneIndex(), 1);
    // The mouse is over lane 3 and the anchor is lane 1, but the lower clip already sits on lane 2
    // of 0 to 3. One row is all the group can move, so the upper clip's ghost goes to lane 2 and
    // the lower one's to lane 3.
    drag.update (40, f.snap(), &f.lane (3));
    EXPECT_EQ (drag.getLaneOffset(), 1);
    EXPECT_EQ (f.lane (2).getMoveGhosts().size(), 1u);
    EXPECT_EQ (f.lane (3).getMoveGhosts().size(), 1u);
    EXPECT_TRUE (f.lane (1).getMoveGhosts().empty());
    EXPECT_TRUE (f.lane (1).findElem (upper)->isDimmed());

    // Back over the anchor: the ghosts move back to the source lanes.
    drag.update (40, f.snap(), &f.lane (1));
    EXPECT_EQ (f.lane (1).getMoveGhosts().size(), 1u);
    EXPECT_TRUE (f.lane (3).getMoveGhosts().empty());
    drag.cancel();
    // Ghosts have been on lanes 1, 2 and 3 during this drag, so cancel has to clear them wherever
    // they went.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (f.lane (i).getMoveGhosts().empty());
    EXPECT_FALSE (f.lane (1).findElem (upper)->isDimmed());
    EXPECT_EQ (upper.getStartTicks(), 1000);

    drag.begin (f.tools.selection, f.track (1));
    drag.update (40, f.snap(), &f.lane (3));
    // A lane that disappears during the drag is skipped as a target.
    f.lanes[3].reset();
    // The upper clip's target, lane 2, still exists, so it moves there and 40 ticks on. The lower
    // clip's target was lane 3, so it keeps its track and also its start of 2000.
    drag.commit();
    EXPECT_EQ (upper.getValueTree().getParent(), f.track (2).getValueTree());
    EXPECT_EQ (upper.getStartTicks(), 1040);
    // The lower clip never left this track and holds index 0.
    EXPECT_EQ (f.track (2).getValueTree().indexOf (upper.getValueTree()), 1); // appended
    EXPECT_TRUE (upper.isSelected());
    EXPECT_EQ (lower.getValueTree().getParent(), f.track (2).getValueTree());
    EXPECT_EQ (lower.getStartTicks(), 2000);
    EXPECT_EQ (lower.getGain(), 0.5f);
    EXPECT_EQ (f.lane (2).getClipElems().size(), 2u);
    EXPECT_TRUE (f.lane (1).getClipElems().empty());
}

TEST (AudioClipGroupTrim, LimitsAtBothEdgesAndCancel)
{
    // 100 samples a tick: 48000-sample media.
    struct Case
    {
        const char* name;
        AudioClipGroupTrim::Edge edge;
        int start, length;
        juce::int64 offset, sourceLength;
        int delta;
        int newStart, newLength;
        juce::int64 newOffset, newSourceLength;
    };
    using E = AudioClipGroupTrim::Edge;
    // The limits shorten a movement rather than refuse it. In the second case 30 ticks would leave
    // only 10, so the start moves by 24: 16 ticks remain, the offset grows by 2400 samples and the
    // source shrinks to 1600. In the third the start can go back 20 ticks to tick 0, which brings
    // the offset from 10000 to 8000 and the source to 6000. In the fourth, 44000 + 4000 samples
    // already reach the media's end, so nothing grows.
    for (const auto& c : { Case { "no media before the start", E::Start, 100, 40, 0, 4000, -50, 100, 40, 0, 4000 },
                           Case { "start keeps 16 ticks", E::Start, 100, 40, 0, 4000, 30, 124, 16, 2400, 1600 },
                           Case { "start before tick 0", E::Start, 20, 40, 10000, 4000, -50, 0, 60, 8000, 6000 },
                           Case { "media already at its end", E::End, 100, 40, 44000, 4000, 30, 100, 40, 44000, 4000 },
                           Case { "end keeps 16 ticks", E::End, 100, 40, 0, 4000, -100, 100, 16, 0, 1600 },
                           Case { "a short clip keeps its length", E::End, 100, 10, 0, 1000, -5, 100, 10, 0, 1000 },
                           Case { "end grows into the media", E::End, 100, 40, 0, 4000, 25, 100, 65, 0, 6500 } })
    {
        SCOPED_TRACE (c.name);
        AudioFixture f;
        // The media's registered length is what limits growth at the end edge, so the trim is
        // given the registry.
        const auto id = f.media ("m", 48000);
        auto clip = f.track (0).addClip (id, c.start, c.length, c.offset, c.sourceLength, 1.0f);
        clip.setSelected (true);
        AudioClipGroupTrim trim;
        trim.begin (f.tools.selection, c.edge, f.registry());
        trim.update (c.delta, f.snap());
        // No commit comes before these checks: update itself has already written the new values.
        EXPECT_EQ (clip.getStartTicks(), c.newStart);
        EXPECT_EQ (clip.getLengthTicks(), c.newLength);
        EXPECT_EQ (clip.getSourceOffsetSamples(), c.newOffset);
        EXPECT_EQ (clip.getSourceLengthSamples(), c.newSourceLength);
    }
}

TEST (AudioClipGroupTrim, AGroupSharesTheTightestLimitAndCancelRestores)
{
    AudioFixture f;
    const auto id = f.media ("m", 200000);
    // 100 samples a tick; 10 ticks of media after the first clip, 1900 after the second.
    auto tight = f.track (0).addClip (id, 0, 100, 189000, 10000, 1.0f);
    auto roomy = f.track (0).addClip (id, 500, 100, 0, 10000, 1.0f);
    // Without the property the offset has to be read as 0, as if the clip began with its media.
    roomy.getValueTree().removeProperty (ids::sourceOffsetSamples, nullptr);
    tight.setSelected (true);
    roomy.setSelected (true);

    AudioClipGroupTrim trim;
    trim.begin (f.tools.selection, AudioClipGroupTrim::Edge::End, f.registry());
    // The first clip's source ends at sample 199000 of 200000, which leaves 10 ticks. The roomy
    // clip is held to the same 10, so the group changes by one common amount.
    trim.update (300, f.snap());
    EXPECT_EQ (tight.getLengthTicks(), 110);
    EXPECT_EQ (roomy.getLengthTicks(), 110);
    EXPECT_EQ (tight.getSourceLengthSamples(), 11000);
    // The distance counts from begin, not from the last update: 100 - 30 gives 70, where counting
    // from 110 would give 80.
    trim.update (-30, f.snap());
    EXPECT_EQ (roomy.getLengthTicks(), 70);
    EXPECT_EQ (roomy.getSourceLengthSamples(), 7000);

    // A new begin undoes the trim that was neither committed nor cancelled.
    trim.begin (f.tools.selection, AudioClipGroupTrim::Edge::Start, f.registry());
    EXPECT_EQ (roomy.getLengthTicks(), 100);
    // Moving the start by 20 ticks skips 20 * 100 samples of the source, counted from the absent
    // offset as 0.
    trim.update (20, f.snap());
    EXPECT_EQ (roomy.getStartTicks(), 520);
    EXPECT_EQ (roomy.getSourceOffsetSamples(), 2000);
    trim.cancel();
    EXPECT_EQ (roomy.getStartTicks(), 500);
    EXPECT_EQ (roomy.getSourceLengthSamples(), 10000);
    // An offset that was absent comes back as 0.
    EXPECT_TRUE (roomy.getValueTree().hasProperty (ids::sourceOffsetSamples));
    EXPECT_EQ (roomy.getSourceOffsetSamples(), 0);
    EXPECT_EQ (tight.getSourceOffsetSamples(), 189000);

    trim.begin (f.tools.selection, AudioClipGroupTrim::Edge::End, f.registry());
    trim.update (5, f.snap());
    trim.commit();
    // After commit there is nothing left to restore, so this cancel must not bring back the length
    // of 100.
    trim.cancel();
    EXPECT_EQ (tight.getLengthTicks(), 105);
}

TEST (AudioClipSplit, WhereAClipCanBeCutAndTheTwoParts)
{
    AudioFixture f;
    auto shortClip = f.track (0).addClip ("m", 0, 32, 0, 0, 1.0f);
    // Both parts need at least 16 ticks, and in a clip of 32 ticks only the cut at 16 gives them
    // that.
    for (int tick : { 0, 15, 16, 17, 32 })
        EXPECT_EQ (canSplitAt (shortClip, tick), tick == 16) << tick;

    // This media id is not registered; the cut can still share out samples because the clip stores
    // its own source length.
    auto clip = f.track (0).addClip ("m", 0, 512, 0, 48000, 1.0f);
    clip.setSelected (true);
    // The cut halves the 512 ticks, so the 48000 samples are halved too. The given clip stays as
    // the left part, and the right part is a new clip that starts 24000 samples into the source.
    const auto right = splitClip (f.track (0), clip, 256, f.registry());
    ASSERT_TRUE (right.has_value());
    EXPECT_EQ (clip.getLengthTicks(), 256);
    EXPECT_EQ (clip.getSourceLengthSamples(), 24000);
    EXPECT_EQ (right->getStartTicks(), 256);
    EXPECT_EQ (right->getLengthTicks(), 256);
    EXPECT_EQ (right->getSourceOffsetSamples(), 24000);
    EXPECT_EQ (right->getSourceLengthSamples(), 24000);
    EXPECT_TRUE (right->isSelected() && clip.isSelected());
    EXPECT_EQ (f.track (0).getValueTree().indexOf (right->getValueTree()), 2);

    // Refused: too near an end, and no source length to share out.
    EXPECT_FALSE (splitClip (f.track (0), clip, 250, f.registry()).has_value());
    auto unknown = f.track (0).addClip ("unregistered", 1000, 512, 0, 0, 1.0f);
    EXPECT_FALSE (splitClip (f.track (0), unknown, 1256, f.registry()).has_value());
    const auto id = f.media ("short", 1000);
    // The offset equals the media's length of 1000 samples, so no samples are left to share
    // between two parts.
    auto past = f.track (0).addClip (id, 2000, 512, 1000, 0, 1.0f);
    EXPECT_FALSE (splitClip (f.track (0), past, 2256, f.registry()).has_value());
    EXPECT_EQ (past.getLengthTicks(), 512);
    // The short clip, the two halves, the unknown one and the one past its media: the refused cuts
    // added nothing.
    EXPECT_EQ (f.track (0).getValueTree().getNumChildren(), 5);

    // From the media's length when the clip stores none.
    auto whole = f.track (0).addClip (id, 3000, 100, 0, 0, 1.0f);
    // The clip plays all 1000 samples in 100 ticks, so a cut after 25 ticks gives 250 to the left
    // part and 750 to the right.
    const auto rest = splitClip (f.track (0), whole, 3025, f.registry());
    ASSERT_TRUE (rest.has_value());
    EXPECT_EQ (whole.getSourceLengthSamples(), 250);
    EXPECT_EQ (rest->getSourceLengthSamples(), 750);
}

namespace
{
struct ToolOnLanes : AudioFixture
{
    ToolOnLanes() : AudioFixture (2, true) {}

    // The distance from the press is passed separately from the position, so for a drag x must
    // already include dx.
    roll::PointerEvent at (int laneIndex, float x, float y, float dx = 0.0f, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return { &lane (laneIndex), { x, y }, mods, { dx, 0.0f } };
    }

    // A press at x on a lane, drags by each distance, then the release.
    void gesture (int laneIndex, float x, std::initializer_list<float> drags)
    {
        // The hit comes from the lane itself, as it does with a real mouse, so these tests cover
        // hit and gesture together.
        tool->pointerDown (at (laneIndex, x, 30), lane (laneIndex).hitAt ({ x, 30 }));
        for (auto dx : drags)
            tool->pointerDrag (at (laneIndex, x + dx, 30, dx), lane (laneIndex).hitAt ({ x + dx, 30 }));
        tool->pointerUp (at (laneIndex, x, 30));
    }
};
} // namespace

TEST (RollGridToolOnClips, TrimFromAnEdgeAndDragFromTheBody)
{
    ToolOnLanes f;
    const auto id = f.media ("m", 96000);
    // x 100..200, 100 samples a tick.
    auto clip = f.track (0).addClip (id, 400, 400, 0, 40000, 1.0f);
    auto other = f.track (0).addClip (id, 2000, 400, 0, 40000, 1.0f);
    other.setSelected (true);

    // Pressing the start edge selects only that clip and trims it.
    f.tool->pointerDown (f.at (0, 101, 30), f.lane (0).hitAt ({ 101, 30 }));
    // x 101 is within the 8 px start edge of the clip, so the press starts a trim and not a drag.
    EXPECT_TRUE (f.tool->isClipTrimRunning());
    EXPECT_TRUE (clip.isSelected());
    EXPECT_FALSE (other.isSelected());
    // The gesture decides the cursor while it runs, even at x 300 where there is no clip.
    EXPECT_EQ (f.tool->chooseCursor (f.lane (0).hitAt ({ 300, 30 }), 300), cursors::LeftResize);
    // Clip gestures wait for the mouse to move.
    auto still = f.at (0, 141, 30, 40);
    // The event still reports a distance of 40 px; only this flag says that the mouse has not
    // really been dragged.
    still.dragged = false;
    f.tool->pointerDrag (still, f.lane (0).hitAt ({ 141, 30 }));
    EXPECT_EQ (clip.getStartTicks(), 400);
    f.tool->pointerDrag (f.at (0, 141, 30, 40), f.lane (0).hitAt ({ 141, 30 }));
    // 40 px are 160 ticks: the start goes from 400 to 560, the length from 400 to 240, and the
    // offset moves on by 16000 samples.
    EXPECT_EQ (clip.getStartTicks(), 560);
    f.tool->pointerUp (f.at (0, 141, 30));
    EXPECT_FALSE (f.tool->isGestureRunning());
    EXPECT_EQ (clip.getLengthTicks(), 240);
    EXPECT_EQ (clip.getSourceOffsetSamples(), 16000);

    // The body drags the clip onto the lane under the mouse.
    f.multiLane.laneUnderMouse = &f.lane (1);
    // After the trim the clip covers x 140 to 200, so x 170 is its body.
    f.tool->pointerDown (f.at (0, 170, 30), f.lane (0).hitAt ({ 170, 30 }));
    EXPECT_TRUE (f.tool->isClipDragRunning());
    f.tool->pointerDrag (f.at (0, 195, 30, 25), f.lane (0).hitAt ({ 195, 30 }));
    EXPECT_EQ (f.lane (1).getMoveGhosts().size(), 1u);
    EXPECT_EQ (f.tool->chooseCursor (f.lane (0).hitAt ({ 300, 30 }), 300), cursors::PointingHand);
    f.tool->pointerUp (f.at (0, 195, 30));
    EXPECT_EQ (clip.getValueTree().getParent(), f.track (1).getValueTree());
    // 25 px are 100 ticks on from the trimmed start of 560.
    EXPECT_EQ (clip.getStartTicks(), 660);
    EXPECT_TRUE (f.lane (1).getMoveGhosts().empty());
}

TEST (RollGridToolOnClips, ScissorsSplitAtTheSnappedLine)
{
    ToolOnLanes f;
    auto clip = f.track (0).addClip ("m", 0, 1024, 0, 102400, 1.0f); // x 0..256
    f.snapToQuarters();
    f.editorState.setActiveTool (KeyEditorActiveTool::Scissors);

    struct Case
    {
        float x;
        std::optional<float> line;
    };
    // Quarters are 64 px; a line must lie 16 ticks (4 px) inside the clip.
    for (const auto& c : { Case { 150, 128.0f }, Case { 70, 64.0f }, Case { 30, std::nullopt }, Case { 255, 192.0f }, Case { 400, std::nullopt } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (f.tool->pointerHover (f.at (0, c.x, 30), f.lane (0).hitAt ({ c.x, 30 })), c.x < 256 ? cursors::Scissors : cursors::Normal);
        EXPECT_EQ (f.lane (0).getSplitLineX(), c.line);
    }
    // Hovering another lane clears the first lane's line.
    f.tool->pointerHover (f.at (0, 150, 30), f.lane (0).hitAt ({ 150, 30 }));
    f.tool->pointerHover (f.at (1, 150, 30), f.lane (1).hitAt ({ 150, 30 }));
    EXPECT_FALSE (f.lane (0).getSplitLineX().has_value());

    // The press at 150 and the drag to 170 both snap to tick 512, so the small movement does not
    // shift the cut.
    f.gesture (0, 150, { 20 });
    EXPECT_EQ (clip.getLengthTicks(), 512);
    ASSERT_EQ (f.track (0).getValueTree().getNumChildren(), 2);
    EXPECT_EQ (AudioClip (f.track (0).getValueTree().getChild (1)).getStartTicks(), 512);
    EXPECT_FALSE (f.tool->isGestureRunning());
    // Too near the start: nothing.
    f.gesture (0, 30, {});
    EXPECT_EQ (f.track (0).getValueTree().getNumChildren(), 2);

    f.editorState.setActiveTool (KeyEditorActiveTool::Pointer);
    EXPECT_FALSE (f.lane (0).getSplitLineX().has_value());
}

TEST (RollGridToolOnClips, LassoOnClipsAndAModeChangeCancelsADrag)
{
    ToolOnLanes f;
    auto a = f.track (0).addClip ("m", 400, 400, 0, 0, 1.0f);   // x 100..200, row 0
    auto b = f.track (1).addClip ("m", 1200, 400, 0, 0, 1.0f);  // x 300..400, row 1
    auto staff = f.tools.addBarsAndStaff (0);
    f.tools.score.addNotationTrack (staff);
    auto note = staff.addNote (1, 0, 60, 256, Note::Phantom);
    // A note is selected beforehand so that the lasso on clips has one to clear.
    f.tools.selection.setSelected (note, true);

    // From an empty place of the second lane up into the first.
    f.tool->pointerDown (f.at (1, 500, 50), f.lane (1).hitAt ({ 500, 50 }));
    f.tool->pointerDrag (f.at (1, 150, -40, -350), f.lane (1).hitAt ({ 150, -40 }));
    // The second lane begins at y 60, so the press is at y 110 and the mouse ends at y 20. The
    // drag runs up and to the left, and the rectangle is still given by its top left corner with a
    // positive size.
    EXPECT_EQ (f.multiLane.lassoCalls.back().first, juce::Rectangle<float> (150, 20, 350, 90));
    f.tool->pointerUp (f.at (1, 150, -40));
    EXPECT_TRUE (a.isSelected());
    EXPECT_TRUE (b.isSelected());
    EXPECT_FALSE (note.isSelected()); // a lasso on clips clears the notes

    // A mode change during a drag puts everything back.
    f.tool->pointerDown (f.at (0, 150, 30), f.lane (0).hitAt ({ 150, 30 }));
    // Both clips are selected from the lasso when this drag begins, so the starts of both are
    // checked at the end.
    f.tool->pointerDrag (f.at (0, 250, 30, 100), f.lane (0).hitAt ({ 250, 30 }));
    EXPECT_FALSE (f.lane (0).getMoveGhosts().empty());
    EXPECT_TRUE (f.lane (0).findElem (a)->isDimmed());
    f.editorState.setActiveTool (KeyEditorActiveTool::Phantom);
    // Changing the tool is enough to end the gesture; no pointer event has come in between.
    EXPECT_FALSE (f.tool->isGestureRunning());
    EXPECT_TRUE (f.lane (0).getMoveGhosts().empty() && f.lane (1).getMoveGhosts().empty());
    EXPECT_FALSE (f.lane (0).findElem (a)->isDimmed());
    // The button is still released later. With the gesture already cancelled, this release must
    // not commit the drag.
    f.tool->pointerUp (f.at (0, 250, 30));
    EXPECT_EQ (a.getStartTicks(), 400);
    EXPECT_EQ (b.getStartTicks(), 1200);
    EXPECT_TRUE (f.tools.sender.sent.empty());
}

TEST (RollGridToolOnClips, TheLaneForwardsItsMouseAndMovesTheHover)
{
    ToolOnLanes f;
    auto& lane = f.lane (0);
    auto clip = f.track (0).addClip ("m", 400, 400, 0, 0, 1.0f); // x 100..200
    const auto event = [&] (float x, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        // The lane is given both as the event's component and as its originator, so x is measured
        // in the lane.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 30.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &lane, &lane, now, { x, 30.0f }, now, 1, false);
    };

    lane.mouseMove (event (150, {}));
    EXPECT_EQ (lane.getHoveredClip().getValueTree(), clip.getValueTree());
    EXPECT_TRUE (lane.findElem (clip)->isHovered());
    lane.mouseMove (event (300, {}));
    EXPECT_FALSE (lane.findElem (clip)->isHovered());

    // Only the left button reaches the tool.
    lane.mouseDown (event (150, juce::ModifierKeys::rightButtonModifier));
    // The press was over the clip, where the left button selects the track too, so an unselected
    // track shows that the tool was not reached.
    EXPECT_FALSE (f.track (0).isSelected());
    lane.mouseDown (event (150, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (f.track (0).isSelected() && clip.isSelected());
    EXPECT_TRUE (f.tool->isClipDragRunning());
    // Press and release without a drag end the gesture.
    lane.mouseUp (event (150, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (f.tool->isGestureRunning());

    // Scissors hide the hover and show the line, which leaving the lane clears.
    lane.mouseMove (event (150, {}));
    f.editorState.setActiveTool (KeyEditorActiveTool::Scissors);
    lane.mouseMove (event (150, {}));
    EXPECT_FALSE (lane.getHoveredClip().isValid());
    // Snapping is off, so the line stays exactly under the mouse: tick 600, well inside the clip's
    // 400 to 800.
    EXPECT_EQ (lane.getSplitLineX(), std::optional<float> (150.0f));
    lane.mouseExit (event (900, {}));
    EXPECT_FALSE (lane.getSplitLineX().has_value());
}
