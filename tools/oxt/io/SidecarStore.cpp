/*
 * Keeps a score's media registry and audio clips in step with the folder beside the score file.
 * Loading reads the media pool first and then the track files, or hands over to saving when the
 * folder or the pool is missing. Saving writes the folders, manifest, pool and tracks in that
 * order and only then deletes peaks and cache files, judging them by the registry it has just
 * written.
 */
#include "tools/oxt/io/SidecarStore.h"

#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/io/SidecarManifestIo.h"
#include "tools/oxt/io/TrackIo.h"
#include "tools/oxt/model/Ids.h"

#include <algorithm>

namespace oxt::sidecar
{
namespace
{
    // Since audio tracks are required, a score that has lost its last one is no longer saved here,
    // and its existing folder stays untouched.
    bool hasSidecar (const Score& score, const SidecarPaths& paths)
    {
        return paths.root != juce::File() && score.hasAudioTracks();
    }

    // The loop runs over the live track list, so fn may change a track but must not add or remove
    // one.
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

    // Stops before the track files, leaving the score's clips as they are; save refuses to write
    // over such a pool as well.
    if (! MediaPoolIo::load (paths.mediaPool, registry))
        return Loaded::nothing;

    forEachAudioTrack (score, [&paths] (Track track) {
        // A track without a file keeps its clips, and so does one whose id yields an empty File.
        if (const auto file = paths.trackJson (track.getId()); file.existsAsFile())
            TrackIo::load (file, track);
    });

    return Loaded::read;
}

bool SidecarStore::save (Score score)
{
    const auto paths = pathsOf (score);

    if (! hasSidecar (score, paths))
        return false;

    // A media pool that is there but cannot be read was not loaded, so the
    // score holds neither its media nor the clips of the track files:
    // writing now would overwrite them with less.
    if (paths.mediaPool.existsAsFile() && ! MediaPoolIo::load (paths.mediaPool, MediaRegistry (juce::ValueTree (ids::MEDIA_REGISTRY))))
        return false;

    if (! paths.ensureDirs() || ! SidecarManifestIo::write (paths, score))
        return false;

    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    registry.setBaseFolder (paths.root);

    // The pool goes before the tracks, so a failure here leaves the old track files in place and
    // skips the clean-up.
    if (! MediaPoolIo::write (paths.mediaPool, registry))
        return false;

    // A track whose file cannot be written keeps its old file; the others
    // are still saved.
    forEachAudioTrack (score, [&paths] (Track track) { TrackIo::write (paths.trackJson (track.getId()), track); });

    removeStalePeaksFiles (paths, registry);
    removeStaleCacheFiles (paths, registry);
    return true;
}

void SidecarStore::removeStalePeaksFiles (const SidecarPaths& paths, const MediaRegistry& registry)
{
    if (! paths.peaks.isDirectory() && ! paths.peaks.createDirectory())
        return;

    juce::StringArray registered;
    registry.forEach ([&registered] (MediaItem item) { registered.add (item.getMediaId().trim()); });

    // The wildcard ignores case on systems whose file names do, so the ending is compared again
    // exactly: with m1 registered, m1.peaks stays, m2.peaks goes and m2.PEAKS is left alone.
    for (const auto& file : paths.peaks.findChildFiles (juce::File::findFiles, false, "*.peaks", juce::File::FollowSymlinks::no))
        if (file.getFileName().endsWith (".peaks") && ! registered.contains (file.getFileNameWithoutExtension()))
            file.deleteFile();
}

juce::String SidecarStore::cacheFileName (const juce::String& mediaId, const juce::File& source)
{
    // Id m1 with a source of 4096 bytes modified at 5000 ms gives m1-4096-5000.wav. A changed
    // source gets a new name, which makes the older file stale.
    return mediaId + "-" + juce::String (source.getSize()) + "-" + juce::String (source.getLastModificationTime().toMilliseconds()) + ".wav";
}

void SidecarStore::removeStaleCacheFiles (const SidecarPaths& paths, MediaRegistry registry)
{
    if (! paths.cache.isDirectory())
        return;

    registry.setBaseFolder (paths.root);
    juce::StringArray expected, unresolved;
    registry.forEach ([&] (MediaItem item) {
        const auto id = item.getMediaId().trim();
        // Without its source file the size and time in the name are unknown, so the exact name
        // cannot be built; such an id is kept by prefix below, and its decoded audio survives
        // while the source is away.
        const auto source = registry.resolveFile (item.getMediaId());
        if (source != juce::File() && source.existsAsFile())
            expected.add (cacheFileName (id, source));
        else
            unresolved.add (id);
    });

    for (const auto& file : paths.cache.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        const auto name = file.getFileName();
        if (! name.endsWith (".wav") || expected.contains (name))
            continue;

        // The dash keeps m1 from matching m10-4096-5000.wav. An id such as m1-b still matches the
        // prefix of m1, which at worst keeps a file too long.
        const auto keptForUnresolved = std::any_of (unresolved.begin(), unresolved.end(), [&name] (const juce::String& id) { return name.startsWith (id + "-"); });
        if (! keptForUnresolved)
            file.deleteFile();
    }
}

bool SidecarStore::ensureCreatedForFirstAudioTrack (Score score)
{
    const auto paths = pathsOf (score);
    if (! hasSidecar (score, paths))
        return false;

    // Missing subfolders are not added here; save creates them.
    if (paths.root.isDirectory())
        return true;

    // No media pool is written yet, so a load before the first save finds it missing and saves a
    // complete sidecar.
    return paths.ensureDirs() && SidecarManifestIo::writeInitial (paths, score);
}
} // namespace oxt::sidecar
