/*
 * Backs the clock interface with JUCE's timers and counters, and lets a Ticker move between clocks
 * while it runs. A Ticker owns one schedule made by its clock; starts and stops pass to that
 * schedule, and its ticks come back through Ticker::tick to onTick. The schedule's callback holds
 * a bare pointer to the Ticker, which works because destroying the Ticker destroys the schedule
 * too.
 */
#include "platform/Clock.h"

#include <juce_events/juce_events.h>

namespace platform
{
namespace
{
class SystemClock final : public Clock
{
public:
    double now() const override { return juce::Time::getMillisecondCounterHiRes(); }
    std::int64_t wallClockMs() const override { return juce::Time::currentTimeMillis(); }

    std::unique_ptr<Schedule> makeSchedule (std::function<void()> tick) override
    {
        return std::make_unique<SystemSchedule> (std::move (tick));
    }

    void callAfterDelay (int delayMs, std::function<void()> fn) override
    {
        juce::Timer::callAfterDelay (delayMs, std::move (fn));
    }

private:
    struct SystemSchedule final : Schedule, private juce::Timer
    {
        explicit SystemSchedule (std::function<void()> t) : tick (std::move (t)) {}
        ~SystemSchedule() override { juce::Timer::stopTimer(); }
        void start (int periodMs) override { juce::Timer::startTimer (periodMs); }
        void stop() override { juce::Timer::stopTimer(); }
        bool isRunning() const override { return juce::Timer::isTimerRunning(); }
        void timerCallback() override { tick(); }

        std::function<void()> tick;
    };
};
} // namespace

std::shared_ptr<Clock> systemClock()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

Ticker::Ticker (std::function<void()> t, std::shared_ptr<Clock> c)
    : onTick (std::move (t)), clock (c != nullptr ? std::move (c) : systemClock())
{
    schedule = clock->makeSchedule ([this] { tick(); });
}

Ticker::~Ticker() = default;

void Ticker::setClock (std::shared_ptr<Clock> c)
{
    if (c == nullptr)
        c = systemClock();
    // Staying on the same clock leaves a running count undisturbed.
    if (c == clock)
        return;
    // The running state is read before the old schedule goes, and the schedule goes before its
    // clock may lose its last reference.
    const bool running = isTimerRunning();
    schedule.reset();
    clock = std::move (c);
    schedule = clock->makeSchedule ([this] { tick(); });
    // The count begins again: switched 70 ms into a 100 ms period, the next tick comes 100 ms
    // later, not 30.
    if (running)
        schedule->start (period);
}

void Ticker::startTimer (int periodMs)
{
    period = periodMs;
    schedule->start (periodMs);
}

void Ticker::stopTimer() { schedule->stop(); }

bool Ticker::isTimerRunning() const { return schedule->isRunning(); }

void Ticker::tick()
{
    // A copy: the tick may destroy this ticker and its onTick with it.
    if (auto f = onTick)
        f();
}
} // namespace platform
