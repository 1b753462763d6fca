/*
 * Sums the kernel's per-thread context-switch counters under /proc, and compares two such sums
 * around a stretch of message pumping to tell whether the timer thread stayed asleep.
 */
#include "tests/support/ThreadSwitches.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace qvtest
{
namespace
{
// Adds the switches of the task whose folder under /proc this is.
void addSwitchesOfTask (const std::filesystem::path& task, ThreadSwitches& total)
{
    std::ifstream status (task / "status");
    // A thread may end between the listing and this open; it is then left out of the thread count
    // too.
    if (! status)
        return;
    ++total.threads;
    std::string key;
    long value = 0;
    while (status >> key)
    {
        if (key == "voluntary_ctxt_switches:" && status >> value)
            total.voluntary += value;
        else if (key == "nonvoluntary_ctxt_switches:" && status >> value)
            total.involuntary += value;
    }
}
} // namespace

ThreadSwitches threadSwitchesOf (pid_t pid, const std::string& threadName)
{
    ThreadSwitches total;
    const std::filesystem::path tasks = "/proc/" + (pid == 0 ? std::string ("self") : std::to_string (pid)) + "/task";
    std::error_code error;
    // With the error code, a process that cannot be listed gives an empty range, so the result
    // stays all zeros.
    for (const auto& task : std::filesystem::directory_iterator (tasks, error))
    {
        if (! threadName.empty())
        {
            std::string name;
            // Linux keeps at most 15 characters of a thread's name here, so a longer threadName
            // matches nothing.
            std::getline (std::ifstream (task.path() / "comm"), name);
            if (name != threadName)
                continue;
        }
        addSwitchesOfTask (task.path(), total);
    }
    return total;
}

ThreadSwitches threadSwitchesOfThread (pid_t threadId)
{
    ThreadSwitches total;
    addSwitchesOfTask ("/proc/self/task/" + std::to_string (threadId), total);
    return total;
}

bool timerThreadFallsAsleep (int stretchMs, int withinMs)
{
    // The defaults give 5000 / 300 = 16 tries; a withinMs below stretchMs still gets one.
    for (int tries = std::max (1, withinMs / stretchMs); tries > 0; --tries)
    {
        const auto before = threadSwitchesOf (0, "JUCE Timer");
        pumpMessages (stretchMs);
        // Without the thread check, a missing timer thread would compare 0 with 0 and pass as
        // asleep.
        if (before.threads > 0 && threadSwitchesOf (0, "JUCE Timer").total() == before.total())
            return true;
    }
    return false;
}
} // namespace qvtest
