/*
 * A clock for tests whose time moves when advance is called, running due callbacks on the caller's
 * thread. Repeating schedules register a pointer to their entry, while one-shot calls are owned by
 * the clock. Both are armed with a due time and a rising order number, by which advance picks the
 * next to run.
 */
#include "tests/support/ManualClock.h"

#include <algorithm>

namespace qvtest
{
class ManualClock::ManualSchedule final : public platform::Clock::Schedule
{
public:
    // The clock keeps this entry's address until the destructor removes it, so the clock must
    // outlive its schedules.
    ManualSchedule (ManualClock& c, std::function<void()> tick) : clock (c)
    {
        entry.fn = std::move (tick);
        clock.schedules.push_back (&entry);
    }

    ~ManualSchedule() override { std::erase (clock.schedules, &entry); }

    void start (int periodMs) override
    {
        // At least 1, because advance takes a period of 0 as a one-shot call.
        entry.period = std::max (1, periodMs);
        entry.running = true;
        clock.arm (entry, clock.now() + entry.period);
    }

    void stop() override { entry.running = false; }
    bool isRunning() const override { return entry.running; }

private:
    ManualClock& clock;
    Entry entry;
};

ManualClock::~ManualClock() = default;

std::unique_ptr<platform::Clock::Schedule> ManualClock::makeSchedule (std::function<void()> tick)
{
    return std::make_unique<ManualSchedule> (*this, std::move (tick));
}

void ManualClock::callAfterDelay (int delayMs, std::function<void()> fn)
{
    auto e = std::make_unique<Entry>();
    e->fn = std::move (fn);
    e->running = true;
    arm (*e, now() + std::max (0, delayMs));
    delayed.push_back (std::move (e));
}

void ManualClock::arm (Entry& e, double due)
{
    e.due = due;
    e.order = nextOrder++;
}

ManualClock::Entry* ManualClock::nextDue (double until)
{
    Entry* best = nullptr;
    auto consider = [&] (Entry* e)
    {
        // The earliest due time wins, and on a tie the one armed first.
        if (e->running && e->due <= until && (best == nullptr || e->due < best->due || (e->due == best->due && e->order < best->order)))
            best = e;
    };
    for (auto* e : schedules)
        consider (e);
    for (auto& e : delayed)
        consider (e.get());
    return best;
}

void ManualClock::advance (double ms)
{
    const double until = now() + ms;
    while (auto* e = nextDue (until))
    {
        // Time steps to each due moment: with a period of 10, advance (25) from 0 ticks at 10 and
        // 20, then ends at 25.
        nowMs = e->due;
        if (e->period == 0)
        {
            // Taken out before it runs: it may set further delayed calls.
            auto it = std::find_if (delayed.begin(), delayed.end(), [e] (const auto& d) { return d.get() == e; });
            auto fn = std::move ((*it)->fn);
            delayed.erase (it);
            fn();
        }
        else
        {
            // Armed again before the tick, so a stop or start made inside it has the last word.
            arm (*e, e->due + e->period);
            // A copy: the tick may destroy the timer that holds it.
            auto fn = e->fn;
            fn();
        }
    }
    nowMs = until;
}

int ManualClock::pending() const
{
    return (int) std::count_if (schedules.begin(), schedules.end(), [] (auto* e) { return e->running; }) + (int) delayed.size();
}
} // namespace qvtest
