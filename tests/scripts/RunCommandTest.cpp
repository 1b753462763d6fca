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

namespace
{
// A stand-in apt on PATH before the system's: it records each call, answers
// as apt does while another process holds the lock for as many calls as
// QV_FAKE_APT_BUSY_CALLS says, and may fail otherwise; dpkg-query reports
// every package missing, or every one installed.
struct FakePackageManager
{
    qvtest::TempFolder folder;
    const juce::File bin = folder / "bin";
    const juce::File calls = folder / "apt-calls.txt";

    FakePackageManager()
    {
        bin.createDirectory();
        write ("apt-get", "echo \"$*\" >> \"$QV_FAKE_APT_CALLS\"\n"
                          "busy=$(cat \"$QV_FAKE_APT_BUSY\" 2>/dev/null || echo 0)\n"
                          "if [ \"$busy\" -gt 0 ]; then\n"
                          "    echo $((busy - 1)) > \"$QV_FAKE_APT_BUSY\"\n"
                          "    echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (unattended-upgr)' >&2\n"
                          "    echo 'E: Unable to lock directory /var/lib/apt/lists/' >&2\n"
                          "    exit 100\n"
                          "fi\n"
                          "if [ -n \"$QV_FAKE_APT_FAILS\" ]; then echo \"E: $QV_FAKE_APT_FAILS\" >&2; exit 100; fi\n");
        write ("dpkg-query", "[ -n \"$QV_FAKE_ALL_INSTALLED\" ] && printf 'install ok installed'\nexit 0\n");
        write ("sudo", "exec \"$@\"\n");
    }

    void write (const char* name, const char* body) const
    {
        const auto file = bin.getChildFile (name);
        file.replaceWithText (juce::String ("#!/bin/sh\n") + body, false, false, "\n");
        file.setExecutePermission (true);
    }

    juce::String path() const { return "PATH=" + bin.getFullPathName() + ":/usr/bin:/bin"; }

    // install-deps.sh with the lock busy for `busyCalls` calls of apt-get.
    Outcome install (int busyCalls, const juce::StringArray& settings) const
    {
        const auto busy = folder / "busy";
        busy.replaceWithText (juce::String (busyCalls));
        // Never the machine's own package manager: the stand-ins must be
        // the ones the script finds.
        for (const auto* program : { "apt-get", "dpkg-query", "sudo" })
        {
            const auto found = run ({ "env", path(), "sh", "-c", juce::String ("command -v ") + program });
            if (found.output.trim() != bin.getChildFile (program).getFullPathName())
                return { false, 0, juce::String ("the stand-in ") + program + " is not the one on PATH: " + found.output };
        }
        juce::StringArray command { "env", path(), "QV_FAKE_APT_CALLS=" + calls.getFullPathName(),
                                    "QV_FAKE_APT_BUSY=" + busy.getFullPathName(), "QV_PACKAGE_LOCK_RETRY_SECONDS=0" };
        command.addArray (settings);
        command.addArray ({ "bash", sourceDir.getChildFile ("scripts/install-deps.sh").getFullPathName() });
        return run (command);
    }

    juce::StringArray aptCalls() const
    {
        juce::StringArray lines;
        lines.addLines (calls.loadFileAsString().trimEnd());
        lines.removeEmptyStrings();
        return lines;
    }
};
} // namespace

// The installer failed at once while a fresh machine upgraded itself at
// boot and held the package manager's lock: it waits now, within a bound
// that it names when it gives up, and calls no apt when nothing is missing.
TEST (InstallDeps, WaitsForThePackageManagersLockWithinItsBound)
{
    {
        SCOPED_TRACE ("the lock is freed after two tries");
        const FakePackageManager apt;
        const auto outcome = apt.install (2, {});
        ASSERT_TRUE (outcome.finished) << outcome.output;
        EXPECT_EQ (outcome.exitCode, 0u) << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("Waiting for the package manager's lock, held by process 4242 (unattended-upgr)")) << outcome.output;
        const auto calls = apt.aptCalls();
        ASSERT_EQ (calls.size(), 4) << calls.joinIntoString ("\n");
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (calls[i].endsWith ("update -q")) << calls[i];
        EXPECT_TRUE (calls[3].contains ("install -y -q --no-install-recommends build-essential")) << calls[3];
    }
    {
        SCOPED_TRACE ("the lock stays held past the bound");
        const FakePackageManager apt;
        const auto outcome = apt.install (1000000, { "QV_PACKAGE_LOCK_WAIT_SECONDS=1" });
        ASSERT_TRUE (outcome.finished) << outcome.output;
        EXPECT_NE (outcome.exitCode, 0u);
        EXPECT_TRUE (outcome.output.contains ("the package manager was still busy after 1 s")) << outcome.output;
        EXPECT_TRUE (outcome.output.contains ("QV_PACKAGE_LOCK_WAIT_SECONDS")) << outcome.output;
        EXPECT_FALSE (apt.aptCalls().joinIntoString ("\n").contains ("install")); // never past the update
    }
    {
        SCOPED_TRACE ("another failure ends it at once");
        const FakePackageManager apt;
        const auto outcome = apt.install (0, { "QV_FAKE_APT_FAILS=The repository is not signed." });
        ASSERT_TRUE (outcome.finished) << outcome.output;
        EXPECT_NE (outcome.exitCode, 0u);
        EXPECT_TRUE (outcome.output.contains ("The repository is not signed.")) << outcome.output;
        EXPECT_EQ (apt.aptCalls().size(), 1);
    }
    {
        SCOPED_TRACE ("nothing is missing");
        const FakePackageManager apt;
        const auto outcome = apt.install (1000000, { "QV_FAKE_ALL_INSTALLED=1" });
        ASSERT_TRUE (outcome.finished) << outcome.output;
        EXPECT_EQ (outcome.exitCode, 0u) << outcome.output;
        EXPECT_TRUE (apt.aptCalls().isEmpty());
    }
}
