// The timers of the kit and the tools run on a clock handed down to them;
// a test advances its own and sees exactly what falls due, in order.
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using platform::Ticker;
using qvtest::ManualClock;

TEST (ManualClock, FiresWhatFallsDueInOrderWithTheClockAtItsMoment)
{
    auto clock = std::make_shared<ManualClock> (0.0);
    std::string log;
    auto note = [&] (const char* what) { log += std::string (what) + "@" + std::to_string ((int) clock->now()) + " "; };

    Ticker fast ([&] { note ("fast"); }, clock);
    Ticker slow ([&] { note ("slow"); }, clock);
    fast.startTimer (100);
    slow.startTimer (250);
    clock->callAfterDelay (200, [&] { note ("once"); }); // set before fast's tick due at 200 was: fires first

    clock->advance (99);
    EXPECT_EQ (log, "");
    clock->advance (401);
    EXPECT_EQ (log, "fast@100 once@200 fast@200 slow@250 fast@300 fast@400 slow@500 fast@500 ");
    EXPECT_EQ (clock->now(), 500.0);
    EXPECT_EQ (clock->wallClockMs(), 1'800'000'000'500) << "its calendar moves with it";
    EXPECT_EQ (clock->pending(), 2);
}

TEST (ManualClock, ATickMayRestartStopOrDestroyItsTimerAndSetWorkThatFallsDueLater)
{
    auto clock = std::make_shared<ManualClock> (0.0);
    std::string log;

    // A debounce: each change restarts the count, so only the last one fires.
    Ticker debounce (nullptr, clock);
    debounce.onTick = [&] { debounce.stopTimer(); log += "round@" + std::to_string ((int) clock->now()) + " "; };
    for (int i = 0; i < 3; ++i)
    {
        debounce.startTimer (250);
        clock->advance (100);
    }
    EXPECT_EQ (log, "");
    clock->advance (150);
    EXPECT_EQ (log, "round@450 ");
    EXPECT_FALSE (debounce.isTimerRunning());

    // A tick that destroys its own timer, and a delayed call set from a tick.
    auto doomed = std::make_unique<Ticker> (nullptr, clock);
    doomed->onTick = [&]
    {
        doomed.reset();
        clock->callAfterDelay (50, [&] { log += "after@" + std::to_string ((int) clock->now()); });
    };
    doomed->startTimer (10);
    clock->advance (100);
    EXPECT_TRUE (doomed == nullptr);
    EXPECT_EQ (log, "round@450 after@510");
    EXPECT_EQ (clock->pending(), 0);
}

TEST (Ticker, GivenAnotherClockWhileRunningGoesOnWithTheSamePeriod)
{
    auto first = std::make_shared<ManualClock> (0.0);
    auto second = std::make_shared<ManualClock> (0.0);
    int ticks = 0;
    Ticker ticker ([&] { ++ticks; }, first);
    ticker.startTimer (300);
    ticker.setClock (second);
    first->advance (1000);
    EXPECT_EQ (ticks, 0);
    second->advance (900);
    EXPECT_EQ (ticks, 3);
    EXPECT_EQ (ticker.getTimerInterval(), 300);
    ticker.stopTimer();
    EXPECT_EQ (ticker.getTimerInterval(), 0);
    EXPECT_EQ (second->pending(), 0);
}
