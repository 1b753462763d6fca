#pragma once

#include <juce_core/juce_core.h>

// Whether the notation programs the kit serves are running now.
namespace engine
{
/** The process names of every MuseScore 4 and MuseScore Studio build. */
juce::StringArray museScoreProcessNames();

/** True when MuseScore runs (any MuseScore 4 or MuseScore Studio build). */
bool isMuseScoreAlive();
} // namespace engine
