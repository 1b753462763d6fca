#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** The Linux process names of the applications the kit asks about, by
    their bundle identifiers: "com.avid.sibelius" is "Sibelius"; MuseScore
    ("org.musescore.MuseScore" and the other MuseScore identifiers) is any
    of "mscore", "mscore4portable", "MuseScore4", "musescore". An unknown
    identifier has no names. */
juce::StringArray processNamesForBundleId (const juce::String& bundleId);

/** How many running processes of this user are named by the bundle
    identifier (a process counts by its command name or the file name of
    its executable argument). */
int countRunningApplications (const juce::String& bundleId);

/** How many running processes of this user have exactly this name. */
int countProcessesNamed (const juce::StringArray& names);
} // namespace platform
