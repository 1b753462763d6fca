/*
 * Translates between typed view settings and the properties of one tree node, keeping no state
 * beyond the handle to it. Enums are stored as text through toString and fromString, numbers as
 * plain ints. The setters pass no undo manager, so an undo history never records these changes.
 */
#include "tools/oxt/model/StaffMetaData.h"

#include "tools/oxt/model/FindChild.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
StaffMetaData::StaffMetaData (juce::ValueTree node)
    : tree (std::move (node))
{
}

LaneType StaffMetaData::getShowLane() const { return LaneType::fromString (tree[ids::showLane].toString()); }
void StaffMetaData::setShowLane (LaneType lane) { tree.setProperty (ids::showLane, lane.toString(), nullptr); }

int StaffMetaData::getAutomationLaneControl() const { return static_cast<int> (tree[ids::automationLaneControl]); }
void StaffMetaData::setAutomationLaneControl (int controlNum) { tree.setProperty (ids::automationLaneControl, controlNum, nullptr); }

HeightMode StaffMetaData::getKeyEditorHeightMode() const { return HeightMode::fromString (tree[ids::keyEditorHeightMode].toString()); }
void StaffMetaData::setKeyEditorHeightMode (HeightMode mode) { tree.setProperty (ids::keyEditorHeightMode, mode.toString(), nullptr); }

int StaffMetaData::getKeyEditorFixedHeight() const { return static_cast<int> (tree[ids::keyEditorFixedHeight]); }
void StaffMetaData::setKeyEditorFixedHeight (int pixels) { tree.setProperty (ids::keyEditorFixedHeight, pixels, nullptr); }

// Writes to the tree when the child is missing, so code that only wants to look should call
// findTrackStyleOverrides, which answers none instead.
TrackStyleOverrides StaffMetaData::getOrCreateTrackStyleOverrides()
{
    return TrackStyleOverrides (tree.getOrCreateChildWithName (ids::TRACK_STYLE_OVERRIDES, nullptr));
}

std::optional<TrackStyleOverrides> StaffMetaData::findTrackStyleOverrides() const
{
    return findChild<TrackStyleOverrides> (tree, ids::TRACK_STYLE_OVERRIDES);
}
} // namespace oxt
