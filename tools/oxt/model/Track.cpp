/*
 * Builds and reads track nodes whose staff or audio clips are child nodes. A Track is only a
 * handle to a shared tree, so copies see each other's changes, and the kind of track is read from
 * the trackType text each time it is asked for. Edits pass no undo manager.
 */
#include "tools/oxt/model/Track.h"

#include "tools/oxt/model/FindChild.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
Track::Track (juce::ValueTree node)
    : tree (std::move (node))
{
}

TrackType Track::getTrackType() const
{
    return TrackType::fromString (tree[ids::trackType].toString());
}

juce::String Track::getId() const { return tree[ids::id].toString(); }
bool Track::isSelected() const { return static_cast<bool> (tree[ids::selected]); }

Track Track::makeNotationTrack (Staff staff)
{
    juce::ValueTree track (ids::TRACK);
    track.setProperty (ids::trackType, TrackType (TrackType::Notation).toString(), nullptr);

    auto node = staff.getValueTree();
    auto parent = node.getParent();

    // A tree node can have only one parent, and JUCE asserts when a node that still has one is
    // appended elsewhere, so the staff is detached first.
    if (parent.isValid())
        parent.removeChild (node, nullptr);

    track.appendChild (node, nullptr);
    return Track (track);
}

Track Track::makeAudioTrack (juce::String name)
{
    juce::ValueTree track (ids::TRACK);
    track.setProperty (ids::trackType, TrackType (TrackType::Audio).toString(), nullptr);
    track.setProperty (ids::id, juce::Uuid().toDashedString(), nullptr);
    track.setProperty (ids::name, name, nullptr);
    return Track (track);
}

std::optional<Track> Track::fromStaff (Staff staff)
{
    // A staff node without a parent gives an invalid tree here, which has no type, so the answer
    // is none.
    auto parent = staff.getValueTree().getParent();
    return parent.hasType (ids::TRACK) ? std::optional<Track> (Track (parent)) : std::nullopt;
}

std::optional<Staff> Track::findStaff() const
{
    return findChild<Staff> (tree, ids::STAFF);
}

AudioClip Track::addClip (juce::String mediaId, int startTicks, int lengthTicks, juce::int64 sourceOffsetSamples, juce::int64 sourceLengthSamples, float gain)
{
    juce::ValueTree clip (ids::AUDIO_CLIP);
    clip.setProperty (ids::mediaId, mediaId, nullptr);
    clip.setProperty (ids::startTicks, startTicks, nullptr);
    clip.setProperty (ids::lengthTicks, lengthTicks, nullptr);
    clip.setProperty (ids::sourceOffsetSamples, sourceOffsetSamples, nullptr);
    clip.setProperty (ids::sourceLengthSamples, sourceLengthSamples, nullptr);
    clip.setProperty (ids::gain, gain, nullptr);
    tree.appendChild (clip, nullptr);
    return AudioClip (clip);
}

void Track::addClip (AudioClip clip)
{
    // The clip must have left its former track first, through removeClip, because its node can't
    // sit under two parents.
    tree.appendChild (clip.getValueTree(), nullptr);
}

void Track::removeClip (AudioClip clip)
{
    tree.removeChild (clip.getValueTree(), nullptr);
}

void Track::forEachClip (std::function<void (AudioClip)> fn) const
{
    // The child count is read again on each pass, so a clip that fn appends is visited too.
    // Removing one would shift its successor into the index just passed, and that successor would
    // be skipped.
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);

        if (child.hasType (ids::AUDIO_CLIP))
            fn (AudioClip (child));
    }
}

juce::String Track::getKey() const
{
    if (isAudio())
        return "a:" + getId();

    const auto staff = findStaff();
    // The prefixes keep the two kinds apart even when an audio id and a staff id have the same
    // text: staff 7 gives "s:7", audio id 7 would give "a:7".
    return staff ? "s:" + juce::String (staff->getId()) : juce::String ("s:?");
}

juce::String Track::getDisplayName() const
{
    // The default stands in only for an absent property; a name stored as empty text comes back
    // empty.
    if (isAudio())
        return tree.getProperty (ids::name, "Audio").toString();

    const auto staff = findStaff();
    return staff ? staff->getName() : juce::String();
}
} // namespace oxt
