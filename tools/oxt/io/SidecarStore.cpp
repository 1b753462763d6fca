#include "tools/oxt/io/SidecarStore.h"

#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/io/SidecarManifestIo.h"
#include "tools/oxt/io/TrackIo.h"

namespace oxt::sidecar
{
namespace
{
    bool hasSidecar (const Score& score, const SidecarPaths& paths)
    {
        return paths.root != juce::File() && score.hasAudioTracks();
    }

    template <typename Fn>
    void forEachAudioTrack (Score& score, Fn&& fn)
    {
        for (const auto& node : score.getTrackList())
            if (Track track (node); track.isAudio())
                fn (track);
    }
} // namespace

SidecarPaths SidecarStore::pathsOf (const Score& score)
{
    // A path that is not absolute would place the sidecar relative to
    // wherever the kit happens to run; such a score counts as unsaved.
    const auto path = score.getHostFileName();
    return SidecarPaths::fromSibFile (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
}

SidecarStore::Loaded SidecarStore::load (Score score)
{
    const auto paths = pathsOf (score);

    if (! hasSidecar (score, paths))
        return Loaded::nothing;

    if (! paths.root.isDirectory() || ! paths.mediaPool.existsAsFile())
        return save (score) ? Loaded::created : Loaded::nothing;

    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    registry.setBaseFolder (paths.root);

    if (! MediaPoolIo::load (paths.mediaPool, registry))
        return Loaded::nothing;

    forEachAudioTrack (score, [&paths] (Track track) {
        if (const auto file = paths.trackJson (track.getId()); file.existsAsFile())
            TrackIo::load (file, track);
    });

    return Loaded::read;
}

bool SidecarStore::save (Score score)
{
    const auto paths = pathsOf (score);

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

namespace oxt::sidecar
{
bool SidecarStore::ensureCreatedForFirstAudioTrack (Score score)
{
    const auto paths = pathsOf (score);
    if (! hasSidecar (score, paths) || (paths.root.isDirectory() && paths.mediaPool.existsAsFile()))
        return false;

    return save (score);
}
} // namespace oxt::sidecar
