// Listing, the blacklist and restore plans, backups and the restorable store.

#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/RestorableStore.h"
#include "tools/tvr/cache/VstCacheSvc.h"

using tvr::AuCacheSvc;
using tvr::RestorableStore;
using tvr::VstCacheSvc;

namespace
{
// A fresh engine folder for each test, with the cache, store and backup paths looked up once. The
// helpers hand those paths to the planners, and the tests compare the texts that come back in the
// plan.
struct Plans : tvrtest::EngineFolder
{
    tvr::VstCachePaths vst = paths.getVstCaches();
    tvr::AuCachePaths au = paths.getAuCaches();
    juce::File store = paths.getRestorableStoreFile();
    juce::File backups = paths.getBackupsDir();
    juce::File legacy = paths.getLegacyBackupsDir();

    // The store and both backup folders go in beside the caches because a unit without a row in
    // au_x64.cache may still be found there; only when they have none either is it an error.
    AuCacheSvc::BlacklistWritePlan auBlacklist (const juce::StringArray& keys) const
    {
        return AuCacheSvc::planAuBlacklistMerge (au, keys, store, backups, legacy);
    }
    VstCacheSvc::RestoreWritePlan vstRestore (const juce::StringArray& keys) const
    {
        return VstCacheSvc::planRestore (vst, keys, store, backups, legacy);
    }
};

// The key of a unit is not in the order of this row: it is the third field, the fourth, then the
// first, so this row is unit 11;22;33. The second field holds the flags, the ninth the vendor and
// the tenth the name.
const char* auKnownAcme = "33;1;11;22;a;b;c;d;Acme;Synth;z";
} // namespace

TEST (TvrListing, VstFromFileListKnownAndFilter)
{
    Plans p;
    // A.vst stands twice and must be listed once. B.vst has no known row, so it takes its file
    // name as its name and has no loaded state at all, which differs from a loaded state of false.
    p.put (p.vst.fileList, "/v/B.vst:1:2\n/v/A.vst:3:4\n/v/A.vst:5:6\n");
    p.put (p.vst.known, "/v/A.vst;;Alpha;Acme;1\n/v/K.vst;;Known;Kay;0\n");
    // A path that only the filter names makes no VST entry: with OnlyFilter.vst there would be
    // four. AU units differ, as the next test shows.
    p.put (p.vst.filter, "/v/B.vst:1:2\n/v/OnlyFilter.vst:1:1\n");
    const auto list = VstCacheSvc::listPlugins (p.vst).plugins;
    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0].key, "/v/A.vst");
    EXPECT_EQ (list[0].name, "Alpha");
    EXPECT_EQ (list[0].loaded, std::optional<bool> (true));
    EXPECT_FALSE (list[0].blacklisted);
    EXPECT_EQ (list[1].name, "B.vst");
    EXPECT_TRUE (list[1].blacklisted);
    EXPECT_FALSE (list[1].loaded.has_value());
    EXPECT_EQ (list[2].name, "Known");
}

TEST (TvrListing, AuFromKnownAndFilterOnly)
{
    Plans p;
    p.put (p.au.known, juce::String (auKnownAcme) + "\n");
    // The first line excludes a unit that also has a known row, so it keeps the name Synth from
    // there. The other two are known to the filter alone: the vendor text serves as the name too,
    // and where it is empty the key does.
    p.put (p.au.filter, "11;22;33;1;Acme\n7;8;9;1;\n1;2;3;1;Zed Audio\n");
    const auto list = AuCacheSvc::listAuPlugins (p.au, p.store, p.backups, p.legacy, [] (const juce::String& k)
                                                 { return "/bundles/" + k; })
                          .plugins;
    ASSERT_EQ (list.size(), 3);
    // By vendor + name: "" + " 7;8;9", "Acme Synth", "Zed Audio Zed Audio".
    EXPECT_EQ (list[0].key, "7;8;9");
    EXPECT_EQ (list[0].name, "7;8;9");
    EXPECT_EQ (list[0].vendor, "");
    EXPECT_TRUE (list[0].blacklisted);
    EXPECT_EQ (list[1].name, "Synth");
    EXPECT_TRUE (list[1].blacklisted);
    EXPECT_EQ (list[1].path, "/bundles/11;22;33");
    EXPECT_EQ (list[2].name, "Zed Audio");

    EXPECT_EQ (AuCacheSvc::bundleFileForIdentity ("1;2"), "");
    EXPECT_EQ (AuCacheSvc::bundleFileForIdentity ("1;0;3"), "");
    EXPECT_EQ (AuCacheSvc::bundleFileForIdentity ("1;2;3"), ""); // no registry on this platform
}

TEST (TvrPlans, VstBlacklist)
{
    Plans p;
    p.put (p.vst.fileList, "/v/A.vst:3:4\n");
    // B.vst is excluded twice over, and one line uses the bar form. The plan must neither merge
    // the double lines nor rewrite the bars as colons.
    p.put (p.vst.filter, "/v/Z.vst|1|1\n/v/B.vst:1:1\n/v/B.vst:2:2\ngarbage-line\n");
    p.put (p.vst.known, "/v/A.vst;;Alpha;Acme;1\n/v/B.vst;;Beta;Bee;0\n/v/C.vst;;Gamma;G;0\nnot;known\n");
    const auto onDisk = p.temp.get().getChildFile ("D.dll");
    // Five bytes, so that the filter line made from the file itself carries the size 5. A.vst
    // needs no file on disk, since its numbers 3:4 come from the file list.
    onDisk.replaceWithText ("12345");
    const auto bundle = p.temp.get().getChildFile ("E.vst");
    bundle.createDirectory();

    // Six keys take different ways: A from the file list, B already in the filter, an empty one
    // passed over without an error, D measured on disk, and two refused, because a bundle is a
    // folder and the relative path leads to no listed plug-in.
    const auto plan = VstCacheSvc::planBlacklistMerge (
        p.vst, { "/v/A.vst", "/v/B.vst", "", onDisk.getFullPathName(), bundle.getFullPathName(), "relative/x.vst" });

    // The filter line holds whole seconds, so the milliseconds are cut down, not rounded. The
    // expected text also relies on the temporary folder sorting before "/v/", as "/tmp/" does,
    // because new lines follow in key order.
    const auto secs = onDisk.getLastModificationTime().toMilliseconds() / 1000;
    // Every line of the filter stays as it was, where it was (the unreadable
    // one too); the new ones follow in key order, in colon form.
    EXPECT_EQ (plan.filterText, "/v/Z.vst|1|1\n/v/B.vst:1:1\n/v/B.vst:2:2\ngarbage-line\n" + onDisk.getFullPathName() + ":5:" + juce::String (secs) + "\n" + "/v/A.vst:3:4\n")
        << plan.filterText;
    EXPECT_EQ (plan.knownText, "/v/C.vst;;Gamma;G;0\nnot;known\n");
    // Removed rows are handed back raw, so that they can be stored and later restored exactly as
    // they stood.
    ASSERT_EQ (plan.removedKnown.size(), 2u);
    EXPECT_EQ (plan.removedKnown[1].rawLine, "/v/B.vst;;Beta;Bee;0"); // already excluded, its row still goes
    ASSERT_EQ (plan.errors.size(), 2);
    EXPECT_EQ (plan.errors[0], bundle.getFullPathName() + ": Plugin file not found and not in filelist: " + bundle.getFullPathName());
}

TEST (TvrPlans, AuBlacklistFlags)
{
    struct Case
    {
        const char* what;
        const char* known;
        const char* filter;
        const char* filterText;
    };
    // A newly excluded unit gets two lines, with flags 1 and 1048578, unless its row already has
    // 1048578, when that one line is enough. An existing line with flags 1 counts as excluded and
    // stays untouched, old vendor included. A line with flags 7 does not count: the new lines take
    // its place, ahead of the unit that followed it.
    const Case cases[] = {
        { "flags 1", auKnownAcme, "", "11;22;33;1;Acme\n11;22;33;1048578;Acme\n" },
        { "empty flags", "33;;11;22;a;b;c;d;Acme;Synth;z", "", "11;22;33;1;Acme\n11;22;33;1048578;Acme\n" },
        { "flags 1048578", "33;1048578;11;22;a;b;c;d;Acme;Synth;z", "", "11;22;33;1048578;Acme\n" },
        { "already excluded", auKnownAcme, "11;22;33;1;Old\n", "11;22;33;1;Old\n" },
        { "other flags replaced", auKnownAcme, "11;22;33;7;Old\n1;1;1;1;X\n", "11;22;33;1;Acme\n11;22;33;1048578;Acme\n1;1;1;1;X\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Plans p;
        // The second row belongs to unit 1;1;44 and must survive in each case, while the selected
        // row goes even if the filter needed no change.
        p.put (p.au.known, juce::String (c.known) + "\n44;1;1;1;a;b;c;d;V;N;z\n");
        p.put (p.au.filter, c.filter);
        const auto plan = p.auBlacklist ({ "11;22;33" });
        EXPECT_EQ (plan.filterText, c.filterText);
        EXPECT_EQ (plan.knownText, "44;1;1;1;a;b;c;d;V;N;z\n");
        ASSERT_EQ (plan.removedKnown.size(), 1u);
        EXPECT_TRUE (plan.errors.isEmpty());
    }

    // A new folder without the rows above: a unit found nowhere gives a message that begins with
    // its key.
    Plans p;
    const auto plan = p.auBlacklist ({ "9;9;9" });
    EXPECT_EQ (plan.errors, juce::StringArray ("9;9;9: AU plugin not found in au_x64.cache (or restorable backup)"));
}

TEST (TvrPlans, RestorePutsBackTheStoredRow)
{
    Plans p;
    p.put (p.vst.filter, "/v/Z.vst:1:1\n/v/B.vst:2:2\n/v/A.vst:3:3\n");
    // The two rows for C.vst share a key and are out of order on purpose: a restore must not sort
    // the known list or drop doubles.
    p.put (p.vst.known, "/v/C.vst;;C;c;0\n/v/A2.vst;;A2;a;0\n/v/C.vst;;C2;c;0\n");
    ASSERT_TRUE (RestorableStore::rememberRemovedKnown (
        p.store, { { "/v/B.vst", { "/v/B.vst", "/v/B.vst;;Beta;Bee;1", "Beta", "Bee", {} } } }, juce::Time()));
    // A newer backup holds another row for B: the store wins.
    p.put (p.backups.getChildFile ("vst_x64.2099-01-01T00-00-00-000Z.cache"), "/v/B.vst;;Old;Bee;0\n");

    // B has a stored row and gets it back. A has none anywhere, yet its filter line goes and it
    // counts as restored. The third key is not excluded, so it is left out of the restored keys.
    const auto plan = p.vstRestore ({ "/v/B.vst", "/v/A.vst", "/v/NotInFilter.vst" });
    EXPECT_EQ (plan.filterText, "/v/Z.vst:1:1\n");
    // The other rows stay as they are; a row stored without its place goes last.
    EXPECT_EQ (plan.knownText, "/v/C.vst;;C;c;0\n/v/A2.vst;;A2;a;0\n/v/C.vst;;C2;c;0\n/v/B.vst;;Beta;Bee;1\n");
    EXPECT_EQ (plan.restoredKeys, juce::StringArray ({ "/v/B.vst", "/v/A.vst" }));

    // Nothing selected in the filter: both texts all the same.
    const auto none = p.vstRestore ({ "/v/Q.vst" });
    EXPECT_TRUE (none.restoredKeys.isEmpty());
    EXPECT_EQ (none.filterText, "/v/Z.vst:1:1\n/v/B.vst:2:2\n/v/A.vst:3:3\n");
}

TEST (TvrPlans, AuRestore)
{
    Plans p;
    // Both flag lines of the unit must go in one restore, or it would stay excluded.
    p.put (p.au.filter, "11;22;33;1;Acme\n11;22;33;1048578;Acme\n5;5;5;1;Five\n");
    p.put (p.au.known, "44;1;1;1;a;b;c;d;V;N;z\n");
    p.put (p.backups.getChildFile ("au_x64.2026-01-01T00-00-00-000Z.cache"), juce::String (auKnownAcme) + "\n");
    // The blanks around the key are deliberate: it is trimmed before it is compared with the
    // filter.
    const auto plan = AuCacheSvc::planAuRestore (p.au, { " 11;22;33 " }, p.store, p.backups, p.legacy);
    EXPECT_EQ (plan.filterText, "5;5;5;1;Five\n");
    EXPECT_EQ (plan.knownText, "44;1;1;1;a;b;c;d;V;N;z\n" + juce::String (auKnownAcme) + "\n"); // from a backup: no place, so last
}

// Sources are added from the weakest to the strongest, so each new one must beat all those before
// it: an older tool's backup, the tool's own backups from old to new, the Dornvale store, the
// Pellwin store. The current store comes first of all, but only with a line that is not empty.
TEST (TvrStore, LookupOrder)
{
    Plans p;
    const auto pellwin = p.dir.getChildFile ("PellwinBackups");
    const auto dornvale = p.dir.getChildFile ("DornvaleBackups");
    // The row itself would match; only the file name rules it out. A backup of the filter must not
    // be taken for one of the known list, although both names begin with "vst_".
    p.put (p.backups.getChildFile ("vst_filter_x64.2026-01-01T00-00-00-000Z.cache"), "/v/K.vst;;Filter;F;0\n");
    EXPECT_FALSE (RestorableStore::findKnownLineInBackups (p.backups, "/v/K.vst", "vst_x64"));

    p.put (dornvale.getChildFile ("vst_x64.old.cache"), "/v/K.vst;;FromDornvaleBackup;D;0\n");
    EXPECT_EQ (RestorableStore::resolveKnownLineToRestore ("/v/K.vst", p.store, p.backups, "vst_x64", p.legacy)->name,
               "FromDornvaleBackup");

    const auto older = p.backups.getChildFile ("vst_x64.a.cache");
    p.put (older, "/v/K.vst;;OlderBackup;O;0\n");
    // Set back two hours because two files written moments apart could carry the same time, and
    // then their dates could not tell which is newer.
    older.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));
    p.put (p.backups.getChildFile ("vst_x64.b.cache"), "/v/K.vst;;NewerBackup;N;0\n");
    EXPECT_EQ (RestorableStore::resolveKnownLineToRestore ("/v/K.vst", p.store, p.backups, "vst_x64", p.legacy)->name,
               "NewerBackup");

    p.put (dornvale.getChildFile ("restorable-known.json"), R"({"/v/K.vst":{"path":"/v/K.vst","line":"/v/K.vst;;Dornvale;D;0","name":"Dornvale","vendor":"D"}})");
    EXPECT_EQ (RestorableStore::resolveKnownLineToRestore ("/v/K.vst", p.store, p.backups, "vst_x64", p.legacy)->name,
               "Dornvale");
    p.put (pellwin.getChildFile ("restorable-known.json"), R"({"/v/K.vst":{"path":"/v/K.vst","line":"/v/K.vst;;Pellwin;P;0","name":"Pellwin","vendor":"P"}})");
    EXPECT_EQ (RestorableStore::resolveKnownLineToRestore ("/v/K.vst", p.store, p.backups, "vst_x64", p.legacy)->name,
               "Pellwin");
    // An empty line in the current store is no answer.
    p.put (p.store, R"({"/v/K.vst":{"path":"/v/K.vst","line":"","name":"Empty","vendor":""}})");
    EXPECT_EQ (RestorableStore::resolveKnownLineToRestore ("/v/K.vst", p.store, p.backups, "vst_x64", p.legacy)->name,
               "Pellwin");
}

TEST (TvrStore, OneLineOfJsonCrLfInFirstOrder)
{
    Plans p;
    const tvrtest::FixedClock clock;
    ASSERT_TRUE (RestorableStore::rememberRemovedKnown (
        p.store, { { "k1", { "k1", "l1", "n1", "v1", {} } }, { "k2", { "k2", "l2", "n2", "v2", {} } } }, clock()));
    // Storing k1 again replaces its line but leaves its place ahead of k2, which the index
    // comparison below checks.
    ASSERT_TRUE (RestorableStore::rememberRemovedKnown (p.store, { { "k1", { "k1", "l1b", "n1", "v1", {} } } }, clock()));
    const auto text = p.bytes (p.store);
    EXPECT_TRUE (text.endsWith ("}\r\n"));
    // The first line feed is also the last character, so the JSON holds no other line break.
    EXPECT_EQ (text.indexOf ("\n"), text.length() - 1);
    EXPECT_LT (text.indexOf ("\"k1\""), text.indexOf ("\"k2\""));
    EXPECT_TRUE (text.contains ("l1b"));
    const auto stamp = RestorableStore::isoStamp (clock());
    EXPECT_TRUE (stamp.startsWith ("2026-03-05T14:07:09.123")) << stamp;
    EXPECT_EQ (RestorableStore::loadRestorable (p.store)["k2"]["savedAt"].toString(), stamp);
    auto order = RestorableStore::loadRestorable (p.store)["k1"].getDynamicObject()->getProperties();
    EXPECT_EQ (order.getName (0).toString(), "path");
    EXPECT_EQ (order.getName (4).toString(), "savedAt");

    // Forgetting nothing that is stored leaves the file alone.
    const auto before = p.store.getLastModificationTime();
    // An hour back makes a rewrite visible: had the file been written again, its time would be
    // about now, even if the bytes were the same.
    p.store.setLastModificationTime (before - juce::RelativeTime::hours (1));
    ASSERT_TRUE (RestorableStore::forgetRestorableKeys (p.store, { "nope" }).ok());
    EXPECT_EQ (p.store.getLastModificationTime(), before - juce::RelativeTime::hours (1));
    ASSERT_TRUE (RestorableStore::forgetRestorableKeys (p.store, { "k1" }).ok());
    EXPECT_FALSE (RestorableStore::loadRestorable (p.store).hasProperty ("k1"));
}

TEST (TvrStore, AnUnreadableStoreIsMovedAsideNeverOverwritten)
{
    Plans p;
    p.put (p.store, "{ not json");
    const tvrtest::FixedClock clock;
    // Forgetting a key in a store that cannot be parsed succeeds and changes nothing. Only the
    // write that follows moves the old bytes aside, before a new store with just the new row takes
    // the name.
    EXPECT_TRUE (RestorableStore::forgetRestorableKeys (p.store, { "k" }).ok());
    EXPECT_EQ (p.bytes (p.store), "{ not json");
    ASSERT_TRUE (RestorableStore::rememberRemovedKnown (p.store, { { "k", { "k", "l", "n", "v", {} } } }, clock()));
    const auto aside = p.backups.findChildFiles (juce::File::findFiles, false, "restorable-known.unreadable-*.json");
    ASSERT_EQ (aside.size(), 1);
    EXPECT_EQ (p.bytes (aside[0]), "{ not json");
    EXPECT_TRUE (RestorableStore::loadRestorable (p.store).hasProperty ("k"));
}

TEST (TvrStore, BackupsAreWholeAndNeverReplaced)
{
    Plans p;
    const tvrtest::FixedClock clock;
    p.put (p.vst.known, "row\r\n");
    const auto a = VstCacheSvc::backupCacheFile (p.vst.known, p.backups, "vst_x64", clock()).valueOr ({});
    // The clock gives the same instant again, so both backups want the same name. The second must
    // find another one, and the first must keep its bytes.
    const auto b = VstCacheSvc::backupCacheFile (p.vst.known, p.backups, "vst_x64", clock()).valueOr ({});
    EXPECT_TRUE (a.getFileName().startsWith ("vst_x64.2026-03-05T14-07-09-123")) << a.getFileName();
    EXPECT_NE (a, b);
    EXPECT_EQ (p.bytes (a), "row\r\n");
    // The filter was never written here. A missing source still yields a backup, an empty one,
    // whereas a folder in its place is an error.
    const auto missing = VstCacheSvc::backupCacheFile (p.vst.filter, p.backups, "vst_filter_x64", clock()).valueOr ({});
    EXPECT_TRUE (missing.existsAsFile());
    EXPECT_EQ (missing.getSize(), 0);
    // A source that is not a file cannot be backed up, and that is said.
    p.vst.fileList.createDirectory();
    const auto folder = VstCacheSvc::backupCacheFile (p.vst.fileList, p.backups, "x", clock());
    EXPECT_FALSE (folder.ok());
    EXPECT_EQ (folder.errorText(), "cannot read " + p.vst.fileList.getFileName() + ": not a regular file");
}
