#pragma once

#include <juce_core/juce_core.h>

// The member names of Oxtera's host payloads and replies, written once
// (the score's own file keys are io's: ScoreDescriptionKeys.h and the rest).
namespace oxt::keys
{
// A place in the score and a point of the tempo curve
inline const juce::Identifier barId { "barId" };
inline const juce::Identifier pos { "pos" };
inline const juce::Identifier val { "val" };
inline const juce::Identifier reachShape { "reachShape" };

// The tempo curve's edits: the play line, mutings, the nodes edited or erased, a mark restored
inline const juce::Identifier playLinePoser { "playLinePoser" };
inline const juce::Identifier mode { "mode" };
inline const juce::Identifier markMutings { "markMutings" };
inline const juce::Identifier edit { "edit" };
inline const juce::Identifier anchorBefore { "anchorBefore" };
inline const juce::Identifier coreFrom { "coreFrom" };
inline const juce::Identifier coreTo { "coreTo" };
inline const juce::Identifier anchorAfter { "anchorAfter" };
inline const juce::Identifier nodes { "nodes" };
inline const juce::Identifier bars { "bars" };
inline const juce::Identifier from { "from" };
inline const juce::Identifier to { "to" };
inline const juce::Identifier boundary { "boundary" };
inline const juce::Identifier mark { "mark" };

// The tempo curve of the score's reply
inline const juce::Identifier tempoCurve { "tempoCurve" };

// The transport's command and a recorded hit point's data
inline const juce::Identifier transportAction { "transportAction" };
inline const juce::Identifier dataStr { "dataStr" };

// The playback line's reply
inline const juce::Identifier currentMeter { "currentMeter" };
inline const juce::Identifier currentPlaybackPosBar { "currentPlaybackPosBar" };
inline const juce::Identifier currentPlaybackPosSr { "currentPlaybackPosSr" };
inline const juce::Identifier currentTimeMillis { "currentTimeMillis" };

// The replies of the mark curve and the hit points
inline const juce::Identifier markCurve { "markCurve" };
inline const juce::Identifier hitPointList { "hitPointList" };
inline const juce::Identifier addedId { "addedId" };
} // namespace oxt::keys
