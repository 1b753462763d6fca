/*
 * Checks the parts of the tool that poll: the tracker that remembers which notation program was
 * last in front, with the classification of bundle identifiers, and the watcher that reports a
 * changed import file. Most tests call timerCallback() by hand, so one call is one look and
 * nothing waits for real time; one part puts the watcher on a ManualClock to check its interval.
 * File times are set explicitly, so the results do not depend on how fast the test runs.
 */
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tools/zlt/tracking/ActiveHostTracker.h"
#include "tools/zlt/tracking/ImportFileWatcher.h"

#include <gtest/gtest.h>

using zlt::HostKind;

// A trailing number is accepted, as in Sibelius75 and MuseScore4, but a further part such as
// ".beta" is not, so a plain prefix test would fail here.
TEST (ZltHostTracking, BundleIdentifiersAreClassifiedWhateverTheirCase)
{
    const std::pair<const char*, HostKind> cases[] = {
        { "com.avid.sibelius", HostKind::Sibelius },        { "COM.AVID.SIBELIUS", HostKind::Sibelius },
        { "com.avid.Sibelius75", HostKind::Sibelius },      { "com.avid.sibelius.beta", HostKind::None },
        { "org.musescore.MuseScore4", HostKind::MuseScore }, { "MuseScore", HostKind::MuseScore },
        { "com.quorvia.tools", HostKind::None },            { "", HostKind::None },
    };
    for (const auto& [id, kind] : cases)
        EXPECT_EQ (zlt::classifyBundleId (id), kind) << id;
}

TEST (ZltHostTracking, TheLastNotationProgramInFrontIsKept)
{
    auto front = HostKind::None;
    // The tracker asks this function at each look, so assigning front decides what the next
    // timerCallback() finds.
    zlt::ActiveHostTracker tracker ([&] { return front; });
    EXPECT_EQ (tracker.getCurrent(), HostKind::None);
    tracker.seed (HostKind::None);
    EXPECT_EQ (tracker.getCurrent(), HostKind::None);
    tracker.seed (HostKind::MuseScore);
    EXPECT_EQ (tracker.getCurrent(), HostKind::MuseScore);
    tracker.seed (HostKind::None); // None never replaces what is known
    EXPECT_EQ (tracker.getCurrent(), HostKind::MuseScore);

    // Sibelius in front, then the kit's own window, then another program.
    for (const auto kind : { HostKind::Sibelius, HostKind::None, HostKind::None })
    {
        front = kind;
        tracker.timerCallback();
        EXPECT_EQ (tracker.getCurrent(), HostKind::Sibelius);
    }

    tracker.start();
    EXPECT_TRUE (tracker.isRunning());
    tracker.stop();
    EXPECT_FALSE (tracker.isRunning());
    EXPECT_EQ (tracker.getCurrent(), HostKind::Sibelius); // survives a stop
}

namespace
{
struct WatcherFixture : ::testing::Test
{
    // file is built from folder, so folder has to be declared first.
    qvtest::TempFolder folder;
    juce::File file = folder / "clip.mid";
    zlt::ImportFileWatcher watcher;
    int changes = 0;

    WatcherFixture() { file.replaceWithText ("MThd"); }

    // A failed ASSERT_TRUE leaves only this method; the calling test is marked as failed but runs
    // on.
    void setTime (juce::int64 ms) { ASSERT_TRUE (file.setLastModificationTime (juce::Time (ms))); }
    void watch() { watcher.start ([this] { return file.getFullPathName(); }, [this] { ++changes; }); }
};
} // namespace

// Times are compared for being different, not for being later, so an older copy counts too. The
// look that reports a time also makes it the new baseline, which is why a second look stays
// silent.
TEST_F (WatcherFixture, AnyOtherModificationTimeCountsOnceAndTheFirstLookOnlyRecords)
{
    setTime (1'700'000'000'000);
    watch();
    EXPECT_TRUE (watcher.isRunning());
    watcher.timerCallback(); // no baseline yet: recorded, not reported
    watcher.timerCallback();
    EXPECT_EQ (changes, 0);

    setTime (1'700'000'005'000); // saved again
    watcher.timerCallback();
    watcher.timerCallback();
    EXPECT_EQ (changes, 1);

    setTime (1'600'000'000'000); // restored to an older time
    watcher.timerCallback();
    EXPECT_EQ (changes, 2);

    // Had the missing file cleared the baseline, its return would only have been recorded and the
    // count would stay at 2.
    file.deleteFile(); // gone: nothing until it exists again
    watcher.timerCallback();
    EXPECT_EQ (changes, 2);
    file.replaceWithText ("MThd");
    setTime (1'650'000'000'000);
    watcher.timerCallback();
    EXPECT_EQ (changes, 3);
}

TEST_F (WatcherFixture, ABaselineFromTheFileHidesTheToolsOwnReadingAndStopSilencesIt)
{
    setTime (1'700'000'000'000);
    watch();
    setTime (1'700'000'001'000);
    watcher.setBaselineFromFile (file);
    watcher.timerCallback();
    EXPECT_EQ (changes, 0);
    // A missing file has no time to offer. Had a zero time been stored instead, the next look
    // would count a change.
    watcher.setBaselineFromFile (folder / "missing.mid"); // keeps the baseline
    watcher.timerCallback();
    EXPECT_EQ (changes, 0);

    watcher.stop();
    EXPECT_FALSE (watcher.isRunning());
    setTime (1'700'000'009'000);
    // The call is made by hand, so stop() has to silence the look itself and not just the timer.
    watcher.timerCallback();
    EXPECT_EQ (changes, 0);
}

// The callback calls start() while it is itself running, and so replaces the function being
// executed. From then on the watcher holds the pair from watch(), which counts without restarting.
TEST_F (WatcherFixture, TheCallbackMayRestartTheWatcherAndThePathIsAskedAtEveryLook)
{
    juce::String path = file.getFullPathName();
    setTime (1'700'000'000'000);
    watcher.start ([&] { return path; },
                   [&]
                   {
                       ++changes;
                       watch(); // the tool reads the file again and restarts
                       watcher.setBaselineFromFile (file);
                   });
    watcher.timerCallback();
    setTime (1'700'000'002'000);
    watcher.timerCallback();
    EXPECT_EQ (changes, 1);
    watcher.timerCallback();
    EXPECT_EQ (changes, 1);

    // On its clock: a save is seen at the next look, a second on.
    auto clock = std::make_shared<qvtest::ManualClock>();
    watcher.setClock (clock);
    setTime (1'700'000'003'000);
    // 999 ms must not bring a look yet; the next millisecond completes the 1000.
    clock->advance (999);
    EXPECT_EQ (changes, 1);
    clock->advance (1);
    EXPECT_EQ (changes, 2);

    // The path is asked afresh: an empty one does nothing.
    watcher.start ([&] { return path; }, [&] { ++changes; });
    watcher.timerCallback();
    // The new time is set while the path is empty, so that look must not record it. Once the path
    // is back the same time is still unreported, and the count goes from 2 to 3.
    path = {};
    setTime (1'700'000'004'000);
    watcher.timerCallback();
    EXPECT_EQ (changes, 2);
    path = file.getFullPathName();
    watcher.timerCallback();
    EXPECT_EQ (changes, 3);
}
