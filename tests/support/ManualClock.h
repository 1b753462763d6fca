#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qvtest
{
/** A clock that stands still until the test advances it: advance (300)
    fires every timer tick and delayed call that falls due in those 300 ms,
    in the order they fall due (those due at the same moment in the order
    they were set), each with the clock reading its moment, on the calling
    thread, which is the message thread. What a tick starts within the
    stretch fires in it too when it falls due before its end. Its calendar
    moves with it, from wallAtStartMs. Message thread (the readings on any). */
class ManualClock final : public platform::Clock
{
public:
    explicit ManualClock (double startAtMs = 1000.0, std::int64_t wallAtStartMs = 1'800'000'000'000)
        : startMs (startAtMs), wallStartMs (wallAtStartMs), nowMs (startAtMs)
    {
    }
    ~ManualClock() override;

    double now() const override { return nowMs.load(); }
    std::int64_t wallClockMs() const override { return wallStartMs + (std::int64_t) (nowMs.load() - startMs); }
    std::unique_ptr<Schedule> makeSchedule (std::function<void()> tick) override;
    void callAfterDelay (int delayMs, std::function<void()> fn) override;

    /** Moves the clock ms forward, firing what falls due on the way. */
    void advance (double ms);

    /** The timers running and the delayed calls waiting. */
    int pending() const;

private:
    struct Entry
    {
        double due = 0;
        std::uint64_t order = 0;
        int period = 0;          // 0: a delayed call, fired once
        bool running = false;
        std::function<void()> fn;
    };
    class ManualSchedule;

    Entry* nextDue (double until);
    void arm (Entry& e, double due);

    const double startMs;
    const std::int64_t wallStartMs;
    std::atomic<double> nowMs;
    std::uint64_t nextOrder = 0;
    std::vector<Entry*> schedules;               // owned by their ManualSchedule
    std::vector<std::unique_ptr<Entry>> delayed;
};
} // namespace qvtest
