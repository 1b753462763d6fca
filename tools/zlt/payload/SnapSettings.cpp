#include "tools/zlt/payload/SnapSettings.h"

#include <limits>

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

juce::int64 SnapSettings::snapToNearest (juce::int64 ticks) const
{
    if (! enabled)
        return ticks;

    const juce::int64 grid = value.toTicks();

    if (grid <= 0)
        return ticks;

    // Ticks come from 32-bit file arithmetic in practice; this keeps the sum
    // defined for any input all the same.
    constexpr auto limit = std::numeric_limits<juce::int64>::max() / 2;
    const auto clamped = juce::jlimit (-limit, limit, ticks);

    const auto sum = clamped + grid / 2;
    return sum - sum % grid;
}

int SnapSettings::snapToNearest (int ticks) const
{
    const auto snapped = snapToNearest (juce::int64 { ticks });
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), snapped));
}
} // namespace zlt
