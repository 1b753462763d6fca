// JUCE as the kit builds it (cmake/juce-patches/): a window with nothing to
// paint lets JUCE's timer thread sleep, and a repaint after that still
// paints; a vblank attachment is still called; a timer started after a long
// sleep still waits its whole period; what runs on the message thread
// reads a current approximate millisecond counter; and an idle thread pool's
// thread sleeps until a job comes.
//
// Whether the timer thread sleeps is read from its context switches
// (/proc/self/task/*/status): a thread that sleeps is never switched.

#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace
{
using qvtest::timerThreadFallsAsleep;

struct PaintedWindow : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        lastClip = g.getClipBounds();
        g.fillAll (juce::Colours::white);
    }

    int paints = 0;
    juce::Rectangle<int> lastClip;
};

// A bare window on the desktop, painted once; nothing else in the program
// runs a timer.
class JuceIdle : public testing::Test
{
protected:
    void SetUp() override
    {
        window.setOpaque (true);
        window.setBounds (100, 100, 240, 160);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (qvtest::runUntil ([this] { return window.paints > 0; })) << "the window never painted";
    }

    PaintedWindow window;
};
} // namespace

TEST_F (JuceIdle, AWindowWithNothingToPaintStopsTickingAndARepaintStillPaints)
{
    ASSERT_TRUE (timerThreadFallsAsleep()) << "a window with nothing to paint keeps the timer thread awake";

    const auto paintsBefore = window.paints;
    window.repaint (10, 20, 30, 40);
    ASSERT_TRUE (qvtest::runUntil ([&] { return window.paints > paintsBefore; }, 2000)) << "a repaint after idle was not painted";
    EXPECT_TRUE (window.lastClip.contains (juce::Rectangle<int> (10, 20, 30, 40))) << window.lastClip.toString();

    EXPECT_TRUE (timerThreadFallsAsleep()) << "the window keeps ticking after its repaint was painted";
}

TEST_F (JuceIdle, AVBlankAttachmentIsCalledOnAnIdleWindowUntilItGoes)
{
    // Attached to the window itself, and to a child that joins the window
    // after it was attached.
    for (const bool toChild : { false, true })
    {
        SCOPED_TRACE (toChild ? "attached to a child added later" : "attached to the window");
        ASSERT_TRUE (timerThreadFallsAsleep());

        juce::Component child;
        auto calls = std::make_shared<int> (0);
        {
            juce::VBlankAttachment attachment (toChild ? &child : &window, [calls] { ++*calls; });
            if (toChild)
                window.addAndMakeVisible (child);
            EXPECT_TRUE (qvtest::runUntil ([&] { return *calls >= 3; }, 2000)) << "calls: " << *calls;
        }
        window.removeChildComponent (&child);

        EXPECT_TRUE (timerThreadFallsAsleep()) << "the window keeps ticking after its attachment went";
    }
}

TEST_F (JuceIdle, ATimerStartedAfterALongSleepWaitsItsWholePeriod)
{
    ASSERT_TRUE (timerThreadFallsAsleep (600));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto firedAfter = std::make_shared<std::optional<double>>();
    juce::Timer::callAfterDelay (200, [started, firedAfter] { *firedAfter = juce::Time::getMillisecondCounterHiRes() - started; });

    ASSERT_TRUE (qvtest::runUntil ([&] { return firedAfter->has_value(); }));
    EXPECT_GE (**firedAfter, 195.0);
}

TEST_F (JuceIdle, ATimerStartedOnAnotherThreadWakesTheSleepingTimerThread)
{
    // With the window gone, nothing in the program runs a timer. Once the
    // time the window's last tick was due (3 s after its paint, to drop its
    // backing image) has passed, the timer thread sleeps until a timer is
    // started, and would never wake unless told.
    window.removeFromDesktop();
    qvtest::pumpMessages (3200);
    ASSERT_TRUE (timerThreadFallsAsleep());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto firedAfter = std::make_shared<std::optional<double>>();
    std::thread ([started, firedAfter]
    {
        juce::Timer::callAfterDelay (200, [started, firedAfter] { *firedAfter = juce::Time::getMillisecondCounterHiRes() - started; });
    }).join();

    ASSERT_TRUE (qvtest::runUntil ([&] { return firedAfter->has_value(); })) << "the timer never fired";
    EXPECT_GE (**firedAfter, 195.0);
}

TEST_F (JuceIdle, TheMessageThreadReadsACurrentApproximateCounter)
{
    ASSERT_TRUE (timerThreadFallsAsleep());
    juce::Thread::sleep (400); // neither the timer thread nor the message thread looks at the clock

    // Posted and run without reading the millisecond counter first: the
    // dispatch loop and this wait read the calendar clock only, which
    // leaves the counter alone (runUntil would read it).
    auto lag = std::make_shared<std::optional<juce::int64>>();
    juce::MessageManager::callAsync ([lag]
    {
        const auto approximate = (juce::int64) juce::Time::getApproximateMillisecondCounter();
        *lag = (juce::int64) juce::Time::getMillisecondCounter() - approximate;
    });
    const auto giveUpAt = juce::Time::currentTimeMillis() + qvtest::generousWaitMilliseconds;
    while (! lag->has_value() && juce::Time::currentTimeMillis() < giveUpAt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    ASSERT_TRUE (lag->has_value());
    EXPECT_LT (**lag, 100); // what the timer thread's 100 ms wake-ups used to promise
}

// An idle pool thread looked for a job every 500 ms for as long as its pool
// existed, and the tools keep a pool of one thread for their occasional
// background work (a listing, a read, a conversion).
TEST_F (JuceIdle, AnIdlePoolThreadSleepsAndStillRunsEachJobAdded)
{
    juce::ThreadPool pool (1);
    std::atomic<int> ran { 0 };
    for (int job = 1; job <= 2; ++job)
    {
        SCOPED_TRACE ("job " + std::to_string (job));
        pool.addJob ([&ran] { ++ran; });
        ASSERT_TRUE (qvtest::runUntil ([&] { return ran.load() == job; })) << "a job added to the sleeping pool never ran";

        // A stretch past two of the old looks, in which the thread is never switched.
        auto slept = false;
        for (int tries = 0; tries < 8 && ! slept; ++tries)
        {
            const auto before = qvtest::threadSwitchesOf (0, "Pool");
            qvtest::pumpMessages (1200);
            slept = before.threads == 1 && qvtest::threadSwitchesOf (0, "Pool").total() == before.total();
        }
        EXPECT_TRUE (slept) << "the idle pool thread still wakes";
    }
}
