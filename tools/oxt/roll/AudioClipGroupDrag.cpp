/*
 * Runs a group drag from a snapshot: begin records the lanes and selected clips, update recomputes
 * the preview from those recorded starts, and commit or cancel ends it. The deltaTicks given to
 * update must therefore be the total since the press, not the step since the last call. Lanes are
 * held by SafePointer, so one destroyed during the drag reads as null while the indexes of the
 * others stay the same.
 */
#include "tools/oxt/roll/AudioClipGroupDrag.h"

#include "tools/oxt/model/Ids.h"

#include <algorithm>
#include <limits>

namespace oxt
{
AudioClipGroupDrag::AudioClipGroupDrag (MultiLaneSvc& multiLaneToUse) : multiLane (multiLaneToUse) {}

AudioLane* AudioClipGroupDrag::laneAt (int index) const
{
    if (index < 0 || index >= static_cast<int> (lanes.size()))
        return nullptr;
    return lanes[static_cast<size_t> (index)].getComponent();
}

int AudioClipGroupDrag::indexOfTrack (const juce::ValueTree& track) const
{
    for (size_t i = 0; i < lanes.size(); ++i)
        if (auto* lane = lanes[i].getComponent(); lane != nullptr && lane->getTrack().getValueTree() == track)
            return static_cast<int> (i);
    return -1;
}

void AudioClipGroupDrag::begin (const SelectionSvc& selection, Track pressedTrack)
{
    // Must come before the lists are emptied, since it finds the old ghosts and dimmed clips
    // through them.
    clearPreview();
    items.clear();
    lanes.clear();

    for (auto* lane : multiLane.getAudioLanesInOrder())
        lanes.emplace_back (lane);
    // Stays -1 when the pressed track has no audio lane; update then moves the clips in time only.
    anchorLaneIndex = indexOfTrack (pressedTrack.getValueTree());
    laneOffset = 0;

    selection.forEachSelectedClip ([&] (AudioClip clip, const Track& track)
                                   {
        const auto index = indexOfTrack (track.getValueTree());
        if (index < 0)
            return;
        Item item { clip, track };
        item.sourceLaneIndex = item.previewLaneIndex = index;
        item.initialStartTicks = item.previewStartTicks = clip.getStartTicks();
        items.push_back (item); });
}

void AudioClipGroupDrag::update (int deltaTicks, SnapSettings snap, AudioLane* laneUnderMouse)
{
    if (items.empty())
        return;

    auto lowestLane = std::numeric_limits<int>::max();
    auto highestLane = std::numeric_limits<int>::min();
    auto earliest = std::numeric_limits<int>::max();
    for (const auto& item : items)
    {
        lowestLane = std::min (lowestLane, item.sourceLaneIndex);
        highestLane = std::max (highestLane, item.sourceLaneIndex);
        earliest = std::min (earliest, item.initialStartTicks);
    }

    if (laneUnderMouse != nullptr && anchorLaneIndex != -1)
    {
        const auto i = indexOfTrack (laneUnderMouse->getTrack().getValueTree());
        // The offset is limited by the outermost clips. With 4 lanes and clips on lanes 1 and 2 it
        // may run from -1 to 1, so a press on lane 1 dragged to lane 3 asks for 2 but gets 1. A
        // lane missing from the snapshot leaves the last offset in force.
        if (i >= 0)
            laneOffset = std::clamp (i - anchorLaneIndex, -lowestLane, static_cast<int> (lanes.size()) - 1 - highestLane);
    }

    // Limiting the shared delta, not each clip, keeps the spacing at tick 0: starts 480 and 960
    // with a delta of -600 use -480 and give 0 and 480 before snapping.
    const auto delta = std::max (deltaTicks, -earliest);

    for (auto& item : items)
    {
        item.previewStartTicks = std::max (0, snap.snapToFloor (item.initialStartTicks + delta));
        item.previewLaneIndex = item.sourceLaneIndex + laneOffset;
        auto* target = laneAt (item.previewLaneIndex);
        // The ghost left in a previous lane is cleared before the new one is shown, so a clip has
        // no ghosts in two lanes at once.
        if (auto* ghostLane = item.ghostLane.getComponent(); ghostLane != nullptr && ghostLane != target)
            ghostLane->clearMoveGhost (item.clip);
        if (target != nullptr)
        {
            target->showMoveGhost (item.clip, item.previewStartTicks);
            item.ghostLane = target;
        }
        else
            item.ghostLane = nullptr;
        if (auto* source = laneAt (item.sourceLaneIndex))
            source->setClipDimmed (item.clip, true);
    }
}

void AudioClipGroupDrag::commit()
{
    clearPreview();
    // The items are taken out before the first write, so tree listeners that call back during the
    // writes find no drag items here.
    const auto taken = std::move (items);
    items.clear();

    for (const auto& item : taken)
    {
        auto clipTree = item.clip.getValueTree();
        if (clipTree.getParent() != item.sourceTrack.getValueTree())
            continue;

        // Preview values start equal to the initial ones, so a commit without any update writes
        // nothing.
        if (item.previewLaneIndex == item.sourceLaneIndex)
        {
            if (item.previewStartTicks != item.initialStartTicks)
                clipTree.setProperty (ids::startTicks, item.previewStartTicks, nullptr);
        }
        else if (auto* target = laneAt (item.previewLaneIndex))
        {
            auto source = item.sourceTrack;
            // Removal comes first because the node must have no parent when it is added. The start
            // is set in between, so the target track receives the clip already at its final
            // position.
            source.removeClip (item.clip);
            clipTree.setProperty (ids::startTicks, item.previewStartTicks, nullptr);
            target->getTrack().addClip (item.clip);
        }
    }
}

void AudioClipGroupDrag::cancel()
{
    clearPreview();
    items.clear();
}

// Undoes only what the lanes display and leaves the items in place; commit, cancel and begin empty
// the list afterwards.
void AudioClipGroupDrag::clearPreview()
{
    for (auto& item : items)
    {
        if (auto* ghostLane = item.ghostLane.getComponent())
            ghostLane->clearMoveGhost (item.clip);
        if (auto* source = laneAt (item.sourceLaneIndex))
            source->setClipDimmed (item.clip, false);
        item.ghostLane = nullptr;
    }
}
} // namespace oxt
