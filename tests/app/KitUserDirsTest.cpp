// The kit run as a program in a home whose user-dirs.dirs is no regular file.

#include "tests/app/KitProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

// A FIFO at ~/.config/user-dirs.dirs made --purge-host-plugins and
// --from-installer never end; a link from it to /dev/zero grew past 2.5 GB.
TEST (KitWithUserDirs, PurgeAndInstallEndOverAFifoOrADeviceThere)
{
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> make;
    };
    const Case cases[] = {
        { "a FIFO", [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "a link to /dev/zero", [] (const juce::File& f) { return juce::File ("/dev/zero").createSymbolicLink (f, true); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        qvtest::TempHome home;
        ASSERT_TRUE (home.getConfig().createDirectory());
        ASSERT_TRUE (c.make (home.getConfig().getChildFile ("user-dirs.dirs")));
        for (const char* flag : { "--purge-host-plugins", "--from-installer" })
        {
            SCOPED_TRACE (flag);
            qvtest::KitProcess kit ({ flag });
            ASSERT_TRUE (kit.started);
            ASSERT_TRUE (kit.exitsWithin (20000)) << "still waiting";
            EXPECT_EQ (kit.exitCode(), 0u) << kit.output();
        }
    }
}
