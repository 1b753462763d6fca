/*
 * Derives an element's x and width from its ticks through the lane at each call, so a new scroll
 * or zoom applies without any update here.
 */
#include "tools/oxt/lanes/LaneElem.h"

namespace oxt
{
void LaneElem::repaint()
{
    lane.requestRepaint (viewBounds());
}

float LaneElem::getViewX() const
{
    return lane.tickPositionToViewX (tickPosition);
}

float LaneElem::getViewWidth() const
{
    return fixedViewWidth ? *fixedViewWidth : lane.tickDurationToViewWidth (tickDuration);
}
} // namespace oxt
