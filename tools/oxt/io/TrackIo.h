#pragma once

#include "tools/oxt/model/Track.h"

namespace oxt::sidecar
{
/** tracks/(track id).json of the sidecar: one audio track's flags and clips.
    The track's name travels in the score metadata instead.

    track := { "schemaVersion": 1, "trackId", "mute", "solo", "fixedHeight", "clips": [ clip* ] }
    clip  := { "mediaId", "startTicks", "lengthTicks", "sourceOffsetSamples",
               "sourceLengthSamples", "gain" } */
class TrackIo
{
public:
    static juce::String encode (Track track);
    static bool write (const juce::File& file, Track track);

    /** Replaces the audio track's clips (and its flags that the file has)
        with the file's; false, changing nothing, when the file is missing,
        the track is no audio track, or the text is no JSON object. */
    static bool load (const juce::File& file, Track track);
};
} // namespace oxt::sidecar
