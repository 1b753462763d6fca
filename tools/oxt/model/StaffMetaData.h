#pragma once

#include "tools/oxt/model/HeightMode.h"
#include "tools/oxt/model/LaneType.h"
#include "tools/oxt/model/TrackStyleOverrides.h"

#include <optional>

namespace oxt
{
/** STAFF_META_DATA: a staff's view settings, stored in the host score.
    Properties showLane (LaneType text), automationLaneControl (controller
    number), keyEditorHeightMode (HeightMode text) and keyEditorFixedHeight
    (pixels); child TRACK_STYLE_OVERRIDES. */
class StaffMetaData
{
public:
    explicit StaffMetaData (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** The lane shown under the staff; any other text reads as None. */
    LaneType getShowLane() const;
    void setShowLane (LaneType lane);

    /** 0 when absent. */
    int getAutomationLaneControl() const;
    void setAutomationLaneControl (int controlNum);

    /** How the staff's row height is chosen; any other text reads as AutoFit. */
    HeightMode getKeyEditorHeightMode() const;
    void setKeyEditorHeightMode (HeightMode mode);

    /** 0 when absent. */
    int getKeyEditorFixedHeight() const;
    void setKeyEditorFixedHeight (int pixels);

    TrackStyleOverrides getOrCreateTrackStyleOverrides();
    std::optional<TrackStyleOverrides> findTrackStyleOverrides() const;

private:
    juce::ValueTree tree;
};
} // namespace oxt
