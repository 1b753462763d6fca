/*
 * Converts a key to and from the text kept in the state, such as F#_Minor: fromString splits the
 * text and leaves the name to fromName, and toString writes the form that fromString reads back.
 */
#include "tools/mvel/model/Key.h"

namespace mv
{
Key Key::fromName (const std::string& name, Type type)
{
    const char tonic = name.empty() ? 'C' : name[0];
    Accidental accidental = None;
    if (name.size() > 1 && name[1] == '#')
        accidental = Sharp;
    else if (name.size() > 1 && name[1] == 'b')
        accidental = Flat;
    return { tonic, accidental, type };
}

Key Key::fromString (const juce::String& text)
{
    const int underscore = text.indexOfChar ('_');
    if (underscore < 0)
        return {};
    // Bb_Minor has its underscore at 2, giving Bb and Minor; case counts, so Bb_minor is major.
    const auto type = text.substring (underscore + 1) == "Minor" ? Minor : Major;
    return fromName (text.substring (0, underscore).toStdString(), type);
}

std::string Key::getName() const
{
    std::string name (1, tonic);
    if (accidental == Sharp)
        name += '#';
    else if (accidental == Flat)
        name += 'b';
    return name;
}

juce::String Key::toString() const
{
    return juce::String (getName()) + (type == Minor ? "_Minor" : "_Major");
}
} // namespace mv
