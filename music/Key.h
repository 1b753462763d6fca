#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace music
{
/** A major or minor key named by its tonic (such as "F#" or "Bb"), which
    answers how many sharps or flats its signature has and whether that
    signature sharpens or flattens a given note letter. A plain value. */
class Key
{
public:
    /** The mode; the numbers are exchanged with the tools, so they are fixed. */
    enum Type : int
    {
        Major = 0,
        Minor = 1
    };

    /** C major. */
    Key() = default;

    /** Builds a key from its name: the first character is the tonic, a second
        character "#" or "b" its accidental; anything after that is ignored.
        An empty name gives C major whatever the type. */
    static Key fromName (std::string name, Type type);

    /** The signature count: positive sharps, negative flats. Only the names in
        the table of the key's type have one; for any other key (Fb major,
        Db minor, a lower-case tonic) this answers 0, so such a key sharpens
        and flattens nothing. Callers that must tell the two apart look the
        name up in the tables. */
    int getSignature() const;

    /** True when the key's name is in the table of its type, so that its
        signature means something. */
    bool isInKeyTables() const;

    /** +1 when the signature sharpens the letter ("F", "C" ... compared
        exactly), -1 when it flattens it, 0 otherwise. */
    int getAccidentalForNoteName (const juce::String& letter) const;

    /** The signature counts by key name ("C", "F#", "Bb"), 15 keys in each. */
    static const std::map<std::string, int> keySignaturesMajor;
    static const std::map<std::string, int> keySignaturesMinor;

private:
    std::string getName() const;

    char tonic = 'C';
    int accidental = 0; // 0 none, 1 sharp, 2 flat
    Type type = Major;
    juce::StringArray sharpOrder { "F", "C", "G", "D", "A", "E", "B" };
    juce::StringArray flatOrder { "B", "E", "A", "D", "G", "C", "F" };
};
} // namespace music
