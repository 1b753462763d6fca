#pragma once

#include "tools/oxt/lanes/AudioLane.h"
#include "tools/oxt/model/SelectionSvc.h"
#include "tools/oxt/model/SnapSettings.h"
#include "tools/oxt/roll/MultiLaneSvc.h"

#include <vector>

namespace oxt
{
/** Moves every selected clip together, in time and across audio lanes.
    While it runs nothing is written: the lanes show move ghosts where the
    clips would land and dim them in their places; commit writes the moves.
    Message thread only. */
class AudioClipGroupDrag
{
public:
    struct Item
    {
        AudioClip clip;
        Track sourceTrack;
        int sourceLaneIndex = -1;
        int initialStartTicks = 0;
        int previewStartTicks = 0;
        int previewLaneIndex = -1;
        juce::Component::SafePointer<AudioLane> ghostLane;
    };

    explicit AudioClipGroupDrag (MultiLaneSvc& multiLane);

    /** Takes the selected clips of the tracks that have an audio lane;
        pressedTrack's lane anchors the moves across lanes. */
    void begin (const SelectionSvc& selection, Track pressedTrack);

    /** Previews the clips moved by deltaTicks from their starts (none before
        tick 0, each snapped down to the grid) and by as many lanes as the
        mouse is from the anchor lane, the group kept inside the lanes. */
    void update (int deltaTicks, SnapSettings snap, AudioLane* laneUnderMouse);

    /** Writes the previewed moves; clips moved or removed meanwhile, or
        bound for a lane that has gone, are skipped. */
    void commit();

    /** Drops the previews; no clip has been changed. */
    void cancel();

    const std::vector<Item>& getItems() const { return items; }
    int getAnchorLaneIndex() const { return anchorLaneIndex; }
    int getLaneOffset() const { return laneOffset; }

private:
    void clearPreview();
    AudioLane* laneAt (int index) const;
    int indexOfTrack (const juce::ValueTree& track) const;

    MultiLaneSvc& multiLane;
    std::vector<juce::Component::SafePointer<AudioLane>> lanes;
    std::vector<Item> items;
    int anchorLaneIndex = -1;
    int laneOffset = 0;
};
} // namespace oxt
