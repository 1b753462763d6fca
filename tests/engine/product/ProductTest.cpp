/*
 * Drives products directly and through ProductMgr, using FakeProduct, which records its openings
 * and counts its live instances. The first group checks a single adopted product: which messages
 * open it, how its files are named and what happens with no action sender. The second checks the
 * manager, which makes a product at the first message for its code, routes later messages to the
 * same one and ends it on request. Shutdown requests and replies may arrive after their product or
 * manager has gone, so some tests hold callbacks back and run them late.
 */
#include "engine/action/WebSocketAction.h"
#include "engine/product/IActionSender.h"
#include "engine/product/KitPaths.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using qvtest::FakeProduct;

namespace
{
// The product stands alone here, with no manager and so no action sender behind it.
struct ProductTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    KitPaths paths = services.paths();
    FakeProduct product { { "FAKE", "Fake" } };

    void SetUp() override { product.adopt ({ .services = services.services() }); }
};
} // namespace

TEST_F (ProductTest, OnlyTheVeryFirstOpeningIsFirstAndNestedSummonsAreDropped)
{
    product.duringOpen = [this] {
        product.duringOpen = nullptr;
        product.openInterface (Summons::fromSibeliusPlugIn ("nested")); // a summons from a nested message loop
    };
    product.openInterface (Summons::fromSibeliusPlugIn ("one"));
    product.openInterface (Summons::fromSibeliusPlugIn ("two"));

    // Three summons were made but two are recorded: the nested one arrived while "one" was still
    // being opened. It is not kept for later either, as "two" is the second entry.
    ASSERT_EQ (product.openings.size(), 2u);
    EXPECT_TRUE (product.openings[0].firstOpen);
    EXPECT_EQ (product.openings[0].hostPayload, "one");
    EXPECT_FALSE (product.openings[1].firstOpen);
    EXPECT_EQ (product.openings[1].hostPayload, "two");
}

TEST_F (ProductTest, OnlyAnExactUserTriggerOpens)
{
    product.processHostMessageStr ("user_trigger", "{}");
    product.processHostMessageStr ("OTHER", "{}");
    EXPECT_TRUE (product.openings.empty());
    product.processHostMessageStr ("USER_TRIGGER", "{\"a\":1}");
    ASSERT_EQ (product.openings.size(), 1u);
    EXPECT_EQ (product.openings[0].hostPayload, "{\"a\":1}");
}

TEST_F (ProductTest, FilesAreNamedAfterTheInternalName)
{
    // The plug-in file takes a QV_ prefix and the internal name Fake, not the code FAKE.
    EXPECT_EQ (product.getPlgFile(), paths.getKitRoot().getChildFile ("QV_Fake.plg"));
    EXPECT_EQ (product.getStateDir(), paths.getTempDirectory().getChildFile ("Fake"));
    EXPECT_EQ (product.getPreferencesDir(), paths.getKitRoot().getChildFile ("Preferences/Fake"));
}

TEST_F (ProductTest, WithoutAnActionSenderNothingIsSent)
{
    struct Ping final : WebSocketAction
    {
        juce::String getMethodName() const override { return "ping"; }
    } ping;
    bool called = false;
    ping.setOnResponse ([&] (juce::var) { called = true; });
    product.sendAction (ping, false);
    product.sendActionWithPressureLimit (ping);
    product.sendActionConnectionRequest ([&] (juce::var) { called = true; });
    // Runs the message loop so that a callback posted for later would show up too.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (called);
}

//==============================================================================
namespace
{
struct ProductMgrTest : ::testing::Test
{
    qvtest::FakeProcessTable processes; // no host runs
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    // Built from sender and registry, so it is declared after them and destroyed before them.
    ProductMgr mgr { sender, registry };

    void SetUp() override { mgr.setServices (services.services()); }
};
} // namespace

TEST_F (ProductMgrTest, CreatesOnFirstUseAndRoutesMailboxLines)
{
    EXPECT_EQ (mgr.findProductByCode ("FAKE"), nullptr);
    // The first line creates the product and opens it, the second reopens the same instance, and
    // the third opens nothing.
    mgr.processHostMessageStr ("FAKE", "USER_TRIGGER", "{\"n\":1}");
    mgr.processHostMessageStr ("FAKE", "USER_TRIGGER", "{\"n\":2}");
    mgr.processHostMessageStr ("FAKE", "SOMETHING_ELSE", "{}");

    auto* fake = dynamic_cast<FakeProduct*> (mgr.findProductByCode ("FAKE"));
    ASSERT_NE (fake, nullptr);
    EXPECT_EQ (FakeProduct::instances, 1);
    ASSERT_EQ (fake->openings.size(), 2u);
    EXPECT_TRUE (fake->openings[0].firstOpen);
    EXPECT_FALSE (fake->openings[1].firstOpen);

    EXPECT_EQ (mgr.getOrCreateProduct ("fake"), nullptr); // codes are exact
    mgr.processHostMessageStr ("NOPE", "USER_TRIGGER", "{}");
    EXPECT_EQ (mgr.getLiveCodes(), juce::StringArray { "FAKE" });
}

TEST_F (ProductMgrTest, ShutdownRequestsAreDeferredAndIdempotent)
{
    auto* p = mgr.getOrCreateProduct ("FAKE");
    ASSERT_NE (p, nullptr);
    p->openInterface ({});

    p->requestShutdown();
    p->requestShutdown();
    EXPECT_NE (mgr.findProductByCode ("FAKE"), nullptr); // still there until the loop turns
    EXPECT_TRUE (qvtest::runUntil ([this] { return mgr.findProductByCode ("FAKE") == nullptr; }));
    ASSERT_TRUE (qvtest::runPostedMessages()); // the second request finds nothing
    EXPECT_EQ (FakeProduct::instances, 0);

    // firstOpen belongs to the instance, not the code: a product made anew starts over.
    auto* fresh = dynamic_cast<FakeProduct*> (mgr.getOrCreateProduct ("FAKE"));
    fresh->openInterface ({});
    ASSERT_EQ (fresh->openings.size(), 1u);
    EXPECT_TRUE (fresh->openings[0].firstOpen);
}

TEST_F (ProductMgrTest, AShutdownPostedAfterTheManagerWentDoesNothing)
{
    // A live manager holds a tool of the same code: the request of the tool
    // whose manager went must reach neither the gone manager nor this one.
    auto* survivor = mgr.getOrCreateProduct ("FAKE");
    ASSERT_NE (survivor, nullptr);
    // The counter covers the fakes of all managers, so the checks compare with this starting
    // value: 1 here, 2 while shortLived holds its own, then 1 again.
    const int live = FakeProduct::instances;

    std::function<void()> request;
    {
        ProductMgr shortLived (sender, registry);
        // The request is copied out so that it outlives the product and manager it came from.
        // FakeProduct makes getShutdownRequest public for this.
        request = dynamic_cast<FakeProduct&> (*shortLived.getOrCreateProduct ("FAKE")).getShutdownRequest();
        EXPECT_EQ (FakeProduct::instances, live + 1);
    }
    EXPECT_EQ (FakeProduct::instances, live);

    request();
    ASSERT_TRUE (qvtest::runPostedMessages()); // would touch the destroyed manager
    EXPECT_EQ (mgr.findProductByCode ("FAKE"), survivor);
    EXPECT_EQ (FakeProduct::instances, live);

    // The live manager's own request still works after it.
    survivor->requestShutdown();
    EXPECT_TRUE (qvtest::runUntil ([this] { return mgr.findProductByCode ("FAKE") == nullptr; }));
    EXPECT_EQ (FakeProduct::instances, live - 1);
}

TEST_F (ProductMgrTest, OnlyToolsThatOutliveTheirHostKeepTheKitWithoutHosts)
{
    EXPECT_FALSE (mgr.anyProductShouldKeepKitAliveWhenSibeliusGone());
    // ZLT is registered with outlives false and OMV with true, so an open interface on ZLT changes
    // nothing, while merely creating OMV does.
    auto* zlt = dynamic_cast<FakeProduct*> (mgr.getOrCreateProduct ("ZLT"));
    zlt->interfaceOpen = true; // open, but no host runs
    EXPECT_FALSE (mgr.anyProductShouldKeepKitAliveWhenSibeliusGone());
    mgr.getOrCreateProduct ("OMV");
    EXPECT_TRUE (mgr.anyProductShouldKeepKitAliveWhenSibeliusGone());
    // Takes effect at once: the codes are gone without running the message loop, unlike after
    // requestShutdown.
    mgr.shutDownAllProducts();
    EXPECT_TRUE (mgr.getLiveCodes().isEmpty());
}

TEST_F (ProductMgrTest, ARepliesForAToolThatHasGoneAreDropped)
{
    // Keeps each callback instead of sending, so the test decides when a reply arrives.
    struct RecordingSender : IActionSender
    {
        std::vector<std::function<void (juce::var)>> callbacks;
        void sendAction (juce::StringRef, WebSocketAction& a, bool) override { callbacks.push_back (a.getOnResponse()); }
        void sendActionWithPressureLimit (juce::StringRef, WebSocketAction& a) override { callbacks.push_back (a.getOnResponse()); }
        void sendActionConnectionRequest (std::function<void (juce::var)> cb) override { callbacks.push_back (cb); }
    } recorder;

    ProductMgr local (recorder, registry);
    struct Ping final : WebSocketAction
    {
        juce::String getMethodName() const override { return "ping"; }
    } ping;

    // Shared by the callbacks, so the counter lives as long as one of them is held.
    auto hits = std::make_shared<int> (0);
    ping.setOnResponse ([hits] (juce::var) { ++*hits; });

    auto* tool = local.getOrCreateProduct ("FAKE");
    tool->sendAction (ping, false);
    tool->sendActionWithPressureLimit (ping);
    tool->sendActionConnectionRequest ([hits] (juce::var) { ++*hits; });
    ASSERT_EQ (recorder.callbacks.size(), 3u);

    recorder.callbacks[0] (juce::var (1)); // while the tool lives: delivered
    EXPECT_EQ (*hits, 1);

    // Removes the tool at once. All three callbacks then run, the first for a second time; if they
    // still delivered, the count would go from 1 to 4.
    local.shutDownProduct ("FAKE");
    for (auto& cb : recorder.callbacks)
        cb (juce::var (2));
    EXPECT_EQ (*hits, 1);

    // An action without a callback travels without one.
    ping.setOnResponse (nullptr);
    // The old tool has gone, so this makes a new one. An empty callback must be passed on empty,
    // because a wrapper around it would look callable to the sender.
    local.getOrCreateProduct ("FAKE")->sendAction (ping, false);
    EXPECT_FALSE ((bool) recorder.callbacks.back());
}
