/*
 * Checks the area that pairs a column of track headers with a column of lanes: row heights,
 * scrolling, keeping rows when the track list changes, the overlays inside a lane and the lasso
 * across lanes. A test first adds tracks to the fake score, then syncs to create rows, then lays
 * them out. Changes to the score reach the area in two ways: reordering, adding or removing tracks
 * takes another sync, while property changes are noticed directly. Layout works from a requested
 * scroll offset and hands back the one it could honour.
 */
#include "FakeOxtera.h"

#include "tools/oxt/window/TracksArea.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// Four bars and the tracks a test adds; the area is built on first use,
// 600 pixels wide (a 100-pixel headers column, 500 of lanes).
struct Area
{
    Area()
    {
        for (int id = 1; id <= 4; ++id)
        {
            tools.score.getOrCreateBar (id);
            tools.score.setBarLength (id, 1024);
        }
    }

    // Metadata is created just when a mode or height is given, so staff (1) also covers a staff
    // that has none. The mode is written as raw text, which lets a test store spellings such as
    // "fixed" or "Fixed ".
    Track staff (int id, const char* mode = nullptr, std::optional<int> fixed = std::nullopt)
    {
        Staff s (tools.score.getOrCreateStaff (id));
        auto meta = s.getValueTree();
        if (mode != nullptr || fixed)
        {
            auto md = s.getOrCreateStaffMetaData().getValueTree();
            if (mode != nullptr)
                md.setProperty (ids::keyEditorHeightMode, mode, nullptr);
            if (fixed)
                md.setProperty (ids::keyEditorFixedHeight, *fixed, nullptr);
        }
        return *Track::fromStaff (s);
    }

    // Appended after the tracks already there.
    Track audio (std::optional<int> fixedHeight = std::nullopt)
    {
        auto track = tools.score.addAudioTrack ("Audio");
        auto list = tools.score.getTrackList();
        // Moving to -1 puts the track last, so rows follow the order in which a test adds them.
        list.moveChild (list.indexOf (track.getValueTree()), -1, nullptr);
        if (fixedHeight)
            track.getValueTree().setProperty (ids::fixedHeight, *fixedHeight, nullptr);
        return track;
    }

    // Building is put off so that the tracks a test adds first are in the score when the area is
    // made.
    TracksArea& area()
    {
        if (built == nullptr)
        {
            auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
            built = std::make_unique<TracksArea> (tools, LaneContext (tools.score, state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings())), styles);
            built->setSize (600, 500);
            // Both callbacks are set before the first sync can run, so the counters include the
            // very first rows.
            built->onLaneCreated = [this] (TrackLane&) { ++lanesCreated; };
            built->onLayoutInvalidated = [this] { ++invalidations; };
        }
        return *built;
    }

    void sync() { area().syncTracksFromScore(); }

    // The requested offset goes in as scrollY and the corrected one comes back through the last
    // argument.
    int layout (int topInset, int scrollY, int viewHeight)
    {
        area().updateTrackLayout (topInset, scrollY, viewHeight, bar, scrollY);
        return scrollY;
    }

    // Reads the area directly, so the area must have been built and laid out before. The values
    // are positions in the view, with the scroll offset already taken off.
    std::vector<int> tops() const
    {
        std::vector<int> found;
        for (const auto& row : built->getLayout().rows)
            found.push_back (row.viewTop);
        return found;
    }

    TrackLane& lane (int i)
    {
        std::vector<TrackLane*> lanes;
        area().forEachLane ([&] (TrackLane& l) { lanes.push_back (&l); });
        return *lanes.at (static_cast<size_t> (i));
    }

    test::FakeOxtera tools;
    TrackStyleSvc styles;
    juce::ScrollBar bar { true };
    // Declared after the tools, styles and scroll bar so that it is destroyed before them.
    std::unique_ptr<TracksArea> built;
    int lanesCreated = 0;
    int invalidations = 0;
};
} // namespace

TEST (TracksArea, ResolvesRowHeightsFromTheStoredSettings)
{
    struct Case
    {
        const char* name;
        // Adds the tracks for a case to a new fixture, before its area is built.
        std::function<void (Area&)> tracks;
        int available;
        std::vector<int> heights;
    };

    // Automatic rows divide what the fixed rows leave, rounded down: 500 over three gives 166. A
    // few pixels are held back for the gaps, so 602 with a fixed 300 leaves the other row 300, not
    // 302. With a fixed 400 in a room of 300 nothing is left, and the minimum of 120 applies. Only
    // the exact spelling "Fixed" makes a staff row fixed.
    const Case cases[] = {
        { "no tracks", [] (Area&) {}, 500, {} },
        { "three automatic rows share the room", [] (Area& a) { a.staff (1); a.staff (2); a.staff (3); }, 500, { 166, 166, 166 } },
        { "audio 50 is raised to 120; 0 or absent is automatic",
          [] (Area& a) { a.audio (50); a.audio (0); a.audio(); }, 603, { 120, 240, 240 } },
        { "Fixed without a height gives 120; others are automatic",
          [] (Area& a) { a.staff (1, "Fixed"); a.staff (2, "AutoFit", 300); a.staff (3, "fixed", 300); a.staff (4, "Fixed ", 300); }, 724, { 120, 200, 200, 200 } },
        { "a fixed height counts against the room", [] (Area& a) { a.staff (1, "Fixed", 300); a.staff (2); }, 602, { 300, 300 } },
        { "automatic rows never shrink below 120", [] (Area& a) { a.staff (1, "Fixed", 400); a.staff (2); a.staff (3); }, 300, { 400, 120, 120 } },
        { "a staff without metadata is automatic", [] (Area& a) { a.staff (1); }, 100, { 120 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Area a;
        c.tracks (a);
        // The heights come from the score's tracks, so no sync is needed before asking.
        EXPECT_EQ (a.area().resolveTrackHeights (c.available), c.heights);
    }
}

TEST (TracksArea, LaysRowsOutAndDrivesTheScrollBar)
{
    Area a;
    a.staff (1);
    a.staff (2);
    a.staff (3);
    a.sync();

    // Three automatic rows over 500 pixels: 166 each and one pixel apart.
    EXPECT_EQ (a.layout (0, 0, 500), 0);
    // Each top is the one before plus 166 and a gap of 1.
    EXPECT_EQ (a.tops(), (std::vector<int> { 0, 167, 334 }));
    const auto& layout = a.area().getLayout();
    // The last row has its gap too: 334 + 166 + 1 = 501. That is one pixel more than the view,
    // which is why a scroll bar is needed and the largest offset is 1.
    EXPECT_EQ (layout.contentBottom, 501);
    EXPECT_EQ (layout.maxScroll, 1);
    EXPECT_TRUE (layout.needsScroll);
    EXPECT_TRUE (a.bar.isVisible());
    // The bar works in pixels: its limit is the bottom of the content and its thumb is the height
    // of the view.
    EXPECT_EQ (a.bar.getMaximumRangeLimit(), 501.0);
    EXPECT_EQ (a.bar.getCurrentRangeSize(), 500.0);
    EXPECT_EQ (a.bar.getSingleStepSize(), 40.0);

    // An offset past the end is pulled back, a negative one to 0.
    EXPECT_EQ (a.layout (0, 30, 500), 1);
    // Scrolling by 1 moves the rows up by 1, so the first starts above the view.
    EXPECT_EQ (a.tops(), (std::vector<int> { -1, 166, 333 }));
    EXPECT_EQ (a.bar.getCurrentRangeStart(), 1.0);
    EXPECT_EQ (a.layout (0, -5, 500), 0);

    // Fixed rows that fit: no scrolling, any offset becomes 0, rows from the inset.
    for (int id = 1; id <= 3; ++id)
    {
        auto md = Staff (a.tools.score.getStaff (id)).getOrCreateStaffMetaData();
        md.setKeyEditorHeightMode (HeightMode::Fixed);
        md.setKeyEditorFixedHeight (120);
    }
    // The inset counts as content: 30 + 3 × 121 = 393. In a view of 392 the excess is 1, so the
    // requested 50 becomes 1.
    EXPECT_EQ (a.layout (30, 50, 393), 0) << "content bottom 393 exactly fills the view";
    EXPECT_FALSE (a.bar.isVisible());
    EXPECT_EQ (a.tops(), (std::vector<int> { 30, 151, 272 }));
    EXPECT_EQ (a.layout (30, 50, 392), 1) << "one pixel less needs scrolling";
    EXPECT_TRUE (a.bar.isVisible());

    // Headers and lanes sit in their rows, in their columns.
    a.area().resized();
    a.layout (0, 0, 500);
    EXPECT_EQ (a.lane (1).getBounds(), juce::Rectangle<int> (0, 121, 500, 120));
    EXPECT_EQ (a.area().getHeadersColumn().getHeader (2)->getBounds(), juce::Rectangle<int> (0, 242, 100, 120));
}

TEST (TracksArea, AnEmptyTrackListHidesTheScrollBar)
{
    Area a;
    a.sync();
    // Shown first, so that finding it hidden proves the layout did it.
    a.bar.setVisible (true);
    EXPECT_EQ (a.layout (0, 40, 300), 0);
    EXPECT_FALSE (a.bar.isVisible());
    EXPECT_TRUE (a.area().getLayout().rows.empty());
}

TEST (TracksArea, HeightSettingsAndRollScrollsInvalidateTheLayout)
{
    Area a;
    auto track = a.staff (1);
    auto drums = a.audio();
    a.sync();
    Staff staff (a.tools.score.getStaff (1));

    // A staff property that affects neither height nor roll position must not cause a new layout.
    staff.getValueTree().setProperty (ids::name, "Flute", nullptr);
    EXPECT_EQ (a.invalidations, 0);
    staff.getValueTree().setProperty (ids::pianoRollScrollY, 90, nullptr);
    staff.getOrCreateStaffMetaData().setKeyEditorFixedHeight (200);
    staff.getOrCreateStaffMetaData().setKeyEditorHeightMode (HeightMode::Fixed);
    drums.getValueTree().setProperty (ids::fixedHeight, 160, nullptr);
    // Four writes, four calls: roll scroll, fixed height, height mode and the audio track's own
    // height. Creating the metadata node on the way adds none.
    EXPECT_EQ (a.invalidations, 4);
}

TEST (TracksArea, SyncKeepsRowsByTrackKey)
{
    Area a;
    a.staff (1);
    a.staff (2);
    auto drums = a.audio();
    a.sync();
    EXPECT_EQ (a.lanesCreated, 3);
    // Addresses serve as identity here: a rebuilt row would be another object.
    auto* lane1 = &a.lane (0);
    auto* lane2 = &a.lane (1);
    auto* header2 = a.area().getHeadersColumn().getHeader (1);

    // Reordered: the same rows in the new order, none rebuilt.
    auto list = a.tools.score.getTrackList();
    // Moves the second track in front of the first, which swaps the two staff rows.
    list.moveChild (1, 0, nullptr);
    a.sync();
    EXPECT_EQ (&a.lane (0), lane2);
    EXPECT_EQ (&a.lane (1), lane1);
    EXPECT_EQ (a.area().getHeadersColumn().getHeader (0), header2);
    EXPECT_EQ (a.lanesCreated, 3);

    // Removed: only its row goes. Added: one new row.
    list.removeChild (drums.getValueTree(), nullptr);
    a.staff (3);
    a.sync();
    EXPECT_EQ (a.area().getLanesColumn().getNumTracks(), 3);
    EXPECT_EQ (a.area().getHeadersColumn().getNumHeaders(), 3);
    EXPECT_EQ (&a.lane (0), lane2);
    // One track went and one came, so the number of rows stays at 3. The creation count going from
    // 3 to 4 shows that the two surviving rows were not rebuilt.
    EXPECT_EQ (a.lanesCreated, 4);

    // Headers know their lanes; the lanes column finds rows by track or staff.
    auto& lanes = a.area().getLanesColumn();
    EXPECT_EQ (a.area().getHeadersColumn().getHeader (2)->getTrackLane(), &a.lane (2));
    EXPECT_NE (a.area().getHeadersColumn().getHeader (2)->keyboardStrip.getKeyboard(), nullptr) << "the strip follows the row's roll";
    // The lookup still finds the row after it has changed places, because it goes by the staff and
    // not by an index.
    EXPECT_EQ (lanes.getTrackLane (a.tools.score.getStaff (1)), lane1);
    EXPECT_EQ (lanes.getTrackLane (juce::ValueTree (ids::STAFF)), nullptr) << "a staff without id";
    EXPECT_EQ (lanes.getTrackLane (juce::ValueTree (ids::NOTE)), nullptr);
}

TEST (TrackLane, OverlaysFollowTheStaffMetadata)
{
    Area a;
    a.staff (1);
    auto drums = a.audio();
    a.sync();
    auto& lane = a.lane (0);
    // The odd height shows the rounding: half of 121 is 60, so the overlay takes 60 pixels and
    // starts at 61. Its width is 400 less the 20 kept free for the scroll bar.
    lane.setSize (400, 121);
    auto md = Staff (a.tools.score.getStaff (1)).getOrCreateStaffMetaData();

    md.setShowLane (LaneType::Velocity);
    EXPECT_TRUE (lane.getVelocityLane().isVisible());
    EXPECT_EQ (lane.getVelocityLane().getBounds(), juce::Rectangle<int> (0, 61, 380, 60)) << "the lower half, clear of the roll's scroll bar";
    lane.setSize (15, 121);
    // Taking 20 from a width of 15 would be negative, so it stops at 0.
    EXPECT_EQ (lane.getVelocityLane().getWidth(), 0);

    md.setShowLane (LaneType::None);
    EXPECT_FALSE (lane.getVelocityLane().isVisible());

    // Without a configuration of the controller no automation shows.
    md.setShowLane (LaneType::Automation);
    md.setAutomationLaneControl (7);
    EXPECT_FALSE (lane.getVelocityLane().isVisible());
    EXPECT_FALSE (lane.getAutomationLane().isVisible());

    // With the default tabs: controller 7 is configuration 3, pitch bend 6.
    a.tools.auMod.loadDefaultPref();
    // A value tree sends no change when a property is set to the value it already has. Going to 0
    // and back to 7 makes the lane look at the newly loaded configurations.
    md.setAutomationLaneControl (0);
    md.setAutomationLaneControl (7);
    lane.setSize (400, 121);
    EXPECT_TRUE (lane.getAutomationLane().isVisible());
    EXPECT_TRUE (lane.getAuCon().isVisible());
    // The active id is that of the configuration, 3, and not the controller number 7.
    EXPECT_EQ (lane.getAuCon().getActiveLaneId(), 3);
    EXPECT_EQ (lane.getAutomationLane().getBounds(), juce::Rectangle<int> (0, 61, 380, 60));
    EXPECT_TRUE (lane.auLaneIsVisible (3));
    EXPECT_FALSE (lane.auLaneIsVisible (1)) << "another configuration";
    EXPECT_FALSE (lane.auLaneIsVisible (99)) << "no such configuration";
    md.setAutomationLaneControl (-2);
    EXPECT_EQ (lane.getAuCon().getActiveLaneId(), 6);
    EXPECT_TRUE (lane.auLaneIsVisible (6));
    // A controller without a configuration hides the overlay, and the pitch bend lane shown before
    // counts as hidden with it.
    md.setAutomationLaneControl (99);
    EXPECT_FALSE (lane.getAutomationLane().isVisible());
    EXPECT_FALSE (lane.auLaneIsVisible (6));

    // Velocity replaces the automation overlay.
    md.setAutomationLaneControl (7);
    md.setShowLane (LaneType::Velocity);
    EXPECT_TRUE (lane.getVelocityLane().isVisible());
    EXPECT_FALSE (lane.getAutomationLane().isVisible());
    EXPECT_FALSE (lane.auLaneIsVisible (3));

    // An audio row shows its audio lane over the whole row and no overlay,
    // whatever its metadata says.
    auto& audioLane = a.lane (1);
    audioLane.setSize (400, 150);
    EXPECT_FALSE (audioLane.getPianoRollLane().isVisible());
    EXPECT_FALSE (audioLane.getVelocityLane().isVisible());
    EXPECT_FALSE (audioLane.getAutomationLane().isVisible());
    EXPECT_TRUE (audioLane.getAudioLane().isVisible());
    // The full 400 pixels are used: an audio lane keeps no room for a roll's scroll bar.
    EXPECT_EQ (audioLane.getAudioLane().getBounds(), juce::Rectangle<int> (0, 0, 400, 150));
    EXPECT_FALSE (lane.getAudioLane().isVisible());

    // A track turning audio keeps its row, drops its roll and overlay and
    // shows its audio lane.
    a.tools.score.getTrackList().getChild (0).setProperty (ids::trackType, "Audio", nullptr);
    EXPECT_FALSE (lane.getPianoRollLane().isVisible());
    EXPECT_FALSE (lane.getVelocityLane().isVisible());
    EXPECT_TRUE (lane.getAudioLane().isVisible());
    EXPECT_FALSE (lane.auLaneIsVisible (3));
    juce::ignoreUnused (drums);
}

TEST (TrackLanes, LassoSelectsTracksAndNotesAcrossRows)
{
    Area a;
    std::vector<Note> notes;
    for (int id = 1; id <= 3; ++id)
    {
        a.staff (id);
        // Pitch 127 is the top row of an unscrolled roll: x 0 to 40, y 0 to 18.
        notes.push_back (Staff (a.tools.score.getStaff (id)).addNote (1, 0, 127, 256, Note::Written));
    }
    a.sync();
    a.area().resized();
    // Three rows share 600 pixels, so each is just under 200 high and y 250 falls in the second.
    a.layout (0, 0, 600);
    TrackLanesMultiLaneSvc svc (a.area().getLanesColumn(), a.tools);

    // A click (zero size) inside row 1 selects its track alone.
    a.tools.selection.addTrack (Track (a.tools.score.getTrackList().getChild (0)));
    // At x 300 the click is well to the right of the notes, which end at 40, so it can meet the
    // row and no note.
    svc.selectInContainerRect ({ 300.0f, 250.0f, 0.0f, 0.0f }, false, LassoTarget::Notes);
    EXPECT_FALSE (Track (a.tools.score.getTrackList().getChild (0)).isSelected());
    EXPECT_TRUE (Track (a.tools.score.getTrackList().getChild (1)).isSelected());

    // A lasso over rows 0 and 1 selects both tracks and their notes; the
    // note of row 2, which the lasso misses, is deselected.
    a.tools.selection.setSelected (notes[2], true);
    // The lasso starts at y 5 and is this top plus 5 high, so it ends 10 pixels into row 1, within
    // the note's 18. Across, 10 to 30 lies inside the note's 0 to 40.
    const auto rowTop1 = static_cast<float> (a.area().getLayout().rows[1].top);
    svc.selectInContainerRect ({ 10.0f, 5.0f, 20.0f, rowTop1 + 5.0f }, false, LassoTarget::Notes);
    EXPECT_TRUE (notes[0].isSelected());
    EXPECT_TRUE (notes[1].isSelected());
    EXPECT_FALSE (notes[2].isSelected());
    EXPECT_TRUE (Track (a.tools.score.getTrackList().getChild (0)).isSelected());
    EXPECT_TRUE (Track (a.tools.score.getTrackList().getChild (1)).isSelected());
    EXPECT_FALSE (Track (a.tools.score.getTrackList().getChild (2)).isSelected());

    // Clips are not notes.
    svc.selectInContainerRect ({ 0.0f, 0.0f, 500.0f, 600.0f }, false, LassoTarget::Clips);
    EXPECT_TRUE (notes[0].isSelected());
    // The service also leads from a staff to the roll of its row; staff 2 is row 1, and the very
    // same object must come back.
    EXPECT_EQ (svc.getTrackLaneRollPort (Staff (a.tools.score.getStaff (2))), &a.lane (1).getRollPort());
}
