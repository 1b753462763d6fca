#include "platform/Places.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// This program runs with no display, as a kit started over ssh would.
TEST (KitWithoutDisplay, SaysSoAndExitsLeavingNoSocketOrLock)
{
    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();
    ::unsetenv ("DISPLAY"); // whoever ran the tests

    juce::ChildProcess kit;
    ASSERT_TRUE (kit.start (juce::StringArray { QV_KIT_EXECUTABLE, "--hub" }, juce::ChildProcess::wantStdErr));
    ASSERT_TRUE (kit.waitForProcessToFinish (10000));
    const auto said = kit.readAllProcessOutput();
    EXPECT_NE (kit.getExitCode(), 0u);
    EXPECT_TRUE (said.contains ("Quorvia Tools:") && said.contains ("display")) << said;

    const auto runtime = home.places().runtimeFolderPath();
    EXPECT_FALSE (runtime.getChildFile ("kit.sock").exists());
    EXPECT_FALSE (runtime.getChildFile ("kit.lock").exists());
}
