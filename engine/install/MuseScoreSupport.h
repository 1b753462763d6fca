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

/** Deletes every folder of the plug-ins folders that carries the kit's
    marker; true when every one went. */
bool purgeMarkedMuseScorePlugins (const platform::Places& places);

/** Deletes the marked child folders of one plug-ins folder (a symbolic link
    as the link itself); true when every one went. */
bool purgeMarkedMuseScorePluginsIn (const juce::File& pluginsFolder);
} // namespace engine
