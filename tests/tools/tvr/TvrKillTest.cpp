// A writer killed with SIGKILL at random moments leaves every file whole.
// Each kill lands in a write chosen at random (the writer says as each one
// begins), however fast or slow the machine runs it.

#include "tests/tools/tvr/TvrTestSupport.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/RestorableStore.h"

#include <random>

TEST (TvrKill, EveryFileHoldsItsOldOrNewBytes)
{
    tvrtest::EngineFolder e;
    juce::String a, b;
    for (int i = 0; i < 4000; ++i)
    {
        a << "/v/A" << i << ".vst;;A;Acme;1\n";
        b << "/v/B" << i << ".vst;;B;Bee;0\n";
    }
    // Made once: the writer leaves many backups a round, each compared with both.
    const auto crlfA = a.replace ("\n", "\r\n"), crlfB = b.replace ("\n", "\r\n");
    const auto known = e.paths.getVstCaches().known;
    const auto store = e.paths.getRestorableStoreFile();

    std::mt19937 random (46);
    std::uniform_int_distribution<int> writeToKill (1, 12); // in the four rounds after the first
    int sawCache = 0;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        juce::ChildProcess churn;
        juce::StringArray argv;
        argv.add (TVR_CHURN);
        argv.add (e.dir.getFullPathName());
        ASSERT_TRUE (churn.start (argv, juce::ChildProcess::wantStdOut));
        char ready[7] {};
        ASSERT_EQ (churn.readProcessOutput (ready, 6), 6);
        ASSERT_STREQ (ready, "ready\n");
        for (int begun = 0, at = writeToKill (random); begun < at; ++begun)
        {
            char mark = 0;
            ASSERT_EQ (churn.readProcessOutput (&mark, 1), 1) << "the writer ended";
            ASSERT_EQ (mark, '.');
        }
        ASSERT_TRUE (churn.kill());
        churn.waitForProcessToFinish (5000);

        if (known.existsAsFile())
        {
            ++sawCache;
            const auto bytes = e.bytes (known);
            EXPECT_TRUE (bytes == crlfA || bytes == crlfB) << "cache of " << bytes.length() << " bytes";
        }
        if (store.existsAsFile())
        {
            EXPECT_TRUE (e.bytes (store).endsWith ("}\r\n"));
            const auto line = tvr::RestorableStore::loadRestorable (store)["k"]["line"].toString();
            EXPECT_TRUE (line == a || line == b) << "store line of " << line.length() << " characters";
        }
        for (const auto& f : e.paths.getBackupsDir().findChildFiles (juce::File::findFiles, false, "vst_x64.*.cache"))
        {
            const auto bytes = e.bytes (f);
            EXPECT_TRUE (bytes.isEmpty() || bytes == crlfA || bytes == crlfB) << f.getFileName();
            f.deleteFile(); // checked: keep the folder small
        }
    }
    EXPECT_EQ (sawCache, 20);
}
