/*
 * Moves the media registry and the clips of audio tracks between a score and the folder beside it.
 * Both directions derive the paths from the score's host file name and stop early when it has no
 * sidecar. Loading falls back to saving when there is nothing to read yet, so a first load creates
 * the folder.
 */
#include "tools/oxt/audio/SidecarStore.h"

#include "tools/oxt/audio/MediaPoolIo.h"
#include "tools/oxt/audio/SidecarManifestIo.h"
#include "tools/oxt/audio/TrackIo.h"

namespace oxt::sidecar
{
namespace
{
    bool hasSidecar (const Score& score, const SidecarPaths& paths)
    {
        // An empty root stands for a score without a usable file path.
        return paths.root != juce::File() && score.hasAudioTracks();
    }

    // A path that is not absolute would place the sidecar relative to
    // wherever the kit happens to run; such a score counts as unsaved.
    SidecarPaths pathsOf (const Score& score)
    {
        const auto path = score.getHostFileName();
        return SidecarPaths::fromSibFile (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
    }

    template <typename Fn>
    void forEachAudioTrack (Score& score, Fn&& fn)
    {
        for (const auto& node : score.getTrackList())
            if (Track track (node); track.isAudio())
                fn (track);
    }
} // namespace

bool SidecarStore::load (Score score, MediaPeakCache* peakCache)
{
    const auto paths = pathsOf (score);

    if (peakCache != nullptr)
        peakCache->setPeaksDir (paths.peaks);

    if (! hasSidecar (score, paths))
        return false;

    // The folder alone is not enough: without the media pool file the score's present state is
    // written out instead, and the answer is that of save.
    if (! paths.root.isDirectory() || ! paths.mediaPool.existsAsFile())
        return save (score, peakCache);

    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    // The registry gets its base folder before the pool is loaded and its items are resolved.
    registry.setBaseFolder (paths.root);

    if (! MediaPoolIo::load (paths.mediaPool, registry))
        return false;

    registry.resolveAll();

    // A track without a file of its own is passed over and does not change the answer.
    forEachAudioTrack (score, [&paths] (Track track) {
        if (const auto file = paths.trackJson (track.getId()); file.existsAsFile())
            TrackIo::load (file, track);
    });

    if (peakCache != nullptr)
        peakCache->setPeaksDir (paths.peaks);

    return true;
}

bool SidecarStore::save (Score score, MediaPeakCache*)
{
    const auto paths = pathsOf (score);

    // The order matters: the folders must exist before the manifest is written into them, and the
    // first failure stops the save before the media pool is touched.
    if (! hasSidecar (score, paths) || ! paths.ensureDirs() || ! SidecarManifestIo::write (paths, score))
        return false;

    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    registry.setBaseFolder (paths.root);

    if (! MediaPoolIo::write (paths.mediaPool, registry))
        return false;

    // A track whose file cannot be written keeps its old file; the others
    // are still saved.
    forEachAudioTrack (score, [&paths] (Track track) { TrackIo::write (paths.trackJson (track.getId()), track); });
    return true;
}
} // namespace oxt::sidecar
