// What `make run` tells the user: the kit it starts and what they will then
// see, in two lines of its own, and nothing of the kit's (a line of the
// crash handler's, written at every start with no line break, was once the
// kit's only output).

#include "platform/Environment.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::File sourceDir { QV_SOURCE_DIR };

// run-kit.sh over a build folder, as a user starts it: the crash handler
// installed, and no display.
qvtest::ProgramResult runKit (const juce::String& build, const juce::StringArray& arguments)
{
    qvtest::ProgramRun run;
    run.argv = { sourceDir.getChildFile ("scripts/run-kit.sh").getFullPathName(), build };
    run.argv.addArray (arguments);
    run.environment = { { platform::environment::noCrashHandler, std::nullopt }, { "DISPLAY", std::nullopt } };
    run.timeoutMs = 120000;
    return qvtest::runProgram (run);
}

void expectTheTwoLines (const qvtest::ProgramResult& result, const char* says)
{
    ASSERT_TRUE (result.succeeded()) << result.all();
    juce::StringArray lines;
    lines.addLines (result.all().trimEnd());
    ASSERT_EQ (lines.size(), 2) << result.all();
    EXPECT_TRUE (lines[0].startsWith ("Starting the Quorvia Tools kit")) << lines[0];
    EXPECT_TRUE (lines[0].contains (says) && lines[0].contains ("on a virtual display")) << lines[0];
    EXPECT_TRUE (lines[1].contains ("make run ARGS=\"--hub\"")) << lines[1];
    EXPECT_TRUE (lines[1].contains ("--open-product OMV")) << lines[1];
}
} // namespace

// The kit this build made, on a command line on which it ends by itself.
TEST (RunKit, SaysWhatItStartsAndTheKitWritesNothingMore)
{
    qvtest::TempHome home;
    expectTheTwoLines (runKit (QV_BUILD_DIR, { "--purge-host-plugins" }), "with: --purge-host-plugins");
}

// With no arguments the kit waits for a notation program: a stand-in kit
// that ends at once shows what the user is told then.
TEST (RunKit, SaysTheKitWaitsForANotationProgram)
{
    qvtest::TempFolder folder;
    const auto kit = folder / "quorvia-tools";
    ASSERT_TRUE (kit.replaceWithText ("#!/bin/sh\nexit 0\n", false, false, "\n"));
    ASSERT_TRUE (kit.setExecutePermission (true));
    ASSERT_TRUE ((folder / "kit-program").replaceWithText (kit.getFullPathName()));
    expectTheTwoLines (runKit (folder.get().getFullPathName(), {}), "waits for Sibelius or MuseScore");
}
