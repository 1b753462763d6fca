#include "engine/product/Kit.h"
#include "engine/product/ProductMgr.h"
#include "engine/comm/Comm.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using qvtest::FakeProduct;

namespace
{
struct HostAliveTest : ::testing::Test
{
    qvtest::TempHome home;
    std::shared_ptr<qvtest::ManualClock> clock = std::make_shared<qvtest::ManualClock>();
    qvtest::TestServices services = [this]
    {
        qvtest::TestServices s { home };
        s.timers = clock;
        return s;
    }();
    Kit kit { KitShellKind::standalone, services.services() };
    int quits = 0;
    bool hubOpen = false;

    void SetUp() override
    {
        kit.setRequestQuit ([this] { ++quits; });
        kit.setKeepAliveWithoutHost ([this] { return hubOpen; });
    }

    bool check() { return kit.getHostAliveTimer()->check(); }
};
} // namespace

TEST_F (HostAliveTest, SibeliusRunningKeepsTheKitOneOrMoreInstances)
{
    EXPECT_TRUE (check());
    qvtest::FakeProcess sibelius ("Sibelius");
    EXPECT_TRUE (kit.getComm()->isSibeliusAlive());
    EXPECT_FALSE (check());
    qvtest::FakeProcess second ("Sibelius");
    EXPECT_TRUE (kit.getComm()->isSibeliusAlive()); // two instances: still running
    EXPECT_FALSE (check());
}

TEST_F (HostAliveTest, AMuseScoreToolKeepsTheKitWhileItsWindowIsOpen)
{
    qvtest::FakeProcess museScore ("mscore");
    auto* zlt = dynamic_cast<FakeProduct*> (kit.getProductMgr()->getOrCreateProduct ("ZLT"));
    zlt->interfaceOpen = true;
    EXPECT_TRUE (zlt->isAnySupportedHostAlive());
    EXPECT_FALSE (check());

    // A tool that serves only Sibelius does not count MuseScore.
    auto* qln = dynamic_cast<FakeProduct*> (kit.getProductMgr()->getOrCreateProduct ("QLN"));
    EXPECT_FALSE (qln->isAnySupportedHostAlive());

    zlt->interfaceOpen = false;
    EXPECT_TRUE (check());
    EXPECT_EQ (quits, 1);
}

TEST_F (HostAliveTest, TheHubKeepsTheKitWithoutHosts)
{
    hubOpen = true;
    EXPECT_FALSE (check());
    hubOpen = false;
    EXPECT_TRUE (check());
}

// The check read the whole process table every second while Sibelius ran;
// now it is told of Sibelius's end by the host watch.
TEST_F (HostAliveTest, TheKitQuitsOnceToldTheHostHasGone)
{
    qvtest::FakeProcess sibelius ("Sibelius");
    kit.start();
    clock->advance (1200); // checked once, at 1 s
    EXPECT_EQ (quits, 0);
    EXPECT_TRUE (kit.getHostAliveTimer()->waitsForTheWatch());

    // A tool coming or going has the rule checked again a second later.
    kit.getProductMgr()->getOrCreateProduct ("ZLT");
    EXPECT_FALSE (kit.getHostAliveTimer()->waitsForTheWatch());
    clock->advance (1000);
    EXPECT_TRUE (kit.getHostAliveTimer()->waitsForTheWatch());
    clock->advance (60 * 1000);
    EXPECT_EQ (quits, 0);

    sibelius.kill();
    EXPECT_TRUE (qvtest::runUntil ([this] { return quits == 1; }));
    kit.shutDown();
}
