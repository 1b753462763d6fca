#include "tests/engine/comm/web-socket/WebSocketLinkFixture.h"

#include "tests/hosts/connect/PythonConnectPeer.h"

#include "platform/Environment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

using comm::WebSocketManager;
using comm::WebSocketSession;
using qvhosts::ConnectStandIn;

using namespace qvtest::link;

TEST_F (WebSocketLinkTest, RoundTripOnTheMessageThreadAndTheTokenIsKeptForTheNextSession)
{
    makeManager();
    manager->sendInvokePluginMsg ("QV_Oxtera", "retrieveScore", qvhosts::makeObject ({ { "dataStr", "x" }, { "n", 3 } }), replies.to ("score"));
    manager->sendInvokePluginMsg ("KWE", "connectRequest", {}, replies.to ("connect"));
    manager->sendInvokeMsg();
    // Only two of the three calls carry a callback, so two replies are awaited here but three
    // invocations below.
    ASSERT_TRUE (waitForReplies (2));

    EXPECT_FALSE (replies.state->offMessageThread);
    EXPECT_EQ (replies.valueOf ("score")["dataStr"].toString(), "x");
    EXPECT_EQ ((int) replies.valueOf ("score")["n"], 3);
    EXPECT_TRUE ((bool) replies.valueOf ("connect"));

    ASSERT_TRUE (waitForInvocations (3));
    const auto calls = standIn.getInvocations();
    EXPECT_EQ (calls[0].pluginName, "QV_Oxtera");
    EXPECT_EQ (calls[2].methodName, "HandleGuestRequest");
    EXPECT_TRUE (calls[2].arg.isVoid());
    // Message ids start at 1 and rise with each call sent, whichever plug-in it names and whether
    // or not it has a callback.
    EXPECT_EQ (calls[0].msgId, 1);
    EXPECT_EQ (calls[2].msgId, 3);

    const auto first = standIn.getConnections().at (0);
    EXPECT_EQ (first.target, "/");
    EXPECT_EQ (first.hostField, "127.0.0.1");
    EXPECT_EQ (first.presentedToken, "");
    // The token reaches the store by a posted message that may run after the replies, so it is
    // polled for rather than read at once.
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return state.getWebSocketSessionToken() == "standin-token"; }));

    // The frames are text frames, and the token the kit was given never shows in what it sends.
    for (const auto& frame : standIn.getFrames())
    {
        EXPECT_FALSE (frame.binary);
        if (frame.direction == ConnectStandIn::Direction::fromKit)
        {
            EXPECT_EQ (frame.payload.find ("standin-token"), std::string::npos) << frame.payload;
        }
    }

    // The old link must be gone first: makeManager alone would build the new manager before the
    // assignment destroyed the old one, and two links would be alive together.
    manager.reset();
    makeManager();
    manager->sendInvokePluginMsg ("QV_Oxtera", "again", {}, replies.to ("again"));
    // The two replies of the first session are still recorded, so this one makes three.
    ASSERT_TRUE (waitForReplies (3));
    EXPECT_EQ (standIn.getConnections().at (1).presentedToken, "standin-token");
    EXPECT_TRUE (alerts().isEmpty());
}

// A reply used to be parsed on the link's thread, written back to text there
// and parsed again on the message thread: a large score took twice the time
// and the memory of one parse. The callback now gets the very value the link
// read, and each frame is read once.
TEST_F (WebSocketLinkTest, EachReplyIsParsedOnceAndItsCallbackGetsThatValue)
{
    // Written by the reader on the link's thread and read by the test, hence the lock. The
    // pointers are only compared, never followed.
    struct Reads
    {
        std::mutex lock;
        std::map<int, const void*> objectOf; // by message id, what the read made
        int frames = 0;
    };
    auto reads = std::make_shared<Reads>();
    auto o = options();
    // Wraps the real reader and notes the address of the object it made. The var shares that
    // object, so the same address at the callback proves that the value was handed on and not
    // rebuilt.
    o.readReply = [reads] (const juce::String& frame)
    {
        auto reply = comm::invocation::readReply (frame);
        const std::scoped_lock hold (reads->lock);
        ++reads->frames;
        // A frame that cannot be read still counts as a read but leaves no address.
        if (reply.has_value())
            reads->objectOf[reply->msgId] = reply->methodRes.getDynamicObject();
        return reply;
    };
    // The answer has to be an object, since a plain number or text has no address to compare.
    standIn.setInvokeHandler ([] (const ConnectStandIn::Invocation& call)
                              { return qvhosts::makeObject ({ { "method", call.methodName }, { "notes", juce::Array<juce::var> { 60, 64, 67 } } }); });
    makeManager (std::move (o));

    for (const auto* method : { "retrieveScore", "undo", "redo" })
        manager->sendInvokePluginMsg ("QV_Oxtera", method, {}, replies.to (method));
    ASSERT_TRUE (waitForReplies (3));
    ASSERT_TRUE (qvtest::runPostedMessages());

    const std::scoped_lock hold (reads->lock);
    // Three replies give three reads. The intro reply does not pass through this reader, or the
    // count would be four.
    EXPECT_EQ (reads->frames, 3);
    const auto calls = standIn.getInvocations();
    ASSERT_EQ (calls.size(), 3u);
    for (const auto& call : calls)
    {
        SCOPED_TRACE (call.methodName);
        const auto value = replies.valueOf (call.methodName);
        EXPECT_EQ (value["method"].toString(), call.methodName);
        EXPECT_EQ ((int) value["notes"][2], 67);
        // Checked first because two null pointers would compare equal below and prove nothing. The
        // recorded replies keep their objects alive, so no address can have been reused.
        ASSERT_NE (value.getDynamicObject(), nullptr);
        EXPECT_EQ (value.getDynamicObject(), reads->objectOf[call.msgId]) << "the callback got a value parsed again";
    }
}

TEST_F (WebSocketLinkTest, NothingListeningShowsTheConnectAdviceOncePerAttempt)
{
    // A token is stored beforehand so that the check below can tell a kept token from a cleared
    // one.
    state.setWebSocketSessionToken ("stale");
    makeManager (options (ConnectStandIn::findUnusedPort()));

    manager->sendInvokePluginMsg ("QV_Test", "a", {}, replies.to ("a"));
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return alerts().size() == 1; }));
    EXPECT_EQ (alerts()[0], WebSocketSession::connectionRefusedMessage);
    EXPECT_TRUE (alerts()[0].contains ("set the Network port to 1898."));
    ASSERT_TRUE (waitForThreadEnd());
    ASSERT_TRUE (qvtest::runPostedMessages()); // what the ended thread posted
    EXPECT_EQ (alerts().size(), 1);
    EXPECT_EQ (state.getWebSocketSessionToken(), "stale") << "nobody listening is no refusal of the token";

    // The next call starts everything again.
    manager->sendInvokePluginMsg ("QV_Test", "b", {}, replies.to ("b"));
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return alerts().size() == 2; }));
    ASSERT_TRUE (waitForThreadEnd());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (alerts().size(), 2);
    // Each call ends with its session, answered with the lost-session value.
    EXPECT_EQ (replies.size(), 2u);
    // valueOf gives a void value for an unknown tag too, so it is the count above that shows both
    // callbacks ran.
    EXPECT_TRUE (replies.valueOf ("a").isVoid());
    EXPECT_TRUE (replies.valueOf ("b").isVoid());
}

TEST_F (WebSocketLinkTest, RefusedTokenReconnectsOnceWithoutItAfterTheDelay)
{
    state.setWebSocketSessionToken ("refused-token");
    // Turns away a connection that presents a token and accepts one that presents none, so the
    // second attempt gets through.
    standIn.setRefuse (ConnectStandIn::Refuse::tokens);
    makeManager();

    manager->sendInvokePluginMsg ("QV_Test", "a", 5, replies.to ("a"));
    ASSERT_TRUE (waitForReplies (1));
    EXPECT_EQ ((int) replies.valueOf ("a"), 5);

    const auto connections = standIn.getConnections();
    ASSERT_EQ (connections.size(), 2u);
    EXPECT_EQ (connections[0].presentedToken, "refused-token");
    EXPECT_TRUE (connections[0].refused);
    EXPECT_EQ (connections[1].presentedToken, "");
    // The fixture sets a reconnect delay of 100 ms; the bound of 90 leaves 10 ms for timing
    // differences between the two ends.
    EXPECT_GE (connections[1].connectedAtMs - connections[0].connectedAtMs, 90.0);
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return state.getWebSocketSessionToken() == "standin-token"; }));
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (WebSocketLinkTest, SecondRefusalShowsTheRetryMessage)
{
    state.setWebSocketSessionToken ("refused-token");
    // Now the attempt without a token fails as well, and the link has to give up after two
    // connections instead of trying on.
    standIn.setRefuse (ConnectStandIn::Refuse::everyone);
    makeManager();

    manager->sendInvokePluginMsg ("QV_Test", "a", {}, replies.to ("a"));
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return alerts().size() == 1; }));
    EXPECT_EQ (alerts()[0], "Could not stablish connection with Sibelius. Please retry.");
    ASSERT_TRUE (waitForThreadEnd());
    ASSERT_TRUE (qvtest::runPostedMessages());

    EXPECT_EQ (standIn.getConnections().size(), 2u);
    EXPECT_EQ (standIn.getConnections().at (1).presentedToken, "");
    EXPECT_EQ (alerts().size(), 1);
    // The first refusal cleared the token, and as no intro reply ever came, nothing has replaced
    // it.
    EXPECT_EQ (state.getWebSocketSessionToken(), "");
    EXPECT_EQ (replies.size(), 1u);
    EXPECT_TRUE (replies.valueOf ("a").isVoid());
}

TEST_F (WebSocketLinkTest, CallsWaitingForTheIntroGoPlaybackFirstAndCoalesced)
{
    // While the intro reply is held no call can go out, so all eight below are waiting together
    // when the order of sending is decided.
    standIn.setHoldIntroReplies (true);
    makeManager();

    // The calls take ids 1 to 8 in this order. Ids 2 and 4 are superseded playback updates, and id
    // 6 gives way to id 7, the same transport action. Pause is a different action, so it does not
    // replace Play.
    manager->sendInvokePluginMsg ("QV_Oxtera", "normalA", {}, replies.to ("normalA"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "updatePlaybackLinePosition", 1, replies.to ("position1"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "normalB", {}, replies.to ("normalB"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "updatePlaybackState", 2, replies.to ("state"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "updatePlaybackLinePosition", 3, replies.to ("position3"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "transport", transport ("Play"), replies.to ("play1"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "transport", transport ("Play"), replies.to ("play2"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "transport", transport ("Pause"), replies.to ("pause"));

    ASSERT_TRUE (waitForIntroOnConnection (1));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (standIn.getInvocations().empty()); // nothing before the intro reply

    standIn.releaseIntroReplies();
    // Eight calls less the three superseded ones leave five to be answered.
    ASSERT_TRUE (waitForReplies (5));
    ASSERT_TRUE (qvtest::runPostedMessages());

    // Transport calls go first, the newest leading, then the surviving playback update, then the
    // ordinary calls in the order they were made.
    EXPECT_EQ (invokedMethods(), (juce::StringArray { "transport", "transport", "updatePlaybackLinePosition", "normalA", "normalB" }));
    const auto calls = standIn.getInvocations();
    EXPECT_EQ (calls[0].msgId, 8); // the later transport goes first
    EXPECT_EQ (calls[1].msgId, 7);
    EXPECT_EQ (calls[2].msgId, 5);
    EXPECT_EQ ((int) calls[2].arg, 3);
    EXPECT_EQ (calls[3].msgId, 1);
    EXPECT_EQ (calls[4].msgId, 3);

    // Superseded calls never answer.
    EXPECT_EQ (replies.tags(), (juce::StringArray { "pause", "play2", "position3", "normalA", "normalB" }));
}

TEST_F (WebSocketLinkTest, StopDropsWaitingUpdatesAndPressureLimitedReplies)
{
    // Stop can only drop what has not been sent, so the update and the poll must still be waiting
    // when it is queued.
    standIn.setHoldIntroReplies (true);
    makeManager();

    manager->sendInvokePluginMsg ("QV_Oxtera", "updatePlaybackState", {}, replies.to ("update"));
    manager->sendInvokePluginMsgWithPressureLimit ("QV_Oxtera", "getPlayLine", {}, replies.to ("poll"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "transport", transport ("Stop"), replies.to ("stop"));
    ASSERT_TRUE (waitForIntroOnConnection (1));
    standIn.releaseIntroReplies();

    ASSERT_TRUE (waitForInvocations (2));
    ASSERT_TRUE (waitForReplies (1));
    // The poll was sent and may be answered after Stop; pumping here lets such a reply show up
    // before the tags are compared.
    ASSERT_TRUE (qvtest::runPostedMessages());

    // The poll is still sent, but its reply is no longer awaited.
    EXPECT_EQ (invokedMethods(), (juce::StringArray { "transport", "getPlayLine" }));
    EXPECT_EQ (replies.tags(), (juce::StringArray { "stop" }));
}

TEST_F (WebSocketLinkTest, PressureLimitDropsTheFourthPollUntilTheOthersExpire)
{
    makeManager();
    // The warm-up takes id 1 and leaves one invocation and one reply, which the counts below
    // include.
    openSession();
    standIn.setHoldReplies (true);

    // Three polls may be unanswered at a time. With replies held, polls 1 to 3 go out as ids 2 to
    // 4, and the fourth is dropped unsent.
    for (int i = 1; i <= 4; ++i)
        manager->sendInvokePluginMsgWithPressureLimit ("QV_Oxtera", "poll", i, replies.to ("poll" + juce::String (i)));

    ASSERT_TRUE (waitForInvocations (4));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (standIn.getInvocations().size(), 4u); // the warm-up and three polls

    // The link reads its time through the clock option, so the polls age without a real wait. Once
    // the three have expired they no longer count against the limit, and the fifth is sent.
    advanceClock (751);
    manager->sendInvokePluginMsgWithPressureLimit ("QV_Oxtera", "poll", 5, replies.to ("poll5"));
    ASSERT_TRUE (waitForInvocations (5));
    EXPECT_EQ ((int) standIn.getInvocations().back().arg, 5);
    EXPECT_EQ (standIn.getInvocations().back().msgId, 6); // the dropped poll used id 5

    // Expired polls never answer, even when their replies come.
    releaseHeldRepliesAndExpectAnswers ({ "warmUp", "poll5" });
}

TEST_F (WebSocketLinkTest, TransportRepliesExpireAfterThreeSecondsOthersWait)
{
    makeManager();
    openSession();
    standIn.setHoldReplies (true);

    manager->sendInvokePluginMsg ("QV_Oxtera", "transport", transport ("Play"), replies.to ("play"));
    manager->sendInvokePluginMsg ("QV_Oxtera", "slow", {}, replies.to ("slow"));
    // Both calls must have reached the host before the clock moves. One sent after the jump would
    // start its waiting time at the new hour and not expire.
    ASSERT_TRUE (waitForInvocations (3));

    // Both calls have now waited equally long, but only the transport call has a limit, so "slow"
    // still answers.
    advanceClock (3001);
    releaseHeldRepliesAndExpectAnswers ({ "warmUp", "slow" });
}

TEST_F (WebSocketLinkTest, CallsMadeBeforeTheSessionExistsAreAllSentInOrder)
{
    makeManager();
    manager->sendInvokePluginMsg ("QV_Test", "first", 1, replies.to ("first"));
    manager->sendInvokePluginMsg ("QV_Test", "second", 2, replies.to ("second"));
    manager->sendInvokePluginMsg ("QV_Test", "third", 3, replies.to ("third"));
    // The limit also holds for polls made before there is a session: of these five, three are
    // kept, and with the three calls above that makes six replies.
    for (int i = 0; i < 5; ++i)
        manager->sendInvokePluginMsgWithPressureLimit ("QV_Test", "poll", i, replies.to ("poll"));

    ASSERT_TRUE (waitForReplies (6));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (replies.tags(), (juce::StringArray { "first", "second", "third", "poll", "poll", "poll" }));
    EXPECT_EQ (standIn.getInvocations().size(), 6u);
    EXPECT_EQ (standIn.getInvocations()[0].msgId, 1);
    EXPECT_EQ (standIn.getInvocations()[2].msgId, 3);
}

TEST_F (WebSocketLinkTest, CloseSendsTheNormalCodeAndEndsTheThread)
{
    makeManager();
    openSession();

    manager->closeSession();
    EXPECT_TRUE (waitForThreadEnd());
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return standIn.getConnections().at (0).closeCodeFromKit.has_value(); }));
    EXPECT_EQ (*standIn.getConnections().at (0).closeCodeFromKit, 1000);
    EXPECT_TRUE (alerts().isEmpty());

    manager->closeSession(); // no session: returns at once
}

TEST_F (WebSocketLinkTest, HostThatNeverAnswersTheCloseDoesNotHoldUpQuitting)
{
    standIn.setNeverAnswerClose (true);
    makeManager();
    openSession();

    // The close gives up on the host's answer at its time-out: it comes
    // back, where a close that waited for the answer never would.
    auto closing = std::async (std::launch::async, [this] { manager->closeSession(); });
    // closeSession blocks its caller, so it runs on another thread and the wait for it is bounded
    // here.
    ASSERT_EQ (closing.wait_for (std::chrono::milliseconds (qvtest::generousWaitMilliseconds)), std::future_status::ready)
        << "the close waited for an answer that never comes";
    manager.reset();
    // The close frame was sent although it went unanswered. If no code was recorded, the 0 makes
    // this check fail plainly.
    EXPECT_EQ (standIn.getConnections().at (0).closeCodeFromKit.value_or (0), 1000);
}

TEST_F (WebSocketLinkTest, ClosingWhileTheIntroIsHeldOrAReconnectIsPendingReturnsPromptly)
{
    // The two states in which the link's thread is itself waiting: for the host's intro reply, or
    // for the delay before a reconnect.
    struct Case
    {
        const char* name;
        bool holdIntro;
        ConnectStandIn::Refuse refuse;
    };
    const Case cases[] = { { "intro held", true, ConnectStandIn::Refuse::nobody },
                           { "reconnect pending", false, ConnectStandIn::Refuse::tokens } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        state.setWebSocketSessionToken ("token");
        standIn.setHoldIntroReplies (c.holdIntro);
        standIn.setRefuse (c.refuse);
        const auto connectionsBefore = standIn.getConnections().size();

        auto o = options();
        o.reconnectDelayMs = 600000;
        makeManager (o);
        manager->sendInvokePluginMsg ("QV_Test", "a", {}, replies.to ("a"));
        ASSERT_TRUE (waitForIntroOnConnection (connectionsBefore + 1));
        ASSERT_TRUE (qvtest::runPostedMessages());

        // Closing never waits out the ten minutes before a reconnect.
        auto closing = std::async (std::launch::async, [this] { manager->closeSession(); });
        ASSERT_EQ (closing.wait_for (std::chrono::milliseconds (qvtest::generousWaitMilliseconds)), std::future_status::ready)
            << "the close waited for the reconnect";
        ASSERT_TRUE (waitForThreadEnd());
        manager.reset();
        // Still the one connection of this round: the close cancelled the pending reconnect
        // instead of bringing it forward.
        EXPECT_EQ (standIn.getConnections().size(), connectionsBefore + 1);
    }
    // A call cut off by the kit's own close gets no answer at all, unlike one whose session is
    // lost, which is answered with void.
    EXPECT_EQ (replies.size(), 0u);
    EXPECT_TRUE (alerts().isEmpty());
}

// The link's end while its thread is inside a handler (a large reply being
// read): the thread used to be killed 500 ms into the end, inside the loop's
// catch-all, and the kit aborted. The end now stops the loop and waits its
// bound, then lets the thread go; the handler still returns, and the thread
// drops its connection on its own.
TEST_F (WebSocketLinkTest, EndingWhileAReplyIsBeingReadLetsTheThreadGoNeverKillsIt)
{
    // A handshake between the test and the blocked reader: the reader sets begun and returned, the
    // test sets released. It is shared because the link's thread goes on using it after the
    // manager has gone.
    struct Reading
    {
        std::mutex lock;
        std::condition_variable changed;
        bool begun = false, released = false, returned = false;

        // The test runs with the lock held, so it may read the flags directly. The result is false
        // if the time runs out first.
        bool waitFor (const std::function<bool()>& test)
        {
            std::unique_lock hold (lock);
            return changed.wait_for (hold, std::chrono::milliseconds (qvtest::generousWaitMilliseconds), test);
        }
    };
    const auto reading = std::make_shared<Reading>();

    auto o = options();
    // Both bounds are short because the reader stays blocked throughout, so ending the link has to
    // run into them.
    o.closeTimeoutMs = 50;
    o.endWaitMs = 50;
    o.readReply = [reading] (const juce::String& frame)
    {
        {
            std::unique_lock hold (reading->lock);
            reading->begun = true;
            reading->changed.notify_all();
            // Waiting gives up the lock, which is what lets the test look at the flags and set
            // released.
            reading->changed.wait (hold, [&] { return reading->released; });
            reading->returned = true;
            reading->changed.notify_all();
        }
        return comm::invocation::readReply (frame);
    };
    makeManager (o);
    // The count belongs to the whole process and may already include threads let go by earlier
    // tests, so only the difference is checked.
    const auto letGoBefore = platform::BackgroundJobs::leftRunning();
    manager->sendInvokePluginMsg ("QV_Test", "slow", {}, replies.to ("slow"));
    ASSERT_TRUE (reading->waitFor ([&] { return reading->begun; }));

    manager.reset();
    EXPECT_EQ (platform::BackgroundJobs::leftRunning(), letGoBefore + 1);
    {
        const std::scoped_lock hold (reading->lock);
        // Still false, so the manager's end came back while the reader was blocked and did not
        // wait for it.
        EXPECT_FALSE (reading->returned);
        reading->released = true;
        reading->changed.notify_all();
    }
    EXPECT_TRUE (reading->waitFor ([&] { return reading->returned; }));
    // No manager is left to close the connection, so its end shows that the released thread ran on
    // and dropped it.
    EXPECT_TRUE (qvtest::runUntil ([&] { return standIn.getConnections().at (0).ended; }));
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (WebSocketLinkTest, GarbageBinaryDuplicateAndOutOfOrderRepliesAreSortedOut)
{
    makeManager();
    openSession();
    standIn.setHoldReplies (true);

    manager->sendInvokePluginMsg ("QV_Test", "a", "A", replies.to ("a"));
    manager->sendInvokePluginMsg ("QV_Test", "b", "B", replies.to ("b"));
    // Both replies must be held first, so that the stray frames below arrive while calls 2 and 3
    // are still waiting.
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return standIn.getNumHeldReplies() == 2; }));

    // None of these five frames may answer a call or end the session: one is not JSON, one has no
    // object as its return value, ids 0 and 999 belong to no waiting call, and the last is binary.
    standIn.sendText ("garbage");
    standIn.sendText (R"({"returnValue":"x"})");
    standIn.sendText (R"({"returnValue":{"msgId":0,"methodRes":1}})");
    standIn.sendText (R"({"returnValue":{"msgId":999,"methodRes":1}})");
    // The length is given because the first byte is zero, where a plain C string would end.
    standIn.sendBinary (std::string ("\x00\xff\x10", 3));
    // Each held reply now goes out twice, and the release sends them in reverse, b before a. The
    // first copy settles its call, so the second finds nothing waiting and is ignored.
    standIn.setDuplicateReplies (true);
    standIn.releaseHeldReplies (true);

    ASSERT_TRUE (waitForReplies (3));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (replies.tags(), (juce::StringArray { "warmUp", "b", "a" }));
    EXPECT_EQ (replies.valueOf ("a").toString(), "A");
    EXPECT_EQ (replies.valueOf ("b").toString(), "B");

    // The session carries on.
    standIn.setHoldReplies (false);
    manager->sendInvokePluginMsg ("QV_Test", "c", {}, replies.to ("c"));
    ASSERT_TRUE (waitForReplies (4));
    EXPECT_EQ (standIn.getConnections().size(), 1u);
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (WebSocketLinkTest, HostClosingEndsTheSessionQuietlyAndKeepsTheToken)
{
    makeManager();
    openSession();
    // The token must have landed before the host closes, or the last check could not tell a kept
    // token from one stored late.
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return state.getWebSocketSessionToken() == "standin-token"; }));

    // An orderly close by the host, unlike a reset, leads to no reconnect: the thread ends and the
    // count stays at one connection.
    standIn.closeNewest (1001);
    ASSERT_TRUE (waitForThreadEnd());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (alerts().isEmpty());
    EXPECT_EQ (standIn.getConnections().size(), 1u);
    EXPECT_EQ (state.getWebSocketSessionToken(), "standin-token");
}

TEST_F (WebSocketLinkTest, HostResettingAnOpenSessionGetsANewConnectionWithTheSameToken)
{
    makeManager();
    openSession();
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return state.getWebSocketSessionToken() == "standin-token"; }));
    // A different token is set up so that the check at the end would notice if the stored one were
    // replaced.
    standIn.setIssuedToken ("second-token");

    // A broken connection is no refusal: the token the host gave is offered again.
    standIn.resetNewest();
    ASSERT_TRUE (waitForIntroOnConnection (2));
    EXPECT_EQ (standIn.getConnections()[1].presentedToken, "standin-token");

    // The same manager carries on over the new connection; the warm-up and this call make two
    // replies.
    manager->sendInvokePluginMsg ("QV_Test", "after", {}, replies.to ("after"));
    ASSERT_TRUE (waitForReplies (2));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (state.getWebSocketSessionToken(), "standin-token");
    EXPECT_TRUE (alerts().isEmpty());
}

TEST_F (WebSocketLinkTest, IntroReplyWithoutATokenStillOpensTheSession)
{
    state.setWebSocketSessionToken ("old");
    standIn.setIntroReplyText (std::string ("{\"welcome\":true}"));
    makeManager();
    openSession();
    // The old token was presented, but a reply that brings none leaves the store empty, not
    // unchanged.
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return state.getWebSocketSessionToken().isEmpty(); }));
    EXPECT_EQ (standIn.getConnections().at (0).presentedToken, "old");
}

TEST_F (WebSocketLinkTest, HostClosingInsteadOfTheIntroReplyKeepsTheTokenWithoutAlert)
{
    state.setWebSocketSessionToken ("old");
    standIn.setHoldIntroReplies (true);
    makeManager();
    manager->sendInvokePluginMsg ("QV_Test", "a", {}, replies.to ("a"));
    ASSERT_TRUE (waitForIntroOnConnection (1));

    // Only a reset at the intro refuses the token; a close says nothing of it.
    standIn.closeNewest (1000);
    ASSERT_TRUE (waitForThreadEnd());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (state.getWebSocketSessionToken(), "old");
    EXPECT_EQ (standIn.getConnections().size(), 1u);
    EXPECT_TRUE (alerts().isEmpty());
    // The waiting call is still answered, with void, so its caller learns that the session was
    // lost.
    EXPECT_EQ (replies.size(), 1u);
    EXPECT_TRUE (replies.valueOf ("a").isVoid());
}

TEST_F (WebSocketLinkTest, ThrowingCallbackAndGoneOwnerDoNotDisturbTheLink)
{
    makeManager();
    openSession();
    standIn.setHoldReplies (true);

    // The way the product base guards a tool's callbacks: the reply still
    // comes, the guard keeps it from the owner that has gone.
    auto owner = std::make_shared<int> (0);
    int delivered = 0;
    bool ownerCalled = false;
    // The weak pointer lets the callback see that the owner has gone without keeping it alive.
    manager->sendInvokePluginMsg ("QV_Test", "gone", {}, [alive = std::weak_ptr<int> (owner), &delivered, &ownerCalled] (juce::var)
                                  {
                                      ++delivered;
                                      if (! alive.expired())
                                          ownerCalled = true; });
    // Placed between two other calls on purpose: "fine" can only answer if the exception stops at
    // this one callback.
    manager->sendInvokePluginMsg ("QV_Test", "throws", {}, [] (juce::var)
                                  { throw std::runtime_error ("tool bug"); });
    manager->sendInvokePluginMsg ("QV_Test", "fine", {}, replies.to ("fine"));
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return standIn.getNumHeldReplies() == 3; }));

    owner.reset(); // the tool closes before its reply comes
    // Neither "gone" nor "throws" records a tag, so only two of the four calls show up here.
    releaseHeldRepliesAndExpectAnswers ({ "warmUp", "fine" });
    EXPECT_EQ (delivered, 1);
    EXPECT_FALSE (ownerCalled);
}

TEST_F (WebSocketLinkTest, EnvironmentPortReachesTheStandIn)
{
    // How a kit process that a test starts learns the stand-in's port.
    ::setenv (platform::environment::connectPort, juce::String (standIn.getPort()).toRawUTF8(), 1);
    auto o = options();
    // The variable is read during this call, so it is set just before and removed right after, and
    // later tests do not inherit it.
    o.port = comm::WebSocketOptions::portFromEnvironment();
    ::unsetenv (platform::environment::connectPort);
    makeManager (o);
    // An answered call is the proof, since it has to come from whatever listens on the port just
    // read.
    openSession();
}

TEST_F (WebSocketLinkTest, RoundTripAgainstTheIndependentPythonPeer)
{
    qvhosts::PythonConnectPeer peer;
    ASSERT_TRUE (peer.start());
    makeManager (options (peer.getPort()));

    // A two-byte UTF-8 character and a quotation mark, so both the encoding and the JSON escaping
    // must survive the way there and back.
    const auto text = juce::String::fromUTF8 ("\xc3\xbc\"x");
    manager->sendInvokePluginMsg ("QV_Oxtera", "retrieveScore", qvhosts::makeObject ({ { "dataStr", text } }), replies.to ("score"));
    ASSERT_TRUE (waitForReplies (1));
    const auto result = replies.valueOf ("score");
    EXPECT_EQ (result["peer"].toString(), "python");
    EXPECT_EQ (result["plugin"].toString(), "QV_Oxtera");
    EXPECT_EQ (result["echo"]["dataStr"].toString(), text);
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return state.getWebSocketSessionToken() == "python-peer-token"; }));

    // The close has to come before the summary is awaited, because the summary reports the close
    // code.
    manager->closeSession();
    const auto summary = peer.waitForSummary();
    ASSERT_TRUE (summary.isObject());
    EXPECT_EQ (summary["errors"].size(), 0) << juce::JSON::toString (summary["errors"]);
    EXPECT_EQ (summary["path"].toString(), "/");
    EXPECT_EQ (summary["host"].toString(), "127.0.0.1");
    EXPECT_EQ ((int) summary["closeCode"], 1000);
    EXPECT_EQ ((int) summary["invocation"]["args"][0], 1);
}
