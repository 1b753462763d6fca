#pragma once

#include <string>
#include <sys/types.h>

namespace qvtest
{
/** How often threads were switched out: voluntarily (to wait) and not. */
struct ThreadSwitches
{
    long voluntary = 0;
    long involuntary = 0;
    int threads = 0; // how many threads were counted

    long total() const { return voluntary + involuntary; }
};

/** The switches so far of the threads of a process (0: this one), read from
    /proc/PID/task/TID/status: of every thread, or of those of one name. A
    thread that sleeps is never switched, so the count says how often a
    program wakes. Threads that ended are no longer counted. */
ThreadSwitches threadSwitchesOf (pid_t pid, const std::string& threadName = {});

/** The switches so far of one thread of this process, by its id (gettid). */
ThreadSwitches threadSwitchesOfThread (pid_t threadId);

/** Runs the message loop until JUCE's timer thread ("JUCE Timer") sleeps
    through a whole stretch of stretchMs, or withinMs have passed; answers
    whether it slept. False when there is no such thread. */
bool timerThreadFallsAsleep (int stretchMs = 300, int withinMs = 5000);
} // namespace qvtest
