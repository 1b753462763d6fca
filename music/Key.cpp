/*
 * Turns a key into its name and looks that name up to find how many sharps or flats its signature
 * has. Tonic, accidental code and type are stored apart; the lookups join the first two into a map
 * key and use the type to pick the table. The signed count then says how far to read along the
 * sharp or flat order to decide whether a letter is altered.
 */
#include "music/Key.h"

namespace music
{
const std::map<std::string, int> Key::keySignaturesMajor {
    { "C#", 7 },
    { "F#", 6 },
    { "B", 5 },
    { "E", 4 },
    { "A", 3 },
    { "D", 2 },
    { "G", 1 },
    { "C", 0 },
    { "F", -1 },
    { "Bb", -2 },
    { "Eb", -3 },
    { "Ab", -4 },
    { "Db", -5 },
    { "Gb", -6 },
    { "Cb", -7 },
};

const std::map<std::string, int> Key::keySignaturesMinor {
    { "A#", 7 },
    { "D#", 6 },
    { "G#", 5 },
    { "C#", 4 },
    { "F#", 3 },
    { "B", 2 },
    { "E", 1 },
    { "A", 0 },
    { "D", -1 },
    { "G", -2 },
    { "C", -3 },
    { "F", -4 },
    { "Bb", -5 },
    { "Eb", -6 },
    { "Ab", -7 },
};

Key Key::fromName (std::string name, Type typeToUse)
{
    // Must come before the tonic is read, or an empty name would store a null character as the
    // tonic. The recursion ends at once, since "C" is not empty.
    if (name.empty())
        return fromName ("C", Major);

    Key key;
    key.tonic = name[0];
    key.accidental = name.size() < 2 ? 0 : (name[1] == '#' ? 1 : (name[1] == 'b' ? 2 : 0));
    key.type = typeToUse;
    return key;
}

std::string Key::getName() const
{
    std::string name (1, tonic);

    if (accidental == 1)
        name += '#';
    else if (accidental == 2)
        name += 'b';

    return name;
}

int Key::getSignature() const
{
    const auto& table = type == Minor ? keySignaturesMinor : keySignaturesMajor;
    const auto found = table.find (getName());

    // A key outside the table is answered, not thrown: its name usually comes
    // from the host, and a key the tool cannot spell must not end the program.
    return found != table.end() ? found->second : 0;
}

bool Key::isInKeyTables() const
{
    const auto& table = type == Minor ? keySignaturesMinor : keySignaturesMajor;
    return table.count (getName()) > 0;
}

int Key::getAccidentalForNoteName (const juce::String& letter) const
{
    const auto signature = getSignature();

    if (signature > 0)
    {
        // The signature covers the first letters of the order. D major has 2, so "F" (index 0) and
        // "C" (1) give 1, while "G" (2) gives 0. An unknown letter has index -1, hence the lower
        // test.
        const auto index = sharpOrder.indexOf (letter);
        return index >= 0 && index < signature ? 1 : 0;
    }

    if (signature < 0)
    {
        // The count is negative here, so it is negated to serve as a length: with -3, "A" at index
        // 2 is flattened and "D" at index 3 is not.
        const auto index = flatOrder.indexOf (letter);
        return index >= 0 && index < -signature ? -1 : 0;
    }

    return 0;
}
} // namespace music
