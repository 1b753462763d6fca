#pragma once

#include "lang/Outcome.h"
#include "platform/SafeFiles.h"

#include <juce_core/juce_core.h>

namespace platform
{
/** Every place on disk that depends on the operating system comes from here;
    nothing else in the kit builds a platform path. A Places holds the user's
    root folders and derives every other place from them; it reads the
    environment only in fromEnvironment, which the application calls once and
    hands down, so that a test can root the kit anywhere by making its own.
    The calls create nothing unless they say so. A Places made without roots
    knows no place: every folder it answers is invalid. */
class Places
{
public:
    /** The root folders of one user. */
    struct Roots
    {
        juce::File home;    // the user's home folder
        juce::File config;  // the user's configuration folder
        juce::File data;    // the user's data folder
        juce::File runtime; // the kit's per-user runtime folder (not made here)
    };

    Places() = default;
    explicit Places (Roots roots);

    /** The places of the user this process runs for: $HOME, $XDG_CONFIG_HOME
        (else ~/.config), $XDG_DATA_HOME (else ~/.local/share), and
        $XDG_RUNTIME_DIR/quorvia when that variable names an absolute folder,
        else ~/.cache/quorvia/run. A variable that is not an absolute path
        counts as unset. */
    static Places fromEnvironment();

    /** The user's home folder ($HOME). */
    juce::File home() const;

    /** The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config. */
    juce::File configFolder() const;

    /** The user's data folder: $XDG_DATA_HOME, else ~/.local/share. */
    juce::File dataFolder() const;

    /** The user's Sibelius folder: the configuration folder, then "Avid", "Sibelius". */
    juce::File sibeliusUserFolder() const;

    /** Where per-user fonts are registered: the data folder's "fonts". */
    juce::File userFontsFolder() const;

    /** Where the kit's launchers go: the data folder's "applications/Quorvia Tools". */
    juce::File applicationsFolder() const;

    /** Where MuseScore keeps its settings files: the configuration folder's "MuseScore". */
    juce::File museScoreSettingsFolder() const;

    /** The freedesktop trash of the user: the data folder's "Trash". */
    juce::File trashFolder() const;

    /** The user's documents folder: XDG_DOCUMENTS_DIR of the user's
        "user-dirs.dirs", else the home folder's "Documents" (also when that
        file is refused: not a regular file, or past maxUserDirsFileBytes). */
    juce::File documentsFolder() const;

    /** The largest "user-dirs.dirs" read; the file is a dozen short lines. */
    static constexpr lang::Limit<juce::int64> maxUserDirsFileBytes { "maxUserDirsFileBytes", 64 * 1024 };

    /** The folders where applications leave their desktop entries: the
        system's, or the user's own. */
    juce::Array<juce::File> applicationEntryFolders (bool forThisUserOnly) const;

    /** The file the system starts to run the kit (here the executable itself). */
    juce::File kitApplicationFile() const;

    /** The kit's own application bundle: the folder that holds the kit's
        program. Its "Contents/Resources" holds the launch stub, the kit's icon
        and any ready-made launcher wrappers. */
    juce::File kitBundle() const;

    /** The per-user runtime folder's path: $XDG_RUNTIME_DIR/quorvia when that
        variable names an absolute folder, else ~/.cache/quorvia/run. */
    juce::File runtimeFolderPath() const;

    /** Creates the per-user runtime folder when needed (mode 0700) and checks it:
        a real folder, not a symbolic link, owned by this user and closed to
        others. Answers the folder, or a failure that says why. */
    lang::Outcome<juce::File> secureRuntimeFolder() const;

private:
    Roots roots;
};
} // namespace platform
