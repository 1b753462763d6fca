#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Sayvel's trees, written once: the
// tool's state, the signature layouts and the signatures they hold.
namespace syv::ids
{
// Node types
inline const juce::Identifier SYV_STATE { "SYV_STATE" };
inline const juce::Identifier SIGNATURE_LAYOUT { "SIGNATURE_LAYOUT" };
inline const juce::Identifier SIGNATURE { "SIGNATURE" };
inline const juce::Identifier SLOT_LIST { "SLOT_LIST" };
inline const juce::Identifier SIGNATURE_SLOT { "SIGNATURE_SLOT" };

// Properties of the state
inline const juce::Identifier applyTarget { "applyTarget" };
inline const juce::Identifier applyPitchShift { "applyPitchShift" };

// Properties of a layout
inline const juce::Identifier DYS { "DYS" };

// Properties of a slot
inline const juce::Identifier sortOrder { "sortOrder" };
inline const juce::Identifier accidentalType { "accidentalType" };
inline const juce::Identifier pitchClass { "pitchClass" };
inline const juce::Identifier width { "width" };
inline const juce::Identifier leftMargin { "leftMargin" };
inline const juce::Identifier diatonicPitch { "diatonicPitch" }; // legacy, replaced on load
} // namespace syv::ids
