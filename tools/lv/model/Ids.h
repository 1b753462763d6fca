#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Lyrvane's state tree, written once.
namespace lv::ids
{
inline const juce::Identifier STATE { "STATE" };
inline const juce::Identifier pedaling { "pedaling" };
inline const juce::Identifier spell { "spell" };
inline const juce::Identifier writeGlissWord { "writeGlissWord" };
inline const juce::Identifier beams { "beams" };
inline const juce::Identifier slur { "slur" };
inline const juce::Identifier lineType { "lineType" };
inline const juce::Identifier writePlayback { "writePlayback" };
inline const juce::Identifier noSpellKeepNoteHead { "noSpellKeepNoteHead" };
inline const juce::Identifier nonWrittenAddBeams { "nonWrittenAddBeams" };
} // namespace lv::ids
