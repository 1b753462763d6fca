#pragma once

#include <juce_core/juce_core.h>

namespace oxt
{
/** Tick arithmetic on values that come from the host or a file is done in
    64 bits and brought back into the 32-bit range by clamping, so that
    absurd lengths or positions give absurd but defined results rather than
    overflowing. */
inline int clampTicks (juce::int64 ticks)
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ticks));
}
} // namespace oxt
