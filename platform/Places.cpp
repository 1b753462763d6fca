#include "platform/Places.h"

#include "platform/Environment.h"
#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
// A variable holding anything but an absolute path counts as unset.
juce::File fromVariable (const char* name, const juce::File& fallback)
{
    if (const char* value = std::getenv (name); value != nullptr && juce::File::isAbsolutePath (value))
        return juce::File (juce::CharPointer_UTF8 (value));
    return fallback;
}

// juce::File would place a child of an invalid folder at the file system's
// root; a Places without that root knows no such place instead.
juce::File below (const juce::File& root, const char* path)
{
    return root == juce::File() ? juce::File() : root.getChildFile (path);
}

// The runtime folder itself: made when missing, then checked without
// following a symbolic link, and closed to others.
lang::Outcome<bool> makeSecureFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto* raw = path.toRawUTF8();

    if (::mkdir (raw, 0700) != 0 && errno != EEXIST)
        return lang::Outcome<bool>::failure ("cannot create " + path + ": " + juce::String (std::strerror (errno)));

    struct stat st {};
    if (::lstat (raw, &st) != 0)
        return lang::Outcome<bool>::failure ("cannot inspect " + path + ": " + juce::String (std::strerror (errno)));
    if (S_ISLNK (st.st_mode) || ! S_ISDIR (st.st_mode))
        return lang::Outcome<bool>::failure (path + " is not a folder");
    if (st.st_uid != ::getuid())
        return lang::Outcome<bool>::failure (path + " belongs to another user");
    if ((st.st_mode & 077) != 0 && ::chmod (raw, 0700) != 0)
        return lang::Outcome<bool>::failure ("cannot close " + path + " to other users");
    return true;
}
} // namespace

Places::Places (Roots r)
    : roots (std::move (r))
{
}

Places Places::fromEnvironment()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto runtime = fromVariable (environment::runtimeDir, {});
    return Places ({ .home = home,
                     .config = fromVariable (environment::configHome, home.getChildFile (".config")),
                     .data = fromVariable (environment::dataHome, home.getChildFile (".local/share")),
                     .runtime = runtime != juce::File() ? runtime.getChildFile ("quorvia")
                                                        : home.getChildFile (".cache").getChildFile ("quorvia").getChildFile ("run") });
}

juce::File Places::home() const { return roots.home; }
juce::File Places::configFolder() const { return roots.config; }
juce::File Places::dataFolder() const { return roots.data; }
juce::File Places::sibeliusUserFolder() const { return below (roots.config, "Avid/Sibelius"); }
juce::File Places::userFontsFolder() const { return below (roots.data, "fonts"); }
juce::File Places::applicationsFolder() const { return below (roots.data, "applications/Quorvia Tools"); }
juce::File Places::museScoreSettingsFolder() const { return below (roots.config, "MuseScore"); }
juce::File Places::trashFolder() const { return below (roots.data, "Trash"); }

juce::File Places::documentsFolder() const
{
    // user-dirs.dirs lines read XDG_DOCUMENTS_DIR="$HOME/Documents". The
    // file is read as any file from outside: a FIFO or a device there (a
    // link to /dev/zero) is refused at once and counts as no file.
    juce::StringArray lines;
    if (roots.config != juce::File())
        if (const auto read = files::readRegularFile (roots.config.getChildFile ("user-dirs.dirs"), { maxUserDirsFileBytes }); read.ok())
            lines = decodeTextLines (read->bytes.getData(), read->bytes.getSize()).lines;
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (! line.startsWith ("XDG_DOCUMENTS_DIR="))
            continue;
        auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        if (value.startsWith ("$HOME"))
            value = home().getFullPathName() + value.substring (5);
        if (juce::File::isAbsolutePath (value) && ! value.startsWithChar ('~'))
            return juce::File (value);
    }
    return below (roots.home, "Documents");
}

juce::File Places::kitApplicationFile() const
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile);
}

juce::File Places::kitBundle() const
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

juce::Array<juce::File> Places::applicationEntryFolders (bool forThisUserOnly) const
{
    if (forThisUserOnly)
        return { below (roots.data, "applications"), below (roots.data, "flatpak/exports/share/applications") };
    return { juce::File ("/usr/share/applications"), juce::File ("/usr/local/share/applications"),
             juce::File ("/var/lib/flatpak/exports/share/applications"), juce::File ("/var/lib/snapd/desktop/applications") };
}

juce::File Places::runtimeFolderPath() const
{
    return roots.runtime;
}

lang::Outcome<juce::File> Places::secureRuntimeFolder() const
{
    using Folder = lang::Outcome<juce::File>;
    const auto folder = runtimeFolderPath();
    if (folder == juce::File())
        return Folder::failure ("no runtime folder is known");

    // The parents of the fallback place are ordinary folders of the user's;
    // only the last level must be private.
    if (! folder.getParentDirectory().isDirectory() && ! folder.getParentDirectory().createDirectory())
        return Folder::failure ("cannot create " + folder.getParentDirectory().getFullPathName());

    if (const auto made = makeSecureFolder (folder); ! made.ok())
        return made.failedAs<juce::File>();
    return folder;
}
} // namespace platform
