// "Is Sibelius running" has one answer over one process table: the kit, its
// host link and the uninstaller ask for a process named Sibelius; Tovrin
// asks the wider question of a command line that holds the name, and
// refuses to write when the table cannot be read.

#include "engine/comm/Comm.h"
#include "engine/install/KitUninstaller.h"
#include "engine/product/Kit.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tools/tvr/cache/PloguePathsSvc.h"

#include <gtest/gtest.h>

namespace
{
using Rows = std::vector<platform::RunningProcess>;

platform::RunningProcess row (const char* command, const char* program, const char* commandLine)
{
    return { 0, 1, command, program, commandLine };
}

const platform::RunningProcess shell = row ("bash", "bash", "-bash");
} // namespace

TEST (RunningSibelius, EveryAskerAnswersFromTheOneTable)
{
    struct Case
    {
        const char* what;
        std::optional<Rows> table; // none: the table cannot be read
        bool named; // the kit's, the link's and the uninstaller's answer
        bool commandLine; // Tovrin's, the wider: true wherever `named` is
    };
    const Case cases[] = {
        { "a process named Sibelius", Rows { shell, row ("Sibelius", "Sibelius", "/opt/Avid/Sibelius/Sibelius") }, true, true },
        { "named in lower case", Rows { row ("sibelius", "sibelius", "/usr/bin/sibelius --safe") }, true, true },
        { "two of them", Rows { row ("Sibelius", "Sibelius", "Sibelius"), row ("Sibelius", "Sibelius", "Sibelius") }, true, true },
        { "the program a wrapper runs", Rows { row ("ld-linux-x86-64", "Sibelius", "/opt/Avid/Sibelius /tmp/Score.sib") }, true, true },
        { "a script of that name", Rows { row ("Sibelius", "sh", "/bin/sh /opt/Avid/Sibelius") }, true, true },
        { "a shell whose command line holds it", Rows { shell, row ("bash", "bash", "bash -c cp ~/.config/Avid/Sibelius/x /tmp") }, false, true },
        { "a longer name that begins with it", Rows { row ("SibeliusHelper", "SibeliusHelper", "/opt/SibeliusHelper") }, false, true },
        { "a process that is ending, by its command", Rows { row ("Sibelius", "", "") }, true, true },
        { "none", Rows { shell, row ("mscore", "mscore", "/usr/bin/mscore score.mscz") }, false, false },
        { "an empty table", Rows {}, false, false },
        { "a table that cannot be read", std::nullopt, false, true },
    };

    qvtest::TempHome home;
    qvtest::TestServices test { home };
    const auto services = test.services();
    Kit kit { KitShellKind::standalone, services };
    const auto askTheKit = [&services]
    { return services.isSibeliusRunning(); }; // as the application hands it to the uninstaller

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        qvtest::ScopedProcessTable table ([&c]
                                          { return c.table; });

        EXPECT_EQ (services.isSibeliusRunning(), c.named);
        EXPECT_EQ (kit.getComm()->isSibeliusAlive(), c.named);

        // Cancelled when asked: only whether it got as far as asking tells.
        qvtest::ScriptedPresenter dialogs ({ 2 });
        qvtest::ScriptedRunner runner;
        EXPECT_FALSE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), services.places, runner, askTheKit));
        EXPECT_EQ (dialogs.questions.empty(), c.named);
        EXPECT_EQ (! dialogs.shown.empty() && dialogs.shown[0].message == KitUninstaller::sibeliusRunningMessage, c.named);
        EXPECT_TRUE (runner.calls.empty());

        EXPECT_EQ (tvr::PloguePathsSvc::isSibeliusRunning(), c.commandLine);
    }
}

// A test that fakes whether Sibelius runs fakes it for the host link too:
// the host-alive timer follows the fake, whatever the process table says.
TEST (RunningSibelius, TheHostAliveTimerFollowsTheServicesAnswer)
{
    qvtest::TempHome home;
    qvtest::TestServices test { home };
    auto clock = std::make_shared<qvtest::ManualClock>();
    bool runs = true;
    test.timers = clock;
    test.hosts.sibeliusRuns = [&runs]
    { return runs; };
    qvtest::FakeProcessTable table ({ "Sibelius" });

    Kit kit { KitShellKind::standalone, test.services() };
    int quits = 0;
    kit.setRequestQuit ([&quits]
                        { ++quits; });
    kit.start();

    clock->advance (1000);
    EXPECT_EQ (quits, 0);
    runs = false;
    EXPECT_FALSE (kit.getComm()->isSibeliusAlive());
    clock->advance (1000);
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (table.reads(), 0);
    kit.shutDown();
}

// The table as /proc gives it: the command line is the arguments joined by
// spaces, and a name past the kernel's 15 characters is found in any letter
// case by the program it was started as.
TEST (RunningSibelius, TheSystemTableReadsEachCommandLineWhole)
{
    qvtest::FakeProcess process ("QuorviaProbeStandIn");
    ASSERT_TRUE (process.isRunning());

    const auto named = platform::findProcesses (platform::ProcessMatch::named ({ "quorviaprobestandin" }));
    ASSERT_TRUE (named.has_value());
    ASSERT_EQ (named->size(), 1u);
    EXPECT_EQ ((*named)[0].command, "QuorviaProbeSta");
    EXPECT_EQ ((*named)[0].program, "QuorviaProbeStandIn");
    EXPECT_TRUE ((*named)[0].commandLine.endsWith ("/QuorviaProbeStandIn 600")) << (*named)[0].commandLine;

    const auto holding = platform::findProcesses (platform::ProcessMatch::commandLineHolds ("probestandin 600"));
    ASSERT_TRUE (holding.has_value());
    EXPECT_EQ (holding->size(), 1u);

    process.kill();
    EXPECT_TRUE (platform::findProcesses (platform::ProcessMatch::named ({ "QuorviaProbeStandIn" }))->empty());
}
