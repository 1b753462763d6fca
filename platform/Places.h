#pragma once

#include <juce_core/juce_core.h>

// Every place on disk that depends on the operating system comes from here;
// nothing else in the kit builds a platform path. Each call computes the path
// afresh from the environment and creates nothing unless it says so.
namespace platform::places
{
/** The user's home folder ($HOME). */
juce::File home();

/** The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config. */
juce::File configFolder();

/** The user's data folder: $XDG_DATA_HOME, else ~/.local/share. */
juce::File dataFolder();

/** The user's Sibelius folder: the configuration folder, then "Avid", "Sibelius". */
juce::File sibeliusUserFolder();

/** Where per-user fonts are registered: the data folder's "fonts". */
juce::File userFontsFolder();

/** Where the kit's launchers go: the data folder's "applications/Quorvia Tools". */
juce::File applicationsFolder();

/** Where MuseScore keeps its settings files: the configuration folder's "MuseScore". */
juce::File museScoreSettingsFolder();

/** The freedesktop trash of the user: the data folder's "Trash". */
juce::File trashFolder();

/** The user's documents folder: XDG_DOCUMENTS_DIR of the user's
    "user-dirs.dirs", else the home folder's "Documents". */
juce::File documentsFolder();

/** The folders where applications leave their desktop entries: the
    system's, or the user's own. */
juce::Array<juce::File> applicationEntryFolders (bool forThisUserOnly);

/** The file the system starts to run the kit (here the executable itself). */
juce::File kitApplicationFile();

/** The kit's own application bundle: the folder that holds the kit's
    program. Its "Contents/Resources" holds the launch stub, the kit's icon
    and any ready-made launcher wrappers. */
juce::File kitBundle();

/** The per-user runtime folder's path: $XDG_RUNTIME_DIR/quorvia when that
    variable names an absolute folder, else ~/.cache/quorvia/run. */
juce::File runtimeFolderPath();

/** Creates the per-user runtime folder when needed (mode 0700) and checks it:
    a real folder, not a symbolic link, owned by this user and closed to
    others. Answers the folder, or an invalid File with the reason in `error`. */
juce::File secureRuntimeFolder (juce::String& error);
} // namespace platform::places
