#pragma once

#include "tools/oxt/model/CameraState.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/SnapSettings.h"

namespace oxt
{
/** What every lane is built from: handles onto the score, the window's one
    camera and its snap settings, so copies observe the same trees. */
class LaneContext
{
public:
    LaneContext (Score scoreToUse, CameraState cameraToUse, SnapSettings snapToUse)
        : score (std::move (scoreToUse)), camera (std::move (cameraToUse)), snap (std::move (snapToUse))
    {
    }

    const Score& getScore() const { return score; }
    const CameraState& getCameraState() const { return camera; }
    const SnapSettings& getSnapSettings() const { return snap; }

private:
    Score score;
    CameraState camera;
    SnapSettings snap;
};
} // namespace oxt
