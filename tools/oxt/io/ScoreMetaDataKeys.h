#pragma once

#include "tools/oxt/model/MediaRegistry.h"

// The keys of the score metadata text that the tool stores in the host score.
namespace oxt::score::io::metaDataKey
{
inline const juce::Identifier schemaVersion { "schemaVersion" };
inline const juce::Identifier keyEditor { "keyEditor" };
inline const juce::Identifier audioTracks { "audioTracks" };
inline const juce::Identifier openNearMouse { "openNearMouse" };
inline const juce::Identifier windowState { "windowState" };
inline const juce::Identifier globalVerticalZoom { "globalVerticalZoom" };
inline const juce::Identifier activeTool { "activeTool" };
inline const juce::Identifier camera { "camera" };
inline const juce::Identifier zoomX { "zoomX" };
inline const juce::Identifier scrollX { "scrollX" };
inline const juce::Identifier snap { "snap" };
inline const juce::Identifier enabled { "enabled" };
inline const juce::Identifier quantizeValue { "quantizeValue" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier media { "media" };

/** The older media list: short keys, and only external files. */
inline const MediaItemKeys legacyMedia { "mi", nullptr, "p", "dn", "sr", "ch", "len", "st" };
} // namespace oxt::score::io::metaDataKey
