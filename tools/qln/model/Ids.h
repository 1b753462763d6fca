#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Quellan's trees, written once.
namespace qln::ids
{
inline const juce::Identifier QLN_STATE { "QLN_STATE" };
inline const juce::Identifier fingering { "fingering" };
inline const juce::Identifier fluteType { "fluteType" };
inline const juce::Identifier transposeFluteKey { "transposeFluteKey" };
inline const juce::Identifier transposeIntoNewPart { "transposeIntoNewPart" };
inline const juce::Identifier transposeNewPartPlace { "transposeNewPartPlace" };
inline const juce::Identifier transposeNewPartSize { "transposeNewPartSize" };
inline const juce::Identifier transposeDirection { "transposeDirection" };

inline const juce::Identifier PREFERENCES { "PREFERENCES" };
inline const juce::Identifier presetMode { "presetMode" };         // "Factory" or "User"
inline const juce::Identifier userPresetFile { "userPresetFile" }; // absolute path
} // namespace qln::ids
