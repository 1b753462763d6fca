// What restorable-known.json's reader and writer found reaches the change
// that asked and its status line, instead of a bare true or false.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/cache/RestorableStore.h"

using tvr::RestorableStore;

namespace
{
struct Engine : tvrtest::EngineFolder
{
    qvtest::FakeProcessTable processes; // Sibelius does not run
    tvrtest::FixedClock clock;
    tvr::PloguePluginCatalogMgr catalogue { paths, [this]
                                            { return clock(); } };
    juce::File store = paths.getRestorableStoreFile();

    Engine()
    {
        put (file ("vstfilelist_x64.cache"), "/v/A.vst:3:4\r\n");
        put (file ("vst_x64.cache"), "/v/A.vst;;Alpha;Acme;1\r\n");
    }
};

const std::vector<std::pair<juce::String, RestorableStore::Entry>> oneRow { { "k", { "k", "l", "n", "v", {}, {} } } };
} // namespace

// An unreadable store: forgetting leaves it and says why, with its place;
// remembering sets it aside and says why and where it went.
TEST (TvrStoreDiagnostics, AnUnreadableStoreSaysWhyAndWhere)
{
    Engine e;
    e.paths.getBackupsDir().createDirectory();
    e.put (e.store, "{ \"k\": not json }");

    const auto forgotten = RestorableStore::forgetRestorableKeys (e.store, { "k" });
    ASSERT_TRUE (forgotten.ok());
    ASSERT_EQ (forgotten.getDiagnostics().size(), 1u);
    const auto why = forgotten.getDiagnostics().front();
    EXPECT_EQ (why.file, "restorable-known.json");
    EXPECT_EQ (why.line, 1);
    EXPECT_GT (why.column, 1);
    EXPECT_TRUE (why.message.isNotEmpty());

    const auto remembered = RestorableStore::rememberRemovedKnown (e.store, oneRow, e.clock());
    ASSERT_TRUE (remembered.ok()) << remembered.errorText();
    ASSERT_EQ (remembered.getDiagnostics().size(), 2u);
    EXPECT_EQ (remembered.getDiagnostics()[0].toString(), why.toString());
    EXPECT_TRUE (remembered.getDiagnostics()[1].toString().startsWith ("restorable-known.json: unreadable, moved aside to restorable-known.unreadable-"))
        << remembered.errorText();
}

// A store that cannot be written fails the change, and the status line
// says which file and the system's words, not only that it failed.
TEST (TvrStoreDiagnostics, AStoreThatCannotBeWrittenIsNamedOnTheStatusLine)
{
    Engine e;
    e.paths.getBackupsDir().createDirectory();
    ASSERT_TRUE (e.store.createDirectory()); // nothing can replace a folder

    const auto remembered = RestorableStore::rememberRemovedKnown (e.store, oneRow, e.clock());
    ASSERT_FALSE (remembered.ok());
    EXPECT_TRUE (remembered.errorText().startsWith ("restorable-known.json: ")) << remembered.errorText();

    e.catalogue.refresh();
    EXPECT_FALSE (e.catalogue.applyBlacklist ({ "/v/A.vst" }));
    const auto message = e.catalogue.getLastMessage();
    EXPECT_TRUE (message.contains ("cannot record the removed rows in restorable-known.json, so nothing was changed")) << message;
    EXPECT_TRUE (message.contains (remembered.errorText())) << message;
}

// The change goes ahead over an unreadable store, and the status line says
// that it was set aside.
TEST (TvrStoreDiagnostics, AStoreSetAsideIsSaidOnTheStatusLine)
{
    Engine e;
    e.paths.getBackupsDir().createDirectory();
    e.put (e.store, "{ not json");
    e.catalogue.refresh();
    ASSERT_TRUE (e.catalogue.applyBlacklist ({ "/v/A.vst" })) << e.catalogue.getLastMessage();
    EXPECT_TRUE (e.catalogue.getLastMessage().contains ("restorable-known.json: unreadable, moved aside to restorable-known.unreadable-"))
        << e.catalogue.getLastMessage();
}
