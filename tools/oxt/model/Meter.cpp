/*
 * Converts a time signature to and from "n/d" text and works out the length of its beat in ticks.
 */
#include "tools/oxt/model/Meter.h"

#include "tools/oxt/model/Poser.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt
{
Meter::Meter (int numeratorToUse, int denominatorToUse)
    : numerator (numeratorToUse), denominator (denominatorToUse)
{
}

juce::String Meter::toString() const
{
    return juce::String (numerator) + "/" + juce::String (denominator);
}

Meter Meter::fromString (const juce::String& text)
{
    const auto parts = splitParts (text, "/");

    if (parts.size() != 2)
        return {};

    return { text::readScoreInt (parts[0]), text::readScoreInt (parts[1]) };
}

int Meter::getBeatTicks() const
{
    // With 1024 ticks to the whole, a denominator of 4 gives 256 and 3 gives 341; testing for 0
    // first avoids a division by zero.
    return denominator == 0 ? 0 : ticksPerWhole / denominator;
}
} // namespace oxt
