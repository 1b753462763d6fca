#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace mv
{
/** A key as Morvel keeps it: the tonic letter as received, an accidental and
    major or minor. A plain value. */
class Key
{
public:
    enum Type : int
    {
        Major = 0,
        Minor = 1
    };

    enum Accidental : int
    {
        None = 0,
        Sharp = 1,
        Flat = 2
    };

    Key() = default;
    Key (char tonicLetter, Accidental acc, Type keyType) : tonic (tonicLetter), accidental (acc), type (keyType) {}

    /** name := tonic ( "#" sharp | "b" flat | anything else or nothing: none ) ...
        Only the first two characters count; an empty name gives the tonic C. */
    static Key fromName (const std::string& name, Type type);

    /** keytext := name "_" ( "Minor" | anything else: Major ); a text
        without "_" is C major. */
    static Key fromString (const juce::String& text);

    /** The tonic and "#" or "b": F#, Bb, C. */
    std::string getName() const;

    /** The name, "_" and "Major" or "Minor": Bb_Minor. */
    juce::String toString() const;

    Type getType() const { return type; }

    bool operator== (const Key&) const = default;

private:
    char tonic = 'C';
    Accidental accidental = None;
    Type type = Major;
};
} // namespace mv
