/*
 * Joins whichever of file and line:column is known with colons, so a missing part leaves no stray
 * separator.
 */
#include "engine/lang/Diagnostic.h"

namespace lang
{
juce::String Diagnostic::toString() const
{
    juce::StringArray place;
    if (file.isNotEmpty())
        place.add (file);
    if (line > 0)
        place.add (juce::String (line) + ":" + juce::String (column));
    if (place.isEmpty())
        return message;
    return place.joinIntoString (":") + ": " + message;
}
} // namespace lang
