#pragma once

#include "engine/text/OutsideText.h"
#include "engine/values/LeadingInt.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// Small text services shared by the kit's readers and writers of its own
// text files.
namespace text
{
// The leading integer of a text (engine/values/LeadingInt.h): the kit's
// readers name it through text:: as well.
using values::LeadingSign;
using values::readLeadingInt;
using values::readLeadingIntInRange;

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

/** The text as UTF-8 without byte-order mark, every line break (CR LF, CR
    or LF) as CR LF, made in one pass. */
juce::MemoryBlock toCrLfUtf8 (const juce::String& text);

/** Writes the text as toCrLfUtf8 gives it, replacing the file whole through
    a temporary file in the same folder that is flushed to the disk before
    it is renamed (so a failed or interrupted write leaves the old file, and
    a symbolic link at the path is replaced, never followed). Creates the
    folder. A failure says why, in the system's words. */
lang::Outcome<bool> replaceFileWithText (const juce::File& file, const juce::String& text);

/** Reads a text file with byte-order-mark detection: UTF-8 (with or without
    a mark), UTF-16 little- or big-endian with a mark. Missing, or not a
    regular file within maxMailboxFileBytes: empty (readTextFileWithin
    tells why). */
juce::String readTextFile (const juce::File& file);

/** The lines of a text file read as above, split at CR LF, CR or LF; a
    line that holds a NUL is passed over (readTextLinesWithin names it). */
juce::StringArray readLines (const juce::File& file);

/** The value's JSON text exactly as juce::JSON::toString writes it, in
    time linear in its length. JUCE's own writer grows its buffer by at most
    a megabyte at a time, so a text of tens of megabytes (a clip or a reply
    as large as a frame may be) is copied again for every megabyte it grows;
    this one doubles its storage instead. */
juce::String jsonText (const juce::var& value, bool allOnOneLine = false, int maximumDecimalPlaces = 15);

/** The bytes of jsonText's text of the value, counted as it is written and
    never held, so that a text too large to keep is refused before it is
    made. */
juce::int64 jsonTextBytes (const juce::var& value, bool allOnOneLine = false, int maximumDecimalPlaces = 15);

/** Writes the tree as an XML document (declaration, indented) through
    replaceFileWithText; an invalid tree writes an empty file. A tree that
    readStateFile would refuse is not written (writeStateFile). */
bool writeValueTreeFile (const juce::File& file, const juce::ValueTree& tree);

/** Writes a state tree as writeValueTreeFile does when readStateFile would
    read it back, and never otherwise: a tree its reader refuses (its file
    larger than maxStateFileBytes, more elements than maxOutsideElements,
    nested deeper than maxOutsideNesting, an element of more attributes than
    maxOutsideAttributes, more names than maxOutsideNames, or a tree `check`
    refuses) is refused by the limit's name, and the old file stays, where
    it would be put aside as unreadable at the next opening, and the rest of
    the state with it. Answers the file written. */
lang::Outcome<juce::File> writeStateFile (const juce::File& file, const juce::ValueTree& tree, const StateCheck& check = {});
} // namespace text
