#pragma once

#include "FakeOxtera.h"

#include "tools/oxt/window/TracksArea.h"

namespace oxt::test
{
// One staff of four bars in a track row 480 by 200: its roll scrolled so that
// C5 to G5 fill the lower half, where the velocity lane lies, and the rows
// above it.
struct RowOverRoll
{
    RowOverRoll()
    {
        staff = tools.addBarsAndStaff (4);
        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        area = std::make_unique<TracksArea> (tools, LaneContext (tools.score, state.getOrCreateCameraState(), SnapSettings (state.getOrCreateSnapSettings())), styles);
        area->setSize (600, 500);
        area->syncTracksFromScore();
        area->forEachLane ([this] (TrackLane& l) { row = &l; });
        row->setSize (500, 200);
        // F5 (row 50 of 128, 18 units a row) at y 105.
        row->getRollPort().setScrollDocY (18.0f * (127 - 77) - 105.0f);
    }

    Note written (int barId, int pos, int pitch, int dur, int velocity)
    {
        auto note = staff.addNote (barId, pos, pitch, dur, Note::Written);
        note.getValueTree().setProperty (ids::soundVel, velocity, nullptr);
        note.getValueTree().setProperty (ids::useSoundVel, true, nullptr);
        return note;
    }

    juce::Image paint (LaneType lane)
    {
        staff.getOrCreateStaffMetaData().setShowLane (lane);
        return row->createComponentSnapshot (row->getLocalBounds(), true, 1.0f);
    }

    /** The names the roll draws under the velocity lane, in the row's pixels. */
    std::vector<juce::Rectangle<int>> namesUnderTheLane()
    {
        auto& grid = row->getRollPort().getGrid();
        const auto lane = row->getVelocityLane().getBounds();
        std::vector<juce::Rectangle<int>> boxes;
        for (const auto& box : grid.getNoteNameBoxes (grid.getLocalArea (row, lane.toFloat())))
            boxes.push_back (row->getLocalArea (&grid, box).getSmallestIntegerContainer().getIntersection (lane));
        return boxes;
    }

    test::FakeOxtera tools;
    TrackStyleSvc styles;
    Staff staff { juce::ValueTree (ids::STAFF) };
    std::unique_ptr<TracksArea> area;
    TrackLane* row = nullptr;
};

/** The pixels in the box where the two images differ. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
{
    int differing = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return differing;
}
} // namespace oxt::test
