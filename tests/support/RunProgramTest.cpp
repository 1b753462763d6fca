// The tests' one way to run a program: arguments, environment, folder, input
// and time-out in; exit code, output and error out.

#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <csignal>

TEST (RunProgram, ReportsExitCodeOutputAndErrorApart)
{
    const auto result = qvtest::runProgram ({ "/bin/sh", "-c", "echo said; echo complained >&2; exit 3" });
    EXPECT_TRUE (result.started);
    EXPECT_TRUE (result.finished);
    EXPECT_EQ (result.exitCode, 3);
    EXPECT_EQ (result.out, "said\n");
    EXPECT_EQ (result.err, "complained\n");
    EXPECT_FALSE (result.succeeded());
}

TEST (RunProgram, HandsInputEnvironmentAndFolderToTheProgram)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    ::setenv ("QV_RUN_PROGRAM_GONE", "still set", 1);

    qvtest::ProgramRun run;
    run.argv = { "/bin/sh", "-c", "cat; echo \"[$QV_RUN_PROGRAM_SET][${QV_RUN_PROGRAM_GONE-unset}]\"; pwd" };
    run.input = "line one\nline two\n";
    run.environment = { { "QV_RUN_PROGRAM_SET", juce::String ("here") }, { "QV_RUN_PROGRAM_GONE", std::nullopt } };
    run.workingFolder = folder;
    const auto result = qvtest::runProgram (run);
    ::unsetenv ("QV_RUN_PROGRAM_GONE");

    ASSERT_TRUE (result.succeeded()) << result.all();
    EXPECT_EQ (result.out, "line one\nline two\n[here][unset]\n" + folder.getFullPathName() + "\n");
}

// A program that fills both pipes before it reads its input used to be the
// way such helpers hang: every stream is served as it comes.
TEST (RunProgram, BigOutputOnBothStreamsAndBigInputDoNotStall)
{
    qvtest::ProgramRun run;
    run.argv = { "/bin/sh", "-c", "head -c 300000 /dev/zero | tr '\\0' o; head -c 300000 /dev/zero | tr '\\0' e >&2; wc -c" };
    run.input = juce::String::repeatedString ("i", 300000);
    run.timeoutMs = 30000;
    const auto result = qvtest::runProgram (run);
    ASSERT_TRUE (result.succeeded()) << result.err.substring (0, 200);
    EXPECT_EQ (result.out.length(), 300000 + 7); // then "300000\n"
    EXPECT_TRUE (result.out.endsWith ("300000\n"));
    EXPECT_EQ (result.err.length(), 300000);
}

TEST (RunProgram, AProgramThatOverrunsOrCannotStartIsReported)
{
    const auto slow = qvtest::runProgram ({ "sleep", "30" }, 200);
    EXPECT_TRUE (slow.started);
    EXPECT_FALSE (slow.finished);
    EXPECT_FALSE (slow.succeeded());

    const auto missing = qvtest::runProgram ({ "/nonexistent/program" });
    EXPECT_FALSE (missing.started);
    EXPECT_FALSE (missing.succeeded());

    const auto killed = qvtest::runProgram ({ "/bin/sh", "-c", "kill -TERM $$" });
    EXPECT_TRUE (killed.finished);
    EXPECT_EQ (killed.exitCode, 128 + SIGTERM);
}
