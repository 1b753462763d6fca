#pragma once

#include <juce_core/juce_core.h>

// The member names of Quellan's host payloads and replies, written once.
namespace qln::keys
{
// The arguments of the insert-diagram and auto-insert actions
inline const juce::Identifier fingering { "fingering" };
inline const juce::Identifier fluteType { "fluteType" };
inline const juce::Identifier fingerings { "fingerings" };

// The arguments of the range and transposing actions
inline const juce::Identifier lowestPitch { "lowestPitch" };
inline const juce::Identifier highestPitch { "highestPitch" };
inline const juce::Identifier uncomfortablePitches { "uncomfortablePitches" };
inline const juce::Identifier degree { "degree" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier upward { "upward" };
inline const juce::Identifier fluteKey { "fluteKey" };
inline const juce::Identifier intoNewPart { "intoNewPart" };
inline const juce::Identifier newPartPlace { "newPartPlace" };
inline const juce::Identifier newPartSize { "newPartSize" };
inline const juce::Identifier direction { "direction" };
inline const juce::Identifier playableNotesInfo { "playableNotesInfo" };
inline const juce::Identifier transposeInterval { "transposeInterval" };
inline const juce::Identifier concertOctaves { "concertOctaves" };

// The replies: the selection's notes and the diagrams found
inline const juce::Identifier notes { "notes" };
inline const juce::Identifier nameOct { "nameOct" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier bar { "bar" };
} // namespace qln::keys
