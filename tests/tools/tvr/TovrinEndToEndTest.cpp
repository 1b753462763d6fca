// Tovrin summoned from the stand-in Sibelius through the kit's own plug-ins,
// over an engine folder in the test's home, with the real process table:
// the processes started below the test.

#include "tests/support/FakeProcess.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tests/tools/tvr/TvrWindowSupport.h"
#include "tools/tvr/Tovrin.h"
#include "tools/tvr/window/TvrDialog.h"
#include "tools/tvr/window/TvrGadget.h"

namespace
{
// Starts with Alpha available and Beta blacklisted, because B.vst is the one listed in the filter,
// plus one AU unit. The expectations in expectApplied() depend on exactly these rows.
struct TovrinEndToEnd : qvtest::ToolEndToEnd
{
    juce::File engine;

    void SetUp() override
    {
        // Has to come first, as the engine folder below is derived from the services' places.
        ToolEndToEnd::SetUp();
        engine = tvr::PloguePathsSvc (services.places).engineFolder();
        put ("vstfilelist_x64.cache", "/v/A.vst:3:4\r\n/v/B.vst:5:6\r\n");
        put ("vst_x64.cache", "/v/A.vst;;Alpha;Acme;1\r\n/v/B.vst;;Beta;Bee;0\r\n");
        put ("vst_filter_x64.cache", "/v/B.vst:5:6\r\n");
        put ("au_x64.cache", "33;1;11;22;a;b;c;d;Acme;Synth;z\r\n");
    }

    void put (const juce::String& name, const juce::String& bytes) { tvrtest::EngineFolder::put (engine.getChildFile (name), bytes); }
    juce::String bytes (const juce::String& name) const { return tvrtest::EngineFolder::bytes (engine.getChildFile (name)); }

    // Every cache's sha256sum line, by name.
    std::map<juce::String, juce::String> caches() const
    {
        // Comparing two of these maps shows a changed file as well as an added or removed one. A
        // failed sha256sum leaves an empty line for its file.
        std::map<juce::String, juce::String> files;
        for (const auto& f : engine.findChildFiles (juce::File::findFiles, false, "*.cache"))
            files[f.getFileName()] = platform::systemProcessRunner().run ({ "sha256sum", f.getFullPathName() }, 5000).valueOr ({}).output;
        return files;
    }

    // Summons Tovrin from its menu entry, moves Alpha and the AU synth to
    // the blacklist and Beta back, and answers the window.
    tvr::TvrGadget* summonAndMove()
    {
        // Rows can be clicked once the listing has arrived, hence the wait. A null answer covers
        // both a summons that failed and a listing that did not finish, and callers assert on it.
        auto* tool = dynamic_cast<tvr::Tovrin*> (summon ("TVR"));
        if (tool == nullptr || ! waitFor ([tool]
                                          { return tool->getGadget() != nullptr && ! tool->isListing(); }))
            return nullptr;
        auto* g = tool->getGadget();
        EXPECT_TRUE (g->isOnDesktop());
        EXPECT_TRUE (tvrtest::clickRow (g->getAvailableList(), "/v/A.vst"));
        // The AU row's key takes the third, fourth and first fields of its cache line:
        // "33;1;11;22;..." becomes "11;22;33".
        EXPECT_TRUE (tvrtest::clickRow (g->getAvailableList(), "11;22;33"));
        g->getToBlacklistButton().onClick();
        EXPECT_TRUE (tvrtest::clickRow (g->getBlacklistedList(), "/v/B.vst"));
        g->getToAvailableButton().onClick();
        return g;
    }

    tvr::Tovrin* tool() { return dynamic_cast<tvr::Tovrin*> (live ("TVR")); }

    // Checks both directions of the move. Alpha's line, with the 3:4 from the file list, replaces
    // Beta's in the filter, and Alpha's row leaves vst_x64.cache while Beta's stays. The AU unit
    // was the sole row of its cache, which is therefore empty, and it gets two filter lines.
    void expectApplied (tvr::TvrGadget& g)
    {
        EXPECT_EQ (g.getStatusMessage(), "Restore applied. | Blacklist applied.");
        EXPECT_EQ (bytes ("vst_filter_x64.cache"), "/v/A.vst:3:4\r\n");
        EXPECT_EQ (bytes ("vst_x64.cache"), "/v/B.vst;;Beta;Bee;0\r\n");
        EXPECT_EQ (bytes ("au_filter_x64.cache"), "11;22;33;1;Acme\r\n11;22;33;1048578;Acme\r\n");
        EXPECT_EQ (bytes ("au_x64.cache"), "");
        EXPECT_EQ (g.getBlacklistedList().getRows().size(), 2);
        EXPECT_FALSE (g.hasPendingChanges());

        // The removed rows' store: one JSON object on one line, ended by CR LF.
        const auto store = tvr::PloguePathsSvc (engine).getRestorableStoreFile().getFullPathName();
        auto& run = platform::systemProcessRunner();
        // With -e, jq's exit code follows the result of the expression, so a missing key fails
        // here just as broken JSON does.
        EXPECT_TRUE (platform::endedWithZero (run.run ({ "jq", "-e", "type==\"object\" and has(\"/v/A.vst\") and has(\"11;22;33\")", store }, 5000)));
        const auto dump = run.run ({ "od", "-An", "-c", store }, 5000).valueOr ({}).output;
        // od prints control characters as escapes, spaced out and wrapped over lines. Removing the
        // blanks leaves the literal text of the ending to compare.
        EXPECT_TRUE (dump.removeCharacters (" \n\t").endsWith ("}\\r\\n")) << dump;
        // The first and last line feed are the same one, so the store has no line break before its
        // end.
        EXPECT_EQ (dump.indexOf ("\\n"), dump.lastIndexOf ("\\n"));
        EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
    }
};
} // namespace

TEST_F (TovrinEndToEnd, RunOpensTheWindowAndApplyRewritesTheCachesBothWays)
{
    auto* g = summonAndMove();
    ASSERT_NE (g, nullptr);
    g->getApplyButton().onClick();
    // No process named Sibelius runs here, so Apply goes straight through without asking.
    EXPECT_EQ (tool()->getRequestCloseSibeliusDialog(), nullptr);
    expectApplied (*g);
}

TEST_F (TovrinEndToEnd, ARunningHostKeepsEveryCacheUntilTryAgainFindsItGone)
{
    auto* g = summonAndMove();
    ASSERT_NE (g, nullptr);
    const auto before = caches();
    // A real process under the host's name, because this fixture reads the actual process table.
    qvtest::FakeProcess host ("Sibelius");
    ASSERT_TRUE (host.isRunning());

    g->getApplyButton().onClick();
    auto* dialog = tool()->getRequestCloseSibeliusDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Close Sibelius");
    dialog->getRightButton().onClick();
    // Runs what the click posted, so that a dialog closing late would be noticed before the checks
    // that it stayed.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (tool()->getRequestCloseSibeliusDialog(), dialog);
    EXPECT_EQ (caches(), before);
    EXPECT_TRUE (g->hasPendingChanges());

    host.kill();
    dialog->getRightButton().onClick();
    // The dialog goes by way of the message queue, so its end is waited for rather than read
    // straight after the click.
    ASSERT_TRUE (waitFor ([this]
                          { return tool()->getRequestCloseSibeliusDialog() == nullptr; }));
    expectApplied (*g);
}
