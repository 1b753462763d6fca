// One watch of the hosts' processes serves the kit and its tools. Told of a
// host's end by the system, it reads the process table only when it looks
// (at a subscription, after an end); where it cannot be told, it looks once a
// second for all its subscribers together. The host-alive check and
// Quellan's window each read the whole table every second before, twice a
// second with Quellan open.

#include "engine/product/HostWatch.h"
#include "platform/ProcessProbe.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
struct Counts
{
    int reads = 0;
    int told = 0;
};
} // namespace

TEST (HostWatch, IsToldOfEachHostsEndAndReadsTheTableOnlyWhenItLooks)
{
    auto clock = std::make_shared<qvtest::ManualClock>();
    Counts counts;
    const auto below = platform::processesStartedBelow (::getpid());
    qvtest::ScopedProcessTable counted ([below, &counts]
                                        {
                                            ++counts.reads;
                                            return below();
                                        });
    qvtest::FakeProcess sibelius ("Sibelius");
    qvtest::FakeProcess museScore ("mscore");

    HostWatch watch ({}, clock);
    auto kit = watch.subscribe ([&counts] { ++counts.told; });
    auto tool = watch.subscribe ([&counts] { ++counts.told; });
    ASSERT_TRUE (watch.isTold()) << "the system hands out no process handles here";
    const auto readsAtSubscribing = counts.reads;

    // A minute of the kit's timers and messages: nothing is looked at.
    clock->advance (60 * 1000);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (counts.reads, readsAtSubscribing);
    EXPECT_EQ (counts.told, 0);

    // Both subscribers are told, after one look for both.
    museScore.kill();
    ASSERT_TRUE (qvtest::runUntil ([&counts] { return counts.told == 2; }));
    EXPECT_EQ (counts.reads, readsAtSubscribing + 1);
    EXPECT_TRUE (watch.isTold()); // Sibelius still runs, still watched

    // One that has gone is told no more.
    kit.reset();
    sibelius.kill();
    ASSERT_TRUE (qvtest::runUntil ([&counts] { return counts.told == 3; }));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (counts.told, 3);
}

// A host that has ended stays in the table until its parent reaps it; its
// handle stays ready, so watching it again would be told of its end without
// cease.
TEST (HostWatch, AHostEndedButNotYetReapedIsLookedForOnceASecondUntilItGoes)
{
    qvtest::TempFolder folder;
    const auto exe = folder / "Sibelius";
    ASSERT_TRUE (juce::File ("/bin/sleep").copyFileTo (exe));
    ASSERT_TRUE (exe.setExecutePermission (true));
    const auto path = exe.getFullPathName().toStdString();
    char* const argv[] = { const_cast<char*> (path.c_str()), const_cast<char*> ("600"), nullptr };
    pid_t pid = 0;
    ASSERT_EQ (::posix_spawn (&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE (qvtest::runUntil ([] { return platform::isSibeliusProcessRunning(); }));

    auto clock = std::make_shared<qvtest::ManualClock>();
    HostWatch watch ({}, clock);
    int told = 0;
    auto subscription = watch.subscribe ([&told] { ++told; });
    ASSERT_TRUE (watch.isTold());

    ::kill (pid, SIGKILL); // ended, and left unreaped
    ASSERT_TRUE (qvtest::runUntil ([&told] { return told == 1; }));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (told, 1);
    EXPECT_FALSE (watch.isTold());
    clock->advance (5000);
    EXPECT_EQ (told, 1);

    ::waitpid (pid, nullptr, 0);
    clock->advance (1000);
    EXPECT_EQ (told, 2);
    EXPECT_FALSE (platform::isSibeliusProcessRunning());
}

TEST (HostWatch, WhereItCannotBeToldItLooksOnceASecondForAllItsSubscribers)
{
    // A table of the test's own names no process the system can watch, and
    // the services' probes name none at all.
    struct Case
    {
        const char* what;
        bool probes;
    };
    for (const auto& c : { Case { "a table of the kit's own", false }, Case { "the services' probes", true } })
    {
        SCOPED_TRACE (c.what);
        auto clock = std::make_shared<qvtest::ManualClock>();
        qvtest::FakeProcessTable table ({ "Sibelius", "MuseScore4" });
        bool sibeliusRuns = true, museScoreRuns = true;
        HostWatch::Probes probes;
        if (c.probes)
            probes = { [&sibeliusRuns] { return sibeliusRuns; }, [&museScoreRuns] { return museScoreRuns; } };
        const auto end = [&] (const char* name)
        {
            table.end (name);
            (juce::String (name) == "Sibelius" ? sibeliusRuns : museScoreRuns) = false;
        };

        HostWatch watch (probes, clock);
        int told = 0;
        auto kit = watch.subscribe ([&told] { ++told; });
        auto tool = watch.subscribe ([&told] { ++told; });
        EXPECT_FALSE (watch.isTold());

        const auto reads = table.reads();
        clock->advance (999);
        EXPECT_EQ (table.reads(), reads);
        clock->advance (1); // one look for both, and nothing has ended
        EXPECT_EQ (table.reads(), c.probes ? reads : reads + 1);
        EXPECT_EQ (told, 0);

        end ("MuseScore4");
        clock->advance (999);
        EXPECT_EQ (told, 0);
        clock->advance (1);
        EXPECT_EQ (told, 2);

        // Once nobody listens, nothing is looked at.
        kit.reset();
        tool.reset();
        const auto readsWithoutSubscribers = table.reads();
        end ("Sibelius");
        clock->advance (5000);
        EXPECT_EQ (table.reads(), readsWithoutSubscribers);
        EXPECT_EQ (told, 2);
    }
}

TEST (HostRule, IsCheckedASecondAfterItStartsThenWhenAHostEnds)
{
    auto clock = std::make_shared<qvtest::ManualClock>();
    bool sibeliusRuns = true;
    HostWatch watch ({ [&sibeliusRuns] { return sibeliusRuns; }, [] { return false; } }, clock);
    int checks = 0;
    bool acts = false;
    HostRule rule ([&]
                   {
                       ++checks;
                       return ! acts;
                   },
                   clock);

    rule.start (watch);
    clock->advance (999);
    EXPECT_EQ (checks, 0);
    clock->advance (1);
    EXPECT_EQ (checks, 1);
    EXPECT_TRUE (rule.waitsForTheWatch());

    clock->advance (10 * 1000); // the hosts run on: nothing to check
    EXPECT_EQ (checks, 1);

    // Told of the end; a check that acts (the kit asked to quit) is made
    // again every second until the rule stops.
    sibeliusRuns = false;
    acts = true;
    clock->advance (1000);
    EXPECT_EQ (checks, 2);
    EXPECT_FALSE (rule.waitsForTheWatch());
    clock->advance (1000);
    EXPECT_EQ (checks, 3);
    rule.stop();
    EXPECT_FALSE (rule.isRunning());
    clock->advance (5000);
    EXPECT_EQ (checks, 3);

    // A check that stops its own rule (a window that closes) leaves it stopped.
    sibeliusRuns = true;
    acts = false;
    HostRule* self = nullptr;
    HostRule closing ([&]
                      {
                          ++checks;
                          self->stop();
                          return true;
                      },
                      clock);
    self = &closing;
    closing.start (watch);
    clock->advance (1000);
    EXPECT_EQ (checks, 4);
    EXPECT_FALSE (closing.isRunning());
}
