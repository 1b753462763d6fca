/*
 * Tests the shortening of paths and the crash handler from both sides of a crash. A helper
 * program, run as its own process because the signal ends it, installs the handler and raises a
 * signal. The test then reads the log left under the temporary home and plays the next start,
 * which finds the message pending through the same KitPaths. So the TempHome has to exist before
 * the helper runs.
 */
#include "engine/product/CrashHandler.h"
#include "engine/product/KitPaths.h"
#include "platform/ProcessRunner.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

TEST (ShortenPath, KeepsTheEndsOrCutsTheStart)
{
    struct Case
    {
        const char* path;
        int limit;
        const char* expected;
    };
    // A path that fits only has its backslashes turned, as the ten characters of C:\a\b.txt at a
    // limit of 10. The first path has 30, over 20, and keeps its root and file name. Otherwise the
    // start is kept, and the dots count towards the limit: seven letters and three dots make 10.
    const Case cases[] = {
        { "/Users/me/Music/Stems/Song.wav", 20, "/.../Song.wav" },
        { "/Users/me/Music/Stems/Song.wav", 100, "/Users/me/Music/Stems/Song.wav" },
        { "C:\\a\\b.txt", 5, "C:..." },
        { "C:\\a\\b.txt", 10, "C:/a/b.txt" },
        { "abcdefghijklmnopqrstuvwxyz0123", 10, "abcdefg..." },
        { "", 10, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (Utils::shortenPath (c.path, c.limit), c.expected);
    }
}

TEST (CrashHandler, ASignalLeavesTheLogAndEndsWithStatusOne)
{
    for (int signal : { SIGFPE, SIGSEGV })
    {
        SCOPED_TRACE (signal);
        qvtest::TempHome home;
        const KitPaths paths (home.places());
        const auto outcome = platform::systemProcessRunner().run ({ QV_CRASH_HELPER, juce::String (signal) }, 20000);
        ASSERT_TRUE (outcome.ok() && outcome->finished) << platform::outputOf (outcome);
        // The helper returns 2 for a wrong argument count and 3 if raise comes back, so 1 tells
        // the handler's exit from both.
        EXPECT_EQ (outcome->exitCode, 1);

        const auto log = qvtest::rawText (paths.getLogDirectory().getChildFile ("oxt_crash_log.txt"));
        const auto header = "OXT crash log\r\nsignal: " + juce::String (signal) + " (" + juce::String (::strsignal (signal))
                            + ")\r\n--- stack ---\r\n";
        EXPECT_TRUE (log.startsWith (header)) << log;
        const auto stack = log.fromFirstOccurrenceOf (header, false, false);
        EXPECT_TRUE (stack.endsWith ("\r\n"));
        // With the CR LF pairs taken out, a newline still there would be a bare LF.
        EXPECT_FALSE (stack.replace ("\r\n", "").containsChar ('\n')) << "every line break is CR LF";
        EXPECT_GT (juce::StringArray::fromLines (stack.trim()).size(), 1);
        EXPECT_TRUE (CrashHandler::isCrashMessagePending (paths));
    }
}

TEST (CrashHandler, TheNextStartShowsTheMessageOnceAndRevealsOnlyOnRequest)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    ASSERT_EQ (platform::systemProcessRunner().run ({ QV_CRASH_HELPER, juce::String (SIGABRT) }, 20000).valueOr ({}).exitCode, 1);

    qvtest::ScriptedRunner runner;
    runner.answer ("xdg-open", qvtest::ScriptedRunner::exitCode (0));
    {
        qvtest::ScriptedPresenter dialogs ({ 1 }); // Close
        CrashHandler::showPendingCrashMessage (dialogs.asker(), runner, paths);
        ASSERT_EQ (dialogs.questions.size(), 1u);
        EXPECT_EQ (dialogs.questions[0].title, "Oops! OXT encountered an error and needs to close.");
        EXPECT_TRUE (dialogs.questions[0].message.contains ("send the log (oxt_crash_log.txt) to support@quorvia.com.\n\nThanks"));
        EXPECT_EQ (dialogs.questions[0].buttons, juce::StringArray ({ "Open Log File Location", "Close" }));
        EXPECT_TRUE (runner.callsOf ("xdg-open").empty());

        // The first call used up the pending state, even though the answer was Close.
        CrashHandler::showPendingCrashMessage (dialogs.asker(), runner, paths);
        EXPECT_EQ (dialogs.questions.size(), 1u) << "shown once";
    }

    // Answer 0 is the first button. The pending message is already spent, so the dialog is called
    // directly.
    qvtest::ScriptedPresenter dialogs ({ 0 });
    mac_showCrashMessage (dialogs.asker(), runner, CrashHandler::getCrashLogFile (paths).getFullPathName().toRawUTF8(), "");
    ASSERT_EQ (runner.callsOf ("xdg-open").size(), 1u);
    EXPECT_EQ (runner.callsOf ("xdg-open")[0][1], paths.getLogDirectory().getFullPathName());
}

TEST (CrashHandler, StackTraceHasFrames)
{
    const auto trace = CrashHandler::getStackTrace();
    EXPECT_GT (juce::StringArray::fromLines (juce::String (trace).trim()).size(), 1);
}
