#pragma once

#include "platform/Places.h"

#include <juce_core/juce_core.h>

// Other applications on this machine, named the way the hosts' platform
// names them ("MuseScore 4.app", "org.musescore.MuseScore4").
namespace platform
{
enum class ApplicationsScope
{
    system, // installed for every user
    user    // installed for the current user only
};

/** True when the application bundle of that name is installed in the
    scope: here, when a desktop entry of one of the names this platform
    gives the application lies in the scope's applications folders (the
    user's own taken from `places`). */
bool isApplicationInstalled (const juce::String& bundleName, ApplicationsScope scope, const Places& places);

/** An application's stored preference by application id and key; void when
    there is none. This platform keeps no such preferences store: the hosts'
    settings live in their own settings files. */
juce::var readApplicationPreference (const juce::String& applicationId, const juce::String& key);
} // namespace platform
