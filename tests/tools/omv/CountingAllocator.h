#pragma once

#include <atomic>

// The heap a test program holds, counted by its own operator new and delete
// (CountingAllocator.cpp, a source of each program that counts), so that a
// test reads what the reader holds rather than timing it.
namespace omvtest::heap
{
/** Bytes held now, by their usable sizes. */
extern std::atomic<long long> liveBytes;
/** The most held since it was last set (a test sets it to liveBytes). */
extern std::atomic<long long> peakBytes;
} // namespace omvtest::heap
