/*
 * Pairs two Posers and converts them to text and back: "1,0|4,1024" runs from bar 1, offset 0 to
 * bar 4, offset 1024, and two clear ends write "|".
 */
#include "tools/oxt/model/Region.h"

#include "tools/oxt/model/ReadRules.h"

namespace oxt
{
Region::Region()
    : from (0, 0), to (0, 0)
{
}

Region::Region (Poser fromToUse, Poser toToUse)
    : from (fromToUse), to (toToUse)
{
}

juce::String Region::toString() const
{
    return from.toString() + "|" + to.toString();
}

Region Region::fromString (juce::StringRef text)
{
    const auto parts = splitParts (text, "|");
    return { Poser::fromString (parts.size() > 0 ? parts[0] : juce::String()),
             Poser::fromString (parts.size() > 1 ? parts[1] : juce::String()) };
}
} // namespace oxt
