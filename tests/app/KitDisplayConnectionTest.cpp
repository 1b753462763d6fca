#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A first launch reaches the X server once: the check that a window can open
// uses the connection the kit's windows use. The kit runs with a preloaded
// library that logs every X connection it makes.
TEST (KitDisplayConnection, AFirstLaunchOpensOneConnectionToTheXServer)
{
    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();
    const auto log = home.getHome().getChildFile ("x-connections.log");

    ::setenv ("LD_PRELOAD", QV_X_CONNECTION_COUNTER, 1);
    ::setenv ("QV_X_CONNECTIONS_LOG", log.getFullPathName().toRawUTF8(), 1);
    ::setenv ("ASAN_OPTIONS", "verify_asan_link_order=0", 1); // the sanitized build's runtime then allows the preload
    juce::ChildProcess kit;
    const bool started = kit.start (juce::StringArray { QV_KIT_EXECUTABLE, "--purge-host-plugins" }, juce::ChildProcess::wantStdErr);
    ::unsetenv ("LD_PRELOAD");
    ::unsetenv ("QV_X_CONNECTIONS_LOG");
    ::unsetenv ("ASAN_OPTIONS");

    ASSERT_TRUE (started);
    const auto said = kit.readAllProcessOutput();
    ASSERT_TRUE (kit.waitForProcessToFinish (20000));
    EXPECT_EQ (kit.getExitCode(), 0u) << said;

    juce::StringArray connections;
    connections.addLines (log.loadFileAsString().trim());
    connections.removeEmptyStrings();
    EXPECT_EQ (connections.size(), 1) << said;
}
