#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Kelvra's state tree and of the
// page description and layout argument it exchanges with the host, written
// once.
namespace kr::ids
{
inline const juce::Identifier STATE { "STATE" };
inline const juce::Identifier PAGE_LIST { "PAGE_LIST" };
inline const juce::Identifier PAGE { "PAGE" };

inline const juce::Identifier pageCount { "pageCount" };
inline const juce::Identifier layoutScript { "layoutScript" };
inline const juce::Identifier pageList { "pageList" };
inline const juce::Identifier index { "index" };
inline const juce::Identifier firstBar { "firstBar" };
inline const juce::Identifier lastBar { "lastBar" };
inline const juce::Identifier barCount { "barCount" };
inline const juce::Identifier systemCount { "systemCount" };
inline const juce::Identifier systemList { "systemList" };
inline const juce::Identifier error { "error" };
} // namespace kr::ids
