// The launch stub of a launcher bundle, with whatever stands where its
// Info.plist should be.

#include "platform/ProcessRunner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A launcher bundle of the test's own holding the real stub.
struct Bundle
{
    Bundle()
    {
        launch.getParentDirectory().createDirectory();
        juce::File (QV_LAUNCH_STUB).copyFileTo (launch);
        launch.setExecutePermission (true);
    }

    platform::ProcessOutcome start() const { return platform::systemProcessRunner().run ({ launch.getFullPathName() }, 30000); }

    qvtest::TempFolder root;
    juce::File contents = root / "Tool.app/Contents";
    juce::File launch = contents.getChildFile ("MacOS/launch");
    juce::File plist = contents.getChildFile ("Info.plist");
};

juce::String plistNaming (const juce::String& program, const juce::String& arguments)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n"
           "  <key>QVKitAppPath</key><string>" + program + "</string>\r\n"
           "  <key>QVKitArguments</key><string>" + arguments + "</string>\r\n</dict>\r\n</plist>\r\n";
}
} // namespace

// The stub read its Info.plist with a C++ stream: a FIFO there never ended,
// and a link to /dev/zero read until it aborted at a gigabyte.
TEST (LaunchStub, ItRefusesWhatIsNoPlainInfoPlistAtOnceAndStartsTheKitFromOne)
{
    Bundle bundle;
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* reason;
    };
    const Case cases[] = {
        { "a FIFO", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, "not a regular file" },
        { "a link to /dev/zero", [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, true)); }, "a symbolic link" },
        { "a folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); }, "not a regular file" },
        { "over its limit",
          [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText (plistNaming ("/bin/echo", "") + juce::String::repeatedString (" ", 64 * 1024))); },
          "maxInfoPlistBytes" },
        { "missing", [] (const juce::File&) {}, "no such file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bundle.plist.deleteRecursively (false);
        c.make (bundle.plist);

        const auto outcome = bundle.start();
        ASSERT_TRUE (outcome.ok() && outcome->finished) << "the stub waited";
        EXPECT_EQ (outcome->exitCode, 1);
        EXPECT_TRUE (outcome->output.contains ("Info.plist") && outcome->output.contains (c.reason)) << outcome->output;
    }

    // A plain Info.plist starts the program it names, with its arguments.
    bundle.plist.deleteRecursively (false);
    ASSERT_TRUE (bundle.plist.replaceWithText (plistNaming ("/bin/echo", "--open-product TVR")));
    const auto started = bundle.start();
    ASSERT_TRUE (platform::endedWithZero (started)) << platform::outputOf (started);
    EXPECT_EQ (started->output.trim(), "--open-product TVR");
}
