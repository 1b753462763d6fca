/*
 * Stores a track's mute, solo, fixed height and clips as a JSON object and puts them back into the
 * track's tree. encode and write both build on trackObject, so the text and the file hold the same
 * data. load checks the track type and the parsed file before it touches the track, then sets the
 * flags that are present and replaces the clips. Its direct changes to the tree are made without
 * an undo manager.
 */
#include "tools/oxt/io/TrackIo.h"

#include "tools/oxt/io/SidecarJsonFile.h"
#include "tools/oxt/io/SidecarKeys.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::sidecar
{
namespace
{
    juce::var trackObject (Track track)
    {
        const auto node = track.getValueTree();
        juce::Array<juce::var> clips;

        track.forEachClip ([&clips] (AudioClip clip) {
            auto* object = new juce::DynamicObject();
            // The var shares the object with the pointer, so the properties set below still show
            // up in the array's entry.
            clips.add (juce::var (object));
            object->setProperty (key::mediaId, clip.getMediaId());
            object->setProperty (key::startTicks, clip.getStartTicks());
            object->setProperty (key::lengthTicks, clip.getLengthTicks());
            object->setProperty (key::sourceOffsetSamples, clip.getSourceOffsetSamples());
            object->setProperty (key::sourceLengthSamples, clip.getSourceLengthSamples());
            // Widened to double for the var; load narrows it to float again.
            object->setProperty (key::gain, static_cast<double> (clip.getGain()));
        });

        auto* object = new juce::DynamicObject();
        const juce::var root (object);
        // load checks neither this version nor the track id, so a file's content goes to whichever
        // track is passed in.
        object->setProperty (key::schemaVersion, key::currentSchemaVersion);
        object->setProperty (key::trackId, node[ids::id].toString());
        object->setProperty (key::mute, static_cast<bool> (node[ids::mute]));
        object->setProperty (key::solo, static_cast<bool> (node[ids::solo]));
        object->setProperty (key::fixedHeight, static_cast<int> (node[ids::fixedHeight]));
        object->setProperty (key::clips, clips);
        return root;
    }
} // namespace

juce::String TrackIo::encode (Track track)
{
    return juce::JSON::toString (trackObject (track), false, 15);
}

bool TrackIo::write (const juce::File& file, Track track)
{
    return writeJsonFile (file, trackObject (track));
}

bool TrackIo::load (const juce::File& file, Track track)
{
    if (! track.isAudio())
        return false;

    // A missing file reads as no object.
    const auto root = readJsonObject (file);

    if (! isJsonObject (root))
        return false;

    auto node = track.getValueTree();

    if (root.hasProperty (key::mute))
        node.setProperty (ids::mute, static_cast<bool> (root[key::mute]), nullptr);

    if (root.hasProperty (key::solo))
        node.setProperty (ids::solo, static_cast<bool> (root[key::solo]), nullptr);

    if (root.hasProperty (key::fixedHeight))
        node.setProperty (ids::fixedHeight, intFromVar (root[key::fixedHeight]), nullptr);

    // Runs backwards because removing a child moves the later ones down: with clips at 1 and 2, a
    // forward loop would remove 1 and step over the clip that took its place. Children of other
    // types stay.
    for (auto i = node.getNumChildren(); --i >= 0;)
        if (node.getChild (i).hasType (ids::AUDIO_CLIP))
            node.removeChild (i, nullptr);

    // The old clips are gone by now, so a missing "clips" value, or one that is no array, leaves
    // the track without clips. Entries that are no objects are skipped. A clip without a gain gets
    // 1.0, since a missing number would otherwise read as 0.
    if (const auto* clips = root[key::clips].getArray())
        for (const auto& clip : *clips)
            if (isJsonObject (clip))
                track.addClip (clip[key::mediaId].toString(),
                               intFromVar (clip[key::startTicks]),
                               intFromVar (clip[key::lengthTicks]),
                               int64FromVar (clip[key::sourceOffsetSamples]),
                               int64FromVar (clip[key::sourceLengthSamples]),
                               clip.hasProperty (key::gain) ? static_cast<float> (static_cast<double> (clip[key::gain])) : 1.0f);

    return true;
}
} // namespace oxt::sidecar
