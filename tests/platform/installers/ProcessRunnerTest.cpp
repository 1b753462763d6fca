/*
 * Runs real programs through the system's process runner and checks what comes back. An outcome
 * has two levels: it is an error when nothing could be started, and otherwise it tells whether the
 * child finished, its exit code and its output. The tests cover arguments passed without a shell,
 * both kinds of failure, the time-out, and tools of another platform that must work or count as
 * done here.
 */
#include "platform/ProcessRunner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace
{
platform::ProcessOutcome run (const juce::StringArray& argv, int timeoutMs = 10000)
{
    return platform::systemProcessRunner().run (argv, timeoutMs);
}
} // namespace

TEST (ProcessRunner, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    qvtest::TempFolder folder;
    const auto marker = folder / "made";
    // A shell would run the touch and make the marker, end the command at the semicolon and expand
    // the star. Passed as they are, echo just prints them joined by spaces.
    const auto outcome = run ({ "echo", "a b", "$(touch " + marker.getFullPathName() + ")", ";", "*" });
    ASSERT_TRUE (platform::endedWithZero (outcome)) << platform::outputOf (outcome);
    EXPECT_EQ (outcome->output, "a b $(touch " + marker.getFullPathName() + ") ; *\n");
    EXPECT_FALSE (marker.exists());
}

TEST (ProcessRunner, ExitCodesFailuresToStartAndTimeouts)
{
    const auto failed = run ({ "false" });
    // A program that ends with 1 did start and finish, so the outcome is ok; only endedWithZero
    // tells it from success.
    ASSERT_TRUE (failed.ok() && failed->finished);
    EXPECT_EQ (failed->exitCode, 1);
    EXPECT_FALSE (platform::endedWithZero (failed));

    EXPECT_EQ (run ({ "/nonexistent/program" }).errorText(), "\"/nonexistent/program\" could not be started");
    EXPECT_EQ (run ({}).errorText(), "no program was named");

    // A child that would outlast the test is ended at the time-out: the run
    // comes back long before the child would have, reporting it unfinished,
    // and leaves no process behind.
    auto running = std::async (std::launch::async, [] { return run ({ "sh", "-c", "echo $$; exec sleep 600" }, 200); });
    ASSERT_EQ (running.wait_for (std::chrono::milliseconds (qvtest::generousWaitMilliseconds)), std::future_status::ready)
        << "the run waited for its child past the time-out";
    // The shell prints its pid before exec, which keeps that pid, so the number names the sleep
    // itself. It also shows that output from before the time-out is kept.
    const auto late = running.get();
    ASSERT_TRUE (late.ok());
    EXPECT_FALSE (late->finished);
    EXPECT_FALSE (platform::endedWithZero (late));
    const auto pid = late->output.trim();
    // With an empty pid the path below would be /proc/ itself, which exists, and the check would
    // blame a child that was never identified.
    ASSERT_TRUE (pid.containsOnly ("0123456789") && pid.isNotEmpty()) << late->output;
    // A killed child keeps its /proc entry until its parent waits for it, so a missing entry shows
    // that it was both ended and reaped.
    EXPECT_FALSE (juce::File ("/proc/" + pid).exists()) << "the child was left running or unreaped";

    // Output beyond a pipe's buffer does not stall the child.
    const auto talkative = run ({ "head", "-c", "300000", "/dev/zero" });
    EXPECT_TRUE (platform::endedWithZero (talkative));
}

TEST (ProcessRunner, TheHostPlatformsToolsAreMappedOrSucceedWithoutEffect)
{
    qvtest::TempFolder folder;
    const auto source = folder / "Source.app";
    source.getChildFile ("Contents/MacOS").createDirectory();
    source.getChildFile ("Contents/MacOS/run").replaceWithText ("program");
    ASSERT_TRUE (source.getChildFile ("Contents/MacOS/run").createSymbolicLink (source.getChildFile ("Contents/link"), true));

    const auto copy = folder / "Copy.app";
    EXPECT_TRUE (platform::endedWithZero (run ({ "/usr/bin/ditto", source.getFullPathName(), copy.getFullPathName() })));
    EXPECT_EQ (copy.getChildFile ("Contents/MacOS/run").loadFileAsString(), "program");
    // The copy must keep the link as a link; following it would leave a second copy of the program
    // in its place.
    EXPECT_TRUE (copy.getChildFile ("Contents/link").isSymbolicLink());

    for (const auto& argv : { juce::StringArray { "/usr/bin/codesign", "--force", "--sign", "-", copy.getFullPathName() },
                              juce::StringArray { platform::launchServicesTool, "-f", copy.getFullPathName() },
                              juce::StringArray { "pkgutil", "--forget", "com.example" } })
    {
        SCOPED_TRACE (argv[0]);
        EXPECT_TRUE (platform::endedWithZero (run (argv)));
        EXPECT_TRUE (platform::systemProcessRunner().start (argv));
    }
}
