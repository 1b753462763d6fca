#include "tools/oxt/model/CameraState.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
CameraState::CameraState (juce::ValueTree node)
    : tree (std::move (node))
{
}

float CameraState::getZoomX() const { return static_cast<float> (tree.getProperty (ids::zoomX, defaultZoomX)); }
void CameraState::setZoomX (float pixelsPerTick) { tree.setProperty (ids::zoomX, pixelsPerTick, nullptr); }

float CameraState::getScrollX() const { return static_cast<float> (tree.getProperty (ids::scrollX, 0.0f)); }
void CameraState::setScrollX (float ticks) { tree.setProperty (ids::scrollX, ticks, nullptr); }
} // namespace oxt
