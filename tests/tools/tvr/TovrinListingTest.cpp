// Tovrin's window and its listing: the listing is read off the message
// thread and handed back to the window, or dropped when the tool has gone;
// after a change the window says what a change would still refuse, as
// opening it did.

#include "tests/tools/tvr/TovrinToolFixture.h"

#include <sys/stat.h>

using tvrtest::Tool;

// The listing ran on the message thread as the window opened: a large
// store held the kit for minutes.
TEST_F (Tool, TheListingReachesTheWindowAfterItOpensOrIsDroppedWithTheTool)
{
    tool->openInterface ({});
    auto* g = tool->getGadget();
    ASSERT_NE (g, nullptr);
    EXPECT_TRUE (g->isOnDesktop());
    // Handed back through the message queue, which has not run yet.
    EXPECT_TRUE (tool->isListing());
    EXPECT_EQ (g->getAvailableList().getRows().size() + g->getBlacklistedList().getRows().size(), 0);
    ASSERT_TRUE (listed());
    EXPECT_EQ (g->getAvailableList().getRows().size(), 1);
    EXPECT_EQ (g->getBlacklistedList().getRows().size(), 1);

    // The tool goes before its listing arrives: the listing finds it gone.
    tool->openInterface ({});
    tool.reset();
    settle();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}

// After "Apply Changes" the status line held the results alone: a cache a
// change would refuse, said when the window opened, was no longer said.
TEST_F (Tool, AfterAChangeTheWindowSaysWhatAChangeWouldStillRefuse)
{
    // A unit the moves leave alone, in a filter the user made read-only.
    put ("au_filter_x64.cache", "9;9;9;1;Gone\r\n");
    const auto au = engine.getChildFile ("au_filter_x64.cache");
    ASSERT_EQ (::chmod (au.getFullPathName().toRawUTF8(), 0444), 0);
    const auto refusal = au.getFullPathName() + ": read-only, which the tool respects: it is left as it is";

    auto& g = open();
    EXPECT_EQ (g.getStatusMessage(), refusal);
    moveBothWays();
    g.getApplyButton().onClick();
    EXPECT_EQ (g.getStatusMessage(), "Restore applied. | Blacklist applied.\n" + refusal);
}
