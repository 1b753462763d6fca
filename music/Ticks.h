#pragma once

// The score's unit of time, as the hosts count it and every tool reads it:
// offsets in a bar, bar lengths, durations and positions from the start.
namespace music
{
inline constexpr int ticksPerWhole = 1024;
inline constexpr int ticksPerQuarter = 256;
} // namespace music
