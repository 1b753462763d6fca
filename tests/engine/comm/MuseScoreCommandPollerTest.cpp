/*
 * Checks how the poller waits for the reply to one command: it reads by id at each poll, hands a
 * finished reply on once, or gives up at the twentieth poll unless keepWaiting says otherwise. The
 * fixture wires the poller's callbacks to vectors, and most tests call poll by hand so that counts
 * are exact. The last test lets the poller's own timer do the polling.
 */
#include "engine/comm/MuseScoreCommandPoller.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
enum class Command
{
    // The value isForgotten expects once no command is pending.
    none = 0,
    fetch = 1,
    paste = 2
};

struct FakeReply
{
    // Starts as true, so a test that never touches replyFile sees every read as no reply yet.
    bool pending = true;
    juce::String text;
};

// A poller whose reply file is a member the test fills: the test polls by
// hand, as the timer would.
struct MuseScoreCommandPollerTest : ::testing::Test
{
    using Poller = comm::MuseScoreCommandPoller<Command, FakeReply>;

    Poller poller;
    FakeReply replyFile;
    std::vector<juce::String> readIds;
    std::vector<std::pair<Command, juce::String>> replies;
    std::vector<Command> gaveUp;

    MuseScoreCommandPollerTest()
    {
        // Reads the member afresh at each poll, so assigning replyFile decides the outcome of the
        // next one. The recorded ids also count the reads.
        poller.readReply = [this] (const juce::String& id)
        {
            readIds.push_back (id);
            return replyFile;
        };
        poller.onReply = [this] (Command kind, const FakeReply& reply) { replies.emplace_back (kind, reply.text); };
        poller.onGaveUp = [this] (Command kind) { gaveUp.push_back (kind); };
    }

    void pollTimes (int n)
    {
        for (int i = 0; i < n; ++i)
            poller.poll();
    }

    bool isForgotten() const
    {
        return poller.getPendingCommandId().isEmpty() && poller.getPendingCommand() == Command::none && poller.getPollCount() == 0
               && ! poller.isPolling();
    }
};

TEST_F (MuseScoreCommandPollerTest, TheTwentiethPollWithoutAReplyGivesUpOnce)
{
    poller.start (Command::paste, "id-1");
    EXPECT_TRUE (poller.isPolling());
    pollTimes (19);
    EXPECT_EQ (poller.getPollCount(), 19);
    EXPECT_TRUE (gaveUp.empty());
    EXPECT_TRUE (poller.isPolling());

    poller.poll();
    EXPECT_EQ (gaveUp, std::vector<Command> { Command::paste });
    EXPECT_TRUE (isForgotten());
    // The poll that gives up still reads first: 20 polls make 20 reads, so a reply arriving just
    // in time is not missed.
    EXPECT_EQ (readIds, std::vector<juce::String> (20, "id-1"));

    pollTimes (30); // nothing pending: reads nothing, says nothing
    EXPECT_EQ (readIds.size(), 20u);
    EXPECT_EQ (gaveUp.size(), 1u);
    EXPECT_TRUE (replies.empty());
}

TEST_F (MuseScoreCommandPollerTest, AReplyIsHandedOnOnceWithItsKindAndEndsTheWait)
{
    poller.start (Command::fetch, "id-2");
    pollTimes (5);
    replyFile = { false, "snapshot" };
    poller.poll();
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (replies[0], std::make_pair (Command::fetch, juce::String ("snapshot")));
    EXPECT_TRUE (isForgotten());
    poller.poll();
    EXPECT_EQ (replies.size(), 1u);
    EXPECT_TRUE (gaveUp.empty());
}

// A tool answers one reply with its next command (Quellan's auto insert
// writes its apply command from the reply's handler): the new command must
// survive the end of the old one's poll.
TEST_F (MuseScoreCommandPollerTest, ACommandStartedFromTheHandlerIsTheOneAwaited)
{
    poller.onReply = [this] (Command, const FakeReply&) { poller.start (Command::paste, "next"); };
    poller.onGaveUp = [this] (Command) { poller.start (Command::fetch, "again"); };

    poller.start (Command::fetch, "first");
    replyFile = { false, {} };
    poller.poll();
    EXPECT_EQ (poller.getPendingCommandId(), "next");
    EXPECT_EQ (poller.getPendingCommand(), Command::paste);
    EXPECT_TRUE (poller.isPolling());

    replyFile = { true, {} };
    // The count began again with the paste command, so its twentieth poll gives up here. The
    // handler then starts the next command, whose count must be 0 and not 20.
    pollTimes (20);
    EXPECT_EQ (poller.getPendingCommandId(), "again");
    EXPECT_EQ (poller.getPollCount(), 0);
    EXPECT_TRUE (poller.isPolling());
}

TEST_F (MuseScoreCommandPollerTest, AToolThatAsksToWaitOnIsAskedFromTheTwentiethPollOn)
{
    int asked = 0;
    bool busy = true;
    poller.keepWaiting = [&]
    {
        ++asked;
        return busy;
    };
    poller.start (Command::fetch, "slow");
    pollTimes (19);
    EXPECT_EQ (asked, 0);
    // Polls 20 to 30 each ask once, which makes 11, and the count goes on to 30 instead of
    // starting over.
    pollTimes (11);
    EXPECT_EQ (asked, 11);
    EXPECT_EQ (poller.getPollCount(), 30);
    EXPECT_TRUE (gaveUp.empty());

    busy = false;
    // Poll 31 gets the first refusal and gives up at once.
    poller.poll();
    EXPECT_EQ (gaveUp, std::vector<Command> { Command::fetch });
    EXPECT_TRUE (isForgotten());
}

TEST_F (MuseScoreCommandPollerTest, TheTimerPollsUntilTheReplyComes)
{
    poller.readReply = [this] (const juce::String& id)
    {
        readIds.push_back (id);
        // The size is taken after the push: reads 1 and 2 are still pending, and read 3 carries
        // the text.
        return FakeReply { readIds.size() < 3, "late" };
    };
    poller.start (Command::paste, "timed");
    // Runs the message loop, which the timer needs in order to fire. Exactly three reads
    // afterwards show that no poll followed the reply.
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! replies.empty(); }, 20000));
    EXPECT_EQ (readIds.size(), 3u);
    EXPECT_TRUE (isForgotten());
}

} // namespace
