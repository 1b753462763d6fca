#pragma once

#include "tools/oxt/model/MediaStatus.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>

namespace oxt
{
/** The JSON keys of a media item in one stored form. A form without a
    location key (nullptr) stores every item as "external". */
struct MediaItemKeys
{
    const char* mediaId;
    const char* location;
    const char* path;
    const char* displayName;
    const char* sampleRate;
    const char* numChannels;
    const char* lengthInSamples;
    const char* status;
};

/** A MEDIA_ITEM: one audio file brought into the score. mediaId, location
    ("external": path is absolute; "local": path is relative to the
    registry's base folder), path, displayName, and what the last probe found
    (sampleRate, numChannels, lengthInSamples, status). */
class MediaItem
{
public:
    explicit MediaItem (juce::ValueTree node);

    /** A new MEDIA_ITEM node from a JSON object with those keys: texts as
        they are, an empty or missing location as "external", the sample rate
        and the length only from JSON numbers (anything else 0, a fractional
        length truncated), the channel count as an integer, and the status
        through its MediaStatus round trip (an unknown text gives Missing). */
    static juce::ValueTree fromJson (const juce::var& object, const MediaItemKeys& keys);

    juce::ValueTree getValueTree() const { return tree; }

    /** The item's identity, never changed once set. */
    juce::String getMediaId() const;

    /** "external" when absent. */
    juce::String getLocation() const;
    juce::String getPath() const;
    MediaStatus getStatus() const;

private:
    juce::ValueTree tree;
};

/** MEDIA_REGISTRY under the score's SCORE_META_DATA, with the base folder
    that "local" items resolve under. The base folder belongs to this handle,
    not to the tree: a registry taken from the score metadata has none.
    Probing the files is the audio layer's work (oxt::audio::resolveAll).
    Message thread only. */
class MediaRegistry
{
public:
    explicit MediaRegistry (juce::ValueTree node, juce::File baseFolder = {});

    juce::ValueTree getValueTree() const { return tree; }
    juce::File getBaseFolder() const { return baseFolder; }
    void setBaseFolder (const juce::File& folder) { baseFolder = folder; }

    /** The first item with exactly that id; none for the empty id. */
    std::optional<MediaItem> find (juce::StringRef mediaId) const;

    /** The item's status; Missing when the id is not registered. */
    MediaStatus getStatus (juce::StringRef mediaId) const;

    /** Calls the function for every item, reading the count afresh each step. */
    void forEach (const std::function<void (MediaItem)>& fn) const;

    /** The file an item stands for; an empty File when the id is not
        registered, or for a "local" item without a base folder or whose
        path is absolute or leads out of the base folder. */
    juce::File resolveFile (juce::StringRef mediaId) const;

private:
    juce::ValueTree tree;
    juce::File baseFolder;
};
} // namespace oxt
