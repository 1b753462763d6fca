#include "platform/Processors.h"

#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform
{
int usableProcessors()
{
    // A mask far larger than the machine's: the kernel refuses a mask
    // smaller than its own count of possible processors.
    constexpr int maskProcessors = 4096;
    if (auto* mask = CPU_ALLOC (maskProcessors))
    {
        const auto bytes = CPU_ALLOC_SIZE (maskProcessors);
        CPU_ZERO_S (bytes, mask);
        const int count = sched_getaffinity (0, bytes, mask) == 0 ? CPU_COUNT_S (bytes, mask) : 0;
        CPU_FREE (mask);
        if (count > 0)
            return count;
    }
    return std::max (1, static_cast<int> (std::thread::hardware_concurrency()));
}

void releaseFreeHeap() { malloc_trim (0); }
} // namespace platform
