#include "tools/oxt/model/CameraState.h"

#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt
{
CameraState::CameraState (juce::ValueTree node)
    : tree (std::move (node))
{
}

// A score's metadata is outside input: a zoom that is not a positive finite
// number would divide every view conversion by zero (or worse), and a scroll
// that is not finite would carry NaN into every lane. Both read as their
// defaults; the stored text stays untouched.
float CameraState::getZoomX() const
{
    const auto zoom = static_cast<float> (tree.getProperty (ids::zoomX, defaultZoomX));
    return std::isfinite (zoom) && zoom > 0.0f ? zoom : defaultZoomX;
}
void CameraState::setZoomX (float pixelsPerTick) { tree.setProperty (ids::zoomX, pixelsPerTick, nullptr); }

float CameraState::getScrollX() const
{
    const auto scroll = static_cast<float> (tree.getProperty (ids::scrollX, 0.0f));
    return std::isfinite (scroll) ? scroll : 0.0f;
}
void CameraState::setScrollX (float ticks) { tree.setProperty (ids::scrollX, ticks, nullptr); }
} // namespace oxt
