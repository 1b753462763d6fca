#include "tools/oxt/audio/MediaPeakCache.h"

namespace oxt
{
void MediaPeakCache::setPeaksDir (const juce::File& folder)
{
    peaksDir = folder;
}
} // namespace oxt
