#pragma once

#include "tools/oxt/Transport.h"
#include "tools/oxt/audio/MediaPeakCache.h"

namespace oxt::score::io
{
/** What the score loader needs of the tool besides the score: the transport
    (whose play-line delay follows the sound set) and the peak cache (which
    the sidecar store points at the score's peaks folder). */
class IScoreLoaderServices
{
public:
    virtual ~IScoreLoaderServices() = default;

    virtual Transport& getTransport() = 0;
    virtual MediaPeakCache& getMediaPeakCache() = 0;
};
} // namespace oxt::score::io
