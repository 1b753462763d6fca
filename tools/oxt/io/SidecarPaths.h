#pragma once

#include <juce_core/juce_core.h>

namespace oxt::sidecar
{
/** The places of a score's sidecar folder, beside the score file: for
    /Scores/Song.sib the root is /Scores/Song.qvan (only the last extension is
    dropped). Every member is an empty File when the score has no file. */
struct SidecarPaths
{
    juce::File root;
    juce::File manifest;
    juce::File mediaPool;
    juce::File tracks;
    juce::File peaks;
    juce::File audio;
    juce::File cache;

    static SidecarPaths fromSibFile (const juce::File& scoreFile);

    /** tracks/(id).json; an empty File for an id that is no plain file name
        (one holding a path separator), so that no id reaches outside the
        tracks folder. */
    juce::File trackJson (const juce::String& trackId) const;

    /** The peaks file of a media id: (id).peaks in the folder; an empty File
        for an id that is no plain file name, so that nothing is written or
        deleted outside the peaks folder. */
    static juce::File mediaPeaksIn (const juce::File& peaksFolder, const juce::String& mediaId);

    /** Creates root, tracks, peaks, audio and cache, stopping at the first
        that cannot be created; true when all five exist afterwards. */
    bool ensureDirs() const;
};
} // namespace oxt::sidecar
