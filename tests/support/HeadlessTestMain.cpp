// The main of every test program that needs no window (values, models,
// codecs, languages, the host link): JUCE's message loop runs on the test
// thread, but nothing of its windowing starts, so these programs run
// without a display. Each runs in a home folder of its own and looks only at
// the processes it started itself.

#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();
    qvtest::lookOnlyAtProcessesStartedHere();

    juce::MessageManager::getInstance();
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
