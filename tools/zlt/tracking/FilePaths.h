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
    ".mid" or ".midi"; empty otherwise. The disk is not asked. A path whose
    name is not UTF-8 is judged by its bytes and handed back as it came, so
    that its reader refuses it with the reason (platform::files::
    notUtf8Reason), never misreading it. */
juce::String midiPath (const juce::String& path);

/** Whether the path is one the kit refuses for its name, which is not
    UTF-8: its reader says why. */
bool isRefusedName (const juce::String& path);

/** The file at the path as a juce::File, made without reading its name as
    text when it is not UTF-8 (its reader then refuses it with the reason);
    an empty File when the path is not absolute. */
juce::File fileOf (const juce::String& path);
} // namespace zlt::paths
