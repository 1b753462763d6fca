#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Brevon's state tree that its core
// reads, written once.
namespace brv::ids
{
inline const juce::Identifier BRV_STATE { "BRV_STATE" };
inline const juce::Identifier fingering { "fingering" }; // the fingering's JSON text
inline const juce::Identifier diagramSize { "diagramSize" };
} // namespace brv::ids
