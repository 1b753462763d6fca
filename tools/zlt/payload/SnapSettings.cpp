/*
 * Turns the snap setting into text and back, and rounds ticks to the grid; both snapToNearest
 * overloads take their grid from step(), so switching snapping off needs no check elsewhere.
 */
#include "tools/zlt/payload/SnapSettings.h"

namespace zlt
{
juce::String SnapSettings::toString() const
{
    return enabled ? value.toString() : "off:" + value.toString();
}

SnapSettings SnapSettings::fromString (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    if (text.startsWithIgnoreCase ("off:"))
        return { false, QuantizeValue::fromString (text.fromFirstOccurrenceOf (":", false, false)) };

    return { true, QuantizeValue::fromString (text) };
}

// A negative tick count from the grid becomes 0, which snapToStep treats as no snapping.
juce::int64 SnapSettings::step() const
{
    return enabled ? juce::jmax (0, value.toTicks()) : 0;
}

juce::int64 SnapSettings::snapToNearest (juce::int64 ticks) const
{
    return snapToStep (ticks, step());
}

int SnapSettings::snapToNearest (int ticks) const
{
    const auto snapped = snapToNearest (juce::int64 { ticks });
    // On a 256-tick grid 2147483647 rounds up to 2147483648, one past the int range, and is cut
    // back to 2147483647.
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), snapped));
}
} // namespace zlt
