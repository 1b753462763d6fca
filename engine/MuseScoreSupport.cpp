/*
 * Asks the platform about running MuseScore programs; the presence, folder and purge functions
 * return fixed values.
 */
#include "engine/MuseScoreSupport.h"

#include "platform/ProcessProbe.h"

namespace engine
{
bool isMuseScoreAlive()
{
    // The first bundle id with a running process settles the answer; later ids are not asked.
    for (const char* id : { "org.musescore.MuseScore4", "org.musescore.MuseScore", "org.musescore.MuseScoreStudio" })
        if (platform::countRunningApplications (id) > 0)
            return true;
    return false;
}

bool isMuseScore4Present() { return false; }
juce::File getMuseScore4UserPluginsDir() { return getDefaultMuseScore4UserPluginsDir(); }
juce::File getDefaultMuseScore4UserPluginsDir() { return {}; }
bool purgeMarkedMuseScorePlugins() { return true; }
} // namespace engine
