// Tovrin leaves the engine's files as it found them: a blacklist undone by
// a restore gives every file back byte for byte, a file it may not or
// cannot change is left and the user told why, and what it sets aside or
// would refuse is said before and after a change.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <sys/stat.h>

using tvr::PloguePluginCatalogMgr;
using tvr::RestorableStore;

namespace
{
const char* auKnownAcme = "33;1;11;22;a;b;c;d;Acme;Synth;z";

/** An engine folder whose files are in no order, and its catalogue. */
struct Engine : tvrtest::EngineFolder
{
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvrtest::FixedClock clock;
    PloguePluginCatalogMgr catalogue { paths, [this]
                                       { return clock(); } };

    explicit Engine (const juce::String& end = "\r\n")
    {
        const auto lines = [&end] (std::initializer_list<const char*> rows)
        {
            juce::String text;
            for (const auto* r : rows)
                text << r << end;
            return text;
        };
        put (file ("vstfilelist_x64.cache"), lines ({ "/v/Z.vst:1:1", "/v/A.vst:3:4", "/v/M.vst:5:6", "/v/B.vst:7:8" }));
        put (file ("vst_filter_x64.cache"), lines ({ "/v/Q.vst:9:9", "/v/C.vst|7|7" }));
        put (file ("vst_x64.cache"), lines ({ "/v/Z.vst;;Zed;Zee;1", "/v/A.vst;;Alpha;Acme;1", "a line the tool cannot read", "/v/M.vst;;Em;Emm;0", "/v/B.vst;;Beta;Bee;0" }));
        put (file ("au_x64.cache"), lines ({ "55;1;2;3;a;b;c;d;W;Other;z", auKnownAcme, "44;1;1;1;a;b;c;d;V;Vee;z" }));
        catalogue.refresh();
    }

    /** Every file of the engine folder but the tool's own backups, by name. */
    std::map<juce::String, juce::String> caches() const
    {
        std::map<juce::String, juce::String> files;
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false, "*"))
            files[f.getFileName()] = bytes (f);
        return files;
    }

    /** Everything in the engine folder, the backups and the store included. */
    std::map<juce::String, juce::String> everything() const
    {
        std::map<juce::String, juce::String> files;
        for (const auto& f : dir.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            files[f.getRelativePathFrom (dir)] = f.isDirectory() ? "(folder)" : bytes (f);
        return files;
    }

    int storedMembers() const
    {
        const auto store = RestorableStore::loadRestorable (paths.getRestorableStoreFile());
        return store.getDynamicObject()->getProperties().size();
    }
};
} // namespace

// Restore wrote the known lists sorted by key, so a file came back with its
// rows reordered (and a blacklist sorted the filter); an au_filter_x64.cache
// was left behind, empty, where there had been none.
TEST (TvrRoundTrip, ABlacklistThenARestoreGivesEveryFileBackByteForByte)
{
    struct Case
    {
        const char* what;
        std::vector<juce::StringArray> blacklists; // one change each, in order
        std::vector<juce::StringArray> restores;
    };
    const Case cases[] = {
        { "together", { { "/v/M.vst", "/v/Z.vst", "11;22;33", "1;1;44" } }, { { "11;22;33", "/v/Z.vst", "1;1;44", "/v/M.vst" } } },
        { "one at a time, restored in the same order", { { "/v/Z.vst" }, { "/v/A.vst" }, { "/v/B.vst" } }, { { "/v/Z.vst" }, { "/v/A.vst" }, { "/v/B.vst" } } },
        { "neighbours, restored the other way", { { "/v/A.vst", "/v/Z.vst" }, { "11;22;33" }, { "2;3;55" } }, { { "2;3;55" }, { "/v/A.vst" }, { "11;22;33", "/v/Z.vst" } } },
        { "the last row, then the first", { { "/v/B.vst" }, { "/v/Z.vst" } }, { { "/v/Z.vst" }, { "/v/B.vst" } } },
    };
    for (const juce::String end : { "\r\n", "\n" })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (end == "\n" ? ", LF" : ", CR LF"));
            Engine e (end);
            const auto before = e.caches();
            for (const auto& keys : c.blacklists)
            {
                ASSERT_TRUE (e.catalogue.applyBlacklist (keys)) << e.catalogue.getLastMessage();
                EXPECT_EQ (e.catalogue.getLastMessage(), "Blacklist applied.");
            }
            EXPECT_NE (e.caches(), before);
            for (const auto& keys : c.restores)
            {
                ASSERT_TRUE (e.catalogue.restorePlugins (keys)) << e.catalogue.getLastMessage();
                EXPECT_EQ (e.catalogue.getLastMessage(), "Restore applied.");
            }
            EXPECT_EQ (e.caches(), before);
            EXPECT_FALSE (e.file ("au_filter_x64.cache").exists());
            EXPECT_EQ (e.storedMembers(), 0);
        }
}

// A read-only cache (mode 0444) was replaced silently and became 0644. The
// check is by the file's mode, which the tool respects even when the system
// would let it write (as it lets root): the test needs no other user.
TEST (TvrRoundTrip, AReadOnlyCacheIsReportedAndLeftAsItIs)
{
    Engine e;
    const auto known = e.file ("vst_x64.cache");
    ASSERT_EQ (::chmod (known.getFullPathName().toRawUTF8(), 0444), 0);
    e.catalogue.refresh();
    const auto before = e.everything();

    // Said before any change is tried.
    ASSERT_EQ (e.catalogue.getRefusals().size(), 1);
    EXPECT_TRUE (e.catalogue.getRefusals()[0].startsWith (known.getFullPathName() + ": read-only")) << e.catalogue.getRefusals()[0];

    EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_TRUE (e.catalogue.getLastMessage().contains ("vst_x64.cache: read-only")) << e.catalogue.getLastMessage();
    EXPECT_EQ (e.everything(), before);
    struct stat st {};
    ASSERT_EQ (::stat (known.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 0777, 0444u);

    // The other format is still the tool's to change.
    EXPECT_TRUE (e.catalogue.applyBlacklist ({ "11;22;33" })) << e.catalogue.getLastMessage();
}

// When a change failed, restorable-known.json could still list plug-ins that
// were never blacklisted. Each failure before the caches are written leaves
// the engine folder as it was, the store and the backup folder included.
TEST (TvrRoundTrip, AFailedBackupOrRecordLeavesEverythingAndSaysWhy)
{
    struct Case
    {
        const char* what;
        std::function<void (Engine&)> breakIt;
        const char* said;
    };
    const Case cases[] = {
        { "the known list's backup cannot be made", [] (Engine& e)
          {
              // A folder holds no lines to lose, but it cannot be copied.
              e.file ("vst_x64.cache").deleteFile();
              e.file ("vst_x64.cache").createDirectory();
          },
          "cannot back up vst_filter_x64.cache and vst_x64.cache in TovrinBackups (cannot read vst_x64.cache: not a regular file), so nothing was changed" },
        { "the backup folder cannot be made", [] (Engine& e)
          {
              e.paths.getBackupsDir().deleteRecursively();
              e.put (e.paths.getBackupsDir(), "a file");
          },
          "TovrinBackups: File exists), so nothing was changed" },
        { "the store cannot be written", [] (Engine& e)
          {
              e.paths.getRestorableStoreFile().deleteFile();
              e.paths.getRestorableStoreFile().createDirectory();
              e.paths.getRestorableStoreFile().getChildFile ("keep").create();
          },
          "cannot record the removed rows in restorable-known.json, so nothing was changed" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Engine e;
        // An earlier blacklist left its backups and its store.
        ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/B.vst" }));
        c.breakIt (e);
        const auto before = e.everything();
        EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/A.vst" }));
        EXPECT_TRUE (e.catalogue.getLastMessage().contains (c.said)) << e.catalogue.getLastMessage();
        EXPECT_EQ (e.everything(), before);
    }
}

// A linked TovrinBackups was replaced without a word to the user.
TEST (TvrRoundTrip, ALinkedBackupFolderIsSetAsideAndTheUserTold)
{
    Engine e;
    qvtest::TempFolder outside;
    e.put (outside / "notes.txt", "the user's own");
    const auto backups = e.paths.getBackupsDir();
    backups.deleteRecursively();
    ASSERT_TRUE (outside.get().createSymbolicLink (backups, true));

    // Said when the tool opens (a refresh)...
    e.catalogue.refresh();
    ASSERT_EQ (e.catalogue.getNotices().size(), 1);
    const auto notice = e.catalogue.getNotices()[0];
    EXPECT_TRUE (notice.startsWith ("TovrinBackups was a link to " + outside.get().getFullPathName())) << notice;
    EXPECT_TRUE (notice.contains ("set the link aside as TovrinBackups.link-aside")) << notice;
    const auto aside = e.dir.getChildFile ("TovrinBackups.link-aside");
    EXPECT_TRUE (aside.isSymbolicLink());
    EXPECT_EQ (aside.getNativeLinkedTarget(), outside.get().getFullPathName());
    EXPECT_EQ (tvrtest::EngineFolder::bytes (outside / "notes.txt"), "the user's own");

    // ...and when a link turns up between the listing and a change.
    backups.deleteRecursively();
    ASSERT_TRUE (outside.get().createSymbolicLink (backups, true));
    ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_TRUE (e.catalogue.getLastMessage().startsWith ("Blacklist applied.\nTovrinBackups was a link to ")) << e.catalogue.getLastMessage();
    EXPECT_TRUE (e.catalogue.getLastMessage().contains ("TovrinBackups.link-aside-2")) << e.catalogue.getLastMessage();
    EXPECT_TRUE (backups.isDirectory() && ! backups.isSymbolicLink());
    EXPECT_EQ (outside.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// "list" and "plan" said nothing of a linked cache that "apply" then refused.
TEST (TvrRoundTrip, ListAndPlanSayWhatApplyWouldRefuse)
{
    Engine e;
    const auto known = e.file ("vst_x64.cache");
    const auto elsewhere = e.temp.get().getChildFile ("elsewhere.cache");
    ASSERT_TRUE (known.moveFileTo (elsewhere));
    ASSERT_TRUE (elsewhere.createSymbolicLink (known, true));
    const auto why = known.getFullPathName() + ": a symbolic link, which the tool does not follow";

    const auto list = qvtest::runProgram ({ TVRDRV, "list", e.dir.getFullPathName() });
    ASSERT_TRUE (list.succeeded()) << list.all();
    EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (list.out)["refused"], true), juce::JSON::toString (juce::Array<juce::var> { why }, true));

    const auto plan = qvtest::runProgram ({ TVRDRV, "plan", "blacklist", e.dir.getFullPathName(), "/v/A.vst", "11;22;33" });
    ASSERT_TRUE (plan.succeeded()) << plan.all();
    const auto planned = juce::JSON::parse (plan.out);
    EXPECT_EQ (planned["vst"]["refused"].size(), 1);
    EXPECT_EQ (planned["vst"]["refused"][0].toString(), why);
    EXPECT_EQ (planned["au"]["refused"].size(), 0);

    e.catalogue.refresh();
    EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_TRUE (e.catalogue.getLastMessage().contains (why)) << e.catalogue.getLastMessage();
}
