#pragma once

#include <juce_core/juce_core.h>

// What Zeltran makes of the paths it is handed (a drop, the drag file, the
// watched import file): the window speaks in paths, and asks its files port
// whether one names a file. Only an absolute path names a file.
namespace zlt::paths
{
/** Whether an existing file is at the path. */
bool isFile (const juce::String& path);

/** The full path, when it is absolute and its extension, in any case, is
    ".mid" or ".midi"; empty otherwise. The disk is not asked. */
juce::String midiPath (const juce::String& path);
} // namespace zlt::paths
