#include "tools/tvr/cache/PloguePluginCatalogMgr.h"

#include "platform/SafeFiles.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableStore.h"

namespace tvr
{
/** One format's two files and what a change writes to them. */
struct PloguePluginCatalogMgr::FormatChange
{
    juce::File filter, known;
    juce::String filterBase, knownBase;
    juce::String filterText, knownText;
    std::function<bool()> beforeWrites; // recording the store; false stops the change
    std::function<void()> afterWrites; // forgetting keys once both files are written
};

PloguePluginCatalogMgr::PloguePluginCatalogMgr (PloguePathsSvc p, platform::ProcessRunner& r, WallClock c, AuCacheSvc::BundleLookup lookup)
    : paths (std::move (p)), runner (r), clock (std::move (c)), bundleLookup (std::move (lookup))
{
}

juce::Time PloguePluginCatalogMgr::now() const { return clock ? clock() : juce::Time::getCurrentTime(); }

void PloguePluginCatalogMgr::ensureRestorableStoreMigrated()
{
    const auto store = paths.getRestorableStoreFile();
    if (store.existsAsFile())
        return;
    for (const auto& older : { paths.getPreviousRestorableStoreFile(), paths.getLegacyRestorableStoreFile() })
    {
        if (! older.existsAsFile())
            continue;
        const auto read = platform::files::readRegularFile (older, { cacheText::maxCacheFileBytes, true });
        if (paths.getBackupsDir().createDirectory().wasOk() && read.status == platform::files::ReadStatus::ok)
            platform::files::replaceFileAtomically (store, read.bytes.getData(), read.bytes.getSize());
        return;
    }
}

void PloguePluginCatalogMgr::refresh()
{
    if (paths.exists())
    {
        paths.reclaimBackups();
        ensureRestorableStoreMigrated();
    }
    list.clear();
    if (! paths.exists())
        return;
    list.addArray (VstCacheSvc::listPlugins (paths.getVstCaches()).plugins);
    list.addArray (AuCacheSvc::listAuPlugins (paths.getAuCaches(), paths.getRestorableStoreFile(), paths.getBackupsDir(), paths.getLegacyBackupsDir(), bundleLookup)
                       .plugins);
    // VST (0) before AU (1): the format leads the text compared.
    sortByText (list, [] (const PluginInfo& p)
                { return juce::String (p.format) + p.vendor + " " + p.name + " " + p.key; });
}

juce::Array<PluginInfo> PloguePluginCatalogMgr::filtered (const juce::String& search, PluginFilterTab) const
{
    const auto needle = search.trim().toLowerCase();
    juce::Array<PluginInfo> out;
    for (const auto& p : list)
        if (needle.isEmpty() || (p.name + " " + p.vendor + " " + p.key).toLowerCase().contains (needle))
            out.add (p);
    return out;
}

void PloguePluginCatalogMgr::splitSelection (const juce::StringArray& keys, juce::StringArray& vstKeys, juce::StringArray& auKeys) const
{
    for (const auto& k : keys)
    {
        const auto* found = std::find_if (list.begin(), list.end(), [&] (const PluginInfo& p)
                                          { return p.key == k; });
        if (found != list.end() && found->format == PluginInfo::au)
            auKeys.add (k);
        else if (found == list.end() && ! k.containsChar ('/') && ! k.containsChar ('\\') && k.containsChar (';'))
            auKeys.add (k);
        else
            vstKeys.add (k);
    }
}

PloguePluginCatalogMgr::Outcome PloguePluginCatalogMgr::carryOut (const FormatChange& c, bool& probed)
{
    // The plans read a refused file as empty; writing them would drop what
    // it holds. A file that cannot be read whole (a link, a FIFO, a device,
    // one past the size limit) is never rewritten. A folder holds no lines
    // to lose: the write itself fails on it, and is undone as any failure.
    for (const auto& f : { c.filter, c.known })
        if (const auto read = cacheText::readCacheFile (f); ! read.ok() && ! f.isDirectory())
        {
            readProblems.addIfNotAlreadyThere (read.errorText());
            return Outcome::failed;
        }

    const auto filterBytes = cacheText::renderForFile (c.filter, c.filterText);
    const auto knownBytes = cacheText::renderForFile (c.known, c.knownText);
    const auto unchanged = [] (const juce::File& f, const juce::String& bytes)
    {
        return cacheText::holds (f, bytes) || (! f.exists() && bytes.isEmpty());
    };
    const bool filterChanges = ! unchanged (c.filter, filterBytes);
    const bool knownChanges = ! unchanged (c.known, knownBytes);
    if (! filterChanges && ! knownChanges)
        return Outcome::unchanged;

    // Sibelius may have started since the change was asked for.
    if (! probed)
    {
        probed = true;
        if (PloguePathsSvc::isSibeliusRunning (runner))
            return Outcome::refused;
    }

    // A link put in place of the backup folder since the last look goes
    // before anything is written into it.
    paths.reclaimBackups();
    const auto backupsDir = paths.getBackupsDir();
    const auto at = now();
    const auto filterBackup = VstCacheSvc::backupCacheFile (c.filter, backupsDir, c.filterBase, at);
    const auto knownBackup = VstCacheSvc::backupCacheFile (c.known, backupsDir, c.knownBase, at);
    if (filterBackup == juce::File() || knownBackup == juce::File())
    {
        errors.add ("cannot back up " + c.filter.getFileName() + " and " + c.known.getFileName() + " in " + backupsDir.getFileName());
        return Outcome::failed;
    }

    if (c.beforeWrites && ! c.beforeWrites())
    {
        errors.add ("cannot record the removed rows in " + paths.getRestorableStoreFile().getFileName());
        return Outcome::failed;
    }

    const bool filterExisted = c.filter.exists();
    juce::String error;
    const auto filterData = cacheText::encodeText (filterBytes);
    if (filterChanges && ! platform::files::replaceFileAtomically (c.filter, filterData.getData(), filterData.getSize(), error))
    {
        errors.add (error);
        return Outcome::failed;
    }
    const auto knownData = cacheText::encodeText (knownBytes);
    if (knownChanges && ! platform::files::replaceFileAtomically (c.known, knownData.getData(), knownData.getSize(), error))
    {
        errors.add (error);
        // The two files only make sense together: put the first one back.
        if (filterChanges)
        {
            if (filterExisted)
            {
                const auto old = platform::files::readRegularFile (filterBackup, { cacheText::maxCacheFileBytes, true });
                if (old.status == platform::files::ReadStatus::ok)
                    platform::files::replaceFileAtomically (c.filter, old.bytes.getData(), old.bytes.getSize());
            }
            else
                c.filter.deleteFile();
        }
        return Outcome::failed;
    }
    if (c.afterWrites)
        c.afterWrites();
    return Outcome::written;
}

bool PloguePluginCatalogMgr::changeBothFormats (const juce::StringArray& keys, const juce::String& refusal, const juce::String& title, const FormatStep& vstStep, const FormatStep& auStep)
{
    lastMessage.clear();
    errors.clear();
    readProblems.clear();
    refusedForSibelius = false;
    if (PloguePathsSvc::isSibeliusRunning (runner))
    {
        refusedForSibelius = true;
        lastMessage = refusal;
        return false;
    }

    juce::StringArray vstKeys, auKeys;
    splitSelection (keys, vstKeys, auKeys);

    bool ok = true, wrote = false, probed = false, refused = false;
    const RunChange run = [&] (const FormatChange& change)
    {
        if (refused)
            return;
        switch (carryOut (change, probed))
        {
            case Outcome::unchanged:
                break;
            case Outcome::written:
                wrote = true;
                break;
            case Outcome::failed:
                ok = false;
                break;
            case Outcome::refused:
                refused = true;
                break;
        }
    };

    if (! vstKeys.isEmpty() && ! vstStep (vstKeys, run))
        ok = false;
    if (! auKeys.isEmpty() && ! auStep (auKeys, run))
        ok = false;

    if (refused)
    {
        refusedForSibelius = true;
        lastMessage = refusal;
        return false;
    }
    refresh();
    lastMessage = ! ok ? title + " finished with errors." : wrote ? title + " applied."
                                                                  : title + ": nothing to change.";
    // Each plug-in's own error, so the user knows which one went wrong.
    if (! ok && ! errors.isEmpty())
        lastMessage = title + " finished with errors: " + errors.joinIntoString ("; ");
    for (const auto& problem : readProblems)
        lastMessage << "\n" << problem;
    return ok;
}

bool PloguePluginCatalogMgr::applyBlacklist (const juce::StringArray& keys)
{
    const auto store = paths.getRestorableStoreFile();
    const auto remember = [this, store] (const std::vector<std::pair<juce::String, RestorableStore::Entry>>& removed)
    { return [this, store, &removed]
      { return RestorableStore::rememberRemovedKnown (store, removed, now()); }; };

    return changeBothFormats (
        keys, "Quit Sibelius before applying blacklist.", "Blacklist",
        [&] (const juce::StringArray& vstKeys, const RunChange& run)
        {
            const auto vst = paths.getVstCaches();
            auto plan = VstCacheSvc::planBlacklistMerge (vst, vstKeys);
            std::vector<std::pair<juce::String, RestorableStore::Entry>> removed;
            for (const auto& r : plan.removedKnown)
                removed.push_back ({ r.key, { r.path, r.rawLine, r.name, r.vendor, {} } });
            run ({ vst.filter, vst.known, "vst_filter_x64", "vst_x64", plan.filterText, plan.knownText, remember (removed), {} });
            errors.addArray (plan.errors);
            return plan.errors.isEmpty();
        },
        [&] (const juce::StringArray& auKeys, const RunChange& run)
        {
            const auto au = paths.getAuCaches();
            auto plan = AuCacheSvc::planAuBlacklistMerge (au, auKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
            std::vector<std::pair<juce::String, RestorableStore::Entry>> removed;
            for (const auto& r : plan.removedKnown)
                removed.push_back ({ r.key, { r.key, r.rawLine, r.name, r.vendor, {} } });
            run ({ au.filter, au.known, "au_filter_x64", "au_x64", plan.filterText, plan.knownText, remember (removed), {} });
            errors.addArray (plan.errors);
            return plan.errors.isEmpty();
        });
}

bool PloguePluginCatalogMgr::restorePlugins (const juce::StringArray& keys)
{
    const auto store = paths.getRestorableStoreFile();
    const auto forget = [store] (const VstCacheSvc::RestoreWritePlan& plan)
    { return [store, &plan]
      { RestorableStore::forgetRestorableKeys (store, plan.restoredKeys); }; };

    return changeBothFormats (
        keys, "Quit Sibelius before restoring plugins.", "Restore",
        [&] (const juce::StringArray& vstKeys, const RunChange& run)
        {
            const auto vst = paths.getVstCaches();
            const auto plan = VstCacheSvc::planRestore (vst, vstKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
            run ({ vst.filter, vst.known, "vst_filter_x64", "vst_x64", plan.filterText, plan.knownText, {}, forget (plan) });
            return true;
        },
        [&] (const juce::StringArray& auKeys, const RunChange& run)
        {
            const auto au = paths.getAuCaches();
            const auto plan = AuCacheSvc::planAuRestore (au, auKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
            run ({ au.filter, au.known, "au_filter_x64", "au_x64", plan.filterText, plan.knownText, {}, forget (plan) });
            return true;
        });
}
} // namespace tvr
