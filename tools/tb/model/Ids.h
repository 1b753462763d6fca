#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Tembrel's passage tree and of its
// state tree, written once. Node types are upper case, properties lower
// camel case.
namespace tb::ids
{
// Node types of the passage tree
inline const juce::Identifier SCORE { "SCORE" };
inline const juce::Identifier BAR_LIST { "BAR_LIST" };
inline const juce::Identifier BAR { "BAR" };
inline const juce::Identifier STAFF_LIST { "STAFF_LIST" };
inline const juce::Identifier STAFF { "STAFF" };
inline const juce::Identifier STAFF_BAR_LIST { "STAFF_BAR_LIST" };
inline const juce::Identifier STAFF_BAR { "STAFF_BAR" };
inline const juce::Identifier CHORD_LIST { "CHORD_LIST" };
inline const juce::Identifier CHORD { "CHORD" };
inline const juce::Identifier NOTE_LIST { "NOTE_LIST" };
inline const juce::Identifier NOTE { "NOTE" };

// Properties of the passage tree
inline const juce::Identifier barNumber { "barNumber" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier numerator { "numerator" };
inline const juce::Identifier denominator { "denominator" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier chromaticBass { "chromaticBass" };
inline const juce::Identifier diatonicBass { "diatonicBass" };
inline const juce::Identifier diatonicRoot { "diatonicRoot" };
inline const juce::Identifier chromaticRoot { "chromaticRoot" };
inline const juce::Identifier barId { "barId" };
inline const juce::Identifier pos { "pos" };
inline const juce::Identifier pitchList { "pitchList" };
inline const juce::Identifier suffixList { "suffixList" };
inline const juce::Identifier position { "position" };
inline const juce::Identifier duration { "duration" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier diatonicPitch { "diatonicPitch" };
inline const juce::Identifier info { "info" };

// The state tree and its properties
inline const juce::Identifier STATE { "STATE" };
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier jumpToClosestWeight { "jumpToClosestWeight" };
inline const juce::Identifier jumpToFifthWeight { "jumpToFifthWeight" };
inline const juce::Identifier jumpToOctaveWeight { "jumpToOctaveWeight" };
} // namespace tb::ids
