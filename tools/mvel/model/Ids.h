#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Morvel's state tree and of the
// payloads it exchanges with the host, written once; and the tool's colours.
namespace mv
{
namespace IDs
{
    inline const juce::Identifier STATE { "STATE" };
    inline const juce::Identifier transposingMode { "transposingMode" };
    inline const juce::Identifier selectedKey { "selectedKey" };
    inline const juce::Identifier selectedInterval { "selectedInterval" };
    inline const juce::Identifier lastPressedInterval { "lastPressedInterval" };
    inline const juce::Identifier knobKeyType { "knobKeyType" };
    inline const juce::Identifier sourceKey { "sourceKey" };
    inline const juce::Identifier transposeWrittenSignatures { "transposeWrittenSignatures" };
    inline const juce::Identifier autoPlay { "autoPlay" };
    inline const juce::Identifier x { "x" };
    inline const juce::Identifier y { "y" };

    // The open payload and the reply of "Apply".
    inline const juce::Identifier srcKeyName { "srcKeyName" };
    inline const juce::Identifier srcKeyIsMajor { "srcKeyIsMajor" };

    // The argument of "Apply", in its order.
    inline const juce::Identifier subAction { "subAction" };
    inline const juce::Identifier trWrittenSig { "trWrittenSig" };
    inline const juce::Identifier mode { "mode" };
    inline const juce::Identifier destKeyName { "destKeyName" };
    inline const juce::Identifier destKeyType { "destKeyType" };
    inline const juce::Identifier itvType { "itvType" };
    inline const juce::Identifier itvDegree { "itvDegree" };
    inline const juce::Identifier itvUpward { "itvUpward" };
    inline const juce::Identifier itvQuality { "itvQuality" };
} // namespace IDs

inline constexpr juce::uint32 kIntervalBtnColor = 0xff00aeef;
inline constexpr juce::uint32 kIntervalPerfectColor = 0xff8cc63f;
inline constexpr juce::uint32 kByKeyColour = 0xfffbb03b;
} // namespace mv
