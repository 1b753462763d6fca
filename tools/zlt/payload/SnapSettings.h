#pragma once

#include "tools/zlt/payload/QuantizeValue.h"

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

    bool operator== (const SnapSettings&) const = default;
};
} // namespace zlt
