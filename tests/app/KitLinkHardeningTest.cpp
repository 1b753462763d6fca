// The kit run as a real program in a home where Sibelius never ran: nothing
// it does makes the Sibelius folder, so no installer is fooled later.

#include "engine/install/HostPluginInstallReport.h"
#include "engine/product/KitPaths.h"
#include "tests/app/KitProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (KitInAFreshHome, NoLaunchPurgeOrInstallMakesTheSibeliusFolder)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());

    for (const char* flag : { "--purge-host-plugins", "--from-installer" })
    {
        SCOPED_TRACE (flag);
        qvtest::KitProcess kit ({ flag });
        ASSERT_TRUE (kit.started);
        ASSERT_TRUE (kit.exitsWithin (20000));
        EXPECT_EQ (kit.exitCode(), 0u) << kit.output();
        EXPECT_FALSE (paths.getSibeliusFolder().exists());
        EXPECT_FALSE (paths.getSibeliusFolder().getParentDirectory().exists()) << "the Avid folder";
    }

    // The installer's report says why Sibelius got nothing.
    const auto report = engine::HostPluginInstallReport::getLogFile (paths).loadFileAsString();
    EXPECT_TRUE (report.contains ("Sibelius: nothing installed: this user has no Sibelius folder")) << report;
    EXPECT_FALSE (report.contains ("KWE"));
    const auto status = juce::JSON::parse (engine::HostPluginInstallReport::getStatusFile (paths));
    EXPECT_EQ (status["notes"].size(), 1);
}

TEST (KitInAFreshHome, AHubLaunchThatEndsLeavesNoSibeliusFolder)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    const auto socket = home.places().runtimeFolderPath().getChildFile ("kit.sock");

    qvtest::KitProcess kit ({ "--hub" });
    ASSERT_TRUE (kit.started);
    ASSERT_TRUE (qvtest::runUntil ([&] { return socket.exists(); }, 5000));
    qvtest::KitProcess purge ({ "--purge-host-plugins" }); // asks the running kit to quit
    ASSERT_TRUE (purge.exitsWithin (5000));
    ASSERT_TRUE (kit.exitsWithin (5000));
    EXPECT_EQ (kit.exitCode(), 0u);
    EXPECT_FALSE (paths.getSibeliusFolder().exists());
}
