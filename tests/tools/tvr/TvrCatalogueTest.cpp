// The catalogue's changes as transactions: the probe, backups, the store,
// the writes and what each failure leaves behind.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

using tvr::PloguePluginCatalogMgr;
using tvr::RestorableStore;

namespace
{
// Eleven fields, the fewest a known AU row may have. Its key is "11;22;33", its vendor Acme and
// its name Synth; the tests below select it by that key.
const char* auKnownAcme = "33;1;11;22;a;b;c;d;Acme;Synth;z";

// An engine folder with two VSTs and one AU, none blacklisted, under a catalogue that has already
// loaded them. The process table and clock are declared before the catalogue because its callback
// reads the clock through this object.
struct Catalogue : tvrtest::EngineFolder
{
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvrtest::FixedClock clock;
    PloguePluginCatalogMgr catalogue { paths, [this]
                                       { return clock(); } };

    Catalogue()
    {
        // The file list supplies size and time for a filter line: blacklisting B writes
        // "/v/B.vst:5:6" from here, while its name and vendor come from the known cache.
        put (file ("vstfilelist_x64.cache"), "/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n");
        put (file ("vst_x64.cache"), "/v/A.vst;;Alpha;Acme;1\r\n/v/B.vst;;Beta;Bee;0\r\n");
        put (file ("au_x64.cache"), juce::String (auKnownAcme) + "\r\n");
        catalogue.refresh();
    }

    // Takes in subfolders, so backups and the store count too. Two equal snapshots mean that no
    // file was added, removed or altered; an empty folder would not show.
    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> files;
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, true, "*"))
            files[f.getRelativePathFrom (dir)] = bytes (f);
        return files;
    }
};

/** Makes the rename onto a file fail by putting a folder in its place. */
void blockWrites (const juce::File& f)
{
    f.deleteFile();
    f.createDirectory();
    // With a child inside, the folder cannot be removed by a plain delete either, so the path
    // stays blocked.
    f.getChildFile ("keep").create();
}
} // namespace

// Follows one VST and one AU through both directions. Blacklisting adds filter lines, takes the
// known lines out and keeps them in the store; restoring reverses each of these steps.
TEST (TvrCatalogue, BlacklistThenRestoreBothFormats)
{
    Catalogue c;
    ASSERT_EQ (c.catalogue.plugins().size(), 3);
    EXPECT_TRUE (c.catalogue.applyBlacklist ({ "/v/B.vst", "11;22;33" }));
    EXPECT_EQ (c.catalogue.getLastMessage(), "Blacklist applied.");
    EXPECT_EQ (c.bytes (c.file ("vst_filter_x64.cache")), "/v/B.vst:5:6\r\n");
    EXPECT_EQ (c.bytes (c.file ("vst_x64.cache")), "/v/A.vst;;Alpha;Acme;1\r\n");
    // One AU takes two filter lines, which differ only in the fourth field. The vendor at the end
    // comes from the known row.
    EXPECT_EQ (c.bytes (c.file ("au_filter_x64.cache")), "11;22;33;1;Acme\r\n11;22;33;1048578;Acme\r\n");
    EXPECT_EQ (c.bytes (c.file ("au_x64.cache")), "");
    // One backup for each cache the change touches, a filter and a known file per format, although
    // the fixture puts no filter files there.
    EXPECT_EQ (c.backupCount(), 4);

    const auto store = RestorableStore::loadRestorable (c.paths.getRestorableStoreFile());
    // The store is now the only working place that holds B's full known line; without it a restore
    // could not bring back the name and vendor. An AU has no file path, so its key stands in the
    // path field.
    EXPECT_EQ (store["/v/B.vst"]["line"].toString(), "/v/B.vst;;Beta;Bee;0");
    EXPECT_EQ (store["11;22;33"]["path"].toString(), "11;22;33");

    // Reloaded: the AU keeps its name through the store; B stays listed
    // through the file list.
    const auto list = c.catalogue.filtered ("");
    ASSERT_EQ (list.size(), 3);
    // Pass only keys that are in the list, since the result is dereferenced at once.
    const auto find = [&] (const juce::String& key)
    {
        return *std::find_if (list.begin(), list.end(), [&] (const tvr::PluginInfo& p)
                              { return p.key == key; });
    };
    EXPECT_TRUE (find ("/v/B.vst").blacklisted);
    EXPECT_FALSE (find ("/v/A.vst").blacklisted);
    EXPECT_EQ (list[2].key, "11;22;33"); // VSTs first
    EXPECT_EQ (list[2].name, "Synth");
    EXPECT_TRUE (list[2].blacklisted);

    EXPECT_TRUE (c.catalogue.restorePlugins ({ "/v/B.vst", "11;22;33" }));
    EXPECT_EQ (c.catalogue.getLastMessage(), "Restore applied.");
    // Restored lines are added at the end. B was last to begin with, so the file comes out exactly
    // as it started.
    EXPECT_EQ (c.bytes (c.file ("vst_x64.cache")), "/v/A.vst;;Alpha;Acme;1\r\n/v/B.vst;;Beta;Bee;0\r\n");
    EXPECT_EQ (c.bytes (c.file ("au_x64.cache")), juce::String (auKnownAcme) + "\r\n");
    EXPECT_EQ (c.bytes (c.file ("vst_filter_x64.cache")), "");
    // Restored entries leave the store, but the file must still hold a JSON object: an empty one,
    // not nothing.
    EXPECT_EQ (RestorableStore::loadRestorable (c.paths.getRestorableStoreFile()).getDynamicObject()->getProperties().size(), 0);
}

// A process table that cannot be read counts as Sibelius running, so doubt leads to a refusal,
// with the same message.
TEST (TvrCatalogue, NothingIsTouchedWhileSibeliusRuns)
{
    struct Case
    {
        const char* what;
        bool readable;
    };
    const Case cases[] = {
        { "running", true },
        { "the process table cannot be read", false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Catalogue c;
        const auto before = c.snapshot();
        if (k.readable)
            c.processes.start ({ 77, 1, "Sibelius", "Sibelius", "/opt/Sibelius/Sibelius" });
        else
            c.processes.setReadable (false);
        EXPECT_FALSE (c.catalogue.applyBlacklist ({ "/v/A.vst" }));
        EXPECT_EQ (c.catalogue.getLastMessage(), "Quit Sibelius before applying blacklist.");
        // A is not blacklisted, so this restore would have nothing to do. It is still refused,
        // which shows that the probe comes before the plan.
        EXPECT_FALSE (c.catalogue.restorePlugins ({ "/v/A.vst" }));
        EXPECT_EQ (c.catalogue.getLastMessage(), "Quit Sibelius before restoring plugins.");
        EXPECT_TRUE (c.catalogue.lastChangeRefusedForSibelius());
        EXPECT_EQ (c.snapshot(), before);
    }
}

// Sibelius may start while a change is being prepared. The first look lets the change begin, and
// the second, before anything is written, must stop it.
TEST (TvrCatalogue, TheProbeRunsAgainBeforeTheFirstWrite)
{
    Catalogue c;
    // Not running at the first look, running from the next one on.
    int reads = 0;
    const auto startsDuringChange = [&reads]
    {
        std::vector<platform::RunningProcess> table;
        if (++reads > 1)
            table.push_back ({ 9, 1, "Sibelius", "Sibelius", "Sibelius" });
        return std::optional (table);
    };
    // Declared after the fixture, so this scripted table answers in place of the fixture's own. A
    // second catalogue over the same paths then starts with no looks counted.
    qvtest::ScopedProcessTable processes (startsDuringChange);
    PloguePluginCatalogMgr catalogue { c.paths };
    catalogue.refresh();
    const auto before = c.snapshot();
    EXPECT_FALSE (catalogue.applyBlacklist ({ "/v/A.vst" }));
    // The count covers refresh() as well, so listing must not look at the process table; both
    // looks belong to applyBlacklist().
    EXPECT_EQ (reads, 2);
    EXPECT_EQ (catalogue.getLastMessage(), "Quit Sibelius before applying blacklist.");
    // No backup and no store file may remain from the part of the change that ran before the
    // second look.
    EXPECT_EQ (c.snapshot(), before);
}

// Asking for a state that already holds is a success with its own message, and so is restoring a
// key nobody knows. Neither may leave a new backup.
TEST (TvrCatalogue, APlanThatChangesNothingWritesNothing)
{
    Catalogue c;
    ASSERT_TRUE (c.catalogue.applyBlacklist ({ "/v/A.vst" }));
    const auto before = c.snapshot();
    // Time moves on so that anything stamped by the clock during the second call would differ from
    // the snapshot.
    c.clock.t = c.clock.t + juce::RelativeTime::seconds (5);
    EXPECT_TRUE (c.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_EQ (c.catalogue.getLastMessage(), "Blacklist: nothing to change.");
    EXPECT_TRUE (c.catalogue.restorePlugins ({ "/v/Nope.vst" }));
    EXPECT_EQ (c.catalogue.getLastMessage(), "Restore: nothing to change.");
    EXPECT_EQ (c.snapshot(), before);
}

TEST (TvrCatalogue, FailuresLeaveTheFilesAsTheyWere)
{
    struct Case
    {
        const char* what;
        std::function<void (Catalogue&)> breakIt;
    };
    // Each case blocks a different place a change depends on: the backups folder, the store and
    // the VST filter cache. The damage is done after the fixture's refresh, so A is still listed
    // and the plan is a real one.
    const Case cases[] = {
        { "backup folder cannot be made", [] (Catalogue& c)
          {
              c.paths.getBackupsDir().deleteRecursively();
              c.put (c.paths.getBackupsDir(), "a file");
          } },
        { "store cannot be written", [] (Catalogue& c)
          { blockWrites (c.paths.getRestorableStoreFile()); } },
        { "first cache cannot be written", [] (Catalogue& c)
          { c.file ("vst_filter_x64.cache").createDirectory(); } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        Catalogue c;
        k.breakIt (c);
        const auto vstKnown = c.bytes (c.file ("vst_x64.cache"));
        EXPECT_FALSE (c.catalogue.applyBlacklist ({ "/v/A.vst" }));
        EXPECT_TRUE (c.catalogue.getLastMessage().startsWith ("Blacklist finished with errors: ")) << c.catalogue.getLastMessage();
        EXPECT_EQ (c.bytes (c.file ("vst_x64.cache")), vstKnown);
        // In the last case a folder sits at this path, which existsAsFile() does not count; in the
        // others nothing may have been created.
        EXPECT_FALSE (c.file ("vst_filter_x64.cache").existsAsFile());
    }
}

TEST (TvrCatalogue, ASecondFileThatFailsPutsTheFirstBack)
{
    Catalogue c;
    // An unrelated entry gives the filter file old content, so keeping it can be told apart from
    // emptying or deleting it.
    c.put (c.file ("vst_filter_x64.cache"), "/v/Old.vst:1:1\r\n");
    blockWrites (c.file ("vst_x64.cache"));
    EXPECT_FALSE (c.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_EQ (c.bytes (c.file ("vst_filter_x64.cache")), "/v/Old.vst:1:1\r\n");

    // A restore whose second file fails forgets nothing.
    Catalogue r;
    ASSERT_TRUE (r.catalogue.applyBlacklist ({ "/v/B.vst" }));
    blockWrites (r.file ("vst_x64.cache"));
    EXPECT_FALSE (r.catalogue.restorePlugins ({ "/v/B.vst" }));
    EXPECT_TRUE (r.catalogue.getLastMessage().startsWith ("Restore finished with errors: ")) << r.catalogue.getLastMessage();
    EXPECT_EQ (r.bytes (r.file ("vst_filter_x64.cache")), "/v/B.vst:5:6\r\n");
    // The filter line and the store entry must survive together. Were the entry dropped, B would
    // still be blacklisted and a later restore would have no known line to write.
    EXPECT_TRUE (RestorableStore::loadRestorable (r.paths.getRestorableStoreFile()).hasProperty ("/v/B.vst"));
}

// The cache is replaced after the fixture's refresh and not loaded again, so the change has to
// work from the file's present bytes. The odd line has no semicolons and gives no row, yet it must
// outlive the removal of A.
TEST (TvrCatalogue, UnreadableLinesAreCarriedThrough)
{
    Catalogue c;
    c.put (c.file ("vst_x64.cache"), "something the tool does not know\r\n/v/A.vst;;Alpha;Acme;1\r\n");
    ASSERT_TRUE (c.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_EQ (c.bytes (c.file ("vst_x64.cache")), "something the tool does not know\r\n");
}

TEST (TvrCatalogue, SplitAndFilter)
{
    Catalogue c;
    juce::StringArray vst, au;
    // The form alone decides, since "44;55;66" is in no cache. Two semicolons are not enough to
    // make an AU key: a leading "/" or a drive letter marks a path, which may hold semicolons too.
    c.catalogue.splitSelection ({ "11;22;33", "44;55;66", "/a;b;c", "C:\\x;y;z", "/v/A.vst" }, vst, au);
    EXPECT_EQ (au, juce::StringArray ({ "11;22;33", "44;55;66" }));
    EXPECT_EQ (vst, juce::StringArray ({ "/a;b;c", "C:\\x;y;z", "/v/A.vst" }));

    // The search text is trimmed and its case ignored, and it is matched against vendor and name
    // alike; an empty text lets everything through.
    EXPECT_EQ (c.catalogue.filtered ("  acme ").size(), 2); // vendor Acme (VST and AU)
    EXPECT_EQ (c.catalogue.filtered ("SYNTH").size(), 1);
    EXPECT_EQ (c.catalogue.filtered ("").size(), 3);
}

// Older stores are looked at only when the current one is missing. With both present the previous
// store wins over the legacy one, and its bytes are copied unchanged.
TEST (TvrCatalogue, MigrationCopiesAnOlderStoreOnce)
{
    Catalogue c;
    c.paths.getRestorableStoreFile().deleteFile();
    c.put (c.paths.getPreviousRestorableStoreFile(), R"({"p":{"line":"x"}})");
    c.put (c.paths.getLegacyRestorableStoreFile(), R"({"d":{"line":"y"}})");
    c.catalogue.refresh();
    EXPECT_EQ (c.bytes (c.paths.getRestorableStoreFile()), R"({"p":{"line":"x"}})");
    // The current store now exists, so the second refresh must ignore this edit; copying again
    // would overwrite entries saved since the first copy.
    c.put (c.paths.getPreviousRestorableStoreFile(), R"({"changed":{}})");
    c.catalogue.refresh();
    EXPECT_EQ (c.bytes (c.paths.getRestorableStoreFile()), R"({"p":{"line":"x"}})");
}
