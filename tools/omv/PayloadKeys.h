#pragma once

#include <juce_core/juce_core.h>

// The member names of Omvelle's host payloads and replies, written once.
namespace omv::keys
{
// The export's reply and the summons' payload
inline const juce::Identifier pdfPath { "pdfPath" };
inline const juce::Identifier ok { "ok" };
inline const juce::Identifier error { "error" };
inline const juce::Identifier scoreFolder { "scoreFolder" };
inline const juce::Identifier scoreAndParts { "scoreAndParts" };
} // namespace omv::keys
