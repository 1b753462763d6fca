#pragma once

#include <juce_core/juce_core.h>

// Node types and property names of Quellan's trees that its core reads,
// written once.
namespace qln::ids
{
inline const juce::Identifier PREFERENCES { "PREFERENCES" };
inline const juce::Identifier presetMode { "presetMode" };         // "Factory" or "User"
inline const juce::Identifier userPresetFile { "userPresetFile" }; // absolute path
} // namespace qln::ids
