#include "platform/ProcessRunner.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>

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
    const auto outcome = run ({ "echo", "a b", "$(touch " + marker.getFullPathName() + ")", ";", "*" });
    EXPECT_TRUE (outcome.succeeded());
    EXPECT_EQ (outcome.output, "a b $(touch " + marker.getFullPathName() + ") ; *\n");
    EXPECT_FALSE (marker.exists());
}

TEST (ProcessRunner, ExitCodesFailuresToStartAndTimeouts)
{
    const auto failed = run ({ "false" });
    EXPECT_TRUE (failed.started && failed.finished);
    EXPECT_EQ (failed.exitCode, 1);
    EXPECT_FALSE (failed.succeeded());

    EXPECT_FALSE (run ({ "/nonexistent/program" }).started);
    EXPECT_FALSE (run ({}).started);

    const auto start = std::chrono::steady_clock::now();
    const auto late = run ({ "sleep", "10" }, 200);
    EXPECT_TRUE (late.started);
    EXPECT_FALSE (late.finished);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (5));

    // Output beyond a pipe's buffer does not stall the child.
    const auto talkative = run ({ "head", "-c", "300000", "/dev/zero" });
    EXPECT_TRUE (talkative.succeeded());
}

TEST (ProcessRunner, TheHostPlatformsToolsAreMappedOrSucceedWithoutEffect)
{
    qvtest::TempFolder folder;
    const auto source = folder / "Source.app";
    source.getChildFile ("Contents/MacOS").createDirectory();
    source.getChildFile ("Contents/MacOS/run").replaceWithText ("program");
    ASSERT_TRUE (source.getChildFile ("Contents/MacOS/run").createSymbolicLink (source.getChildFile ("Contents/link"), true));

    const auto copy = folder / "Copy.app";
    EXPECT_TRUE (run ({ "/usr/bin/ditto", source.getFullPathName(), copy.getFullPathName() }).succeeded());
    EXPECT_EQ (copy.getChildFile ("Contents/MacOS/run").loadFileAsString(), "program");
    EXPECT_TRUE (copy.getChildFile ("Contents/link").isSymbolicLink());

    for (const auto& argv : { juce::StringArray { "/usr/bin/codesign", "--force", "--sign", "-", copy.getFullPathName() },
                              juce::StringArray { platform::launchServicesTool, "-f", copy.getFullPathName() },
                              juce::StringArray { "pkgutil", "--forget", "com.example" } })
    {
        SCOPED_TRACE (argv[0]);
        EXPECT_TRUE (run (argv).succeeded());
        EXPECT_TRUE (platform::systemProcessRunner().start (argv));
    }
}
