/*
 * Checks the transport in two halves. The Trail tests feed play line reports to a Transport whose
 * clock is a plain number, and compare what it shows with what it holds back. The Mgr tests drive
 * a TransportMgr whose requests are recorded and answered by hand through their onResponse.
 * Replies and polls go through the message queue, so a test has to run the posted messages before
 * it can see their effect; stop re-sends wait in a list for runDue().
 */
#include "tests/engine/product/RecordingSender.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/transport/TransportMgr.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
/** Keeps what the transport sends; the test plays the host. */
struct FakeSender : qvtest::RecordingSender
{
    // Transport actions share one method name, so the action is appended, as in "transport:Stop";
    // other methods appear bare, in the order of sending.
    juce::StringArray methods() const
    {
        juce::StringArray out;
        for (const auto& s : sent)
            out.add (s.method + (s.method == "transport" ? ":" + s.arg["transportAction"].toString() : juce::String()));
        return out;
    }
};

juce::var json (const char* text) { return juce::JSON::parse (text); }

/** A transport on a clock the test moves. */
struct Trail : ::testing::Test
{
    juce::uint32 now = 5000;
    Transport transport { juce::ValueTree (ids::TRANSPORT), [this] { return now; } };
};

/** A manager whose re-sends wait until the test runs them. */
struct Mgr : ::testing::Test
{
    FakeSender sender;
    LiveTool<Oxtera> tools;
    Transport transport;
    std::vector<std::pair<int, std::function<void()>>> scheduled;
    // Declared last and so destroyed first, while the sender, transport, tools and list handed to
    // it still exist. The scheduler merely stores the delay and the function.
    std::unique_ptr<TransportMgr> mgr = std::make_unique<TransportMgr> (sender, transport, tools, [this] (int ms, std::function<void()> fn) { scheduled.emplace_back (ms, std::move (fn)); });

    /** Runs the re-sends due so far, in order (those they schedule wait for the next call). */
    void runDue()
    {
        // The list is taken over before anything runs, because a re-send may schedule the next one
        // into scheduled, and growing a vector while looping over it would invalidate the loop.
        auto due = std::move (scheduled);
        scheduled.clear();
        for (auto& [ms, fn] : due)
        {
            EXPECT_EQ (ms, 200);
            fn();
        }
    }
};
} // namespace

TEST_F (Trail, ReportsAreShownOnceTheDelayHasPassed)
{
    struct Step
    {
        int advance;
        int bar;
        int pos;
        const char* shown;
        size_t trailSize;
    };

    // Without a delay every report is shown at once and nothing is kept.
    transport.play();
    for (const auto& step : std::vector<Step> { { 0, 1, 10, "1,10", 0 }, { 100, 1, 20, "1,20", 0 } })
    {
        now += (juce::uint32) step.advance;
        transport.setPlayLinePosWithDelay (step.bar, step.pos);
        EXPECT_EQ (transport.getValueTree()[transportIds::playLinePoser].toString(), step.shown);
        EXPECT_EQ (transport.getTrail().entries.size(), step.trailSize);
    }

    // One second late: nothing moves for the first second, then each report
    // shows the newest one at least a second old, older ones dropped.
    transport.setPlayLineDelayMillis (1000);
    transport.play();
    EXPECT_EQ (transport.getValueTree()[transportIds::currentPlayStartedFrom].toString(), "1,20");
    // Counted from play, the reports come at 0, 500, 999, 1000, 1500 and 3500 ms. At 1000 the
    // first is exactly a second old, so "2,0" is shown and leaves the trail, with three still
    // waiting. At 3500 the three waiting reports are all old enough: the newest of them, "2,400",
    // is shown, the two before it are dropped, and just "3,0" remains.
    const std::vector<Step> delayed {
        { 0, 2, 0, "1,20", 1 },
        { 500, 2, 100, "1,20", 2 },
        { 499, 2, 200, "1,20", 3 },
        { 1, 2, 300, "2,0", 3 },
        { 500, 2, 400, "2,100", 3 },
        { 2000, 3, 0, "2,400", 1 }, // the newest report waits its second
    };
    for (const auto& step : delayed)
    {
        now += (juce::uint32) step.advance;
        transport.setPlayLinePosWithDelay (step.bar, step.pos);
        EXPECT_EQ (transport.getValueTree()[transportIds::playLinePoser].toString(), step.shown) << step.bar << "," << step.pos;
        EXPECT_EQ (transport.getTrail().entries.size(), step.trailSize) << step.bar << "," << step.pos;
    }

    // Stopped, a report is shown at once; the next play empties the trail.
    transport.setPlayLinePosWithDelay (4, 4);
    // The clock has not moved since "3,0" came in, so "4,4" joined it in the trail. The report
    // after the stop is shown directly and adds no entry, hence the two below.
    transport.stop();
    transport.setPlayLinePosWithDelay (5, 5);
    EXPECT_EQ (transport.getPlayLinePoser(), Poser (5, 5));
    EXPECT_EQ (transport.getTrail().entries.size(), 2u) << "stopping leaves the trail";
    transport.play();
    EXPECT_TRUE (transport.getTrail().entries.empty());
}

TEST_F (Trail, TheCounterWrappingDoesNotHoldTheLineBack)
{
    // This is 256 ms before the 32-bit counter wraps, so 1000 ms later it reads 744. The unsigned
    // difference of the two readings is still 1000, which makes the first report due; comparing
    // the readings themselves would keep it waiting.
    now = 0xffffff00u;
    transport.setPlayLineDelayMillis (1000);
    transport.play();
    transport.setPlayLinePosWithDelay (1, 0);
    now += 1000; // wraps past zero
    transport.setPlayLinePosWithDelay (1, 256);
    EXPECT_EQ (transport.getPlayLinePoser(), Poser (1, 0));
}

TEST_F (Trail, PlayAndStopSetTheStatusAndAClearLineStartsNowhere)
{
    EXPECT_FALSE (transport.isPlaying());
    transport.play();
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_EQ ((int) transport.getValueTree()[transportIds::playStatus], 1);
    EXPECT_EQ (transport.getValueTree()[transportIds::currentPlayStartedFrom].toString(), "");
    transport.stop();
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_EQ ((int) transport.getValueTree()[transportIds::playStatus], 2);

    // A copy shares the tree and the status the poll thread reads.
    Transport copy (transport);
    copy.play();
    EXPECT_TRUE (transport.isPlaying());
}

TEST_F (Trail, DisplayPositionCountsBeatsFromOne)
{
    struct Case
    {
        const char* line;
        const char* meter;
        PlayLineDisplayPoser expected;
    };

    // A beat is 256 ticks in 4/4, so 700 is two whole beats and 188 ticks: beat 3, rest 188. In
    // 6/8 a beat is 128 ticks, and 700 is five beats and 60. A denominator of zero or a missing
    // meter gives no beat length, and beat and rest are then 0 instead of the result of a
    // division.
    for (const auto& c : std::vector<Case> {
             { "3,700", "4/4", { 3, 3, 188 } },
             { "3,0", "4/4", { 3, 1, 0 } },
             { "2,700", "6/8", { 2, 6, 60 } },
             { "2,700", "3/0", { 2, 0, 0 } },
             { "2,700", "", { 2, 0, 0 } },
         })
    {
        transport.getValueTree().setProperty (transportIds::playLinePoser, c.line, nullptr);
        transport.getValueTree().setProperty (transportIds::playLineMeter, c.meter, nullptr);
        EXPECT_EQ (transport.getPlayLineDisplayPoser(), c.expected) << c.line << " in " << c.meter;
    }
}

TEST_F (Trail, ListenersAreRemovedWithTheWrapper)
{
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } counter;

    auto tree = transport.getValueTree();
    {
        // The wrapper shares the tree, so its change reaches the counter once. When it goes out of
        // scope it takes its listener off the tree, and the change made through transport
        // afterwards is not counted. Adding a null listener has to be harmless.
        Transport wrapper (tree);
        wrapper.addListener (&counter);
        wrapper.addListener (nullptr);
        wrapper.setPlayLinePoser (Poser (1, 1));
    }
    transport.setPlayLinePoser (Poser (2, 2));
    EXPECT_EQ (counter.changes, 1);
}

TEST_F (Mgr, RepliesAreAppliedOnTheMessageThreadInTheirOrder)
{
    struct Case
    {
        const char* reply;
        const char* line;
        const char* meter;
        int timeMillis;
    };

    auto tree = transport.getValueTree();
    tree.setProperty (transportIds::playLinePoser, "1,0", nullptr);
    tree.setProperty (transportIds::playLineMeter, "4/4", nullptr);
    tree.setProperty (ids::timeMillis, 7, nullptr);

    // The cases build on each other, as the tree is not reset between them. Replies that are not
    // records change nothing. Bar 0 is no position, so the line stays while the meter and time are
    // still taken. An empty meter and a missing time keep the "3/4" and 900 of the case before.
    for (const auto& c : std::vector<Case> {
             { "false", "1,0", "4/4", 7 },
             { "\"text\"", "1,0", "4/4", 7 },
             { "{\"currentPlaybackPosBar\": 0, \"currentPlaybackPosSr\": 5, \"currentMeter\": \"3/4\", \"currentTimeMillis\": 900}", "1,0", "3/4", 900 },
             { "{\"currentPlaybackPosBar\": 4, \"currentPlaybackPosSr\": 128, \"currentMeter\": \"\"}", "4,128", "3/4", 900 },
             { "{\"playing\": true, \"currentPlaybackPosBar\": 5, \"currentPlaybackPosSr\": 0, \"currentMeter\": \"6/8\", \"currentTimeMillis\": 2000}", "5,0", "6/8", 2000 },
         })
    {
        const auto lineBefore = tree[transportIds::playLinePoser].toString();
        mgr->getUpdater().applyFromHostResponse (json (c.reply));
        EXPECT_EQ (tree[transportIds::playLinePoser].toString(), lineBefore) << "posted, never applied inside the reply callback";
        ASSERT_TRUE (qvtest::runPostedMessages());
        EXPECT_EQ (tree[transportIds::playLinePoser].toString(), c.line) << c.reply;
        EXPECT_EQ (tree[transportIds::playLineMeter].toString(), c.meter) << c.reply;
        EXPECT_EQ ((int) tree[ids::timeMillis], c.timeMillis) << c.reply;
    }
}

TEST_F (Mgr, StopGoesOutUpToThreeTimesUnlessANewerStopOrAPlayComes)
{
    mgr->sendStop();
    EXPECT_EQ (sender.methods(), juce::StringArray ("transport:Stop"));
    // The first stop went out at once; each of the next two runs sends one more and the last finds
    // nothing to do.
    runDue();
    runDue();
    runDue();
    EXPECT_EQ (sender.methods(), juce::StringArray ({ "transport:Stop", "transport:Stop", "transport:Stop" }));
    EXPECT_TRUE (scheduled.empty());

    // Twice within 200 ms: the first chain ends at its first re-send.
    sender.sent.clear();
    mgr->sendStop();
    // The first chain's re-send is set aside so that it can run after the second stop. It then
    // sends nothing and schedules nothing, which leaves two stops plus the second chain's two
    // re-sends, four in all.
    auto firstChain = std::move (scheduled);
    scheduled.clear();
    mgr->sendStop();
    firstChain.front().second();
    EXPECT_EQ (sender.methods().size(), 2);
    runDue();
    runDue();
    EXPECT_EQ (sender.methods(), juce::StringArray ({ "transport:Stop", "transport:Stop", "transport:Stop", "transport:Stop" }));

    // Play 100 ms after Stop: no re-send follows.
    sender.sent.clear();
    mgr->sendStop();
    mgr->sendPlay();
    runDue();
    EXPECT_EQ (sender.methods(), juce::StringArray ({ "transport:Stop", "transport:Play" }));
    mgr->sendStop();
    EXPECT_TRUE (sender.sent.back().onResponse != nullptr);

    // A re-send due after the manager is gone finds it gone.
    sender.sent.clear();
    mgr.reset();
    // The stop sent just before the reset left a re-send in the list, and it still runs here
    // without its manager.
    runDue();
    EXPECT_TRUE (sender.sent.empty());
}

TEST_F (Mgr, PlayPollsWithPressureLimitAndStopEndsIt)
{
    transport.setPlayLinePoser (Poser (2, 64));
    mgr->sendPlay();
    EXPECT_TRUE (transport.isPlaying());
    EXPECT_EQ (transport.getCurrentPlayStartedFrom(), Poser (2, 64));
    EXPECT_EQ (sender.purges, 1);
    // Polls are sent from the message thread, so the messages have to be pumped while waiting. The
    // play command is the first request and polls follow it.
    ASSERT_TRUE (qvtest::runUntil ([this] { return sender.sent.size() >= 3; }, 3000));
    EXPECT_EQ (sender.sent[0].method, "transport");
    EXPECT_EQ (sender.sent[1].method, "updatePlaybackLinePosition");
    EXPECT_TRUE (sender.sent[1].pressureLimited);
    EXPECT_FALSE (sender.sent[0].pressureLimited);

    // A poll reply moves the play line.
    sender.sent[1].onResponse (json (R"({"currentPlaybackPosBar": 3, "currentPlaybackPosSr": 10, "currentMeter": "4/4", "currentTimeMillis": 1})"));
    // This transport has no play line delay, so the reply shows as soon as its message has run,
    // even while playing.
    ASSERT_TRUE (qvtest::runUntil ([this] { return transport.getPlayLinePoser() == Poser (3, 10); }, 1000));

    // The poll thread has ended when the stop returns; the polls it posted
    // before find the transport stopped.
    mgr->sendStop();
    EXPECT_FALSE (mgr->getUpdater().isPolling());
    sender.sent.clear();
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (sender.sent.empty()) << sender.methods().joinIntoString (" ");

    // A single request goes out unlimited even while stopped.
    mgr->requestPlaybackLinePositionUpdate();
    ASSERT_TRUE (qvtest::runPostedMessages());
    ASSERT_EQ (sender.sent.size(), 1u);
    EXPECT_EQ (sender.sent[0].method, "updatePlaybackLinePosition");
    EXPECT_FALSE (sender.sent[0].pressureLimited);

    // Resuming polls only while playing.
    mgr->resumePlayLinePollingIfPlaying();
    EXPECT_FALSE (mgr->getUpdater().isPolling());
}

TEST_F (Mgr, PlayFromAndScrubSendTheirPositions)
{
    mgr->sendPlayFrom (Poser (7, 512));
    EXPECT_TRUE (transport.isPlaying());
    ASSERT_FALSE (sender.sent.empty());
    EXPECT_EQ (juce::JSON::toString (sender.sent[0].arg, true), R"({"transportAction": "PlayFrom", "barId": 7, "pos": 512})");

    sender.sent.clear();
    // A scrub sends no Stop of its own: the plug-in's setPlayLinePos halts playback itself. The
    // new position is in place before any reply comes.
    mgr->scrubPlayLineTo (Poser (4, 32));
    EXPECT_FALSE (transport.isPlaying());
    EXPECT_FALSE (mgr->getUpdater().isPolling());
    EXPECT_EQ (transport.getPlayFromPoser(), Poser (4, 32));
    EXPECT_EQ (transport.getPlayLinePoser(), Poser (4, 32));
    ASSERT_EQ (sender.sent.size(), 1u);
    EXPECT_EQ (sender.sent[0].method, "setPlayLinePos");
    EXPECT_EQ (juce::JSON::toString (sender.sent[0].arg, true), R"({"dataStr": "4,32"})");
    EXPECT_TRUE (scheduled.empty()) << "no stop re-sends after a scrub";

    // false is ignored; a position record applies.
    const auto onResponse = sender.sent[0].onResponse;
    // Both replies are given before the messages run. The record then moves the line from the
    // scrubbed 4,32 to the 4,40 the host reports.
    onResponse (juce::var (false));
    onResponse (json (R"({"currentPlaybackPosBar": 4, "currentPlaybackPosSr": 40, "currentMeter": "4/4", "currentTimeMillis": 3})"));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (transport.getPlayLinePoser(), Poser (4, 40));
    EXPECT_EQ ((int) transport.getValueTree()[ids::timeMillis], 3);

    // A reply reaching a destroyed manager does nothing.
    mgr.reset();
    // The record is well formed and would move the line to bar 9, so its staying at 4,40 is due to
    // the missing manager alone.
    onResponse (json (R"({"currentPlaybackPosBar": 9, "currentPlaybackPosSr": 0})"));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (transport.getPlayLinePoser(), Poser (4, 40));
}
