#pragma once

#include <juce_core/juce_core.h>

// The checks Zeltran's window makes of the paths it is handed (a drop, the
// drag file, the watched import file), kept with the tool's files: the
// window speaks in paths. Only an absolute path names a file.
namespace zlt::paths
{
/** Whether an existing file is at the path. */
bool isFile (const juce::String& path);

/** The full path of the MIDI file at the path (an existing file whose
    extension, in any case, is ".mid" or ".midi"); empty when there is none. */
juce::String midiFile (const juce::String& path);
} // namespace zlt::paths
