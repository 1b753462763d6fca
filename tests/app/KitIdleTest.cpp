// An idle kit with the hub open runs no poll of its own: the host-alive
// check waits while the hub, or a tool that outlives its host, keeps the kit
// alive and runs again once it is gone, and JUCE's timer thread sleeps
// through whole seconds. The tracker of the notation program in front is
// told of each change of the active window rather than asking.

#include "app/KitApp.h"
#include "engine/comm/ActiveHostTracker.h"
#include "engine/product/ProductMgr.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gfx/Images.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"

#include <gtest/gtest.h>

namespace
{
struct KitIdleTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<KitApp> app;
    int quits = 0;

    void SetUp() override
    {
        app = std::make_unique<KitApp> (services.services());
        app->setQuitHandler ([this] { ++quits; });
    }

    void TearDown() override
    {
        app->shutdown();
        app.reset();
    }

    bool hostAliveCheckRuns() { return app->getKit().getHostAliveTimer()->isRunning(); }
};
} // namespace

TEST_F (KitIdleTest, TheHostAliveCheckWaitsWhileTheHubIsOpenAndRunsAgainOnceItCloses)
{
    qvtest::FakeProcess sibelius ("Sibelius");
    app->dispatchCommandLine ("--hub", true);
    ASSERT_NE (app->getHub(), nullptr);
    ASSERT_TRUE (app->getKit().isStarted());
    EXPECT_FALSE (hostAliveCheckRuns());

    // Showing the hub again keeps the check waiting.
    app->showHub();
    EXPECT_FALSE (hostAliveCheckRuns());

    app->closeHub();
    ASSERT_TRUE (qvtest::runUntil ([this] { return app->getHub() == nullptr; }));
    EXPECT_EQ (quits, 0); // Sibelius runs
    EXPECT_TRUE (hostAliveCheckRuns());

    // The check that runs again ends the kit once Sibelius goes.
    sibelius.kill();
    EXPECT_TRUE (qvtest::runUntil ([this] { return quits > 0; }, 2500));
}

// A kit holding a tool that outlives its host (Omvelle, Tovrin) once read the
// whole process table every second although no check could end it.
TEST_F (KitIdleTest, TheHostAliveCheckWaitsWhileAToolThatOutlivesItsHostLives)
{
    app->dispatchCommandLine ("--open-product omv", true);
    ASSERT_TRUE (app->getKit().isStarted());
    ASSERT_NE (app->getKit().getProductMgr()->findProductByCode ("OMV"), nullptr);
    EXPECT_FALSE (hostAliveCheckRuns());

    // Once the tool is gone the check runs again, and with no host it ends the kit.
    app->getKit().getProductMgr()->shutDownProduct ("OMV");
    EXPECT_TRUE (hostAliveCheckRuns());
    EXPECT_TRUE (qvtest::runUntil ([this] { return quits > 0; }, 2500));
}

TEST_F (KitIdleTest, AnIdleKitWithTheHubOpenLetsTheTimerThreadSleepThroughASecond)
{
    app->dispatchCommandLine ("--hub", true);
    ASSERT_NE (app->getHub(), nullptr);
    // Past the hub's first paints and the late tick that drops their backing
    // image. What JUCE itself still polls, a top-level window's focus, comes
    // every 1.7 s, so a stretch of 1.2 s without it comes within a few.
    qvtest::pumpMessages (3500);
    EXPECT_TRUE (qvtest::timerThreadFallsAsleep (1200, 10000)) << "something in the idle kit runs a timer of a second or less";
}

// Every tool window's frame holds the kit's pictures (the close cross, the
// main button's layers), and some tools pictures of their own (Oxtera's
// welcome page its logo, Tembrel's head its logo), which were kept in JUCE's
// image cache, whose timer looks every 2 s for pictures to let go for as
// long as one is held.
TEST_F (KitIdleTest, AToolWindowsFrameHoldingItsPicturesLetsTheTimerThreadSleep)
{
    Gadget2 frame { GadgetState() };
    Gadget2 another { GadgetState() }; // the same pictures, made once
    const auto logo = Images::fromResource ("images/oxt-logo.png");
    const auto sameLogo = Images::fromResource ("images/oxt-logo.png");
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo, sameLogo) << "decoded again";
    EXPECT_FALSE (Images::fromResource ("images/no-such-picture.png").isValid());
    // JUCE's timer thread made, as a window's first paint makes it.
    auto fired = false;
    juce::Timer::callAfterDelay (1, [&fired] { fired = true; });
    ASSERT_TRUE (qvtest::runUntil ([&fired] { return fired; }));
    EXPECT_TRUE (qvtest::timerThreadFallsAsleep (2500, 12000)) << "a timer still runs for the frame's pictures";
}

// The tracker asked the display every 250 ms, each time over a connection of
// its own, which woke the kit a dozen times a second with Zeltran's or
// Quellan's window open. The window manager's _NET_ACTIVE_WINDOW is set here
// as a window manager sets it.
TEST (ActiveHostTracking, ATrackerIsToldOfEachChangeOfTheActiveWindowAndAsksNothingMeanwhile)
{
    const auto activate = [] (int window)
    {
        const auto set = qvtest::runProgram (juce::StringArray { "xprop", "-root", "-f", "_NET_ACTIVE_WINDOW", "32c", "-set", "_NET_ACTIVE_WINDOW", juce::String (window) });
        ASSERT_TRUE (set.succeeded()) << set.all();
    };
    auto clock = std::make_shared<qvtest::ManualClock>();
    int looks = 0, looksOfTheStopped = 0;
    auto front = comm::HostKind::None;
    comm::ActiveHostTracker tracker ([&] { ++looks; return front; }, clock);
    comm::ActiveHostTracker stopped ([&] { ++looksOfTheStopped; return front; }, clock);

    tracker.start();
    stopped.start();
    ASSERT_TRUE (tracker.isRunning());
    stopped.stop();
    EXPECT_FALSE (stopped.isRunning());

    clock->advance (10 * 1000);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (looks, 0);

    front = comm::HostKind::MuseScore;
    activate (1);
    ASSERT_TRUE (qvtest::runUntil ([&looks] { return looks == 1; }));
    EXPECT_EQ (tracker.getCurrent(), comm::HostKind::MuseScore);

    front = comm::HostKind::Sibelius;
    activate (2);
    ASSERT_TRUE (qvtest::runUntil ([&looks] { return looks == 2; }));
    EXPECT_EQ (tracker.getCurrent(), comm::HostKind::Sibelius);
    EXPECT_EQ (looksOfTheStopped, 0);
    EXPECT_EQ (stopped.getCurrent(), comm::HostKind::None);
}
