#include "tests/tools/omv/CountingAllocator.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace omvtest::heap
{
std::atomic<long long> liveBytes { 0 };
std::atomic<long long> peakBytes { 0 };

namespace
{
    void count (long long change)
    {
        const auto now = liveBytes.fetch_add (change) + change;
        auto peak = peakBytes.load();
        while (now > peak && ! peakBytes.compare_exchange_weak (peak, now))
        {
        }
    }
} // namespace
} // namespace omvtest::heap

void* operator new (std::size_t size)
{
    void* block = std::malloc (size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    omvtest::heap::count (static_cast<long long> (malloc_usable_size (block)));
    return block;
}

void operator delete (void* block) noexcept
{
    if (block == nullptr)
        return;
    omvtest::heap::count (-static_cast<long long> (malloc_usable_size (block)));
    std::free (block);
}

void operator delete (void* block, std::size_t) noexcept
{
    operator delete (block);
}
