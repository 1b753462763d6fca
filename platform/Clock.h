#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform
{
/** Where message-thread timers take their time from: the reading of a
    steady clock and of the calendar, repeating timers and calls after a
    delay. The kit hands one
    down with its services (the system's in the application); a test hands
    in a clock it advances itself, so that a debounce, a poll or a
    heartbeat fires when the test says so rather than when the machine gets
    round to it. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Milliseconds on a steady clock. Any thread. */
    virtual double now() const = 0;

    /** The calendar's time, in milliseconds since 1970 UTC: for the dates
        written into files and names, and for times another program writes
        (a plug-in's heartbeat). It jumps when the system's time is set, so
        no wait is measured on it. Any thread. */
    virtual std::int64_t wallClockMs() const = 0;

    /** A repeating timer that runs its tick on the message thread while
        started; made stopped. Destroying it stops it. */
    class Schedule
    {
    public:
        virtual ~Schedule() = default;
        /** (Re)starts the count: the first tick comes periodMs from now. */
        virtual void start (int periodMs) = 0;
        virtual void stop() = 0;
        virtual bool isRunning() const = 0;
    };

    /** A new stopped timer that calls tick at each period. */
    virtual std::unique_ptr<Schedule> makeSchedule (std::function<void()> tick) = 0;

    /** Calls fn once on the message thread after delayMs. What it touches
        must be checked to be still there (a weak reference) when it runs. */
    virtual void callAfterDelay (int delayMs, std::function<void()> fn) = 0;
};

/** JUCE's message-thread timers, its high-resolution counter and the
    system's calendar. */
std::shared_ptr<Clock> systemClock();

/** A message-thread timer on a clock, used as juce::Timer is: started with
    a period, stopped, restarted; it runs onTick at each period. It follows
    the clock it is given (the system's until then); given another while it
    runs, it goes on with the same period on the new one. Destroying it
    inside its own tick is safe. Message thread. */
class Ticker
{
public:
    explicit Ticker (std::function<void()> onTick = {}, std::shared_ptr<Clock> clock = {});
    ~Ticker();

    Ticker (const Ticker&) = delete;
    Ticker& operator= (const Ticker&) = delete;

    std::function<void()> onTick;

    /** The clock to follow; empty: the system's. */
    void setClock (std::shared_ptr<Clock> clock);
    Clock& getClock() const { return *clock; }

    /** (Re)starts the count: the first tick comes periodMs from now. */
    void startTimer (int periodMs);
    void stopTimer();
    bool isTimerRunning() const;
    /** The period last started with, or 0 when stopped. */
    int getTimerInterval() const { return isTimerRunning() ? period : 0; }

private:
    void tick();

    std::shared_ptr<Clock> clock; // outlives the schedule, declared first
    std::unique_ptr<Clock::Schedule> schedule;
    int period = 0;
};
} // namespace platform
