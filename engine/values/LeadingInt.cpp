/*
 * One scan takes the blanks, sign and digits off the front of a text and keeps their value twice,
 * held at the 64-bit top and wrapped. The readers after it choose which of the two to use and how
 * to bound it.
 */
#include "engine/values/LeadingInt.h"

#include <limits>

namespace values
{
LeadingDigits scanLeadingDigits (juce::StringRef text, LeadingSign signs)
{
    auto p = text.text.findEndOfWhitespace();
    LeadingDigits digits;

    // A sign that is not taken stays where it is, and being no digit it ends the loop below at
    // once, giving 0.
    if (*p == '-' && signs != LeadingSign::none)
        digits.negative = (p.getAndAdvance() == '-');
    else if (*p == '+' && signs == LeadingSign::plusOrMinus)
        ++p;

    constexpr auto most = std::numeric_limits<juce::uint64>::max();

    while (juce::CharacterFunctions::isDigit (*p))
    {
        const auto digit = static_cast<juce::uint64> (p.getAndAdvance() - '0');
        digits.wrapped = digits.wrapped * 10 + digit;
        // Tested before multiplying, which could wrap: 1844674407370955161 followed by 5 gives
        // exactly the top, followed by 6 is held there.
        digits.magnitude = digits.magnitude > (most - digit) / 10 ? most : digits.magnitude * 10 + digit;
    }

    return digits;
}

std::optional<int> readLeadingIntInRange (juce::StringRef text, LeadingSign signs)
{
    const auto digits = scanLeadingDigits (text, signs);
    // The negative side reaches one further: "-2147483648" fits, "2147483648" does not.
    const auto largest = static_cast<juce::uint64> (std::numeric_limits<int>::max()) + (digits.negative ? 1 : 0);

    if (digits.magnitude > largest)
        return std::nullopt;

    const auto value = static_cast<juce::int64> (digits.magnitude);
    return static_cast<int> (digits.negative ? -value : value);
}

int readLeadingInt (juce::StringRef text, LeadingSign signs)
{
    if (const auto value = readLeadingIntInRange (text, signs))
        return *value;

    return scanLeadingDigits (text, signs).negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

juce::int64 readWrappingInt64 (juce::StringRef text)
{
    const auto digits = scanLeadingDigits (text, LeadingSign::minusOnly);
    // Negated while unsigned, where wrapping is defined: "-1" becomes 2^64 - 1, which converts to
    // -1.
    return static_cast<juce::int64> (digits.negative ? 0 - digits.wrapped : digits.wrapped);
}

int readLeadingCount (juce::StringRef text, int limit)
{
    const auto digits = scanLeadingDigits (text, LeadingSign::none);
    return static_cast<int> (std::min (digits.magnitude, static_cast<juce::uint64> (std::max (0, limit))));
}
} // namespace values
