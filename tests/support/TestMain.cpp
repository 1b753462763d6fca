// The main of every test program that opens windows: the test thread is
// JUCE's message thread, so tests may run the message loop, post calls and
// use timers. Every test program runs in a home folder of its own, made
// here and removed at the end, so no test ever touches the user's files,
// and looks only at the processes it started itself.

#include "platform/Display.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

// Last: Xlib's macros (None, Bool, Status) clash with the names above.
#include <X11/Xlib.h>

namespace
{
// JUCE installs a forgiving X error handler only in a real application; on a
// bare virtual display without a window manager some window-manager atoms do
// not exist, and Xlib's default handler would end the test program.
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Listing the tests opens nothing; running them without a display would
    // end deep inside the window system with a segmentation fault, so the
    // program says what it needs instead.
    if (const auto display = GTEST_FLAG_GET (list_tests) ? lang::Outcome<bool> (true) : platform::canOpenDisplay(); ! display.ok())
    {
        std::cerr << "This test program opens windows and needs a display: " << display.errorText()
                  << "\nRun it under a virtual display (xvfb-run -a), as make test does." << std::endl;
        return 1;
    }

    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();
    qvtest::lookOnlyAtProcessesStartedHere();
    XSetErrorHandler (ignoreXErrors);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
