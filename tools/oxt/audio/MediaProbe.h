#pragma once

#include "tools/oxt/model/MediaRegistry.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/Track.h"

#include <optional>

namespace oxt::audio
{
/** Locates every item of the registry and probes its file again, rewriting
    sampleRate, numChannels, lengthInSamples and status. Message thread only. */
void resolveAll (MediaRegistry registry);

/** Opens the file with the basic audio formats and writes what it found
    into the item; without a reader the status becomes Unsupported for an
    existing file, else Missing, and the measurements stay. */
void applyProbe (MediaItem item, const juce::File& file);

/** The media id of the external item with exactly this path, or of a new
    one (a fresh dashed UUID, probed before it joins the registry). A file
    that is missing or no audio is registered all the same, with its status.
    A new item the media pool could not be written back with (past
    maxSidecarFileBytes) is not registered: the answer is empty. */
juce::String registerFile (MediaRegistry registry, const juce::File& file);

/** An existing file at this absolute path with an extension of the basic
    audio formats (any case): what a view's drop takes. */
bool isAudioFile (const juce::String& path);

/** registerFile of the file at this absolute path, for views, which speak
    in paths. */
juce::String registerPath (MediaRegistry registry, const juce::String& path);

/** Appends to an audio track a clip over the whole media item from
    startTicks, its length in ticks from the score's tempo; an unregistered
    id gets a clip of no length. Nothing for an empty id or a notation track. */
std::optional<AudioClip> addFullLengthClip (Track track, MediaRegistry registry, Score score, juce::String mediaId, int startTicks);
} // namespace oxt::audio
