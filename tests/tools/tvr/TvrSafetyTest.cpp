// Tovrin's files as a careful user expects them: nothing written through a
// link, each plug-in's error named, no temporary file left behind, and
// every cache keeping its line ends.

#include "platform/SafeFiles.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <map>

using tvr::PloguePluginCatalogMgr;

namespace
{
struct Engine : tvrtest::EngineFolder
{
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvrtest::FixedClock clock;
    PloguePluginCatalogMgr catalogue { paths, [this]
                                       { return clock(); } };

    Engine()
    {
        put (file ("vstfilelist_x64.cache"), "/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n");
        put (file ("vst_x64.cache"), "/v/A.vst;;Alpha;Acme;1\r\n/v/B.vst;;Beta;Bee;0\r\n");
    }

    static std::map<juce::String, juce::String> contents (const juce::File& folder)
    {
        std::map<juce::String, juce::String> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
            files[f.getRelativePathFrom (folder)] = bytes (f);
        return files;
    }
};
} // namespace

// The backups and restorable-known.json went into whatever folder a
// TovrinBackups link pointed at.
TEST (TvrSafety, ALinkedBackupFolderOrStoreIsReplacedAndItsTargetLeftUntouched)
{
    struct Case
    {
        const char* what;
        bool linkFolder; // else the store file is the link
    };
    for (const Case c : { Case { "TovrinBackups is a link", true }, Case { "restorable-known.json is a link", false } })
    {
        SCOPED_TRACE (c.what);
        Engine e;
        qvtest::TempFolder outside;
        e.put (outside / "restorable-known.json", "{\"mine\": {\"line\": \"keep\"}}\r\n");
        e.put (outside / "notes.txt", "the user's own");
        const auto before = Engine::contents (outside.get());
        if (c.linkFolder)
            ASSERT_TRUE (outside.get().createSymbolicLink (e.paths.getBackupsDir(), true));
        else
        {
            e.paths.getBackupsDir().createDirectory();
            ASSERT_TRUE ((outside / "restorable-known.json").createSymbolicLink (e.paths.getRestorableStoreFile(), true));
        }

        e.catalogue.refresh();
        ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/A.vst" })) << e.catalogue.getLastMessage();
        EXPECT_EQ (Engine::contents (outside.get()), before);
        EXPECT_FALSE (e.paths.getBackupsDir().isSymbolicLink());
        EXPECT_FALSE (e.paths.getRestorableStoreFile().isSymbolicLink());
        EXPECT_TRUE (e.paths.getBackupsDir().isDirectory());
        EXPECT_EQ (e.backupCount(), 2);
        EXPECT_TRUE (tvr::RestorableStore::loadRestorable (e.paths.getRestorableStoreFile()).hasProperty ("/v/A.vst"));
    }

    // A link put in place between the listing and the change is caught too.
    Engine e;
    qvtest::TempFolder outside;
    e.catalogue.refresh();
    ASSERT_TRUE (outside.get().createSymbolicLink (e.paths.getBackupsDir(), true));
    ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/B.vst" }));
    EXPECT_TRUE (Engine::contents (outside.get()).empty());
    EXPECT_EQ (e.backupCount(), 2);
}

// Only "Blacklist finished with errors." was shown, though the plan knew
// which plug-in failed and why.
TEST (TvrSafety, EachPluginsErrorIsInTheMessage)
{
    Engine e;
    e.catalogue.refresh();
    EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/Gone.vst", "/v/Lost.vst", "/v/A.vst" }));
    const auto message = e.catalogue.getLastMessage();
    EXPECT_TRUE (message.startsWith ("Blacklist finished with errors: ")) << message;
    EXPECT_TRUE (message.contains ("/v/Gone.vst")) << message;
    EXPECT_TRUE (message.contains ("/v/Lost.vst")) << message;
    EXPECT_FALSE (message.contains ("/v/A.vst")) << message;

    // A write that fails names its file.
    Engine w;
    w.catalogue.refresh();
    w.file ("vst_filter_x64.cache").createDirectory();
    EXPECT_FALSE (w.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_TRUE (w.catalogue.getLastMessage().contains ("vst_filter_x64.cache")) << w.catalogue.getLastMessage();
}

// An interrupted run left its hidden temporary files beside the caches.
TEST (TvrSafety, StaleTemporaryFilesAreRemovedAtTheNextRun)
{
    Engine e;
    const auto stale = e.file (platform::files::temporaryNameFor ("vst_x64.cache", 1, "AbC123"));
    const auto staleBackup = e.paths.getBackupsDir().getChildFile (platform::files::temporaryNameFor ("vst_x64.2026.cache", 1, "XyZ789"));
    e.put (stale, "half");
    e.put (staleBackup, "half");
    e.put (e.file ("keep.qvtmp-notours"), "someone else's");
    e.catalogue.refresh();
    EXPECT_FALSE (stale.exists());
    EXPECT_FALSE (staleBackup.exists());
    EXPECT_TRUE (e.file ("keep.qvtmp-notours").exists());
    EXPECT_TRUE (e.file ("vst_x64.cache").existsAsFile());
}

// An LF cache came back with CR LF when a single CR LF stood anywhere in it.
TEST (TvrSafety, ACacheKeepsTheLineEndsItHad)
{
    struct Case
    {
        const char* old;
        const char* written;
    };
    const Case cases[] = {
        { "a\nb\n", "x\ny\n" },
        { "a\nb\r\nc\n", "x\ny\n" },
        { "a\r\nb\r\n", "x\r\ny\r\n" },
        { "a\rb\r", "x\ry\r" },
        { "", "x\r\ny\r\n" },
        { "one row without an end", "x\r\ny" }, // its last line stays without one
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.old).replace ("\r", "<CR>").replace ("\n", "<LF>"));
        tvrtest::EngineFolder e;
        const auto f = e.file ("vst_filter_x64.cache");
        e.put (f, c.old);
        EXPECT_EQ (tvr::cacheText::renderForFile (f, "x\ny\n"), c.written);
    }
    tvrtest::EngineFolder e;
    EXPECT_EQ (tvr::cacheText::renderForFile (e.file ("new.cache"), "x\n"), "x\r\n");

    // Through a whole blacklist: the LF caches stay LF.
    Engine lf;
    lf.put (lf.file ("vstfilelist_x64.cache"), "/v/A.vst:3:4\n/v/B.vst:5:6\n");
    lf.put (lf.file ("vst_x64.cache"), "/v/A.vst;;Alpha;Acme;1\n/v/B.vst;;Beta;Bee;0\n");
    lf.put (lf.file ("vst_filter_x64.cache"), "/v/Old.vst:1:1\n");
    lf.catalogue.refresh();
    ASSERT_TRUE (lf.catalogue.applyBlacklist ({ "/v/A.vst" }));
    EXPECT_FALSE (Engine::bytes (lf.file ("vst_x64.cache")).contains ("\r"));
    EXPECT_FALSE (Engine::bytes (lf.file ("vst_filter_x64.cache")).contains ("\r"));
}
