#pragma once

#include <juce_core/juce_core.h>

// Lenient readings of numbers typed into the kit's number fields.
namespace gfx
{
/** Leading white space, an optional sign, then decimal digits up to the
    first other character; 0 when no digit follows. */
int stringToInt (juce::String text);

/** White space, sign, digits, decimal point and exponent, narrowed to single
    precision (callers keep the result in float fields); 0 when no number. */
float stringToDouble (juce::String text);
} // namespace gfx
