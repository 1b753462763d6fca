/*
 * Reads a number from the front of a text, ignoring whatever follows it.
 */
#include "ui/gfx/Conversions.h"

namespace gfx
{
int stringToInt (juce::String text)
{
    return text.getIntValue();
}

float stringToDouble (juce::String text)
{
    auto p = text.getCharPointer();
    return static_cast<float> (juce::CharacterFunctions::readDoubleValue (p));
}
} // namespace gfx
