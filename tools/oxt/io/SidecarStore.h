#pragma once

#include "tools/oxt/io/SidecarPaths.h"
#include "tools/oxt/model/MediaRegistry.h"
#include "tools/oxt/model/Score.h"

namespace oxt::sidecar
{
/** The score's sidecar folder: the media pool and one file per audio track,
    beside the score file. A score has one only when it has a file path and
    at least one audio track; otherwise every operation does nothing and
    answers false. Reads and writes files only: probing the media and the
    peak cache are the caller's. Message thread only. */
class SidecarStore
{
public:
    /** What a load found. */
    enum class Loaded
    {
        nothing, ///< no sidecar for this score, or its media pool could not be read
        created, ///< the folder or its media pool was missing, so a new sidecar was saved
        read ///< the media registry and the audio tracks' clips were read from the folder
    };

    /** Run after every load of the score: fills the media registry and the
        audio tracks' clips from the folder, or saves a new sidecar when the
        folder or its media pool is missing. */
    static Loaded load (Score score);

    /** Writes the folders, the manifest, the media pool and every audio
        track's file, then removes the peaks and cache files of media no
        longer registered; answers whether the media pool was written. A
        media pool on disk that cannot be read is left alone, with the track
        files, and the save answers false. */
    static bool save (Score score);

    /** After an audio track was added: creates the folders and the manifest
        when the sidecar root does not exist yet (true when it does). */
    static bool ensureCreatedForFirstAudioTrack (Score score);

    /** The decoded-audio file of a media id in the cache folder:
        id-size-modifiedMillis.wav. */
    static juce::String cacheFileName (const juce::String& mediaId, const juce::File& source);

    /** The sidecar's places for the score's host file; empty ones when the
        score has no absolute file path. */
    static SidecarPaths pathsOf (const Score& score);

private:
    static void removeStalePeaksFiles (const SidecarPaths& paths, const MediaRegistry& registry);
    static void removeStaleCacheFiles (const SidecarPaths& paths, MediaRegistry registry);
};
} // namespace oxt::sidecar
