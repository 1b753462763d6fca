#pragma once

#include <juce_core/juce_core.h>

// The member names of Lyrvane's host payloads, written once.
namespace lv::keys
{
// The summons' payload: the key at the selection
inline const juce::Identifier isMajor { "isMajor" };
inline const juce::Identifier name { "name" };

// The arguments of the apply and insert-diagram actions
inline const juce::Identifier pedaling { "pedaling" };
inline const juce::Identifier spell { "spell" };
inline const juce::Identifier writeGlissWord { "writeGlissWord" };
inline const juce::Identifier beams { "beams" };
inline const juce::Identifier slur { "slur" };
inline const juce::Identifier lineType { "lineType" };
inline const juce::Identifier writePlayback { "writePlayback" };
inline const juce::Identifier noSpellKeepNoteHead { "noSpellKeepNoteHead" };
inline const juce::Identifier nonWrittenAddBeams { "nonWrittenAddBeams" };
} // namespace lv::keys
