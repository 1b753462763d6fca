#pragma once

#include <juce_core/juce_core.h>

// oxtwin rows HEIGHT TRACK...: the tracks area's layout of a list of tracks.
namespace oxtwin
{
extern const char* const rowsUsage;

int rows (const juce::StringArray& args);
} // namespace oxtwin
