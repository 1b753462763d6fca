#pragma once

namespace platform
{
/** The processors this process may run on: those of its affinity mask
    (set by `taskset`, a container or a batch system), which may be fewer
    than the machine has; the machine's count where the mask cannot be
    read. At least 1. Any thread. */
int usableProcessors();

/** Hands the heap's free memory back to the system, in every thread's
    arena: a thread that has let go of a large piece of work keeps what it
    used for its next one otherwise, so a pool of many threads would hold
    the peak of each. Costs a walk over the free memory; call it after work
    that freed much, not after every small free. Any thread. */
void releaseFreeHeap();
} // namespace platform
