#include "platform/Places.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// This program runs with no display, as a kit started over ssh would.
TEST (KitWithoutDisplay, SaysSoAndExitsLeavingNoSocketOrLock)
{
    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();

    qvtest::ProgramRun run;
    run.argv = { QV_KIT_EXECUTABLE, "--hub" };
    run.environment = { { "DISPLAY", std::nullopt } }; // whoever ran the tests
    run.timeoutMs = 10000;
    const auto kit = qvtest::runProgram (run);
    ASSERT_TRUE (kit.finished);
    const auto said = kit.err;
    EXPECT_NE (kit.exitCode, 0);
    EXPECT_TRUE (said.contains ("Quorvia Tools:") && said.contains ("display")) << said;

    const auto runtime = home.places().runtimeFolderPath();
    EXPECT_FALSE (runtime.getChildFile ("kit.sock").exists());
    EXPECT_FALSE (runtime.getChildFile ("kit.lock").exists());
}
