#pragma once

#include <juce_core/juce_core.h>

// MuseScore 4 on this machine: whether it is there and running, where its
// user plug-ins folder is, and removing the kit's folders from it.
namespace engine
{
bool isMuseScore4Present();
juce::File getMuseScore4UserPluginsDir();
juce::File getDefaultMuseScore4UserPluginsDir();

/** True when MuseScore runs. */
bool isMuseScoreAlive();

/** Deletes every folder of the plug-ins folders that carries the kit's
    marker; true when every one went. */
bool purgeMarkedMuseScorePlugins();
} // namespace engine
