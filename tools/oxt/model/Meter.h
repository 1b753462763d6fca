#pragma once

#include <juce_core/juce_core.h>

namespace oxt
{
/** A time signature. One beat is a note of the denominator's value. */
class Meter
{
public:
    Meter() = default;
    Meter (int numerator, int denominator);

    int numerator = 0;
    int denominator = 0;

    /** "n/d". */
    juce::String toString() const;

    /** text := int "/" int. Any other number of parts gives 0/0. */
    static Meter fromString (const juce::String& text);

    /** Ticks of one beat: 1024 / denominator, truncated; 0 for a 0 denominator. */
    int getBeatTicks() const;

    bool operator== (const Meter&) const = default;
};
} // namespace oxt
