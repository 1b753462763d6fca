#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** CAMERA_STATE: the horizontal view of a set of lanes. zoomX is view pixels
    per tick (0.15625 when absent: 40 pixels to a quarter note), scrollX the
    tick at the view's left edge (0 when absent). The wrapper writes nothing
    on its own. */
class CameraState
{
public:
    static constexpr float defaultZoomX = 0.15625f;

    explicit CameraState (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** Pixels per tick; a zoom that is not a positive finite number reads
        as the default. */
    float getZoomX() const;
    void setZoomX (float pixelsPerTick);

    /** Ticks at the left edge; a scroll that is not finite reads as 0. */
    float getScrollX() const;
    void setScrollX (float ticks);

private:
    juce::ValueTree tree;
};
} // namespace oxt
