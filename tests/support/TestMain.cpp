// The main of every test program that opens windows: the test thread is
// JUCE's message thread, so tests may run the message loop, post calls and
// use timers. Every test program runs in a home folder of its own, made
// here and removed at the end, so no test ever touches the user's files.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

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
    qvtest::TempHome home;
    qvtest::keepCrashHandlerOutOfKitProcesses();
    XSetErrorHandler (ignoreXErrors);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
