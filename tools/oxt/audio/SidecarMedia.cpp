/*
 * Ties loading and saving a score's sidecar to the peak cache and to the probing of its media,
 * while SidecarStore does the reading and writing of the folder.
 */
#include "tools/oxt/audio/SidecarMedia.h"

#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/io/SidecarStore.h"

namespace oxt::audio
{
bool SidecarMedia::load (Score score, MediaPeakCache* peakCache)
{
    using sidecar::SidecarStore;
    const auto paths = SidecarStore::pathsOf (score);

    // Done before the folder is read and whatever comes of that, so the cache does not stay on an
    // earlier folder.
    if (peakCache != nullptr)
        peakCache->setPeaksDir (paths.peaks);

    const auto loaded = SidecarStore::load (score);

    if (loaded == SidecarStore::Loaded::read)
        resolveAll (MediaRegistry (score.getOrCreateScoreMetaData().getOrCreateMediaRegistry().getValueTree(), paths.root));

    return loaded != SidecarStore::Loaded::nothing;
}

bool SidecarMedia::save (Score score, MediaPeakCache* peakCache)
{
    using sidecar::SidecarStore;

    if (! SidecarStore::save (score))
        return false;

    if (peakCache != nullptr)
    {
        peakCache->setPeaksDir (SidecarStore::pathsOf (score).peaks);
        peakCache->flushToPeaksDir();
    }

    return true;
}
} // namespace oxt::audio
