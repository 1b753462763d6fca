#pragma once

#include <juce_core/juce_core.h>

// Where the kit keeps its files. Every call computes the path afresh and
// creates nothing.
namespace KitPaths
{
/** The user's Sibelius folder. */
juce::File getSibeliusFolder();

/** The kit root: Sibelius's "Plugins" folder, then "(S) Quorvia Tools".
    Sibelius loads every plug-in in it, so it is also a plug-in folder. */
juce::File getKitRoot();

/** The kit temp folder: the kit root, then "App", then "temp". */
juce::File getTempDirectory();

/** The kit's log folder: the kit root, then "log". */
juce::File getLogDirectory();

/** True when the user's Sibelius folder exists (this user has run Sibelius). */
bool isSibeliusPresent();
} // namespace KitPaths
