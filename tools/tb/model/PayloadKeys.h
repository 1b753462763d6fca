#pragma once

#include <juce_core/juce_core.h>

// The member names of Tembrel's host payloads and replies, written once.
namespace tb::keys
{
// The score's reply: bars, staves and the chords in them
inline const juce::Identifier numerator { "numerator" };
inline const juce::Identifier denominator { "denominator" };
inline const juce::Identifier barList { "barList" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier barNumber { "barNumber" };
inline const juce::Identifier staffList { "staffList" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier staffBarList { "staffBarList" };
inline const juce::Identifier chordList { "chordList" };
inline const juce::Identifier pos { "pos" };
inline const juce::Identifier pitchList { "pitchList" };
inline const juce::Identifier suffixList { "suffixList" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier chromaticBass { "chromaticBass" };
inline const juce::Identifier diatonicBass { "diatonicBass" };
inline const juce::Identifier diatonicRoot { "diatonicRoot" };
inline const juce::Identifier chromaticRoot { "chromaticRoot" };

// The notes written back to the score
inline const juce::Identifier position { "position" };
inline const juce::Identifier duration { "duration" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier diatonicPitch { "diatonicPitch" };
inline const juce::Identifier info { "info" };
inline const juce::Identifier noteList { "noteList" };
inline const juce::Identifier score { "score" };
} // namespace tb::keys
