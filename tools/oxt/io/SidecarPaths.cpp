/*
 * Derives every sidecar location from the score file's path by joining names; only ensureDirs
 * touches the disk. An empty File means "no place" throughout: without a score file all members
 * are empty, the track and peaks lookups answer with an empty File too, and ensureDirs fails
 * before creating anything.
 */
#include "tools/oxt/io/SidecarPaths.h"

namespace oxt::sidecar
{
SidecarPaths SidecarPaths::fromSibFile (const juce::File& scoreFile)
{
    SidecarPaths paths;

    if (scoreFile == juce::File())
        return paths;

    paths.root = scoreFile.getParentDirectory().getChildFile (scoreFile.getFileNameWithoutExtension() + ".qvan");
    paths.manifest = paths.root.getChildFile ("manifest.json");
    paths.mediaPool = paths.root.getChildFile ("media-pool.json");
    paths.tracks = paths.root.getChildFile ("tracks");
    paths.peaks = paths.root.getChildFile ("peaks");
    paths.audio = paths.root.getChildFile ("audio");
    paths.cache = paths.root.getChildFile ("cache");
    return paths;
}

juce::File SidecarPaths::trackJson (const juce::String& trackId) const
{
    // Both separators are refused on every platform, so "a/b" and "a\b" each give an empty File.
    if (tracks == juce::File() || trackId.containsAnyOf ("/\\") || trackId.containsChar (0))
        return {};

    return tracks.getChildFile (trackId + ".json");
}

namespace
{
    bool isPlainFileName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\") && ! name.containsChar (0);
    }
} // namespace

juce::File SidecarPaths::mediaPeaksIn (const juce::File& peaksFolder, const juce::String& mediaId)
{
    if (peaksFolder == juce::File() || ! isPlainFileName (mediaId))
        return {};

    return peaksFolder.getChildFile (mediaId + ".peaks");
}

bool SidecarPaths::ensureDirs() const
{
    // A folder that already exists counts as created, so this can run at each save.
    for (const auto& folder : { root, tracks, peaks, audio, cache })
        if (folder == juce::File() || ! folder.createDirectory())
            return false;

    return true;
}
} // namespace oxt::sidecar
