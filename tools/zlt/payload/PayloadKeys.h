#pragma once

#include <juce_core/juce_core.h>

// The member names of Zeltran's JSON payloads (export payload, import
// payload, paste content, MuseScore paste body) and of the host's replies,
// written once.
namespace zlt::keys
{
// Export payload
inline const juce::Identifier success { "success" };
inline const juce::Identifier error { "error" };
// A refusing reply's words when it has no error member
inline const juce::Identifier message { "message" };
inline const juce::Identifier title { "title" };
inline const juce::Identifier fileName { "fileName" };
inline const juce::Identifier barList { "barList" };
inline const juce::Identifier staffList { "staffList" };
inline const juce::Identifier barNumber { "barNumber" };
inline const juce::Identifier externalBarNumber { "externalBarNumber" };
inline const juce::Identifier meter { "meter" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier header { "header" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier fullInstrumentName { "fullInstrumentName" };
inline const juce::Identifier shortInstrumentName { "shortInstrumentName" };
inline const juce::Identifier styleId { "styleId" };
inline const juce::Identifier staffBarList { "staffBarList" };
inline const juce::Identifier potList { "potList" };
inline const juce::Identifier commandList { "commandList" };
inline const juce::Identifier potNum { "potNum" };
inline const juce::Identifier position { "position" };
inline const juce::Identifier duration { "duration" };
inline const juce::Identifier voice { "voice" };
inline const juce::Identifier noteList { "noteList" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier tied { "tied" };
inline const juce::Identifier text { "text" };
inline const juce::Identifier cmdType { "cmdType" };

// Import payload
inline const juce::Identifier totalTicks { "totalTicks" };
inline const juce::Identifier relativeStaffIndex { "relativeStaffIndex" };
inline const juce::Identifier relativeTicks { "relativeTicks" };
inline const juce::Identifier velocity { "velocity" };
inline const juce::Identifier relativeBarIndex { "relativeBarIndex" };
inline const juce::Identifier positionInBar { "positionInBar" };

// MuseScore paste body
inline const juce::Identifier division { "division" };
inline const juce::Identifier tick { "tick" };
inline const juce::Identifier durationTicks { "durationTicks" };

// MuseScore mailbox: the fetch command and the snapshot of its reply
inline const juce::Identifier fullScore { "fullScore" };
inline const juce::Identifier snapshot { "snapshot" };
inline const juce::Identifier lengthTicks { "lengthTicks" };
inline const juce::Identifier staffIdx { "staffIdx" };
inline const juce::Identifier name { "name" };
} // namespace zlt::keys
