/*
 * Derives from one engine folder, fixed at construction, the paths of the caches, the log, the
 * backups and the store of restorable rows. The path getters only join names, so what they return
 * need not exist, while the folder search, exists and reclaimBackups look at the disk. Only
 * reclaimBackups changes it: a listing calls it before migrating the store, and a change before
 * making its backups.
 */
#include "tools/tvr/cache/PloguePathsSvc.h"

#include "platform/Places.h"
#include "platform/ProcessProbe.h"
#include "platform/SafeFiles.h"

namespace tvr
{
namespace
{
    const char* engineFolderName = "PlogueEngine";
}

PloguePathsSvc::PloguePathsSvc (const platform::Places& places) : folder (findPlogueEngineDir (places)) {}

PloguePathsSvc::PloguePathsSvc (juce::File engineFolder) : folder (std::move (engineFolder)) {}

juce::Array<juce::File> PloguePathsSvc::sibeliusUserDataCandidates (const platform::Places& places)
{
    const auto sibelius = places.sibeliusUserFolder();
    return { sibelius, sibelius.getSiblingFile ("Sibelius 7.5") };
}

juce::File PloguePathsSvc::findPlogueEngineDir (const platform::Places& places)
{
    const auto candidates = sibeliusUserDataCandidates (places);
    for (const auto& c : candidates)
        if (c.getChildFile (engineFolderName).isDirectory())
            return c.getChildFile (engineFolderName);
    // With neither folder there, the answer is a path that does not exist yet, which exists() then
    // reports. The candidate list holds two entries, so getFirst has one to give.
    return candidates.getFirst().getChildFile (engineFolderName);
}

bool PloguePathsSvc::exists() const { return folder.getFullPathName().isNotEmpty() && folder.isDirectory(); }

VstCachePaths PloguePathsSvc::getVstCaches() const
{
    return { folder.getChildFile ("vst_filter_x64.cache"), folder.getChildFile ("vstfilelist_x64.cache"), folder.getChildFile ("vst_x64.cache"), folder.getChildFile ("PlogueEngine_x64.log") };
}

AuCachePaths PloguePathsSvc::getAuCaches() const
{
    return { folder.getChildFile ("au_filter_x64.cache"), folder.getChildFile ("au_x64.cache"), folder.getChildFile ("PlogueEngine_x64.log") };
}

juce::File PloguePathsSvc::getBackupsDir() const { return folder.getChildFile ("TovrinBackups"); }
juce::StringArray PloguePathsSvc::reclaimBackups() const
{
    juce::StringArray notices;
    // Without an engine folder there is nothing to reclaim or clean, and nothing is touched.
    if (! exists())
        return notices;
    // The folder comes before the store inside it: once a linked folder is set aside, the store's
    // path no longer leads into the link's target, so a link lying there is left alone.
    for (const auto& link : { getBackupsDir(), getRestorableStoreFile() })
    {
        // Read before the link is moved or removed, since the notice names the target afterwards.
        const auto target = link.getNativeLinkedTarget();
        if (const auto aside = platform::files::setLinkAside (link); aside != juce::File())
            notices.add (link.getFileName() + " was a link to " + target + "; the tool keeps its own " + link.getFileName()
                         + " in its place and set the link aside as " + aside.getFileName() + ", leaving what it points at untouched.");
        else if (platform::files::removeLinkAt (link))
            notices.add (link.getFileName() + " was a link to " + target + "; the tool keeps its own " + link.getFileName()
                         + " in its place and removed the link, leaving what it points at untouched.");
    }
    platform::files::removeStaleTemporaries (folder);
    // Tested after the loop, because a backup folder that was a link may be gone from this path by
    // now.
    if (getBackupsDir().isDirectory())
        platform::files::removeStaleTemporaries (getBackupsDir());
    return notices;
}

juce::File PloguePathsSvc::getLegacyBackupsDir() const { return folder.getChildFile ("DornvaleBackups"); }
juce::File PloguePathsSvc::getRestorableStoreFile() const { return getBackupsDir().getChildFile ("restorable-known.json"); }

juce::File PloguePathsSvc::getPreviousRestorableStoreFile() const
{
    return folder.getChildFile ("PellwinBackups").getChildFile ("restorable-known.json");
}

juce::File PloguePathsSvc::getLegacyRestorableStoreFile() const
{
    return getLegacyBackupsDir().getChildFile ("restorable-known.json");
}

// Letter case is kept: " C:\VST\Synth.dll " gives "C:/VST/Synth.dll", which differs from
// "c:/vst/synth.dll".
juce::String PloguePathsSvc::normalizePathKey (const juce::String& path) { return path.trim().replaceCharacter ('\\', '/'); }

bool PloguePathsSvc::isSibeliusRunning()
{
    // Wider than the kit's question (a process named Sibelius): a helper
    // of Sibelius, or anything started with its files, counts too.
    const auto found = platform::findProcesses (platform::ProcessMatch::commandLineHolds ("Sibelius"));
    return ! found.has_value() || ! found->empty();
}
} // namespace tvr
