#include "platform/Places.h"

#include "platform/TextDecoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::places
{
namespace
{
juce::File fromVariable (const char* name, const juce::File& fallback)
{
    if (const char* value = std::getenv (name); value != nullptr && juce::File::isAbsolutePath (value))
        return juce::File (juce::CharPointer_UTF8 (value));
    return fallback;
}

// The runtime folder itself: made when missing, then checked without
// following a symbolic link, and closed to others.
bool makeSecureFolder (const juce::File& folder, juce::String& error)
{
    const auto path = folder.getFullPathName();
    const auto* raw = path.toRawUTF8();

    if (::mkdir (raw, 0700) != 0 && errno != EEXIST)
    {
        error = "cannot create " + path + ": " + juce::String (std::strerror (errno));
        return false;
    }

    struct stat st {};
    if (::lstat (raw, &st) != 0)
    {
        error = "cannot inspect " + path + ": " + juce::String (std::strerror (errno));
        return false;
    }
    if (S_ISLNK (st.st_mode) || ! S_ISDIR (st.st_mode))
    {
        error = path + " is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid())
    {
        error = path + " belongs to another user";
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod (raw, 0700) != 0)
    {
        error = "cannot close " + path + " to other users";
        return false;
    }
    return true;
}
} // namespace

juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File configFolder() { return fromVariable ("XDG_CONFIG_HOME", home().getChildFile (".config")); }
juce::File dataFolder() { return fromVariable ("XDG_DATA_HOME", home().getChildFile (".local/share")); }
juce::File sibeliusUserFolder() { return configFolder().getChildFile ("Avid").getChildFile ("Sibelius"); }
juce::File userFontsFolder() { return dataFolder().getChildFile ("fonts"); }
juce::File applicationsFolder() { return dataFolder().getChildFile ("applications").getChildFile ("Quorvia Tools"); }
juce::File museScoreSettingsFolder() { return configFolder().getChildFile ("MuseScore"); }
juce::File trashFolder() { return dataFolder().getChildFile ("Trash"); }

juce::File documentsFolder()
{
    // user-dirs.dirs lines read XDG_DOCUMENTS_DIR="$HOME/Documents".
    juce::MemoryBlock bytes;
    configFolder().getChildFile ("user-dirs.dirs").loadFileAsData (bytes);
    juce::StringArray lines;
    lines.addLines (decodeText (bytes.getData(), bytes.getSize()));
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
    return home().getChildFile ("Documents");
}

juce::File kitApplicationFile()
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile);
}

juce::File kitBundle()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}
juce::Array<juce::File> applicationEntryFolders (bool forThisUserOnly)
{
    if (forThisUserOnly)
        return { dataFolder().getChildFile ("applications"),
                 dataFolder().getChildFile ("flatpak/exports/share/applications") };
    return { juce::File ("/usr/share/applications"), juce::File ("/usr/local/share/applications"),
             juce::File ("/var/lib/flatpak/exports/share/applications"), juce::File ("/var/lib/snapd/desktop/applications") };
}

juce::File runtimeFolderPath()
{
    if (const char* value = std::getenv ("XDG_RUNTIME_DIR"); value != nullptr && juce::File::isAbsolutePath (value))
        return juce::File (juce::CharPointer_UTF8 (value)).getChildFile ("quorvia");
    return home().getChildFile (".cache").getChildFile ("quorvia").getChildFile ("run");
}

juce::File secureRuntimeFolder (juce::String& error)
{
    const auto folder = runtimeFolderPath();

    // The parents of the fallback place are ordinary folders of the user's;
    // only the last level must be private.
    if (! folder.getParentDirectory().isDirectory() && ! folder.getParentDirectory().createDirectory())
    {
        error = "cannot create " + folder.getParentDirectory().getFullPathName();
        return {};
    }

    if (! makeSecureFolder (folder, error))
        return {};
    return folder;
}
} // namespace platform::places
