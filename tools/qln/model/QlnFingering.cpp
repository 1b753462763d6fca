/*
 * Converts a fingering between text and a sparse map of hole states, where a missing index reads
 * as open.
 */
#include "tools/qln/model/QlnFingering.h"

namespace qln
{
QlnFingering QlnFingering::fromString (const juce::String& text)
{
    QlnFingering f;
    int i = 0;
    for (auto c : text)
    {
        f.holes[i] = c == 'H' ? QlnHolePosition::half : c == '1' ? QlnHolePosition::covered : QlnHolePosition::open;
        ++i;
    }
    return f;
}

juce::String QlnFingering::toString() const
{
    juce::String text;
    // Reads by index up to holeCount, so a short pattern is filled out with open holes: a
    // five-hole "11111" comes back as "111110".
    for (int i = 0; i < holeCount; ++i)
    {
        const auto p = getHolePosition (i);
        text << (p == QlnHolePosition::covered ? "1" : p == QlnHolePosition::half ? "H" : "0");
    }
    return text;
}

QlnHolePosition QlnFingering::getHolePosition (int index) const
{
    const auto found = holes.find (index);
    return found == holes.end() ? QlnHolePosition::open : found->second;
}
} // namespace qln
