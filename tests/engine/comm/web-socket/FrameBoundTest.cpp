// A reply larger than the link takes in one frame is refused by name: the
// user is told which bound it passed, the caller is answered, and the next
// call gets a session of its own. The bound is lowered so that a small
// reply passes it.

#include "engine/comm/web-socket/WebSocketManager.h"

#include "engine/comm/web-socket/WebSocketSession.h"
#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <map>

namespace
{
constexpr std::size_t loweredBound = 4096;

struct FrameBoundTest : ::testing::Test
{
    qvtest::TempHome home;
    qvhosts::ConnectStandIn standIn; // outlives the manager
    std::shared_ptr<qvtest::ScriptedPresenter> presenter = std::make_shared<qvtest::ScriptedPresenter>();
    std::shared_ptr<std::map<juce::String, juce::var>> answers = std::make_shared<std::map<juce::String, juce::var>>();
    std::unique_ptr<comm::WebSocketManager> manager;

    FrameBoundTest()
    {
        // "sized" answers with a text of the length its argument asks for.
        standIn.setInvokeHandler ([] (const qvhosts::ConnectStandIn::Invocation& call) -> juce::var
                                  {
                                      if (call.methodName == "sized")
                                          return juce::String::repeatedString ("n", (int) call.arg);
                                      return call.arg; });

        comm::WebSocketOptions options;
        options.port = standIn.getPort();
        options.hostRuns = [] { return true; }; // the stand-in plays Sibelius in this process
        options.maxFrameBytes = loweredBound;
        manager = std::make_unique<comm::WebSocketManager> (platform::makeMemoryCredentialStore(), qvtest::alertsOn (presenter), options);
    }

    void TearDown() override
    {
        manager.reset();
        EXPECT_TRUE (qvtest::runPostedMessages());
    }

    void call (const juce::String& tag, const juce::String& method, const juce::var& arg)
    {
        manager->sendInvokePluginMsg ("QV_Oxtera", method, arg, [a = answers, tag] (juce::var value)
                                      { a->emplace (tag, value); });
    }

    bool answered (const juce::String& tag)
    {
        return qvtest::runUntil ([&] { return answers->count (tag) > 0; });
    }
};
} // namespace

TEST_F (FrameBoundTest, AReplyPastTheBoundIsRefusedByNameAndTheNextCallIsAnswered)
{
    // Within the bound, a reply is delivered as it came.
    call ("fits", "sized", (int) loweredBound / 2);
    ASSERT_TRUE (answered ("fits"));
    EXPECT_EQ (answers->at ("fits").toString().length(), (int) loweredBound / 2);

    // Past it, the caller is answered as by a lost session, and the user is
    // told once, with the bound's name and size, and nothing of a lost link.
    call ("past", "sized", (int) loweredBound * 2);
    ASSERT_TRUE (answered ("past"));
    EXPECT_TRUE (answers->at ("past").isVoid());
    ASSERT_TRUE (qvtest::runUntil ([&] { return presenter->messages().size() == 1; }));
    ASSERT_TRUE (qvtest::runPostedMessages());
    const auto alerts = presenter->messages();
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_EQ (alerts[0], comm::invocation::frameTooLargeMessage ({ "maxIncomingFrameBytes", loweredBound }));
    EXPECT_TRUE (alerts[0].contains ("more than 4096 bytes (limit maxIncomingFrameBytes)")) << alerts[0];
    EXPECT_NE (alerts[0], comm::WebSocketSession::connectionLostMessage);

    // The next call opens a session of its own and is answered.
    call ("after", "echo", "still here");
    ASSERT_TRUE (answered ("after"));
    EXPECT_EQ (answers->at ("after").toString(), "still here");
    EXPECT_EQ (standIn.getConnections().size(), 2u);
    EXPECT_EQ (presenter->messages().size(), 1);
}

TEST (FrameBoundMessage, NamesTheBoundInTheUnitThatReadsBest)
{
    using comm::invocation::frameTooLargeMessage;
    EXPECT_TRUE (frameTooLargeMessage (comm::invocation::maxIncomingFrameBytes).contains ("more than 128 MiB (limit maxIncomingFrameBytes)"));
    EXPECT_TRUE (frameTooLargeMessage ({ "maxIncomingFrameBytes", 1536 * 1024 }).contains ("more than 1572864 bytes (limit maxIncomingFrameBytes)"));
}
