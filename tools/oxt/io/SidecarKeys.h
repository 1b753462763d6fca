#pragma once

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

// tracks/(id).json
inline const juce::Identifier trackId { "trackId" };
inline const juce::Identifier mute { "mute" };
inline const juce::Identifier solo { "solo" };
inline const juce::Identifier fixedHeight { "fixedHeight" };
inline const juce::Identifier clips { "clips" };
inline const juce::Identifier mediaId { "mediaId" };
inline const juce::Identifier startTicks { "startTicks" };
inline const juce::Identifier lengthTicks { "lengthTicks" };
inline const juce::Identifier sourceOffsetSamples { "sourceOffsetSamples" };
inline const juce::Identifier sourceLengthSamples { "sourceLengthSamples" };
inline const juce::Identifier gain { "gain" };
} // namespace oxt::sidecar::key
