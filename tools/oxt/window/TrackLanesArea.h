#pragma once

#include "tools/oxt/roll/MultiLaneSvc.h"
#include "tools/oxt/window/TrackLane.h"
#include "tools/oxt/window/TrackLayoutManager.h"

#include <functional>
#include <memory>
#include <vector>

namespace oxt
{
class IOxtScore;

/** The lanes column of the tracks area: one TrackLane per track of the
    score's track list, reused as long as its track keeps its key, placed
    from the shared row geometry, with the shared tool's hints painted over
    all rows. Message thread only. */
class TrackLanesArea : public ToolCanvas,
                       public juce::KeyListener
{
public:
    TrackLanesArea (TrackLayoutManager& layout, LaneContext context, TrackStyleSvc& styleService);
    ~TrackLanesArea() override;

    /** Called for each lane that a sync creates (never for a reused one). */
    std::function<void (TrackLane&)> onLaneCreated;

    /** The note tool handed to lanes created from now on. */
    void setRollGridTool (Tool* gridTool) { noteTool = gridTool; }

    /** One lane per TRACK of the score's track list, in order: a lane whose
        track key is still listed is kept, with its state; new keys get new
        lanes; lanes of vanished keys are destroyed. */
    void syncFromScore (Score& score, TrackLaneRoles tool);

    int getNumTracks() const { return static_cast<int> (lanes.size()); }
    void forEachLane (const std::function<void (TrackLane&)>& fn);
    std::vector<juce::Component::SafePointer<TrackLane>> getTrackLanePtrs() const;

    /** The lane of a TRACK node (by key) or of a STAFF node (by id); null
        for anything else. */
    TrackLane* getTrackLane (const juce::ValueTree& node);

    /** The audio lane of the first showing audio row whose screen bounds
        contain the point; null outside the column or on no such row. */
    AudioLane* findAudioLaneAt (juce::Point<int> screenPoint);

    /** Places lane i at its row: (0, viewTop, column width, height). */
    void applyLayout (int i);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override {}
    using juce::Component::keyPressed;
    /** As the editor's key listener: consumes nothing. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }

private:
    TrackLayoutManager& layout;
    LaneContext context;
    TrackStyleSvc& styleService;
    Tool* noteTool = nullptr;
    std::vector<std::unique_ptr<TrackLane>> lanes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackLanesArea)
};

/** The multi-lane service over the tracks area's lanes column: how the
    note tool works across rows (lasso, repaints, lookups). Holds nothing
    but its references. Message thread only. */
class TrackLanesMultiLaneSvc : public MultiLaneSvc
{
public:
    TrackLanesMultiLaneSvc (TrackLanesArea& lanes, IOxtScore& tool);

    juce::Point<float> containerPointFrom (const juce::Component* component, juce::Point<float> position) override;

    /** The event's position in the lanes column. */
    juce::Point<float> containerPointFromEvent (const juce::MouseEvent& e) const;

    void repaintContainer() override;
    void repaintAllRollGrids() override;

    /** Lasso in lanes-column coordinates: without add the track selection
        is cleared; every row the rectangle meets (a click counts) is
        selected, and each notation row's notes are selected by the part of
        the rectangle inside it, an empty part deselecting them unless add. */
    void selectInContainerRect (juce::Rectangle<float> rect, bool add, LassoTarget target) override;

    void setHintsPainter (ToolCanvas::HintsPainter* painter) override;
    roll::RollPort* getTrackLaneRollPort (const Staff& staff) override;

    /** The note grid of every notation row, in row order. */
    void forEachRollGrid (const std::function<void (roll::RollGrid&)>& fn) const;

    /** The row showing the staff, or null. */
    TrackLane* getTrackLane (const Staff& staff) const;

    AudioLane* findAudioLaneAt (juce::Point<int> screenPoint) override;

    /** The audio lanes of the audio rows, top to bottom: the clip group
        drag's lane indices. */
    std::vector<AudioLane*> getAudioLanesInOrder() override;

private:
    TrackLanesArea& lanes;
    IOxtScore& tool;
};
} // namespace oxt
