#pragma once

#include <juce_core/juce_core.h>

// The member names of Sayvel's host payloads and replies, written once.
namespace syv::keys
{
// The score's reply: the staves at the signature's bar
inline const juce::Identifier applyTarget { "applyTarget" };
inline const juce::Identifier sigStartBarNumber { "sigStartBarNumber" };
inline const juce::Identifier staffList { "staffList" };
inline const juce::Identifier hasKeySignatureOrTuning { "hasKeySignatureOrTuning" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier diatonicTransposition { "diatonicTransposition" };
inline const juce::Identifier chromaticTransposition { "chromaticTransposition" };
inline const juce::Identifier centralDiatonicPitch { "centralDiatonicPitch" };
inline const juce::Identifier clefStyleId { "clefStyleId" };

// The apply action's arguments
inline const juce::Identifier signature { "signature" };
inline const juce::Identifier tagLines { "tagLines" };
inline const juce::Identifier applyPitchShift { "applyPitchShift" };
inline const juce::Identifier staffSigLayouts { "staffSigLayouts" };

// A signature as the host keeps it: its slots, in a short or a long form
inline const juce::Identifier sl { "sl" };
inline const juce::Identifier slots { "slots" };

// A staff's signature layout
inline const juce::Identifier dys { "dys" };
} // namespace syv::keys
