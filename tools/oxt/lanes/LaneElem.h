#pragma once

#include "tools/oxt/lanes/ILane.h"

#include <optional>

namespace oxt
{
/** An element that a lane paints and hit-tests. A lane never deletes its
    elements: their owners do, after removing them from the lane. */
class LaneElem
{
public:
    explicit LaneElem (ILane& laneToUse) : lane (laneToUse) {}

    virtual void paint (juce::Graphics&) {}
    /** The element's rectangle in view coordinates. */
    virtual juce::Rectangle<float> viewBounds() const = 0;
    virtual juce::String getDebugInfo() const { return "LaneElem"; }
    /** Asks the lane to repaint the element's rectangle. */
    virtual void repaint();

    float getViewX() const;
    /** The fixed view width when set, else the tick duration at the zoom. */
    float getViewWidth() const;
    void setFixedViewWidth (float width) { fixedViewWidth = width; }
    void unsetFixedViewWidth() { fixedViewWidth.reset(); }

    int tickPosition = 0;
    int tickDuration = 0;

protected:
    ~LaneElem() = default;

    std::optional<float> fixedViewWidth;
    ILane& lane;
};
} // namespace oxt
