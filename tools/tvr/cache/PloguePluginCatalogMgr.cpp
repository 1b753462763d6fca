#include "tools/tvr/cache/PloguePluginCatalogMgr.h"

#include "platform/SafeFiles.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableStore.h"

namespace tvr
{
/** One format's two files, what a change writes to them, and what the
    store is to record of it. */
struct PloguePluginCatalogMgr::FormatChange
{
    juce::File filter, known;
    juce::String filterBase, knownBase;
    juce::String filterText, knownText;
    std::vector<std::pair<juce::String, RestorableStore::Entry>> removed; // a blacklist's rows, recorded before the writes
    juce::StringArray restoredKeys; // a restore's keys, forgotten once both files are written
};

namespace
{
    /** Why a change may not rewrite the cache file, or nothing: it cannot be
        read whole (a link, a FIFO, a device, past the size limit; a folder
        holds no lines to lose, and its write fails on its own), or, when
        `writing`, it is read-only. */
    std::optional<juce::String> whyNotRewritable (const juce::File& f, bool writing)
    {
        if (const auto read = cacheText::readCacheFile (f); ! read.ok() && ! f.isDirectory())
            return read.errorText();
        if (writing && ! platform::files::mayReplace (f))
            return f.getFullPathName() + ": read-only, which the tool respects: it is left as it is";
        return std::nullopt;
    }

    /** The file as it was, to be put back: its bytes, or that nothing was
        there, or something no write replaces (a folder, a link). */
    platform::files::ReadResult snapshotOf (const juce::File& f)
    {
        return platform::files::readRegularFile (f, { cacheText::maxCacheFileBytes, true });
    }

    /** Puts the file back as the snapshot found it. */
    bool putBack (const juce::File& f, const platform::files::ReadResult& was)
    {
        if (was.status == platform::files::ReadStatus::ok)
            return platform::files::replaceFileAtomically (f, was.bytes.getData(), was.bytes.getSize());
        if (was.status == platform::files::ReadStatus::missing)
            return ! f.existsAsFile() || f.deleteFile();
        return true; // not read, so nothing was written over it
    }

    /** Adds each diagnostic, with its place, to a list the status line shows. */
    void addDiagnostics (juce::StringArray& list, const std::vector<lang::Diagnostic>& diagnostics)
    {
        for (const auto& d : diagnostics)
            list.addIfNotAlreadyThere (d.toString());
    }
} // namespace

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
    notices.clear();
    refusals.clear();
    if (paths.exists())
    {
        notices = paths.reclaimBackups();
        ensureRestorableStoreMigrated();
    }
    list.clear();
    if (! paths.exists())
        return;
    // What a change would refuse to rewrite, said before one is tried.
    const auto vst = paths.getVstCaches();
    const auto au = paths.getAuCaches();
    for (const auto& f : { vst.filter, vst.known, au.filter, au.known })
        if (const auto why = whyNotRewritable (f, true))
            refusals.add (*why);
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
    // it holds. A file that cannot be read whole is never rewritten.
    for (const auto& f : { c.filter, c.known })
        if (const auto why = whyNotRewritable (f, false))
        {
            readProblems.addIfNotAlreadyThere (*why);
            return Outcome::failed;
        }

    // A cache the tool made where there was none, and that the change
    // leaves empty, goes again: the folder is left as the tool found it.
    const auto store = paths.getRestorableStoreFile();
    const auto made = RestorableStore::madeCaches (store);
    struct Target
    {
        const juce::File& file;
        juce::String bytes;
        bool remove = false, changes = false, creates = false;
    };
    Target targets[] = { { c.filter, cacheText::renderForFile (c.filter, c.filterText) },
                         { c.known, cacheText::renderForFile (c.known, c.knownText) } };
    for (auto& t : targets)
    {
        t.remove = t.bytes.isEmpty() && t.file.existsAsFile() && made.contains (t.file.getFileName());
        t.changes = t.remove || ! (cacheText::holds (t.file, t.bytes) || (! t.file.exists() && t.bytes.isEmpty()));
        t.creates = t.changes && ! t.remove && ! t.file.exists();
    }
    if (! targets[0].changes && ! targets[1].changes)
        return Outcome::unchanged;

    // Sibelius may have started since the change was asked for.
    if (! probed)
    {
        probed = true;
        if (PloguePathsSvc::isSibeliusRunning (runner))
            return Outcome::refused;
    }

    // A file the user made read-only is not the tool's to replace.
    bool refusedOne = false;
    for (const auto& t : targets)
        if (t.changes)
            if (const auto why = whyNotRewritable (t.file, true))
            {
                errors.addIfNotAlreadyThere (*why);
                refusedOne = true;
            }
    if (refusedOne)
        return Outcome::failed;

    // A link put in place of the backup folder since the last look is set
    // aside before anything is written into it.
    changeNotices.addArray (paths.reclaimBackups());
    const auto backupsDir = paths.getBackupsDir();
    const bool hadBackupsDir = backupsDir.isDirectory();
    const auto at = now();
    const auto filterBackup = VstCacheSvc::backupCacheFile (c.filter, backupsDir, c.filterBase, at);
    const auto knownBackup = filterBackup == juce::File() ? juce::File() : VstCacheSvc::backupCacheFile (c.known, backupsDir, c.knownBase, at);
    // Until a cache is written, a failure takes back everything the change
    // made: its backups and what it recorded.
    const auto storeBefore = snapshotOf (store);
    const auto takeBack = [&] (bool storeWritten)
    {
        if (storeWritten && ! putBack (store, storeBefore))
            errors.add ("cannot put " + store.getFileName() + " back as it was");
        for (const auto& backup : { filterBackup, knownBackup })
            if (backup != juce::File())
                backup.deleteFile();
        if (! hadBackupsDir && backupsDir.isDirectory() && backupsDir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*") == 0)
            backupsDir.deleteFile();
    };
    if (filterBackup == juce::File() || knownBackup == juce::File())
    {
        errors.add ("cannot back up " + c.filter.getFileName() + " and " + c.known.getFileName() + " in " + backupsDir.getFileName() + ", so nothing was changed");
        takeBack (false);
        return Outcome::failed;
    }

    // The removed rows are recorded before the caches lose them, and the
    // caches the change makes with them.
    juce::StringArray making;
    for (const auto& t : targets)
        if (t.creates)
            making.add (t.file.getFileName());
    const bool records = ! c.removed.empty() || ! making.isEmpty();
    const auto remembered = RestorableStore::rememberRemovedKnown (store, c.removed, at, making);
    if (! remembered.ok())
    {
        errors.add ("cannot record the removed rows in " + store.getFileName() + ", so nothing was changed");
        addDiagnostics (errors, remembered.getDiagnostics());
        takeBack (records);
        return Outcome::failed;
    }
    addDiagnostics (changeNotices, remembered.getDiagnostics()); // a store that could not be read, set aside

    const auto write = [this] (const Target& t)
    {
        if (! t.changes)
            return true;
        juce::String error;
        if (t.remove)
        {
            if (t.file.deleteFile())
                return true;
            error = "cannot remove " + t.file.getFullPathName();
        }
        else
        {
            const auto data = cacheText::encodeText (t.bytes);
            if (platform::files::replaceFileAtomically (t.file, data.getData(), data.getSize(), error))
                return true;
        }
        errors.add (error);
        return false;
    };
    if (! write (targets[0]))
    {
        takeBack (records);
        return Outcome::failed;
    }
    if (! write (targets[1]))
    {
        // The two files only make sense together: put the first one back.
        if (! targets[0].changes)
            takeBack (records);
        else
        {
            const auto old = platform::files::readRegularFile (filterBackup, { cacheText::maxCacheFileBytes, true });
            const bool existed = ! targets[0].creates;
            if (existed ? old.status == platform::files::ReadStatus::ok && platform::files::replaceFileAtomically (c.filter, old.bytes.getData(), old.bytes.getSize())
                        : c.filter.deleteFile())
                takeBack (records);
            else
                errors.add ("cannot put " + c.filter.getFileName() + " back; its backup is kept in " + backupsDir.getFileName());
        }
        return Outcome::failed;
    }

    // Both written: the restored keys are forgotten, with the caches the
    // change removed.
    juce::StringArray removing;
    for (const auto& t : targets)
        if (t.remove)
            removing.add (t.file.getFileName());
    // The caches are written: a store that cannot forget is said, and the
    // change stands.
    addDiagnostics (changeNotices, RestorableStore::forgetRestorableKeys (store, c.restoredKeys, removing).getDiagnostics());
    return Outcome::written;
}

bool PloguePluginCatalogMgr::changeBothFormats (const juce::StringArray& keys, const juce::String& refusal, const juce::String& title, const FormatStep& vstStep, const FormatStep& auStep)
{
    lastMessage.clear();
    errors.clear();
    readProblems.clear();
    changeNotices.clear();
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
    // What the change (or the refresh after it) set aside, so the user knows.
    for (const auto& notice : changeNotices)
        lastMessage << "\n" << notice;
    for (const auto& notice : notices)
        lastMessage << "\n" << notice;
    return ok;
}

bool PloguePluginCatalogMgr::applyBlacklist (const juce::StringArray& keys)
{
    const auto store = paths.getRestorableStoreFile();
    const auto entries = [] (const auto& plan, auto pathOf)
    {
        std::vector<std::pair<juce::String, RestorableStore::Entry>> removed;
        for (size_t i = 0; i < plan.removedKnown.size(); ++i)
        {
            const auto& r = plan.removedKnown[i];
            removed.push_back ({ r.key, { pathOf (r), r.rawLine, r.name, r.vendor, {}, plan.removedPlaces[i] } });
        }
        return removed;
    };

    return changeBothFormats (
        keys, "Quit Sibelius before applying blacklist.", "Blacklist",
        [&] (const juce::StringArray& vstKeys, const RunChange& run)
        {
            const auto vst = paths.getVstCaches();
            const auto plan = VstCacheSvc::planBlacklistMerge (vst, vstKeys);
            run ({ vst.filter, vst.known, "vst_filter_x64", "vst_x64", plan.filterText, plan.knownText,
                   entries (plan, [] (const VstCacheSvc::KnownRow& r) { return r.path; }), {} });
            errors.addArray (plan.errors);
            return plan.errors.isEmpty();
        },
        [&] (const juce::StringArray& auKeys, const RunChange& run)
        {
            const auto au = paths.getAuCaches();
            const auto plan = AuCacheSvc::planAuBlacklistMerge (au, auKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
            run ({ au.filter, au.known, "au_filter_x64", "au_x64", plan.filterText, plan.knownText,
                   entries (plan, [] (const AuCacheSvc::AuKnownRow& r) { return r.key; }), {} });
            errors.addArray (plan.errors);
            return plan.errors.isEmpty();
        });
}

bool PloguePluginCatalogMgr::restorePlugins (const juce::StringArray& keys)
{
    const auto store = paths.getRestorableStoreFile();
    return changeBothFormats (
        keys, "Quit Sibelius before restoring plugins.", "Restore",
        [&] (const juce::StringArray& vstKeys, const RunChange& run)
        {
            const auto vst = paths.getVstCaches();
            const auto plan = VstCacheSvc::planRestore (vst, vstKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
            run ({ vst.filter, vst.known, "vst_filter_x64", "vst_x64", plan.filterText, plan.knownText, {}, plan.restoredKeys });
            return true;
        },
        [&] (const juce::StringArray& auKeys, const RunChange& run)
        {
            const auto au = paths.getAuCaches();
            const auto plan = AuCacheSvc::planAuRestore (au, auKeys, store, paths.getBackupsDir(), paths.getLegacyBackupsDir());
            run ({ au.filter, au.known, "au_filter_x64", "au_x64", plan.filterText, plan.knownText, {}, plan.restoredKeys });
            return true;
        });
}
} // namespace tvr
