// The main of every test program: the test thread is JUCE's message thread,
// so tests may run the message loop, post calls and use timers. Every test
// program runs in a home folder of its own, made here and removed at the
// end, so no test ever touches the user's files.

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

juce::File makeTestHome()
{
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("qv-test-home-" + juce::String (juce::Time::currentTimeMillis()), {}, false);
    home.createDirectory();

    auto set = [] (const char* name, const juce::File& f) { ::setenv (name, f.getFullPathName().toRawUTF8(), 1); };
    set ("HOME", home);
    set ("XDG_CONFIG_HOME", home.getChildFile (".config"));
    set ("XDG_DATA_HOME", home.getChildFile (".local/share"));
    set ("XDG_CACHE_HOME", home.getChildFile (".cache"));
    ::unsetenv ("XDG_RUNTIME_DIR");
    ::setenv ("QV_NO_CRASH_HANDLER", "1", 1); // tests never install the crash handler
    return home;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const auto home = makeTestHome();
    XSetErrorHandler (ignoreXErrors);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively (false);
    return result;
}
