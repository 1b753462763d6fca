// The host link for a user who never ran Sibelius, and against a peer that
// is not the user's own running Sibelius or does not behave.

#include "engine/comm/Comm.h"
#include "engine/comm/web-socket/WebSocketManager.h"
#include "engine/comm/web-socket/WebSocketSession.h"
#include "engine/product/Kit.h"
#include "engine/product/KitPaths.h"
#include "engine/text/OutsideText.h"
#include "platform/LoopbackListener.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct NoHandler : IProductMessageHandler
{
    void processHostMessageStr (juce::String, juce::String, juce::String) override {}
};
} // namespace

// The kit used to make its temp folder, and so the Sibelius folder above it,
// at every start; the installers then took Sibelius for present.
TEST (MailboxWithoutSibelius, NothingTheKitDoesMakesTheSibeliusFolder)
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    const KitPaths paths (home.places());
    services.link.port = 1; // nobody listens there

    {
        Kit kit (KitShellKind::standalone, services.services());
        kit.start();
        kit.processHostOutbox();
        kit.getComm()->sendMessage ("OXT.PING|{}");
        kit.shutDown();
    }
    EXPECT_FALSE (paths.getSibeliusFolder().exists());
    EXPECT_FALSE (paths.getSibeliusFolder().getParentDirectory().exists());
    EXPECT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");

    // Once Sibelius has run, the first line written makes the mailbox.
    home.createSibeliusFolder();
    NoHandler handler;
    comm::Comm comm (services.services().linkServices (paths.getTempDirectory()), handler);
    EXPECT_FALSE (paths.getTempDirectory().exists());
    comm.sendMessage ("OXT.PING|{}");
    EXPECT_TRUE (paths.getTempDirectory().getChildFile ("guestOutbox.txt").loadFileAsString().contains ("G1:OXT.PING|{}"));
    comm.shutDown();
}

// Sibelius may leave the guest outbox in UTF-16: a line appended as UTF-8
// bytes would be noise to it, so the file is rewritten whole.
TEST (Mailbox, AGuestLineJoinsAUtf16OutboxAsUtf8Text)
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    services.link.port = qvhosts::ConnectStandIn::findUnusedPort();
    const KitPaths paths (home.places());
    home.createSibeliusFolder();
    const auto mailbox = paths.getTempDirectory();
    ASSERT_TRUE (mailbox.createDirectory());
    ASSERT_TRUE (mailbox.getChildFile ("guestCommState.txt").replaceWithText ("currentMessageId=G1\r\nlastReceived=H0"));
    ASSERT_TRUE (mailbox.getChildFile ("guestOutbox.txt").replaceWithText (juce::String::fromUTF8 ("G1:OXT.A|{\"\xc3\xa9\":1}\r\n"), true, true, "\r\n"));

    NoHandler handler;
    comm::Comm comm (services.services().linkServices (mailbox), handler);
    comm.sendMessage ("OXT.B|{}");
    comm.shutDown();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (mailbox.getChildFile ("guestOutbox.txt").loadFileAsData (bytes));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize()), juce::String::fromUTF8 ("G1:OXT.A|{\"\xc3\xa9\":1}\r\nG2:OXT.B|{}\r\n"));
}

//==============================================================================
namespace
{
// A manager on the stand-in's port, the stored token "kept", and a way to
// open the session.
struct TokenTest : ::testing::Test
{
    qvhosts::ConnectStandIn standIn;
    std::shared_ptr<platform::CredentialStore> store = platform::makeMemoryCredentialStore();
    std::shared_ptr<qvtest::ScriptedPresenter> presenter = std::make_shared<qvtest::ScriptedPresenter>();
    std::atomic<bool> hostRuns { true };
    std::unique_ptr<comm::WebSocketManager> manager;

    void SetUp() override
    {
        store->set (comm::sessionTokenName, "kept");
        comm::WebSocketOptions o;
        o.port = standIn.getPort();
        o.reconnectDelayMs = 50;
        o.hostRuns = [this] { return hostRuns.load(); };
        manager = std::make_unique<comm::WebSocketManager> (store, qvtest::alertsOn (presenter), o);
    }

    void TearDown() override { manager.reset(); }

    bool connectRequestAnswered()
    {
        bool answered = false;
        manager->sendInvokePluginMsg ("KWE", "connectRequest", {}, [&answered] (juce::var) { answered = true; });
        return qvtest::runUntil ([&] { return answered; }, 3000);
    }

    juce::String stored() const { return store->get (comm::sessionTokenName); }

    // A call whose answer (if any) lands in the returned slot.
    std::shared_ptr<std::optional<juce::var>> call (const juce::String& method = "echo")
    {
        auto answer = std::make_shared<std::optional<juce::var>>();
        manager->sendInvokePluginMsg ("QV_Probe", method, "sent", [answer] (juce::var v) { *answer = v; });
        return answer;
    }

    void remake (std::function<void (comm::WebSocketOptions&)> adjust)
    {
        comm::WebSocketOptions o;
        o.port = standIn.getPort();
        o.reconnectDelayMs = 50;
        o.hostRuns = [] { return true; };
        adjust (o);
        manager = std::make_unique<comm::WebSocketManager> (store, qvtest::alertsOn (presenter), o);
    }

    // The first session ended within the time, the link's thread with it; an
    // ending of the kit's own keeps the token and tells the user at most once.
    void expectFirstSessionGivenUp (int withinMs, const char* otherwise)
    {
        ASSERT_FALSE (standIn.getConnections().empty());
        EXPECT_TRUE (qvtest::runUntil ([&] { return standIn.getConnections()[0].ended; }, withinMs)) << otherwise;
        EXPECT_TRUE (qvtest::runUntil ([&] { return ! manager->isThreadRunning(); }, 3000));
        EXPECT_TRUE (qvtest::runPostedMessages()); // what the ended thread posted
        EXPECT_EQ (stored(), "kept");
        EXPECT_LE (presenter->messages().size(), 1) << presenter->messages().joinIntoString ("\n");
    }
};
} // namespace

TEST_F (TokenTest, WithoutTheUsersOwnSibeliusNothingConnectsAndTheTokenStays)
{
    hostRuns = false;
    manager->sendInvokePluginMsg ("KWE", "connectRequest", {}, [] (juce::var) {});
    EXPECT_TRUE (qvtest::runUntil ([&] { return ! presenter->messages().isEmpty(); }, 3000));
    EXPECT_EQ (presenter->messages(), juce::StringArray (comm::WebSocketSession::connectionRefusedMessage));
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! manager->isThreadRunning(); }));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (standIn.getConnections().empty()) << "the listener never heard from the kit";
    EXPECT_EQ (stored(), "kept");

    // Once Sibelius runs, the same token is offered.
    hostRuns = true;
    ASSERT_TRUE (connectRequestAnswered());
    ASSERT_EQ (standIn.getConnections().size(), 1u);
    EXPECT_EQ (standIn.getConnections()[0].presentedToken, "kept");
}

TEST_F (TokenTest, ANetworkFailureKeepsTheTokenOnlyTheHostsRefusalClearsIt)
{
    auto introsPresenting = [this] (const juce::String& token) {
        int n = 0;
        for (const auto& c : standIn.getConnections())
            n += c.intro.isNotEmpty() && c.presentedToken == token ? 1 : 0;
        return n;
    };

    ASSERT_TRUE (connectRequestAnswered());
    standIn.resetNewest(); // the connection breaks after the session opened
    ASSERT_TRUE (qvtest::runUntil ([&] { return introsPresenting ("kept") == 2; }, 3000));
    ASSERT_TRUE (qvtest::runPostedMessages()); // the token changes posted before the intro was sent
    EXPECT_EQ (stored(), "kept");

    // The host refuses the token at the intro: it goes, and the kit asks
    // for a new one.
    standIn.setRefuse (qvhosts::ConnectStandIn::Refuse::tokens);
    standIn.setIssuedToken ("fresh");
    standIn.resetNewest();
    EXPECT_TRUE (qvtest::runUntil ([&] { return stored() == "fresh"; }, 3000)) << stored();
    EXPECT_TRUE (presenter->messages().isEmpty()) << presenter->messages().joinIntoString ("\n");
}

// A host that upgrades and answers pings but never the intro held every
// call for good.
TEST_F (TokenTest, AMissingIntroReplyEndsTheSessionInBoundedTimeAndTellsTheUserOnce)
{
    standIn.setHoldIntroReplies (true);
    comm::WebSocketOptions o;
    o.port = standIn.getPort();
    o.handshakeTimeoutMs = 300;
    o.hostRuns = [] { return true; };
    manager = std::make_unique<comm::WebSocketManager> (store, qvtest::alertsOn (presenter), o);

    std::optional<juce::var> answer;
    manager->sendInvokePluginMsg ("KWE", "connectRequest", {}, [&answer] (juce::var v) { answer = v; });
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! manager->isThreadRunning() && ! presenter->messages().isEmpty(); }, 5000));
    ASSERT_TRUE (qvtest::runPostedMessages()); // what the ended thread posted
    EXPECT_EQ (presenter->messages(), juce::StringArray (comm::WebSocketSession::connectionLostMessage));
    ASSERT_TRUE (answer.has_value()) << "the waiting call was never answered";
    EXPECT_TRUE (answer->isVoid());
    EXPECT_EQ (stored(), "kept");
    ASSERT_EQ (standIn.getConnections().size(), 1u);
    EXPECT_TRUE (qvtest::runUntil ([&] { return standIn.getConnections()[0].ended; }, 2000));
}

TEST (LoopbackListener, TheOwnerOfWhatAConnectionTo127001WouldReach)
{
    const juce::String header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const juce::String header6 = "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    auto row = [] (const char* local, const char* state, int uid) {
        return juce::String ("   0: ") + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000  " + juce::String (uid) + "        0 1 1 0000000000000000 100 0 0 10 0\n";
    };
    auto row6 = [] (const char* local, int uid) {
        return juce::String ("   0: ") + local + " 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  " + juce::String (uid) + "        0 1\n";
    };

    struct Case
    {
        const char* what;
        juce::String tcp, tcp6;
        std::optional<juce::uint32> owner;
    };
    const Case cases[] = {
        { "loopback, ours", header + row ("0100007F:076A", "0A", 1000), header6, 1000u },
        { "every address, another user's", header + row ("00000000:076A", "0A", 1001), header6, 1001u },
        { "another port", header + row ("0100007F:076B", "0A", 1000), header6, std::nullopt },
        { "not listening", header + row ("0100007F:076A", "01", 1001), header6, std::nullopt },
        { "another address", header + row ("0101A8C0:076A", "0A", 1001), header6, std::nullopt },
        { "ours beside another user's on every IPv6 address", header + row ("0100007F:076A", "0A", 1000),
          header6 + row6 ("00000000000000000000000000000000:076A", 1002), 1002u },
        { "a mapped loopback address", header, header6 + row6 ("0000000000000000FFFF00000100007F:076A", 1003), 1003u },
        { "garbled", "nothing\n0: x\n", "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (platform::loopbackListenerOwnerIn (c.tcp, c.tcp6, 1898, 1000), c.owner) << c.what;

    // The stand-in listens in this process: it is this user's.
    qvhosts::ConnectStandIn standIn;
    EXPECT_TRUE (platform::isLoopbackListenerOfThisUser (standIn.getPort()));
    EXPECT_FALSE (platform::isLoopbackListenerOfThisUser (qvhosts::ConnectStandIn::findUnusedPort()));
}

// A host reply or a state file nested exactly as deep as the limit is read;
// one level more is refused with the limit's name.
TEST (OutsideNesting, AtTheLimitIsReadOnePastIsRefused)
{
    const int limit = text::maxOutsideNesting.value;
    auto nestedXml = [] (int depth) {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    };

    for (const auto& [open, close] : { std::pair { "[", "]" }, std::pair { "{\"k\":", "}" } })
    {
        SCOPED_TRACE (open);
        const auto inner = juce::String (open) == "[" ? juce::String() : juce::String ("1");
        auto text = [&] (int depth) {
            return juce::String::repeatedString (open, depth) + inner + juce::String::repeatedString (close, depth);
        };
        EXPECT_TRUE (text::parseOutsideJson (text (limit)).ok());
        const auto past = text::parseOutsideJson (text (limit + 1));
        EXPECT_TRUE (! past.ok() && past.errorText().contains (text::maxOutsideNesting.name)) << past.errorText();
    }

    EXPECT_TRUE (text::parseOutsideXmlTree (nestedXml (limit)).ok());
    const auto past = text::parseOutsideXmlTree (nestedXml (limit + 1));
    EXPECT_TRUE (! past.ok() && past.errorText().contains (text::maxOutsideNesting.name)) << past.errorText();
}

// A host that stops sending, not even answering the keep-alive pings, held
// the session for good; the time-out that ends it is the kit's own, so the
// token stays.
TEST_F (TokenTest, AHostThatFallsSilentIsGivenUpAfterTheIdleTime)
{
    standIn.setNeverAnswerClose (true); // deaf to pings and to the kit's close
    comm::WebSocketOptions o;
    o.port = standIn.getPort();
    o.idleTimeoutMs = 400;
    o.closeTimeoutMs = 200;
    o.hostRuns = [] { return true; };
    manager = std::make_unique<comm::WebSocketManager> (store, qvtest::alertsOn (presenter), o);

    ASSERT_TRUE (connectRequestAnswered());
    ASSERT_EQ (standIn.getConnections().size(), 1u);
    standIn.setHoldReplies (true);
    const auto waiting = call();
    ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getNumHeldReplies() == 1; }, 10000));
    expectFirstSessionGivenUp (5000, "the silent session was never given up");
    ASSERT_TRUE (waiting->has_value()) << "the waiting call was never answered";
    EXPECT_TRUE ((*waiting)->isVoid());
    EXPECT_EQ (presenter->messages(), juce::StringArray (comm::WebSocketSession::connectionLostMessage));
    standIn.setHoldReplies (false);

    // The next call finds a fresh session, with the same token.
    standIn.setNeverAnswerClose (false);
    ASSERT_TRUE (connectRequestAnswered());
    ASSERT_GE (standIn.getConnections().size(), 2u);
    EXPECT_EQ (standIn.getConnections().back().presentedToken, "kept");
}

// A frame longer than the kit will hold is refused from its header, before
// its payload is taken in; the session ends and the next call starts afresh.
TEST_F (TokenTest, AFramePastTheBoundEndsTheSessionNotTheKit)
{
    ASSERT_TRUE (connectRequestAnswered());
    standIn.setHoldReplies (true);
    const auto waiting = call();
    ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getNumHeldReplies() == 1; }, 10000));
    standIn.sendText (std::string (comm::invocation::maxIncomingFrameBytes.value + 1, 'x'));
    ASSERT_EQ (standIn.getConnections().size(), 1u);
    expectFirstSessionGivenUp (30000, "the kit took the frame in");
    ASSERT_TRUE (waiting->has_value()) << "the waiting call was never answered";
    EXPECT_TRUE ((*waiting)->isVoid());
    EXPECT_EQ (presenter->messages(), juce::StringArray (comm::invocation::frameTooLargeMessage (comm::invocation::maxIncomingFrameBytes)));
    standIn.setHoldReplies (false);

    ASSERT_TRUE (connectRequestAnswered());
    EXPECT_EQ (standIn.getConnections().back().presentedToken, "kept");
}

// A peer that takes calls in but answers none of them (or answers garbage)
// held every caller, and the tool waiting on it, for good.
TEST_F (TokenTest, ACallThatIsNeverAnsweredEndsAtItsBoundAndTheUserIsToldOnce)
{
    remake ([] (comm::WebSocketOptions& o) { o.callTimeoutMs = 400; });
    ASSERT_TRUE (connectRequestAnswered());

    standIn.setHoldReplies (true);
    const auto first = call();
    const auto second = call();
    standIn.sendText ("}{ not a reply");
    EXPECT_TRUE (qvtest::runUntil ([&] { return first->has_value() && second->has_value(); }, 5000));
    ASSERT_TRUE (first->has_value() && second->has_value());
    EXPECT_TRUE ((*first)->isVoid());
    EXPECT_TRUE ((*second)->isVoid());
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! presenter->messages().isEmpty(); }));

    // The late replies find nobody waiting; the session itself goes on. The
    // next call's reply comes after them on the one connection: by then all
    // they did is done, and the user was told once.
    standIn.releaseHeldReplies();
    standIn.setHoldReplies (false);
    const auto third = call();
    ASSERT_TRUE (qvtest::runUntil ([&] { return third->has_value(); }, 3000));
    EXPECT_TRUE ((*first)->isVoid());
    EXPECT_EQ (presenter->messages(), juce::StringArray (comm::WebSocketSession::connectionLostMessage));
    EXPECT_EQ ((*third)->toString(), "sent");
    EXPECT_EQ (standIn.getConnections().size(), 1u);

    // A call with a timeout of its own that expires is a poll: it is dropped
    // unanswered, as before, and says nothing to the user.
    standIn.setHoldReplies (true);
    auto polled = std::make_shared<bool> (false);
    manager->sendInvokePluginMsgWithPressureLimit ("QV_Probe", "poll", {}, [polled] (juce::var) { *polled = true; });
    ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getNumHeldReplies() == 1; }));
    ASSERT_TRUE (qvtest::runPastSystemTimers (1200)); // past the poll's own deadline
    manager->purgePlaybackPendingResponses();
    standIn.releaseHeldReplies();
    standIn.setHoldReplies (false);
    const auto fourth = call(); // answered after the poll's late reply
    ASSERT_TRUE (qvtest::runUntil ([&] { return fourth->has_value(); }));
    EXPECT_FALSE (*polled);
    EXPECT_EQ (presenter->messages().size(), 1);
}

// A connection that breaks under an open session is taken up again: the
// call it had written is lost with it and answered so; the user is not
// troubled by a reconnect that works.
TEST_F (TokenTest, ACallLostWithABrokenConnectionIsAnsweredAndTheSessionGoesOn)
{
    ASSERT_TRUE (connectRequestAnswered());
    standIn.setHoldReplies (true);
    const auto lost = call();
    ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getNumHeldReplies() == 1; }, 10000));
    standIn.resetNewest();
    ASSERT_TRUE (qvtest::runUntil ([&] { return lost->has_value(); }, 3000));
    EXPECT_TRUE ((*lost)->isVoid());

    standIn.setHoldReplies (false);
    const auto next = call();
    ASSERT_TRUE (qvtest::runUntil ([&] { return next->has_value(); }, 3000));
    EXPECT_EQ ((*next)->toString(), "sent");
    EXPECT_EQ (standIn.getConnections().size(), 2u);
    EXPECT_TRUE (presenter->messages().isEmpty()) << presenter->messages().joinIntoString ("\n");
}

// A host that closes the session (Sibelius quits) answers whoever waits.
TEST_F (TokenTest, TheHostsCloseAnswersEveryWaitingCall)
{
    ASSERT_TRUE (connectRequestAnswered());
    standIn.setHoldReplies (true);
    const auto waiting = call();
    ASSERT_TRUE (qvtest::runUntil ([&] { return standIn.getNumHeldReplies() == 1; }, 10000));
    standIn.closeNewest();
    ASSERT_TRUE (qvtest::runUntil ([&] { return waiting->has_value(); }, 3000));
    EXPECT_TRUE ((*waiting)->isVoid());
    EXPECT_TRUE (qvtest::runUntil ([&] { return ! manager->isThreadRunning(); }, 3000));
    standIn.setHoldReplies (false);
}
