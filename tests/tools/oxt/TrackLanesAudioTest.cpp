/*
 * Checks the service that works across the lanes of several tracks, for audio rows: finding a lane
 * under a screen point, lassoing clips and moving a clip from one audio track to another. The
 * fixture builds a real tracks area on the desktop, because the lookups take screen coordinates
 * and respect visibility. Tests address rows by their place in the track list, with the staff at 0
 * and the audio tracks at 1 and 2, whereas the group drag counts audio lanes alone, from 0.
 */
#include "FakeOxtera.h"

#include "tests/support/TestSupport.h"
#include "tools/oxt/roll/AudioClipGroupDrag.h"
#include "tools/oxt/window/TracksArea.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// A staff row and two audio rows, laid out in a 600 × 500 tracks area on
// screen at (50, 50) (a 100-pixel headers column, 500 of lanes); each audio
// track has one clip at the start of the score.
struct AudioRows
{
    AudioRows()
    {
        Track::fromStaff (tools.addBarsAndStaff (4));
        for (const auto* name : { "Upper", "Lower" })
        {
            auto track = tools.score.addAudioTrack (name);
            auto list = tools.score.getTrackList();
            // An index of -1 moves the child to the end, which fixes the order as staff, Upper,
            // Lower. As a result clips[0] belongs to row 1 and clips[1] to row 2.
            list.moveChild (list.indexOf (track.getValueTree()), -1, nullptr);
            clips.push_back (track.addClip ("m", 0, 512, 0, 0, 1.0f));
        }

        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        // With snapping off, a drag of 256 ticks arrives as exactly 256.
        SnapSettings (state.getOrCreateSnapSettings()).setEnabled (false);
        area = std::make_unique<TracksArea> (tools, LaneContext (tools.score, state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings())), styles);
        area->setBounds (50, 50, 600, 500);
        // The rows have to exist before the layout below can give them their places.
        area->syncTracksFromScore();
        area->resized();
        int scrollY = 0;
        area->updateTrackLayout (0, 0, 500, bar, scrollY);
        area->addToDesktop (0);
        area->setVisible (true);
        qvtest::runPostedMessages();
        svc = std::make_unique<TrackLanesMultiLaneSvc> (area->getLanesColumn(), tools);
    }

    ~AudioRows()
    {
        // The service was built over the area's lanes column, so it goes first. Pending messages
        // run afterwards, while the fake tools still exist.
        svc.reset();
        area.reset();
        qvtest::runPostedMessages();
    }

    TrackLane& lane (int i)
    {
        std::vector<TrackLane*> lanes;
        area->forEachLane ([&] (TrackLane& l) { lanes.push_back (&l); });
        // The lanes are collected anew on each call, so the index follows the current row order,
        // and at() throws for a row that does not exist.
        return *lanes.at (static_cast<size_t> (i));
    }

    Track track (int i) { return Track (tools.score.getTrackList().getChild (i)); }

    // A point 20 pixels into row i's lane, on screen.
    juce::Point<int> onScreen (int i) { return lane (i).getScreenBounds().getTopLeft() + juce::Point<int> (20, 20); }

    // Row i's band across the whole lanes column, in its coordinates.
    juce::Rectangle<float> band (int i) { return lane (i).getBounds().toFloat().reduced (0.0f, 2.0f); }

    SnapSettings snap() { return SnapSettings (tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateSnapSettings()); }

    test::FakeOxtera tools;
    TrackStyleSvc styles;
    juce::ScrollBar bar { true };
    std::vector<AudioClip> clips;
    std::unique_ptr<TracksArea> area;
    std::unique_ptr<TrackLanesMultiLaneSvc> svc;
};
} // namespace

TEST (TrackLanesAudio, LooksUpAudioLanesByRowAndScreenPoint)
{
    AudioRows r;
    EXPECT_EQ (r.svc->getAudioLanesInOrder(), (std::vector<AudioLane*> { &r.lane (1).getAudioLane(), &r.lane (2).getAudioLane() }));

    EXPECT_EQ (r.svc->findAudioLaneAt (r.onScreen (2)), &r.lane (2).getAudioLane());
    EXPECT_EQ (r.svc->findAudioLaneAt (r.onScreen (1)), &r.lane (1).getAudioLane());
    EXPECT_EQ (r.svc->findAudioLaneAt (r.onScreen (0)), nullptr) << "a notation row";
    // The point is 20 pixels into the lane, so 40 to the left puts it 20 pixels inside the headers
    // column.
    EXPECT_EQ (r.svc->findAudioLaneAt (r.onScreen (1) - juce::Point<int> (40, 0)), nullptr) << "the headers column";
    EXPECT_EQ (r.svc->findAudioLaneAt ({ 5, 5 }), nullptr) << "off the tracks area";

    r.lane (1).setVisible (false);
    EXPECT_EQ (r.svc->findAudioLaneAt (r.onScreen (1)), nullptr) << "a hidden row";
}

TEST (TrackLanesAudio, LassoSelectsClipsOfTheRowsItMeets)
{
    AudioRows r;
    // Selected in advance, so that the lasso over the other row has something to clear.
    r.clips[1].setSelected (true);

    // Over the upper audio row: its clip and track; the lower clip goes.
    r.svc->selectInContainerRect (r.band (1), false, LassoTarget::Clips);
    EXPECT_TRUE (r.clips[0].isSelected());
    EXPECT_FALSE (r.clips[1].isSelected());
    EXPECT_TRUE (r.track (1).isSelected());
    EXPECT_FALSE (r.track (2).isSelected());

    // Adding keeps what was selected.
    r.svc->selectInContainerRect (r.band (2), true, LassoTarget::Clips);
    EXPECT_TRUE (r.clips[0].isSelected());
    EXPECT_TRUE (r.clips[1].isSelected());

    // A note lasso leaves the clips alone.
    r.svc->selectInContainerRect (r.band (0), false, LassoTarget::Notes);
    EXPECT_TRUE (r.clips[0].isSelected());
    EXPECT_TRUE (r.clips[1].isSelected());
}

TEST (TrackLanesAudio, GroupDragMovesAClipAcrossAudioRows)
{
    AudioRows r;
    r.clips[0].setSelected (true);

    AudioClipGroupDrag drag (*r.svc);
    drag.begin (r.tools.selection, r.track (1));
    // Row 1 is the first audio lane, hence 0 and not 1.
    EXPECT_EQ (drag.getAnchorLaneIndex(), 0);
    // The target is audio lane 1 and the anchor is lane 0, which gives the offset of 1. The ghost
    // appears in the target lane before the drag is committed.
    drag.update (256, r.snap(), r.svc->findAudioLaneAt (r.onScreen (2)));
    EXPECT_EQ (drag.getLaneOffset(), 1);
    EXPECT_EQ (r.lane (2).getAudioLane().getMoveGhosts().size(), 1u);
    drag.commit();

    // Committing moves the clip's node under the other track, and the handle taken in the fixture
    // still refers to it. The start becomes 0 + 256.
    EXPECT_EQ (r.clips[0].getValueTree().getParent(), r.track (2).getValueTree());
    EXPECT_EQ (r.clips[0].getStartTicks(), 256);
}
