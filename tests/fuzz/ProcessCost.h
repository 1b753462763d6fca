#pragma once

#include <sys/resource.h>

// What this process has cost so far, as the fuzz runs and the replays of
// saved inputs measure an input: processor time, which a machine busy with
// other work does not stretch as it stretches the wall clock, and the peak
// of its resident memory, which libFuzzer's memory limit counts.
namespace qvfuzz
{
/** User and system time of every thread of this process, in ms. */
inline double processorTimeMs()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (const timeval& t) { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return ms (usage.ru_utime) + ms (usage.ru_stime);
}

/** The largest resident memory this process has held, in MB. */
inline long peakMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // ru_maxrss is in KiB
}
} // namespace qvfuzz
