#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct Outcome
{
    bool finished = false;
    juce::uint32 exitCode = 0;
    juce::String output;
};

// Runs a program to its end (within two minutes) with its output and errors.
Outcome run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    Outcome outcome;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return outcome;
    outcome.output = process.readAllProcessOutput();
    outcome.finished = process.waitForProcessToFinish (120000);
    outcome.exitCode = process.getExitCode();
    return outcome;
}

const juce::File sourceDir { QV_SOURCE_DIR };
const juce::String checkRunCommand = sourceDir.getChildFile ("scripts/check-run-command.sh").getFullPathName();
const juce::String runKit = sourceDir.getChildFile ("scripts/run-kit.sh").getFullPathName();
} // namespace

// The check .ci/run makes after the tests, here on the kit this build made:
// run-kit.sh finds it through the build's own record of its path.
TEST (RunCommand, CheckPassesWhenTheBuiltKitStartsAndEnds)
{
    const auto outcome = run ({ checkRunCommand, runKit, QV_BUILD_DIR, "--purge-host-plugins" });
    ASSERT_TRUE (outcome.finished);
    EXPECT_EQ (outcome.exitCode, 0u) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("started the kit")) << outcome.output;
}

// The run command broke once without anyone noticing, when the program moved
// and the Makefile still named the old path: the check must fail then, and
// on a build that has not made the kit yet.
TEST (RunCommand, CheckFailsWhenTheKitIsMissing)
{
    qvtest::TempHome home;
    const auto build = home.getHome().getChildFile ("build");
    ASSERT_TRUE (build.createDirectory());

    struct Case
    {
        const char* name;
        const char* record; // the build's record of the kit's path, or none
        const char* says;
    };
    const Case cases[] = {
        { "a moved program", "/nonexistent/quorvia-tools", "is missing" },
        { "no record at all", nullptr, "build the kit first" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto record = build.getChildFile ("kit-program");
        record.deleteFile();
        if (c.record != nullptr)
        {
            ASSERT_TRUE (record.replaceWithText (c.record));
        }

        const auto outcome = run ({ checkRunCommand, runKit, build.getFullPathName(), "--purge-host-plugins" });
        ASSERT_TRUE (outcome.finished);
        EXPECT_NE (outcome.exitCode, 0u);
        EXPECT_TRUE (outcome.output.contains (c.says)) << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("did not start")) << outcome.output;
    }
}

// A program of window tests started without a display used to end in a
// segmentation fault inside the window system; it says what it needs.
TEST (RunCommand, WindowTestsWithoutADisplaySaySo)
{
    ::unsetenv ("DISPLAY");
    const auto outcome = run ({ QV_WINDOW_TEST_PROGRAM });
    ASSERT_TRUE (outcome.finished);
    EXPECT_EQ (outcome.exitCode, 1u) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("needs a display")) << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("xvfb-run")) << outcome.output;

    // Listing its tests needs no display, so CTest can still find them.
    const auto listing = run ({ QV_WINDOW_TEST_PROGRAM, "--gtest_list_tests" });
    EXPECT_EQ (listing.exitCode, 0u) << listing.output;
}
