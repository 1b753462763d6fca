// Tovrin's window and its listing: the listing is read off the message
// thread and handed back to the window, or why it failed, or dropped when
// the tool has gone, whose end stops it and waits for it; after a change
// the window says what a change would still refuse, as opening it did.

#include "platform/BackgroundJobs.h"
#include "tests/tools/tvr/TovrinToolFixture.h"

#include <condition_variable>
#include <mutex>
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

namespace
{
/** The real listing, held at its first AU row until the tool's end stops
    it, saying that it began, saw the stop and returned. */
struct HeldListing
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable_any changed;
        bool begun = false, sawStop = false, returned = false;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    tvr::PloguePluginCatalogMgr::Lister lister() const
    {
        return [s = shared] (const tvr::PloguePathsSvc& paths, const tvr::AuCacheSvc::BundleLookup&, const std::stop_token& stop)
        {
            auto listing = tvr::PloguePluginCatalogMgr::listEngineFolder (
                paths, [&] (const juce::String&)
                {
                    std::unique_lock lock (s->mutex);
                    s->begun = true;
                    s->changed.notify_all();
                    s->sawStop = s->changed.wait (lock, stop, [] { return false; }) == false && stop.stop_requested();
                    return juce::String();
                },
                stop);
            const std::lock_guard lock (s->mutex);
            s->returned = true;
            return listing;
        };
    }

    bool waitBegun() const
    {
        std::unique_lock lock (shared->mutex);
        return shared->changed.wait_for (lock, std::chrono::milliseconds (qvtest::generousWaitMilliseconds), [this] { return shared->begun; });
    }
};
} // namespace

// Quitting while the listing ran waited 5.6 s; then JUCE killed the
// listing's thread inside its pool's catch-all, which aborted the kit
// ("FATAL: exception not rethrown") in 2 runs of 55.
TEST_F (Tool, AQuitDuringAListingStopsItAndWaitsForItWithoutKillingAThread)
{
    put ("au_x64.cache", "33;1;11;22;a;b;c;d;Acme;Synth;z\r\n");
    const auto letGo = platform::BackgroundJobs::leftRunning();
    for (int run = 0; run < 50; ++run)
    {
        SCOPED_TRACE ("quit " + juce::String (run));
        HeldListing held;
        auto quitting = std::make_unique<LiveTool<tvr::Tovrin>>();
        quitting->adopt ({ .services = services.services(), .requestShutdown = [] {} });
        quitting->makeListing = held.lister();
        quitting->openInterface ({});
        ASSERT_TRUE (held.waitBegun());
        quitting.reset();
        // Waited for, within the end's bound: it had returned when the tool
        // had gone, at its next unit after the stop.
        const std::lock_guard lock (held.shared->mutex);
        EXPECT_TRUE (held.shared->sawStop);
        EXPECT_TRUE (held.shared->returned);
    }
    EXPECT_EQ (platform::BackgroundJobs::leftRunning(), letGo);
    settle();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}

// A listing that threw (out of memory, say) was swallowed by the pool: the
// window waited for it for good, with empty lists and nothing said.
TEST_F (Tool, AListingThatFailsSaysWhyInTheWindow)
{
    struct Case
    {
        const char* what;
        std::function<void()> fail;
        const char* said;
    };
    const Case cases[] = {
        { "out of memory", [] { throw std::bad_alloc(); }, "Could not list the PlogueEngine folder: ran out of memory." },
        { "an error", [] { throw std::runtime_error ("the disk went away"); }, "Could not list the PlogueEngine folder: the disk went away." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tool->makeListing = [fail = c.fail] (const tvr::PloguePathsSvc&, const tvr::AuCacheSvc::BundleLookup&, const std::stop_token&)
        {
            fail();
            return tvr::PloguePluginCatalogMgr::Listing();
        };
        auto& g = open();
        EXPECT_EQ (g.getStatusMessage(), c.said);
        EXPECT_EQ (g.getAvailableList().getRows().size(), 0);
    }
    // The next listing that works shows the folder.
    tool->makeListing = tvr::PloguePluginCatalogMgr::listEngineFolder;
    auto& g = open();
    EXPECT_EQ (g.getAvailableList().getRows().size(), 1);
}
