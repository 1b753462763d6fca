// A short call is written by the thread that makes it when the session is
// open and no write is in flight; everything else still goes through the
// link's thread. Here: which thread writes, the queue's order across the two
// ways (playback calls ahead, the rest first in, first out), calls from many
// threads at once while the host pings (the stream's own pongs then race the
// callers' frames), and a close right behind a caller's frame.

#include "tests/engine/comm/web-socket/WebSocketLinkFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace qvtest::link;

namespace
{
// A link whose thread can be held inside the reading of a frame (a text
// frame "hold" from the host), which it reads with the queue mutex let go.
struct CallerWritesTest : WebSocketLinkTest
{
    std::shared_ptr<juce::WaitableEvent> release = std::make_shared<juce::WaitableEvent> (true);
    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>> (false);

    void TearDown() override
    {
        release->signal();
        WebSocketLinkTest::TearDown();
    }

    comm::WebSocketOptions holdingOptions()
    {
        auto o = options();
        o.readReply = [release = release, held = held] (const juce::String& text)
        {
            if (text.contains ("hold"))
            {
                *held = true;
                release->wait (30000);
                *held = false;
            }
            return comm::invocation::readReply (text);
        };
        return o;
    }

    void holdTheLinkThread()
    {
        release->reset();
        standIn.sendText (R"({"hold": true})");
        ASSERT_TRUE (qvtest::runUntil ([this] { return held->load(); }));
    }

    // The message loop run for a while: what the link could write meanwhile
    // has time to arrive.
    static void runFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    static juce::var longArgument() { return juce::String::repeatedString ("x", 40 * 1024); }
};

TEST_F (CallerWritesTest, AShortCallIsWrittenByItsCallerAndTheQueueKeepsItsOrder)
{
    makeManager (holdingOptions());
    openSession();
    holdTheLinkThread();

    // The link's thread is held, so only its caller can have written it.
    manager->sendInvokePluginMsg ("QV_Test", "short1", 1, replies.to ("short1"));
    ASSERT_TRUE (waitForInvocations (2));

    // short1's write ends on the link's thread: until then each call waits,
    // whoever makes it, a long one as a short one.
    manager->sendInvokePluginMsg ("QV_Test", "long", longArgument(), replies.to ("long"));
    manager->sendInvokePluginMsg ("QV_Test", "short2", 2, replies.to ("short2"));
    manager->sendInvokePluginMsg ("QV_Test", "transport", transport ("Play"), replies.to ("play"));
    runFor (200);
    EXPECT_EQ (invokedMethods().joinIntoString (" "), (juce::StringArray { "warmUp", "short1" }).joinIntoString (" "));

    release->signal();
    ASSERT_TRUE (waitForInvocations (5));
    ASSERT_TRUE (waitForReplies (5));
    EXPECT_EQ (invokedMethods().joinIntoString (" "), (juce::StringArray { "warmUp", "short1", "transport", "long", "short2" }).joinIntoString (" "));
    EXPECT_EQ (standIn.getInvocations()[3].arg.toString().length(), 40 * 1024);
    EXPECT_FALSE (replies.state->offMessageThread);
}

// A long call waits for the link's thread even with nothing in flight, and
// a short one behind it waits for it: the caller writes only the front.
TEST_F (CallerWritesTest, ALongCallIsWrittenOnTheLinksThreadAndTheShortOneBehindItWaits)
{
    makeManager (holdingOptions());
    openSession();
    holdTheLinkThread();

    manager->sendInvokePluginMsg ("QV_Test", "long", longArgument(), replies.to ("long"));
    manager->sendInvokePluginMsg ("QV_Test", "short", 1, replies.to ("short"));
    runFor (200);
    EXPECT_EQ (invokedMethods().joinIntoString (" "), (juce::StringArray { "warmUp" }).joinIntoString (" "));

    // A playback call goes ahead of the waiting long one, written by its caller.
    manager->sendInvokePluginMsg ("QV_Test", "updatePlaybackState", 3, replies.to ("state"));
    ASSERT_TRUE (waitForInvocations (2));

    release->signal();
    ASSERT_TRUE (waitForReplies (4));
    EXPECT_EQ (invokedMethods().joinIntoString (" "), (juce::StringArray { "warmUp", "updatePlaybackState", "long", "short" }).joinIntoString (" "));
}

TEST_F (CallerWritesTest, CallsFromSeveralThreadsWhileTheHostPingsArriveWholeAndInTheirOrder)
{
    makeManager();
    openSession();

    constexpr int threads = 4, callsEach = 250;
    std::atomic<int> answered { 0 }, wrong { 0 };
    std::atomic<bool> calling { true };
    std::thread pinger ([&] {
        while (calling)
        {
            standIn.sendPing();
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    const auto call = [&] (int thread, int seq) {
        // Every seventh call is long, so that the two ways take turns.
        const auto arg = qvhosts::makeObject ({ { "thread", thread }, { "seq", seq }, { "pad", seq % 7 == 0 ? longArgument() : juce::var ("") } });
        manager->sendInvokePluginMsg ("QV_Test", "echo", arg, [&, thread, seq] (juce::var value) {
            if ((int) value["thread"] != thread || (int) value["seq"] != seq)
                ++wrong;
            ++answered;
        });
    };
    std::vector<std::thread> callers;
    for (int t = 1; t < threads; ++t)
        callers.emplace_back ([&, t] {
            for (int i = 0; i < callsEach; ++i)
                call (t, i);
        });
    for (int i = 0; i < callsEach; ++i)
    {
        call (0, i);
        qvtest::runPostedMessages();
    }
    for (auto& c : callers)
        c.join();

    const bool allAnswered = qvtest::runUntil ([&] { return answered == threads * callsEach; }, 60000);
    calling = false;
    pinger.join();
    ASSERT_TRUE (allAnswered) << answered.load();
    EXPECT_EQ (wrong.load(), 0);

    std::vector<int> next (threads, 0);
    for (const auto& invocation : standIn.getInvocations())
        if (invocation.methodName == "echo")
        {
            const int t = invocation.arg["thread"];
            EXPECT_EQ ((int) invocation.arg["seq"], next[(size_t) t]++) << "thread " << t;
        }
    EXPECT_TRUE (qvtest::runUntil ([&] {
        const auto [pings, pongs] = standIn.getPingsAndPongs();
        return pings > 0 && pongs == pings;
    })) << standIn.getPingsAndPongs().first << " pings, " << standIn.getPingsAndPongs().second << " pongs";
}

// The close asked right behind a caller's frame waits for that frame's
// write: the host reads the whole call, then the normal close.
TEST_F (CallerWritesTest, ACloseRightBehindACallersFrameComesAfterIt)
{
    makeManager();

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        replies.state->received.clear();
        openSession();
        manager->sendInvokePluginMsg ("QV_Test", "last", round, {});
        manager->closeSession();
        ASSERT_TRUE (waitForThreadEnd());
        ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getConnections().back().closeCodeFromKit.has_value(); }));
        EXPECT_EQ (standIn.getConnections().back().closeCodeFromKit, 1000);
        EXPECT_EQ (standIn.getInvocations().back().methodName, "last");
        EXPECT_EQ ((int) standIn.getInvocations().back().arg, round);
    }
}
} // namespace
