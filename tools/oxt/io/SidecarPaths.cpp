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
    if (tracks == juce::File() || trackId.containsAnyOf ("/\\") || trackId.containsChar (0))
        return {};

    return tracks.getChildFile (trackId + ".json");
}

bool SidecarPaths::ensureDirs() const
{
    for (const auto& folder : { root, tracks, peaks, audio, cache })
        if (folder == juce::File() || ! folder.createDirectory())
            return false;

    return true;
}
} // namespace oxt::sidecar
