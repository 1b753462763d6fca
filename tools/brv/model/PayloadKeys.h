#pragma once

#include <juce_core/juce_core.h>

// The member names of Brevon's host payloads and replies, written once.
namespace brv::keys
{
// A fingering as the host reads and writes it
inline const juce::Identifier chordName { "chordName" };
inline const juce::Identifier bassNote { "bassNote" };
inline const juce::Identifier text { "text" };
inline const juce::Identifier fretNumber { "fretNumber" };
inline const juce::Identifier stringModes { "stringModes" };
inline const juce::Identifier stringMode { "stringMode" };
inline const juce::Identifier stringNumber { "stringNumber" };
inline const juce::Identifier spots { "spots" };
inline const juce::Identifier fingerNumber { "fingerNumber" };

// The insert action's arguments
inline const juce::Identifier fingering { "fingering" };
inline const juce::Identifier diagramSize { "diagramSize" };
inline const juce::Identifier svgContent { "svgContent" };
} // namespace brv::keys
