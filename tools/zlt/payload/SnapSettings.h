#pragma once

#include "tools/zlt/payload/QuantizeValue.h"

#include <limits>

namespace zlt
{
/** Whether notes read from a MIDI file are snapped, and to which grid. The
    grid is kept while snapping is off, so switching it on restores it. */
struct SnapSettings
{
    bool enabled = true;
    QuantizeValue value;

    /** The grid's text when enabled, else "off:" and the grid's text. */
    juce::String toString() const;

    /** snap := "" | "off:" quantize | quantize, "off:" in any letter case.
        The empty text gives enabled Sixteenth. */
    static SnapSettings fromString (const juce::String& text);

    /** The ticks moved to the nearest grid point (a half-way tick goes to the
        later point on an even grid), or unchanged when snapping is off. The
        sum is formed in 64 bits, so no input overflows. */
    juce::int64 snapToNearest (juce::int64 ticks) const;

    /** As above for 32-bit ticks; a result beyond the 32-bit range saturates. */
    int snapToNearest (int ticks) const;

    /** The grid step in ticks that snapToNearest rounds to, or 0 when it
        leaves ticks unchanged (snapping off, or no usable grid). */
    juce::int64 step() const;

    /** snapToNearest to a step that step() gave, for many ticks snapped to
        one grid without finding the step each time. */
    static juce::int64 snapToStep (juce::int64 ticks, juce::int64 step)
    {
        if (step <= 0)
            return ticks;

        // Ticks come from 32-bit file arithmetic in practice; this keeps the
        // sum defined for any input all the same.
        constexpr auto limit = std::numeric_limits<juce::int64>::max() / 2;
        const auto sum = juce::jlimit (-limit, limit, ticks) + step / 2;

        // The common grids are powers of two: a mask, not a division.
        if (sum >= 0 && (step & (step - 1)) == 0)
            return sum & ~(step - 1);

        return sum - sum % step;
    }

    bool operator== (const SnapSettings&) const = default;
};
} // namespace zlt
