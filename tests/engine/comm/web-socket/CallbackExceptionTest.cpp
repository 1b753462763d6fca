/*
 * Checks that an exception leaving a reply callback becomes a log line, both when the reply
 * arrives and when the call is answered as lost because the session closed. SetUp makes a warm-up
 * call first, so the session is open and each test's own first call is msg 2 in the expected
 * lines. The tests run the message loop until the captured log holds the line.
 */
#include "engine/comm/web-socket/WebSocketManager.h"

#include "engine/comm/LinkServices.h"
#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <mutex>
#include <stdexcept>

namespace
{
// The kit's log, kept for the test; lines may come from any thread.
struct CapturedLog : juce::Logger
{
    // JUCE keeps only the pointer and takes no ownership, so the destructor has to clear it before
    // this object is gone.
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        std::scoped_lock lock (mutex);
        lines.add (message);
    }

    juce::StringArray get() const
    {
        std::scoped_lock lock (mutex);
        // Returns a copy made under the lock, so the caller can search it while other threads add
        // lines.
        return lines;
    }

    mutable std::mutex mutex;
    juce::StringArray lines;
};

struct ThrowingReplyTest : ::testing::Test
{
    qvtest::TempHome home;
    qvhosts::ConnectStandIn standIn; // outlives the manager
    CapturedLog log;
    std::shared_ptr<qvtest::ScriptedPresenter> presenter = std::make_shared<qvtest::ScriptedPresenter>();
    std::unique_ptr<comm::WebSocketManager> manager;
    int answered = 0;

    void SetUp() override
    {
        comm::WebSocketOptions o;
        o.port = standIn.getPort();
        o.reconnectDelayMs = 100;
        o.hostRuns = [] { return true; };
        manager = std::make_unique<comm::WebSocketManager> (platform::makeMemoryCredentialStore(), qvtest::alertsOn (presenter), std::move (o));
        manager->sendInvokePluginMsg ("QV_Test", "warmUp", {}, [this] (juce::var) { ++answered; });
        ASSERT_TRUE (qvtest::runUntil ([&] { return answered == 1; }));
    }

    void TearDown() override
    {
        // The manager goes first, then the messages already posted are run while the members their
        // callbacks use still exist.
        manager.reset();
        EXPECT_TRUE (qvtest::runPostedMessages());
    }

    bool logged (const juce::String& line)
    {
        // Compares whole lines, not parts of them, so the expected text must be complete.
        return qvtest::runUntil ([&] { return log.get().contains (line); }, 3000);
    }
};
} // namespace

TEST_F (ThrowingReplyTest, AReplyCallbackThatThrowsIsLoggedWithItsCallAndTheLinkGoesOn)
{
    manager->sendInvokePluginMsg ("QV_Test", "throws", {}, [] (juce::var) { throw std::runtime_error ("tool bug"); });
    EXPECT_TRUE (logged ("Quorvia Tools: a reply callback threw (msg 2): tool bug")) << log.get().joinIntoString ("\n");

    manager->sendInvokePluginMsg ("QV_Test", "fine", {}, [this] (juce::var) { ++answered; });
    // The warm-up made it 1 and the throwing callback adds nothing, so 2 means this later call was
    // answered.
    EXPECT_TRUE (qvtest::runUntil ([&] { return answered == 2; }));
}

TEST_F (ThrowingReplyTest, ACallbackOfALostCallThatThrowsAnythingIsLogged)
{
    standIn.setHoldReplies (true);
    manager->sendInvokePluginMsg ("QV_Test", "lost", {}, [] (juce::var) { throw 42; });
    // The call must have reached the host before the close, so that it is waiting for its reply
    // when the session ends.
    ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getNumHeldReplies() == 1; }));

    standIn.closeNewest (1001); // the host goes: the waiting call is answered as lost
    EXPECT_TRUE (logged ("Quorvia Tools: a reply callback threw on a lost call (msg 2): an exception that is not a std::exception"))
        << log.get().joinIntoString ("\n");
}
