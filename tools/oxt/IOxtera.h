#pragma once

#include "tools/oxt/Transport.h"
#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/SelectionSvc.h"

namespace oxt
{
/** The interface through which Oxtera's windows, lanes, tools and actions
    reach the tool. Message thread only. */
class IOxtera
{
public:
    virtual ~IOxtera() = default;

    /** The one score of the tool, rebuilt by each load. */
    virtual Score& getScore() = 0;
    virtual SelectionSvc& getSelectionSvc() = 0;

    /** The transport, whose play-line delay follows the loaded sound set. */
    virtual Transport& getTransport() = 0;

    /** The waveform peaks, pointed at the score's sidecar folder by each load. */
    virtual MediaPeakCache& getMediaPeakCache() = 0;
};
} // namespace oxt
