/*
 * Keeps up to 16 heights in a fixed array and converts them to and from text and arrays; both ways
 * in go through add, which holds the limit.
 */
#include "tools/syv/model/SignatureDys.h"

namespace syv
{
juce::String SignatureDys::toString() const
{
    juce::StringArray parts;
    for (int i = 0; i < count; ++i)
        parts.add (juce::String (values[(size_t) i]));
    return parts.joinIntoString (",");
}

// An empty piece reads as 0 and still takes a place: "16,,32" gives 16, 0, 32, so later heights
// stay with their slots.
SignatureDys SignatureDys::fromString (juce::StringRef text)
{
    SignatureDys dys;
    const auto trimmed = juce::String (text).trim();
    if (trimmed.isEmpty())
        return dys;
    for (const auto& piece : juce::StringArray::fromTokens (trimmed, ",", ""))
        if (! dys.add (piece.trim().getIntValue()))
            break;
    return dys;
}

juce::Array<int> SignatureDys::toArray() const
{
    juce::Array<int> a;
    for (int i = 0; i < count; ++i)
        a.add (values[(size_t) i]);
    return a;
}

void SignatureDys::setFromArray (const juce::Array<int>& a)
{
    count = 0;
    for (auto v : a)
        if (! add (v))
            break;
}

bool SignatureDys::add (int dy)
{
    if (count >= maxCount)
        return false;
    values[(size_t) count++] = dy;
    return true;
}
} // namespace syv
