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

// Every other unaligned form goes through the two above, so that no block is
// made by one heap and given back to another (the standard library's
// temporary buffers ask for the nothrow form).
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return operator new (size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

void operator delete (void* block, const std::nothrow_t&) noexcept
{
    operator delete (block);
}

void operator delete[] (void* block) noexcept
{
    operator delete (block);
}

void operator delete[] (void* block, std::size_t) noexcept
{
    operator delete (block);
}

void operator delete[] (void* block, const std::nothrow_t&) noexcept
{
    operator delete (block);
}
