#pragma once

#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/PloguePathsSvc.h"
#include "tools/tvr/cache/PluginInfo.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <functional>
#include <stop_token>

namespace tvr
{
enum class PluginFilterTab
{
    All = 0
};

/** The one object between the window and the engine's files: the list of
    plug-ins of both formats and the two changes, each carried out per
    format as a transaction that loses no file. Message thread only (but
    listEngineFolder); each change blocks it for the probe, the plans and
    the writes. */
class PloguePluginCatalogMgr
{
public:
    /** The calendar, for backup names and the store's stamps: the tool's
        clock's, the system's when empty. */
    using WallClock = std::function<juce::Time()>;

    /** Each change first asks whether Sibelius runs (PloguePathsSvc::isSibeliusRunning). */
    explicit PloguePluginCatalogMgr (PloguePathsSvc paths, WallClock clock = {}, AuCacheSvc::BundleLookup bundleLookup = AuCacheSvc::bundleFileForIdentity);

    /** What a listing finds: every plug-in of both formats in the
        catalogue's order, what it set aside (a linked backup folder or
        store), one sentence each, and the files a change would refuse to
        rewrite, each with why. */
    struct Listing
    {
        juce::Array<PluginInfo> plugins;
        juce::StringArray notices, refusals;
    };

    /** Sets linked backups aside and migrates the store, then lists both
        formats, reading each cache file, the store and each backup at most
        once (the backups within maxBackupBytes). Touches no catalogue, so it
        may run on any thread. A stop asked ends it between its files and its
        units, with what it has. */
    static Listing listEngineFolder (const PloguePathsSvc& paths, const AuCacheSvc::BundleLookup& bundleLookup, const std::stop_token& stop = {});

    /** A way of making a listing, as listEngineFolder makes it. */
    using Lister = std::function<Listing (const PloguePathsSvc&, const AuCacheSvc::BundleLookup&, const std::stop_token&)>;

    /** Takes a listing (made by listEngineFolder, perhaps on another thread) as the
        catalogue's. */
    void adopt (Listing listing);

    /** Migrates the store, then reads both formats' lists anew: listEngineFolder, then
        adopt. */
    void refresh();

    /** The plug-ins whose name, vendor or key hold the search text. */
    juce::Array<PluginInfo> filtered (const juce::String& search, PluginFilterTab tab = PluginFilterTab::All) const;

    const juce::Array<PluginInfo>& plugins() const noexcept { return list; }

    void splitSelection (const juce::StringArray& keys, juce::StringArray& vstKeys, juce::StringArray& auKeys) const;

    /** Excludes the plug-ins from the engine's scans. False when Sibelius
        runs, a selection could not be excluded, or a write failed. */
    bool applyBlacklist (const juce::StringArray& keys);

    /** Readmits the plug-ins. False when Sibelius runs or a write failed. */
    bool restorePlugins (const juce::StringArray& keys);

    /** Copies the older tools' store into place when there is none yet. */
    void ensureRestorableStoreMigrated();

    /** The same, for a listing on any thread. */
    static void migrateRestorableStore (const PloguePathsSvc& paths);

    const juce::String& getLastMessage() const noexcept { return lastMessage; }
    const PloguePathsSvc& getPaths() const noexcept { return paths; }
    const AuCacheSvc::BundleLookup& getBundleLookup() const noexcept { return bundleLookup; }

    /** Whether the last change found Sibelius running and touched nothing. */
    bool lastChangeRefusedForSibelius() const noexcept { return refusedForSibelius; }

    /** What the last refresh set aside (a linked backup folder or store),
        one sentence each, for the user to be told. */
    const juce::StringArray& getNotices() const noexcept { return notices; }

    /** The files a change would refuse to rewrite, as the last refresh
        found them, each with why (a link, a FIFO, a file past the size
        limit, a read-only cache or store). */
    const juce::StringArray& getRefusals() const noexcept { return refusals; }

private:
    struct FormatChange;
    struct ChangePlan;
    /** How carrying out one format's change ended. */
    enum class CarriedOut
    {
        unchanged,
        written,
        failed,
        refused
    };

    CarriedOut carryOut (const FormatChange& change, bool& probed);
    /** The writes of a change that may go ahead: backups, the store's record,
        both caches, then the store's forgetting; until a cache is written a
        failure takes everything back. */
    CarriedOut writeChange (const FormatChange& change, const ChangePlan& plan);

    /** Carries one format's change out; the plan lives while it runs. */
    using RunChange = std::function<void (const FormatChange&)>;
    /** Plans one format's part for its keys and runs it; false when the
        plan found errors. */
    using FormatStep = std::function<bool (const juce::StringArray& keys, const RunChange& run)>;

    /** The probe, the split of the keys, each format's step and the message
        both changes share: "<title> applied." and its siblings, or the
        refusal when Sibelius runs. */
    bool changeBothFormats (const juce::StringArray& keys, const juce::String& refusal, const juce::String& title, const FormatStep& vstStep, const FormatStep& auStep);
    juce::Time now() const;

    PloguePathsSvc paths;
    WallClock clock;
    AuCacheSvc::BundleLookup bundleLookup;
    juce::Array<PluginInfo> list;
    juce::String lastMessage;
    juce::StringArray errors; // of the change under way: plans' and writes' own words
    juce::StringArray readProblems; // cache files a change could not read, with why
    juce::StringArray notices, refusals; // of the last refresh
    juce::StringArray changeNotices; // links the change under way set aside
    bool refusedForSibelius = false;
};
} // namespace tvr
