#pragma once

#include "platform/Places.h"

#include <juce_core/juce_core.h>

// MuseScore 4 on this machine: whether it is there and running, where its
// user plug-ins folder is, and removing the kit's folders from it, for the
// user whose places are given. MuseScore's settings are read, never written.
// Message thread.
namespace engine
{
/** The file directly inside a plug-in folder that marks it as the kit's. */
inline constexpr const char* museScoreMarkerFileName = ".quorvia-kit";

/** The file beside the marker that lists, one name a line, what the kit
    wrote into the folder: the purge removes those and nothing else. */
inline constexpr const char* museScoreInstallRecordFileName = ".quorvia-kit-files";

/** True when MuseScore 4 (or MuseScore Studio) appears to be installed. */
bool isMuseScore4Present (const platform::Places& places);

/** The user plug-ins folder MuseScore's settings name, else the default. */
juce::File getMuseScore4UserPluginsDir (const platform::Places& places);

/** The documents folder's "MuseScore4/Plugins"; empty without a documents folder. */
juce::File getDefaultMuseScore4UserPluginsDir (const platform::Places& places);

/** The absolute plug-ins folder configured in MuseScore's settings; an
    invalid File when none is. */
juce::File getConfiguredMuseScore4UserPluginsDir (const platform::Places& places);

/** The value of the plug-ins folder setting in one settings file's text:
    the first line whose key is "myPlugins" or "application/paths/myPlugins"
    or ends with "/myPlugins" (case ignored, "\" read as "/"), unquoted and
    trimmed; empty when no line matches. */
juce::String readMyPluginsSetting (const juce::String& settingsText);

/** Empties every folder of the plug-ins folders that carries the kit's
    marker of what its install record lists, and deletes the folder once
    nothing else is left in it; true when every listed entry went. */
bool purgeMarkedMuseScorePlugins (const platform::Places& places);

/** The same for the marked child folders of one plug-ins folder; a child
    that is a symbolic link goes as the link itself, its target untouched. */
bool purgeMarkedMuseScorePluginsIn (const juce::File& pluginsFolder);
} // namespace engine
