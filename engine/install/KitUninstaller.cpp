#include "engine/install/KitUninstaller.h"

#include "engine/install/MuseScoreSupport.h"
#include "engine/install/OsFonts.h"
#include "platform/FileManager.h"
#include "platform/ProcessProbe.h"
#include "platform/ProcessRunner.h"

namespace
{
// Deletes a file (a symbolic link as the link); a folder of that name stays.
void removeFile (const juce::File& f)
{
    if (f.existsAsFile() || f.isSymbolicLink())
        f.deleteFile();
}

// Folders are deleted without following links: a linked one goes as the
// link, its target untouched.
void removeWorkingFiles (const juce::File& root)
{
    for (const auto* name : { "KWE.plg", "OXT.plg", "install.log" })
        removeFile (root.getChildFile (name));
    for (const auto* pattern : { "OXT_*.plg", "QV_*.plg" })
        for (const auto& f : root.findChildFiles (juce::File::findFiles, false, pattern))
            f.deleteFile();

    // "App" may itself be a link; then its "temp" is not the kit's to empty.
    if (const auto app = root.getChildFile ("App"); ! app.isSymbolicLink())
        app.getChildFile ("temp").deleteRecursively (false);
    root.getChildFile ("log").deleteRecursively (false);
}
} // namespace

juce::String KitUninstaller::questionMessage()
{
    return "This removes Quorvia from Sibelius and MuseScore and deletes the kit app.\n\n"
           "Do you also want to remove your settings and presets? Yes removes them, No keeps them.";
}

juce::Array<juce::File> KitUninstaller::collectKitRoots (const KitPaths& paths)
{
    // Sibelius 7.5 kept the kit root at the same place inside its own folder.
    const auto current = paths.getKitRoot();
    const auto sibelius = paths.getSibeliusFolder();
    const auto older = sibelius.getSiblingFile ("Sibelius 7.5").getChildFile (current.getRelativePathFrom (sibelius));

    juce::Array<juce::File> roots;
    for (const auto& root : { current, older })
        if (root.isDirectory())
            roots.add (root);
    if (roots.isEmpty())
        roots.add (current);
    return roots;
}

bool KitUninstaller::runInteractiveUninstall (const platform::AskBox& ask, const platform::ShowBox& notify, const platform::Places& places, platform::ProcessRunner& runner, const std::function<bool()>& sibeliusRuns)
{
    // A notice returns at once, as the uninstaller's outcome does not wait on it.
    auto tell = [&notify] (const char* message)
    {
        if (notify)
            notify ({ platform::BoxIcon::warning, title, message, { "OK" }, nullptr });
    };

    if (platform::isSibeliusRunning (sibeliusRuns))
    {
        tell (sibeliusRunningMessage);
        return false;
    }

    // Nobody to ask counts as the box closed: nothing is removed.
    const int answer = ask ? ask ({ platform::BoxIcon::question, title, questionMessage(), questionButtons(), nullptr }) : -1;
    if (answer != 0 && answer != 1)
        return false;
    const bool removeSettings = answer == 0;

    bool success = engine::purgeMarkedMuseScorePlugins (places);
    success = engine::purgeInstalledOsFonts (places, runner) && success;

    for (const auto& root : collectKitRoots (KitPaths (places)))
    {
        // A link where the kit root belongs is not the kit's folder: it goes
        // as the link, and nothing of what it points at is touched.
        if (root.isSymbolicLink())
        {
            success = root.deleteFile() && success;
            continue;
        }
        if (! root.isDirectory())
            continue;
        removeWorkingFiles (root);
        if (removeSettings && ! root.deleteRecursively (false))
            success = false;
    }

    // What the installer kept for a user without Sibelius.
    if (const auto own = KitPaths (places).getDataFolderWithoutSibelius(); own.isSymbolicLink())
        own.deleteFile();
    else if (own.isDirectory())
    {
        own.getChildFile ("log").deleteRecursively (false);
        if (own.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            own.deleteFile();
    }

    if (! success)
        tell (filesLeftMessage);

    runner.start ({ "pkgutil", "--forget", installerPackageId });

    if (const auto apps = places.applicationsFolder(); apps.exists() || apps.isSymbolicLink())
        platform::fileManager::moveToTrash (apps, places);
    return true;
}
