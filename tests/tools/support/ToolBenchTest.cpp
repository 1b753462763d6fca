#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/support/ToolEndToEnd.h"

#include "engine/action/WebSocketAction.h"
#include "tools/tb/Tembrel.h"

#include <gtest/gtest.h>

namespace
{
struct Ping final : WebSocketAction
{
    juce::String getMethodName() const override { return "ping"; }
};

// A tool that sends one action per opening and keeps the replies.
struct PingTool : Product
{
    // Static, so the reference that getFacts returns stays valid whatever happens to the tool.
    static constexpr ToolFacts facts { .code = "PING", .internalName = "Pinger", .displayName = "Pinger" };
    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons& summons) override
    {
        Ping ping;
        ping.setArg (summons.hostPayload);
        // The callback holds a bare pointer to the tool, so the tool must still exist whenever the
        // test fires a reply.
        ping.setOnResponse ([this] (juce::var v) { replies.add (v); });
        sendAction (ping, false);
        // Shows that the record does not follow the tool's action: the test still finds "first"
        // and "second" as the arguments.
        ping.setArg ("changed after the send");
    }
    juce::Array<juce::var> replies;
};
} // namespace

TEST (RecordingActionSender, KeepsEachActionAsSentAndFiresTheRepliesTheTestChooses)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    auto tool = std::make_unique<PingTool>();
    tool->adopt ({ .actionSender = &sender, .services = services.services() });

    tool->openInterface (Summons::fromSibeliusPlugIn ("first"));
    tool->openInterface (Summons::fromSibeliusPlugIn ("second"));

    ASSERT_EQ (sender.getSent().size(), 2u);
    EXPECT_EQ (sender.getSent()[0].plugin, "Pinger");
    EXPECT_EQ (sender.getMethods().joinIntoString (","), "ping,ping");
    EXPECT_EQ (sender.getSent()[0].arg.toString(), "first");
    EXPECT_FALSE (sender.getSent()[1].withPressureLimit);

    // Answered back to front: the second action gets 2, then the first gets 1, so the replies read
    // 2, 1. This shows that the index picks the callback, not the order of sending.
    sender.reply (1, 2);
    sender.reply (0, 1);
    ASSERT_EQ (tool->replies.size(), 2);
    EXPECT_EQ ((int) tool->replies[0], 2);
    EXPECT_EQ ((int) tool->replies[1], 1);
}

//==============================================================================
using ToolBench = qvtest::ToolEndToEnd;

TEST_F (ToolBench, TheKitsOwnInstallationLoadsInSibelius)
{
    EXPECT_TRUE (paths.getKitRoot().getChildFile ("KWE.plg").existsAsFile());
    EXPECT_TRUE (paths.getKitRoot().getChildFile ("QV_Tembrel.plg").existsAsFile());
    sibelius->withSession ([] (manuscript::Session& s) { EXPECT_TRUE (s.isLoaded ("QV_Tembrel")); });
}

TEST_F (ToolBench, APickInTheMenuMakesTheKitCreateTheToolOnceAndOpenIt)
{
    auto* first = summon ("TB");
    ASSERT_NE (first, nullptr);
    // Any tool would pass the null check; the cast ties the code TB to this class.
    EXPECT_NE (dynamic_cast<tb::Tembrel*> (first), nullptr);
    EXPECT_EQ (launches, 1);
    EXPECT_TRUE (paths.getTempDirectory().getChildFile ("guestCommState.txt").loadFileAsString().contains ("lastReceived=H1"));

    EXPECT_EQ (summon ("TB"), first); // the live tool is summoned again, not made anew
    EXPECT_EQ (launches, 2);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
