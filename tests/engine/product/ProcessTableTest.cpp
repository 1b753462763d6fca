// The process probe reads a table the test hands it: whether a host runs is
// the test's own business, never that of the machine's other programs.

#include "engine/product/RunningHosts.h"
#include "platform/Environment.h"
#include "platform/ProcessProbe.h"
#include "platform/ProcessRunner.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

TEST (ProcessTable, AFakeTableAloneDecidesWhichHostsRun)
{
    qvtest::TempHome home;
    qvtest::TestServices test { home };
    const auto services = test.services();

    qvtest::FakeProcessTable table;
    EXPECT_FALSE (engine::isMuseScoreAlive());
    EXPECT_FALSE (services.isMuseScoreRunning());
    EXPECT_FALSE (services.isSibeliusRunning());

    table.start ("MuseScore4");
    EXPECT_TRUE (engine::isMuseScoreAlive());
    EXPECT_TRUE (services.isMuseScoreRunning());
    EXPECT_FALSE (services.isSibeliusRunning());

    table.start ("Sibelius");
    table.start ("Sibelius");
    EXPECT_EQ (platform::countRunningApplications ("com.avid.sibelius"), 2);
    table.end ("MuseScore4");
    EXPECT_FALSE (engine::isMuseScoreAlive());
    EXPECT_TRUE (services.isSibeliusRunning());

    // A stand-in this test starts is not in its table either.
    qvtest::FakeProcess real ("mscore");
    EXPECT_FALSE (engine::isMuseScoreAlive());
}

TEST (ProcessTable, ATestProgramSeesOnlyTheProcessesItStarted)
{
    // A stand-in of MuseScore that this program did not start (it was left
    // to the system by the shell that started it), as another test run's
    // or a developer's MuseScore would be.
    qvtest::TempFolder folder;
    const auto exe = folder / "MuseScore4";
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (exe));
    ASSERT_TRUE (exe.setExecutePermission (true));
    const auto started = platform::systemProcessRunner().run (
        { "/bin/sh", "-c", "\"$0\" 600 >/dev/null 2>&1 & echo $!", exe.getFullPathName() }, 5000);
    ASSERT_TRUE (platform::endedWithZero (started)) << platform::outputOf (started);
    const auto strangerPid = started->output.trim().getIntValue();
    ASSERT_GT (strangerPid, 0);

    const auto isStranger = [strangerPid] (const platform::RunningProcess& p) { return p.pid == strangerPid; };
    ASSERT_TRUE (qvtest::runUntil ([&] {
        const auto all = platform::readSystemProcessTable();
        if (! all.has_value())
            return false;
        const auto found = std::find_if (all->begin(), all->end(), isStranger);
        return found != all->end() && found->program == "MuseScore4";
    }));

    // The test main made this program's table the processes started below
    // it.
    EXPECT_FALSE (engine::isMuseScoreAlive());
    {
        qvtest::FakeProcess own ("MuseScore4");
        EXPECT_TRUE (engine::isMuseScoreAlive());
        EXPECT_EQ (platform::countRunningApplications ("org.musescore.MuseScore"), 1);
    }
    EXPECT_FALSE (engine::isMuseScoreAlive());

    // A kit process this test starts learns the same from its environment.
    EXPECT_EQ (platform::processesBelowFromEnvironment(), (int) ::getpid());
    const auto below = platform::processesStartedBelow (platform::processesBelowFromEnvironment())();
    EXPECT_TRUE (below.has_value() && std::none_of (below->begin(), below->end(), isStranger));

    ::kill (strangerPid, SIGKILL);
}

TEST (ProcessTable, OnlyAPidInTheEnvironmentNarrowsTheKitsTable)
{
    const juce::String saved = juce::SystemStats::getEnvironmentVariable (platform::environment::processesBelow, {});
    const struct
    {
        const char* value;
        int root;
    } cases[] = {
        { nullptr, 0 }, // unset: the machine's table
        { "", 0 },
        { "4242", 4242 },
        { " 4242 ", 4242 },
        { "-1", 0 },
        { "12ab", 0 },
        { "99999999999999999999", 0 },
    };
    for (const auto& c : cases)
    {
        if (c.value == nullptr)
            ::unsetenv (platform::environment::processesBelow);
        else
            ::setenv (platform::environment::processesBelow, c.value, 1);
        EXPECT_EQ (platform::processesBelowFromEnvironment(), c.root) << (c.value != nullptr ? c.value : "(unset)");
    }
    ::setenv (platform::environment::processesBelow, saved.toRawUTF8(), 1);
}
