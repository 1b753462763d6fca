#pragma once

#include "tools/oxt/track/TrackIconRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace oxt
{
/** A factory preset of the track style: the host instrument style ids and
    staff names that select it (comma-separated lists), and the colour,
    initials and picture it gives. */
struct TrackStylePreset
{
    std::optional<juce::String> styleIds;
    bool isDefault = false;
    juce::Colour backgroundColor;
    juce::String initials;
    std::optional<TrackIconRegistry::IconId> iconId;
    juce::String staffNameAliases;
};

/** How a track is drawn: the preset's values with the user's overrides. */
struct EffectiveTrackStyle
{
    juce::Colour backgroundColor;
    juce::String initials;
    std::optional<TrackIconRegistry::IconId> iconId;
};
} // namespace oxt
