#pragma once

#include "tools/oxt/io/SidecarPaths.h"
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
        track's file; answers whether the media pool was written. */
    static bool save (Score score);

    /** After the first audio track was added: saves a new sidecar when the
        score has none yet (its folder or media pool missing); answers
        whether it saved. */
    static bool ensureCreatedForFirstAudioTrack (Score score);

    /** The sidecar's places for the score's host file; empty ones when the
        score has no absolute file path. */
    static SidecarPaths pathsOf (const Score& score);
};
} // namespace oxt::sidecar
