#pragma once

#include "platform/Places.h"

#include <juce_core/juce_core.h>

/** Where the kit keeps its files, below the user's places it was made from.
    Every call computes the path afresh and creates nothing. Paths made from
    a Places without roots know no place: every folder they answer is
    invalid. */
class KitPaths
{
public:
    KitPaths() = default;
    explicit KitPaths (const platform::Places& places);

    /** The user's Sibelius folder. */
    juce::File getSibeliusFolder() const;

    /** The kit root: Sibelius's "Plugins" folder, then "(S) Quorvia Tools".
        Sibelius loads every plug-in in it, so it is also a plug-in folder. */
    juce::File getKitRoot() const;

    /** The kit temp folder: the kit root, then "App", then "temp". */
    juce::File getTempDirectory() const;

    /** The kit's log folder: the kit root, then "log". */
    juce::File getLogDirectory() const;

    /** True when the user's Sibelius folder exists (this user has run Sibelius). */
    bool isSibeliusPresent() const;

    /** Where the kit keeps what is not Sibelius's (its install report and the
        records of the fonts it installed) for a user without Sibelius: the
        data folder's "Quorvia Tools". The kit never makes the Sibelius folder. */
    juce::File getDataFolderWithoutSibelius() const;

    /** The kit's own folder for that: the kit root while Sibelius is
        present, else getDataFolderWithoutSibelius(). */
    juce::File getOwnFolder() const;

private:
    juce::File sibeliusFolder;
    juce::File dataFolder;
};
