/*
 * Decides whether a host application is installed by comparing the file names of desktop entries
 * with a fixed list, without opening the entries.
 */
#include "platform/InstalledApplications.h"

#include "platform/Places.h"

namespace platform
{
namespace
{
// The desktop-entry names (without ".desktop", compared ignoring case)
// under which each application installs itself here.
juce::StringArray desktopEntryNames (const juce::String& bundleName)
{
    if (bundleName == "MuseScore 4.app")
        return { "org.musescore.MuseScore4", "org.musescore.MuseScore4portable", "mscore4portable", "musescore4" };
    if (bundleName == "MuseScore Studio.app")
        return { "org.musescore.MuseScoreStudio", "musescore-studio", "musescorestudio" };
    return {};
}

} // namespace

bool isApplicationInstalled (const juce::String& bundleName, ApplicationsScope scope, const Places& places)
{
    const auto names = desktopEntryNames (bundleName);
    // A bundle name outside that list, which is compared case-sensitively, counts as not
    // installed, and no folder is read.
    if (names.isEmpty())
        return false;

    for (const auto& folder : places.applicationEntryFolders (scope == ApplicationsScope::user))
    {
        if (! folder.isDirectory())
            continue;
        // Subfolders are not searched. Only the last extension is dropped, so
        // "org.musescore.MuseScore4.desktop" is compared as "org.musescore.MuseScore4".
        for (const auto& entry : folder.findChildFiles (juce::File::findFiles, false, "*.desktop"))
            if (names.contains (entry.getFileNameWithoutExtension(), true))
                return true;
    }
    return false;
}

juce::var readApplicationPreference (const juce::String&, const juce::String&)
{
    return {};
}
} // namespace platform
