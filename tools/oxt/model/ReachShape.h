#pragma once

namespace oxt
{
/** How the tempo reaches a point: it changes at the point ("J"), or moves
    linearly in ticks from the previous playing point ("R"). */
enum class ReachShape
{
    Jump = 0,
    Ramp = 1
};
} // namespace oxt
