#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Small text services shared by the kit's readers and writers of its own
// text files.
namespace text
{
/** The signs a lenient integer may carry. */
enum class LeadingSign
{
    plusOrMinus,
    minusOnly
};

/** The kit's one lenient integer grammar:

        int := blanks [sign] digits {any character}

    blanks are spaces, tabs and line breaks; the sign is "-", or "+" where
    allowed; digits are read up to the first other character. No digits (a
    sign that is not allowed included) read as 0; a value beyond the 32-bit
    range saturates. */
int readLeadingInt (juce::StringRef text, LeadingSign signs);

/** The numbers of the kit's own files and of the mailbox lines, which the
    engine plug-in may write with either sign. */
inline int readLenientInt (juce::StringRef text)
{
    return readLeadingInt (text, LeadingSign::plusOrMinus);
}

/** The numbers inside Oxtera's score texts (positions, meters, notes,
    command texts), which the host writes with a "-" alone: there a "+"
    starts no number and reads as 0. */
inline int readScoreInt (juce::StringRef text)
{
    return readLeadingInt (text, LeadingSign::minusOnly);
}

/** Writes the text as UTF-8 without byte-order mark, every line break as
    CR LF, replacing the file whole through a temporary file in the same
    folder (so a failed write leaves the old file). Creates the folder. */
bool replaceFileWithText (const juce::File& file, const juce::String& text);

/** Reads a text file with byte-order-mark detection: UTF-8 (with or without
    a mark), UTF-16 little- or big-endian with a mark. Missing: empty. */
juce::String readTextFile (const juce::File& file);

/** The lines of a text file read as above, split at CR LF, CR or LF. */
juce::StringArray readLines (const juce::File& file);

/** The value tree of an XML file read as above; an invalid tree when the
    file is missing, empty or not XML. */
juce::ValueTree readValueTreeFile (const juce::File& file);

/** Writes the tree as an XML document (declaration, indented) through
    replaceFileWithText; an invalid tree writes an empty file. */
bool writeValueTreeFile (const juce::File& file, const juce::ValueTree& tree);
} // namespace text
