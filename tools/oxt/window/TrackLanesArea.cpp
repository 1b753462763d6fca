/*
 * Keeps one row component per track in step with the score's track list, places the rows, and
 * serves lookups and edits that span several rows. A sync rebuilds the row vector in track-list
 * order, moving surviving rows across by key. Layout later pairs vector index i with row i of the
 * shared geometry, so a sync has to come before the layout that relies on it. The service class at
 * the end holds only references: it forwards to the column and turns one lasso rectangle into
 * track, clip and note selections.
 */
#include "tools/oxt/window/TrackLanesArea.h"

#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
TrackLanesArea::TrackLanesArea (TrackLayoutManager& l, LaneContext c, TrackStyleSvc& styles)
    : layout (l),
      context (std::move (c)),
      styleService (styles)
{
}

TrackLanesArea::~TrackLanesArea() = default;

void TrackLanesArea::syncFromScore (Score& score, TrackLaneRoles tool)
{
    // Surviving rows are moved out of lanes into next, so after the loop lanes holds just the rows
    // whose track is no longer listed.
    std::vector<std::unique_ptr<TrackLane>> next;

    for (const auto& node : score.getTrackList())
    {
        if (! node.hasType (ids::TRACK))
            continue;

        const Track track (node);

        // The match is erased from lanes as it is taken, so a second track with the same key
        // cannot receive the same row. A kept row is already a child of the column and is not
        // announced through onLaneCreated.
        if (auto kept = takeRowOfKey (lanes, track.getKey()))
        {
            next.push_back (std::move (kept));
            continue;
        }

        auto lane = std::make_unique<TrackLane> (track, tool, context, noteTool, styleService);
        addAndMakeVisible (*lane);
        // The reference is taken before the move, which leaves lane null; the component itself
        // stays where it is. During the callback below the new row is not yet in lanes, so
        // getTrackLane and getNumTracks do not know it.
        auto& created = *lane;
        next.push_back (std::move (lane));

        if (onLaneCreated)
            onLaneCreated (created);
    }

    for (auto& gone : lanes)
        removeChildComponent (gone.get());

    lanes = std::move (next);
}

void TrackLanesArea::forEachLane (const std::function<void (TrackLane&)>& fn)
{
    for (auto& lane : lanes)
        fn (*lane);
}

std::vector<juce::Component::SafePointer<TrackLane>> TrackLanesArea::getTrackLanePtrs() const
{
    // A SafePointer turns null when its component is deleted, so a caller can keep these across a
    // sync that destroys rows.
    std::vector<juce::Component::SafePointer<TrackLane>> ptrs;

    for (const auto& lane : lanes)
        ptrs.emplace_back (lane.get());

    return ptrs;
}

TrackLane* TrackLanesArea::getTrackLane (const juce::ValueTree& node)
{
    if (node.hasType (ids::TRACK))
    {
        // Comparing keys instead of nodes also finds the row when the caller holds a different
        // node that carries the same key.
        const auto key = Track (node).getKey();

        for (auto& lane : lanes)
            if (lane->getTrack().getKey() == key)
                return lane.get();
    }
    else if (node.hasType (ids::STAFF))
    {
        // An absent property would convert to 0, which could be mistaken for an id; -1 stands for
        // a missing id instead.
        const auto id = node.hasProperty (ids::id) ? static_cast<int> (node[ids::id]) : -1;

        for (auto& lane : lanes)
            if (const auto staff = lane->getTrack().findStaff(); staff && staff->getId() == id)
                return lane.get();
    }

    return nullptr;
}

AudioLane* TrackLanesArea::findAudioLaneAt (juce::Point<int> screenPoint)
{
    // Scrolled rows can reach beyond the column: one with viewTop -50 starts 50 pixels above it.
    // Without this test, a point up there could hit a row that is clipped from view.
    if (! getScreenBounds().contains (screenPoint))
        return nullptr;

    for (auto& lane : lanes)
        if (lane->getTrack().isAudio() && lane->isShowing() && lane->getScreenBounds().contains (screenPoint))
            return &lane->getAudioLane();

    return nullptr;
}

void TrackLanesArea::applyLayout (int i)
{
    // The geometry and the lanes are filled by separate steps, so i is checked against both: row()
    // answers null outside the measured rows, and the second test covers a column with fewer
    // lanes.
    const auto* row = layout.row (i);

    if (row == nullptr || i >= getNumTracks())
        return;

    lanes[static_cast<size_t> (i)]->setBounds (0, row->viewTop, getWidth(), row->height);
}

void TrackLanesArea::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kEditorBackgroundColor));
}

void TrackLanesArea::paintOverChildren (juce::Graphics& g)
{
    paintToolHints (g);
}

//==============================================================================
TrackLanesMultiLaneSvc::TrackLanesMultiLaneSvc (TrackLanesArea& l, IOxtScore& t)
    : lanes (l),
      tool (t)
{
}

juce::Point<float> TrackLanesMultiLaneSvc::containerPointFrom (const juce::Component* component, juce::Point<float> position)
{
    // With a null component, JUCE reads the position as screen coordinates.
    return lanes.getLocalPoint (component, position);
}

juce::Point<float> TrackLanesMultiLaneSvc::containerPointFromEvent (const juce::MouseEvent& e) const
{
    return e.getEventRelativeTo (&lanes).position;
}

void TrackLanesMultiLaneSvc::repaintContainer()
{
    lanes.repaint();
}

void TrackLanesMultiLaneSvc::repaintAllRollGrids()
{
    forEachRollGrid ([] (roll::RollGrid& grid) { grid.repaint(); });
}

void TrackLanesMultiLaneSvc::forEachRollGrid (const std::function<void (roll::RollGrid&)>& fn) const
{
    lanes.forEachLane ([&] (TrackLane& lane) {
        if (! lane.getTrack().isAudio())
            fn (lane.getRollPort().getGrid());
    });
}

void TrackLanesMultiLaneSvc::setHintsPainter (ToolCanvas::HintsPainter* painter)
{
    lanes.setHintsPainter (painter);
}

TrackLane* TrackLanesMultiLaneSvc::getTrackLane (const Staff& staff) const
{
    return lanes.getTrackLane (staff.getValueTree());
}

roll::RollPort* TrackLanesMultiLaneSvc::getTrackLaneRollPort (const Staff& staff)
{
    auto* lane = getTrackLane (staff);
    return lane != nullptr ? &lane->getRollPort() : nullptr;
}

AudioLane* TrackLanesMultiLaneSvc::findAudioLaneAt (juce::Point<int> screenPoint)
{
    return lanes.findAudioLaneAt (screenPoint);
}

std::vector<AudioLane*> TrackLanesMultiLaneSvc::getAudioLanesInOrder()
{
    std::vector<AudioLane*> found;

    lanes.forEachLane ([&] (TrackLane& lane) {
        if (lane.getTrack().isAudio())
            found.push_back (&lane.getAudioLane());
    });

    return found;
}

void TrackLanesMultiLaneSvc::selectInContainerRect (juce::Rectangle<float> rect, bool add, LassoTarget target)
{
    auto& selection = tool.getSelectionSvc();

    if (! add)
        selection.clearTracks();

    // A click-sized lasso still hits the row under it.
    const auto hitRect = rect.withSize (std::max (rect.getWidth(), 1.0f), std::max (rect.getHeight(), 1.0f));

    // Each row is visited, including those the lasso misses, because the clip and note selections
    // there also have to learn about a lasso that does not add. A return inside the lambda ends
    // only the current row.
    lanes.forEachLane ([&] (TrackLane& lane) {
        const auto bounds = lane.getBounds().toFloat();
        const auto overlap = bounds.getIntersection (hitRect);

        // Only a real overlap counts, not a shared edge. A click of size 0 by 0 at y 130 was
        // widened to 1 by 1 and so meets a row spanning 121 to 241.
        if (overlap.getWidth() > 0.0f && overlap.getHeight() > 0.0f)
            selection.addTrack (lane.getTrack());

        if (lane.getTrack().isAudio())
        {
            if (target == LassoTarget::Clips)
            {
                auto& audioLane = lane.getAudioLane();
                audioLane.selectClipsWithinRect (audioLane.getLocalArea (&lanes, rect), add);
            }

            return;
        }

        const auto staff = lane.getTrack().findStaff();

        if (! staff || target != LassoTarget::Notes)
            return;

        auto* row = getTrackLane (*staff);

        if (row == nullptr)
            return;

        const auto rowBounds = row->getBounds().toFloat();
        // The part is moved into the row's own coordinates; x needs no shift because rows start at
        // x 0. A lasso from y 100 to 200 over a row at 121 covers 121 to 200, which becomes 0 to
        // 79. A plain click has no area, so its part is empty even though its track was selected.
        const auto part = rowBounds.intersects (rect) ? rect.getIntersection (rowBounds).translated (0.0f, -rowBounds.getY())
                                                      : juce::Rectangle<float>();
        lane.getRollPort().getGrid().selectNotesWithinRect (part, add);
    });
}
} // namespace oxt
