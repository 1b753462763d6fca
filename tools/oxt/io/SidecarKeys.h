#pragma once

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/MediaRegistry.h"

// The keys of the sidecar folder's JSON files: the manifest, the media pool
// and one file per audio track. Every file carries the same schema version.
namespace oxt::sidecar::key
{
inline constexpr int currentSchemaVersion = 1;

inline const juce::Identifier schemaVersion { "schemaVersion" };

// manifest.json
inline const juce::Identifier sibBaseName { "sibBaseName" };
inline const juce::Identifier writtenUtc { "writtenUtc" };

// media-pool.json
inline const juce::Identifier sources { "sources" };
inline const MediaItemKeys source { "id", "location", "path", "displayName", "sampleRate", "numChannels", "lengthInSamples", "status" };

// tracks/(id).json: a track's and its clips' properties keep the names the
// model gives them (its TRACK and AUDIO_CLIP nodes), so the model's names
// are these keys, written once.
inline const juce::Identifier trackId { "trackId" };
using ids::mute;
using ids::solo;
using ids::fixedHeight;
inline const juce::Identifier clips { "clips" };
using ids::mediaId;
using ids::startTicks;
using ids::lengthTicks;
using ids::sourceOffsetSamples;
using ids::sourceLengthSamples;
using ids::gain;
} // namespace oxt::sidecar::key
