#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Sixteen bytes of a text compared at once, as a vector of the compilers
// the kit is built with (GCC and Clang): one or two instructions a step on
// every processor it runs on, with no processor's own header. A comparison
// of lanes sets each lane it holds for to all ones.
namespace lang::lanes
{
using Bytes = unsigned char __attribute__ ((vector_size (16)));

/** The sixteen bytes from p, which need not be aligned. */
inline Bytes load (const void* p) noexcept
{
    Bytes bytes;
    std::memcpy (&bytes, p, sizeof bytes);
    return bytes;
}

/** Whether no lane of the marks is set. */
inline bool noneSet (Bytes marks) noexcept
{
    std::uint64_t halves[2];
    std::memcpy (halves, &marks, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

/** The first lane of the marks that is set, or 16 when none is. */
inline int firstSet (Bytes marks) noexcept
{
    // The first lane is the lowest byte of each half where the processor
    // puts the lowest address there, else the highest.
    const auto first = [] (std::uint64_t half)
    { return (std::endian::native == std::endian::little ? std::countr_zero (half) : std::countl_zero (half)) / 8; };
    std::uint64_t halves[2];
    std::memcpy (halves, &marks, sizeof halves);
    if (halves[0] != 0)
        return first (halves[0]);
    if (halves[1] != 0)
        return 8 + first (halves[1]);
    return 16;
}
} // namespace lang::lanes
