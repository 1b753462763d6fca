/*
 * Stores a bar and offset pair with a clear flag, and handles its text form and comparisons.
 * Clearing loses the numbers in text: a cleared 3,4 writes the empty text, which reads back as the
 * default -1, -1.
 */
#include "tools/oxt/model/Poser.h"

#include "tools/oxt/model/ReadRules.h"

namespace oxt
{
Poser::Poser (int barIdToUse, int posToUse)
{
    set (barIdToUse, posToUse);
}

void Poser::set (int barIdToUse, int posToUse)
{
    barId = barIdToUse;
    pos = posToUse;
    clearFlag = false;
}

juce::String Poser::toString() const
{
    if (clearFlag)
        return {};

    return juce::String (barId) + "," + juce::String (pos);
}

Poser Poser::fromString (juce::StringRef text)
{
    const auto parts = splitParts (text, ",");

    if (parts.size() != 2)
        return {};

    return { text::readScoreInt (parts[0]), text::readScoreInt (parts[1]) };
}

bool Poser::operator== (const Poser& other) const
{
    return clearFlag == other.clearFlag && barId == other.barId && pos == other.pos;
}

// With a clear side, <, <=, > and >= all give false, so a failed "less than" does not imply
// "greater or equal".
std::partial_ordering Poser::operator<=> (const Poser& other) const
{
    if (clearFlag || other.clearFlag)
        return std::partial_ordering::unordered;

    if (barId != other.barId)
        return barId <=> other.barId;

    return pos <=> other.pos;
}
} // namespace oxt
