/*
 * Converts combinations of JUCE modifier flags and compares each result with the kit's four
 * booleans.
 */
#include "platform/KeyModifiers.h"

#include <gtest/gtest.h>

TEST (KeyModifiers, CtrlIsCommandAltIsOptionBothAreControl)
{
    using M = juce::ModifierKeys;
    struct Case
    {
        int flags;
        platform::KitModifiers expected;
    };
    // Ctrl with Alt sets only the fourth boolean, not the second and third, so all three keys give
    // true, false, false, true.
    const Case cases[] = {
        { 0, {} },
        { M::shiftModifier, { true, false, false, false } },
        { M::ctrlModifier, { false, true, false, false } },
        { M::altModifier, { false, false, true, false } },
        { M::ctrlModifier | M::altModifier, { false, false, false, true } },
        { M::shiftModifier | M::ctrlModifier | M::altModifier, { true, false, false, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flags);
        EXPECT_EQ (platform::toKitModifiers (M (c.flags)), c.expected);
    }
}
