#pragma once

#include "tools/oxt/model/AudioClip.h"
#include "tools/oxt/model/Staff.h"
#include "tools/oxt/model/TrackType.h"

#include <functional>
#include <optional>

namespace oxt
{
/** A TRACK of TRACKLIST, one row of the editor: a notation track holding one
    STAFF, or an audio track holding AUDIO_CLIPs (with its own id, name, mute,
    solo and fixedHeight). Message thread only. */
class Track
{
public:
    explicit Track (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }
    bool isValid() const { return tree.isValid(); }

    /** trackType read with TrackType::fromString: only "Audio" (any case)
        makes an audio track. */
    TrackType getTrackType() const;
    bool isAudio() const { return getTrackType() == TrackType::Audio; }

    /** The track's identity in the score metadata and the sidecar folder
        (audio tracks only). */
    juce::String getId() const;

    /** The track's `selected` flag (false when absent). */
    bool isSelected() const;

    /** A new notation track; the staff's node moves out of its former parent
        into it. */
    static Track makeNotationTrack (Staff staff);

    /** A new audio track with a fresh dashed UUID as its id. */
    static Track makeAudioTrack (juce::String name);

    /** The TRACK that holds the staff; none when its parent is no TRACK. */
    static std::optional<Track> fromStaff (Staff staff);

    /** The first STAFF child; none for an audio track. */
    std::optional<Staff> findStaff() const;

    /** Appends an AUDIO_CLIP with these properties, set in this order. */
    AudioClip addClip (juce::String mediaId, int startTicks, int lengthTicks, juce::int64 sourceOffsetSamples, juce::int64 sourceLengthSamples, float gain);
    void addClip (AudioClip clip);
    void removeClip (AudioClip clip);

    /** Calls fn for each AUDIO_CLIP in child order; fn must not remove clips. */
    void forEachClip (std::function<void (AudioClip)> fn) const;

    /** "a:" and the id for an audio track; "s:" and the staff id for a
        notation track, "s:?" when it has no staff. */
    juce::String getKey() const;

    /** An audio track's name ("Audio" when absent); a notation track's staff
        name (empty without one). */
    juce::String getDisplayName() const;

private:
    juce::ValueTree tree;
};
} // namespace oxt
