#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Vardex's two trees and of the
// arguments and replies it exchanges with its host plug-in, written once.
namespace vd::ids
{
inline const juce::Identifier VD_STATE { "VD_STATE" };
inline const juce::Identifier SCORE_STATE { "SCORE_STATE" };
inline const juce::Identifier STEM_LIST { "STEM_LIST" };
inline const juce::Identifier STEM { "STEM" };

inline const juce::Identifier audioFormat { "audioFormat" };
inline const juce::Identifier bitDepth { "bitDepth" };
inline const juce::Identifier bitRate { "bitRate" };
inline const juce::Identifier sampleRate { "sampleRate" };

inline const juce::Identifier exportFolder { "exportFolder" };
inline const juce::Identifier stemIdAutoIncr { "stemIdAutoIncr" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier selected { "selected" };
inline const juce::Identifier exportStatus { "exportStatus" };

// Host arguments and replies.
inline const juce::Identifier newStemId { "newStemId" };
inline const juce::Identifier stemId { "stemId" };
inline const juce::Identifier staffCount { "staffCount" };
inline const juce::Identifier stemList { "stemList" };
inline const juce::Identifier status { "status" };
inline const juce::Identifier file { "file" };
} // namespace vd::ids
