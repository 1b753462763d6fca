/*
 * Joins whichever parts of a fault are set into one line of text, the lead going before them
 * without a separator.
 */
#include "lang/Diagnostic.h"

namespace lang
{
juce::String Diagnostic::toString() const
{
    juce::StringArray place;
    if (file.isNotEmpty())
        place.add (file);
    if (line > 0)
        place.add (juce::String (line) + ":" + juce::String (column));
    juce::StringArray parts;
    if (! place.isEmpty())
        parts.add (place.joinIntoString (":"));
    // Byte 0 is a real place, so only a negative offset counts as none.
    if (offset >= 0)
        parts.add ("byte " + juce::String (offset));
    if (object.isNotEmpty())
        parts.add (object);
    parts.add (message);
    return lead + parts.joinIntoString (": ");
}

Diagnostic Diagnostic::of (const juce::String& text)
{
    Diagnostic diagnostic;
    diagnostic.message = text;
    return diagnostic;
}
} // namespace lang
