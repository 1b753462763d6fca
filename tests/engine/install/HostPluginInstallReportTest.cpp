/*
 * Tests the install report, which gathers results between beginSession and endSession and then
 * leaves a text log and a JSON status file. The session is reached through static calls, so it is
 * shared by the whole process and a test that begins one also ends it. While it is open,
 * buildLogText and buildStatusJson show what has been gathered; the files are read after
 * endSession.
 */
#include "engine/install/HostPluginInstallReport.h"
#include "engine/product/KitPaths.h"
#include "platform/ProcessRunner.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using Report = engine::HostPluginInstallReport;

TEST (HostPluginInstallReport, EmptySessionWritesHeaderZeroErrorsAndEmptyStatus)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    Report::beginSession (paths);
    Report::endSession();

    const auto log = qvtest::rawText (Report::getLogFile (paths));
    // The time is cut out of the log itself, so the exact comparison below holds whenever the test
    // runs.
    const auto stamp = log.fromFirstOccurrenceOf ("Quorvia product install -- ", false, false).upToFirstOccurrenceOf ("\r\n", false, false);
    EXPECT_EQ (log, "Quorvia product install -- " + stamp + "\r\nErrors: 0\r\n");
    EXPECT_EQ (stamp.length(), 19) << stamp; // %Y-%m-%d %H:%M:%S
    EXPECT_EQ (qvtest::rawText (Report::getStatusFile (paths)), R"({"hasErrors": false, "products": {}, "failedProductCodes": []})");
}

// The session's time is the calendar of the clock the kit hands in, so a
// test of the install reads the day it set.
TEST (HostPluginInstallReport, TheStartIsTakenFromTheClockHandedIn)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    const qvtest::ManualClock clock (1000.0, 1'600'000'000'000);
    Report::beginSession (paths, clock);
    // The expected text goes through the same local-time formatting, so the test holds in any time
    // zone. The built text ends its lines with LF, while the file has CR LF.
    EXPECT_TRUE (Report::buildLogText().startsWith ("Quorvia product install -- " + juce::Time (1'600'000'000'000).formatted ("%Y-%m-%d %H:%M:%S") + "\n"))
        << Report::buildLogText();
    Report::endSession();
}

TEST (HostPluginInstallReport, EntryLinesPadLabelsAndPutReasonsUnderThePath)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    const juce::File file ("/k/QV_A.plg");
    Report::beginSession (paths);
    Report::recordOk ("KWE", "Engine", Report::Host::Engine, file);
    // An empty label falls back to the code, and the heading stays "B" although the next record of
    // that product brings the label "Other".
    Report::recordOk ("B", "", Report::Host::Sibelius, file);
    Report::recordFail ("B", "Other", Report::Host::MuseScore, file, "why");
    Report::recordFail ("C", "Cee", Report::Host::Standalone, file, "");
    // A value outside the known hosts is printed as "Unknown" instead of being dropped.
    Report::recordOk ("C", "Cee", (Report::Host) 9, file);

    const auto log = Report::buildLogText().fromFirstOccurrenceOf ("\n", false, false);
    // Products do not come in the order of recording: Engine was first and stands last. The host
    // is padded to ten characters and the result to five, so after the two leading spaces the path
    // starts at column 17, and a reason is indented by the same 17. An empty reason adds no line.
    EXPECT_EQ (log, "B\n"
                    "  Sibelius  OK   /k/QV_A.plg\n"
                    "  MuseScore FAIL /k/QV_A.plg\n"
                    "                 why\n"
                    "Cee\n"
                    "  StandaloneFAIL /k/QV_A.plg\n"
                    "  Unknown   OK   /k/QV_A.plg\n"
                    "Engine\n"
                    "  Engine    OK   /k/QV_A.plg\n"
                    "Errors: 2\n");
    Report::endSession();
}

TEST (HostPluginInstallReport, StatusCountsFailuresPerProductAndJqReadsIt)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    const juce::File file ("/k/f");
    Report::beginSession (paths);
    Report::recordFail ("OXT", "Oxtera", Report::Host::Sibelius, file, "PLG file was not written");
    Report::recordOk ("OXT", "Oxtera", Report::Host::Sibelius, file);
    Report::recordFail ("ZLT", "Zeltran", Report::Host::MuseScore, file, "x");
    Report::endSession();

    const auto status = juce::JSON::parse (qvtest::rawText (Report::getStatusFile (paths)));
    EXPECT_TRUE ((bool) status["hasErrors"]);
    // One success is enough: OXT has two attempts and one success, so it has not failed
    // completely, while ZLT has one attempt and none. A single failure still sets hasErrors.
    EXPECT_FALSE ((bool) status["products"]["OXT"]["failedCompletely"]);
    EXPECT_EQ ((int) status["products"]["OXT"]["attempts"], 2);
    EXPECT_EQ ((int) status["products"]["OXT"]["successes"], 1);
    EXPECT_TRUE ((bool) status["products"]["ZLT"]["failedCompletely"]);
    EXPECT_EQ (status["products"]["ZLT"]["label"].toString(), "Zeltran");

    // jq reads the file as a second, independent JSON parser. Only ZLT is listed, because a
    // product with a success is left out of the failed codes.
    const auto jq = platform::systemProcessRunner().run (
        { "jq", "-r", ".failedProductCodes | join(\",\")", Report::getStatusFile (paths).getFullPathName() }, 10000);
    ASSERT_TRUE (platform::endedWithZero (jq)) << platform::outputOf (jq);
    EXPECT_EQ (jq->output.trim(), "ZLT");
}

TEST (HostPluginInstallReport, RecordsOutsideASessionChangeNothing)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    // Taken as a baseline because earlier tests in the same process may have left text behind;
    // only a change from it counts.
    const auto before = Report::buildLogText() + Report::buildStatusJson();
    Report::recordOk ("OXT", "Oxtera", Report::Host::Sibelius, juce::File ("/x"));
    Report::recordFail ("ZLT", "Zeltran", Report::Host::MuseScore, juce::File ("/y"), "why");
    EXPECT_EQ (Report::buildLogText() + Report::buildStatusJson(), before) << "nothing is recorded";
    // Ending without a session writes no files, so not even the log folder appears.
    Report::endSession();
    EXPECT_FALSE (paths.getLogDirectory().exists());

    // A new session starts empty, which shows that the two stray records were not kept for later.
    Report::beginSession (paths);
    EXPECT_EQ (Report::buildStatusJson(), R"({"hasErrors": false, "products": {}, "failedProductCodes": []})");
    Report::endSession();
}
