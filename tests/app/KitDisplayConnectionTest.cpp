#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// A first launch reaches the X server once: the check that a window can open
// uses the connection the kit's windows use. The kit runs with a preloaded
// library that logs every X connection it makes.
TEST (KitDisplayConnection, AFirstLaunchOpensOneConnectionToTheXServer)
{
    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();
    const auto log = home.getHome().getChildFile ("x-connections.log");

    qvtest::ProgramRun run;
    run.argv = { QV_KIT_EXECUTABLE, "--purge-host-plugins" };
    run.environment = { { "LD_PRELOAD", juce::String (QV_X_CONNECTION_COUNTER) },
                        { "QV_X_CONNECTIONS_LOG", log.getFullPathName() },
                        // the sanitized build's runtime then allows the preload
                        { "ASAN_OPTIONS", juce::String ("verify_asan_link_order=0") } };
    run.timeoutMs = 20000;
    const auto kit = qvtest::runProgram (run);

    ASSERT_TRUE (kit.started);
    const auto said = kit.err;
    ASSERT_TRUE (kit.finished);
    EXPECT_EQ (kit.exitCode, 0) << said;

    juce::StringArray connections;
    connections.addLines (log.loadFileAsString().trim());
    connections.removeEmptyStrings();
    EXPECT_EQ (connections.size(), 1) << said;
}
