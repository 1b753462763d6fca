#include "tools/tvr/cache/PloguePluginCatalogMgr.h"

#include "platform/Clock.h"
#include "platform/SafeFiles.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PluginRows.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <array>
#include <span>
#include <unordered_map>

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
            return RestorableStore::readOnlyNotice (f);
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
        if (was.ok())
            return platform::files::replaceFileAtomically (f, was->bytes.getData(), was->bytes.getSize()).ok();
        if (was.kind() == platform::files::ReadStatus::missing)
            return ! f.existsAsFile() || f.deleteFile();
        return true; // not read, so nothing was written over it
    }

    /** Adds each diagnostic, with its place, to a list the status line shows. */
    void addDiagnostics (juce::StringArray& list, const std::vector<lang::Diagnostic>& diagnostics)
    {
        for (const auto& d : diagnostics)
            list.addIfNotAlreadyThere (d.toString());
    }

    /** One cache file of a change: the bytes it is to hold and what writing
        them does to it. */
    struct CacheTarget
    {
        const juce::File& file;
        const juce::String& text;
        juce::String bytes;
        bool remove = false, changes = false, creates = false;
        std::optional<cacheText::LineForm> recorded;
    };

    /** Fills in each target's bytes and what writing them does, and answers
        the line forms the store is to record or drop. A cache the tool made
        where there was none, and that the change leaves empty, goes again:
        the folder is left as the tool found it. Each file keeps its line end
        and its last line's end as they were, also through a state that
        shows neither (the store remembers them). */
    RestorableStore::LineForms planTargets (std::span<CacheTarget> targets, const RestorableStore::Members& stored)
    {
        const auto made = RestorableStore::madeCaches (stored);
        RestorableStore::LineForms forms;
        for (auto& t : targets)
        {
            const auto name = t.file.getFileName();
            t.recorded = RestorableStore::lineFormOf (stored, name);
            const auto form = cacheText::formOf (cacheText::readFile (t.file), t.recorded.value_or (cacheText::LineForm {}));
            t.bytes = cacheText::inForm (t.text, form);
            t.remove = t.bytes.isEmpty() && t.file.existsAsFile() && made.contains (name);
            t.changes = t.remove || ! (cacheText::holds (t.file, t.bytes) || (! t.file.exists() && t.bytes.isEmpty()));
            t.creates = t.changes && ! t.remove && ! t.file.exists();
            if (! t.changes)
                continue;
            // Remembered only when the file written would not read back as
            // having it (a file that shows nothing gets CR LF after each line).
            if (t.remove || cacheText::formOf (t.bytes, {}) == form)
            {
                if (t.recorded)
                    forms[name] = std::nullopt;
            }
            else if (t.recorded != form)
                forms[name] = form;
        }
        return forms;
    }

    /** The file names of the targets whose flag is set. */
    juce::StringArray namesWhere (std::span<const CacheTarget> targets, bool CacheTarget::*flag)
    {
        juce::StringArray names;
        for (const auto& t : targets)
            if (t.*flag)
                names.add (t.file.getFileName());
        return names;
    }

    /** Writes the target's bytes, or removes its file, when the change
        changes it; the failure says why that could not be done. */
    lang::Outcome<bool> writeTarget (const CacheTarget& t)
    {
        if (! t.changes)
            return true;
        if (t.remove)
            return t.file.deleteFile() ? lang::Outcome<bool> (true) : lang::Outcome<bool>::failure ("cannot remove " + t.file.getFullPathName());
        const auto data = cacheText::encodeText (t.bytes);
        return platform::files::replaceFileAtomically (t.file, data.getData(), data.getSize());
    }

    /** Puts a written cache back as its backup holds it, or removes it when
        the change created it. */
    bool putBackFromBackup (const juce::File& file, const juce::File& backup, bool created)
    {
        if (created)
            return file.deleteFile();
        const auto old = platform::files::readRegularFile (backup, { cacheText::maxCacheFileBytes, true });
        return old.ok() && platform::files::replaceFileAtomically (file, old->bytes.getData(), old->bytes.getSize());
    }
} // namespace

/** A change's two cache files and what the store is to record of them. */
struct PloguePluginCatalogMgr::ChangePlan
{
    juce::File store;
    std::array<CacheTarget, 2> targets; // the filter's, then the known list's
    RestorableStore::LineForms forms;
    bool storeLocked = false; // a store the user made read-only
};

PloguePluginCatalogMgr::PloguePluginCatalogMgr (PloguePathsSvc p, WallClock c, AuCacheSvc::BundleLookup lookup)
    : paths (std::move (p)), clock (std::move (c)), bundleLookup (std::move (lookup))
{
}

juce::Time PloguePluginCatalogMgr::now() const { return clock ? clock() : juce::Time (platform::systemClock()->wallClockMs()); }

void PloguePluginCatalogMgr::ensureRestorableStoreMigrated()
{
    migrateRestorableStore (paths);
}

void PloguePluginCatalogMgr::migrateRestorableStore (const PloguePathsSvc& paths)
{
    const auto store = paths.getRestorableStoreFile();
    if (store.existsAsFile())
        return;
    for (const auto& older : { paths.getPreviousRestorableStoreFile(), paths.getLegacyRestorableStoreFile() })
    {
        if (! older.existsAsFile())
            continue;
        const auto read = platform::files::readRegularFile (older, { cacheText::maxCacheFileBytes, true });
        if (paths.getBackupsDir().createDirectory().wasOk() && read.ok())
            platform::files::replaceFileAtomically (store, read->bytes.getData(), read->bytes.getSize());
        return;
    }
}

PloguePluginCatalogMgr::Listing PloguePluginCatalogMgr::listEngineFolder (const PloguePathsSvc& paths, const AuCacheSvc::BundleLookup& bundleLookup, const std::stop_token& stop)
{
    Listing listing;
    if (! paths.exists() || stop.stop_requested())
        return listing;
    listing.notices = paths.reclaimBackups();
    if (stop.stop_requested())
        return listing;
    migrateRestorableStore (paths);

    // What a change would refuse to rewrite, said before one is tried; the
    // caches are read once, for this and for the lists, and let go before
    // the plug-ins are made: the rows hold texts of their own.
    PluginRows rows;
    juce::StringArray auNotices;
    {
        cacheText::CacheReads reads;
        const auto vst = paths.getVstCaches();
        const auto au = paths.getAuCaches();
        for (const auto& f : { vst.filter, vst.known, au.filter, au.known })
        {
            if (stop.stop_requested())
                return listing;
            if (const auto& read = reads.read (f); ! read.ok() && ! f.isDirectory())
                listing.refusals.add (read.errorText());
            else if (! platform::files::mayReplace (f))
                listing.refusals.add (RestorableStore::readOnlyNotice (f));
        }
        if (const auto store = paths.getRestorableStoreFile(); store.existsAsFile() && ! platform::files::mayReplace (store))
            listing.refusals.add (RestorableStore::readOnlyNotice (store));

        // Room for both formats' rows (a plug-in a line at the most) and
        // texts, so that the AU units' do not move the VST plug-ins' (a
        // unit's are its filter line's, or twice that).
        rows.reserve (reads.mostLines (vst.fileList) + reads.mostLines (vst.known) + reads.mostLines (au.filter) + reads.mostLines (au.known),
                      reads.bytes (vst.fileList).size() + reads.bytes (vst.known).size() + 2 * (reads.bytes (au.filter).size() + reads.bytes (au.known).size()));
        VstCacheSvc::listRows (vst, reads, stop, rows);
        // The VST caches' bytes go before the AU caches, the store and the
        // backups are read: the listing never holds all of them at once.
        for (const auto& f : { vst.fileList, vst.known, vst.filter })
            reads.letGo (f);
        auNotices = AuCacheSvc::listAuRows (au, paths.getRestorableStoreFile(), paths.getBackupsDir(), paths.getLegacyBackupsDir(), bundleLookup, reads, stop, rows);
    }
    if (stop.stop_requested())
        return listing;
    listing.notices.addArray (auNotices);
    rows.take (rows.sorted (PluginRows::Order::both), listing.plugins);
    return listing;
}

void PloguePluginCatalogMgr::adopt (Listing listing)
{
    list = std::move (listing.plugins);
    notices = std::move (listing.notices);
    refusals = std::move (listing.refusals);
}

void PloguePluginCatalogMgr::refresh()
{
    adopt (listEngineFolder (paths, bundleLookup));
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
    // The first plug-in of each key, found once for the whole selection.
    std::unordered_map<juce::String, int> formatOf;
    for (const auto& p : list)
        formatOf.emplace (p.key, p.format);
    for (const auto& k : keys)
    {
        const auto found = formatOf.find (k);
        if (found != formatOf.end() && found->second == PluginInfo::au)
            auKeys.add (k);
        else if (found == formatOf.end() && ! k.containsChar ('/') && ! k.containsChar ('\\') && k.containsChar (';'))
            auKeys.add (k);
        else
            vstKeys.add (k);
    }
}

PloguePluginCatalogMgr::CarriedOut PloguePluginCatalogMgr::carryOut (const FormatChange& c, bool& probed)
{
    // The plans read a refused file as empty; writing them would drop what
    // it holds. A file that cannot be read whole is never rewritten.
    for (const auto& f : { c.filter, c.known })
        if (const auto why = whyNotRewritable (f, false))
        {
            readProblems.addIfNotAlreadyThere (*why);
            return CarriedOut::failed;
        }

    ChangePlan plan { paths.getRestorableStoreFile(), { { { c.filter, c.filterText }, { c.known, c.knownText } } } };
    plan.forms = planTargets (plan.targets, RestorableStore::readMembers (plan.store).valueOr ({}));
    if (! plan.targets[0].changes && ! plan.targets[1].changes)
        return CarriedOut::unchanged;

    // Sibelius may have started since the change was asked for.
    if (! probed)
    {
        probed = true;
        if (PloguePathsSvc::isSibeliusRunning())
            return CarriedOut::refused;
    }

    // A file the user made read-only is not the tool's to replace, and one
    // its reader would refuse is never written: either is refused by name
    // before a backup, a record or a cache is written.
    bool refusedOne = false;
    for (const auto& t : plan.targets)
        if (t.changes)
        {
            auto why = whyNotRewritable (t.file, true);
            if (! why && ! t.remove)
                if (const auto writable = cacheText::writableWithin (t.file, (juce::int64) cacheText::encodeText (t.bytes).getSize()); ! writable)
                    why = writable.errorText() + ", so nothing was changed";
            if (why)
            {
                errors.addIfNotAlreadyThere (*why);
                refusedOne = true;
            }
        }
    if (refusedOne)
        return CarriedOut::failed;

    // A store the user made read-only is theirs to keep as it is: a
    // blacklist, whose rows it must keep, is refused; a restore goes on
    // without touching it, and says so.
    plan.storeLocked = plan.store.exists() && ! platform::files::mayReplace (plan.store);
    if (plan.storeLocked && ! c.removed.empty())
    {
        errors.addIfNotAlreadyThere (RestorableStore::readOnlyNotice (plan.store));
        return CarriedOut::failed;
    }
    if (plan.storeLocked)
        changeNotices.addIfNotAlreadyThere (RestorableStore::readOnlyNotice (plan.store));
    return writeChange (c, plan);
}

PloguePluginCatalogMgr::CarriedOut PloguePluginCatalogMgr::writeChange (const FormatChange& c, const ChangePlan& plan)
{
    const auto& store = plan.store;
    const auto& targets = plan.targets;
    // A link put in place of the backup folder since the last look is set
    // aside before anything is written into it.
    changeNotices.addArray (paths.reclaimBackups());
    const auto backupsDir = paths.getBackupsDir();
    const bool hadBackupsDir = backupsDir.isDirectory();
    const auto at = now();
    const auto filterMade = VstCacheSvc::backupCacheFile (c.filter, backupsDir, c.filterBase, at);
    const auto knownMade = filterMade.ok() ? VstCacheSvc::backupCacheFile (c.known, backupsDir, c.knownBase, at) : filterMade;
    const auto filterBackup = filterMade.valueOr ({});
    const auto knownBackup = knownMade.valueOr ({});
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
    if (! filterMade.ok() || ! knownMade.ok())
    {
        const auto& failed = filterMade.ok() ? knownMade : filterMade;
        errors.add ("cannot back up " + c.filter.getFileName() + " and " + c.known.getFileName() + " in " + backupsDir.getFileName() + " ("
                    + failed.errorText() + "), so nothing was changed");
        takeBack (false);
        return CarriedOut::failed;
    }

    // The removed rows are recorded before the caches lose them, and the
    // caches the change makes with them.
    const auto making = namesWhere (targets, &CacheTarget::creates);
    const bool records = ! plan.storeLocked && (! c.removed.empty() || ! making.isEmpty() || ! plan.forms.empty());
    const auto remembered = plan.storeLocked ? lang::Outcome<bool> (true) : RestorableStore::rememberRemovedKnown (store, c.removed, at, making, plan.forms);
    if (! remembered.ok())
    {
        errors.add ("cannot record the removed rows in " + store.getFileName() + ", so nothing was changed");
        addDiagnostics (errors, remembered.getDiagnostics());
        takeBack (records);
        return CarriedOut::failed;
    }
    addDiagnostics (changeNotices, remembered.getDiagnostics()); // a store that could not be read, set aside

    if (const auto written = writeTarget (targets[0]); ! written)
    {
        errors.add (written.errorText());
        takeBack (records);
        return CarriedOut::failed;
    }
    if (const auto written = writeTarget (targets[1]); ! written)
    {
        errors.add (written.errorText());
        // The two files only make sense together: put the first one back.
        if (! targets[0].changes || putBackFromBackup (c.filter, filterBackup, targets[0].creates))
            takeBack (records);
        else
            errors.add ("cannot put " + c.filter.getFileName() + " back; its backup is kept in " + backupsDir.getFileName());
        return CarriedOut::failed;
    }

    // Both written: the restored keys are forgotten, with the caches the
    // change removed. The caches are written: a store that cannot forget is
    // said, and the change stands.
    if (! plan.storeLocked)
        addDiagnostics (changeNotices, RestorableStore::forgetRestorableKeys (store, c.restoredKeys, namesWhere (targets, &CacheTarget::remove)).getDiagnostics());
    return CarriedOut::written;
}

bool PloguePluginCatalogMgr::changeBothFormats (const juce::StringArray& keys, const juce::String& refusal, const juce::String& title, const FormatStep& vstStep, const FormatStep& auStep)
{
    lastMessage.clear();
    errors.clear();
    readProblems.clear();
    changeNotices.clear();
    refusedForSibelius = false;
    if (PloguePathsSvc::isSibeliusRunning())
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
            case CarriedOut::unchanged:
                break;
            case CarriedOut::written:
                wrote = true;
                break;
            case CarriedOut::failed:
                ok = false;
                break;
            case CarriedOut::refused:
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
            const auto plan = VstCacheSvc::planBlacklistMerge (vst, vstKeys, store);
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
