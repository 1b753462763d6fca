#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** The text of bytes that claim to be UTF-8 but come from outside (a peer, a
    file, another process). JUCE's strings assume well-formed UTF-8 and read
    past the end of a cut sequence, so anything malformed (cut, overlong,
    surrogate, beyond U+10FFFF) becomes U+FFFD here instead. */
juce::String decodeUtf8 (const void* data, size_t size);

/** The text of a file's bytes, told by its byte-order mark: UTF-16 little-
    or big-endian with a mark, else UTF-8 (with or without its mark), each
    decoded as safely as decodeUtf8 (lone surrogates and a cut last unit
    become U+FFFD). */
juce::String decodeText (const void* data, size_t size);

/** A file's text cut into lines, as decodeTextLines reads it. */
struct TextLines
{
    juce::StringArray lines;

    /** The numbers (from 1) of the lines left out for holding a NUL. */
    juce::Array<int> linesWithNul;
};

/** The lines of a file's bytes, each decoded as decodeText decodes a text
    and cut at CR LF, a lone CR or a lone LF as juce::StringArray::addLines
    cuts (a text that ends with a line break ends with an empty line; no
    bytes, no lines). A NUL ends nothing here: the line that holds one is
    left out and named in linesWithNul, and the lines after it are read. */
TextLines decodeTextLines (const void* data, size_t size);

/** True when the bytes are well-formed UTF-8. */
bool isWellFormedUtf8 (const void* data, size_t size);

/** How many of the bytes, from the first, are well-formed UTF-8: the offset
    of the first byte of the first malformed or cut sequence, or `size` when
    every byte is part of a well-formed one. */
size_t endOfWellFormedUtf8 (const void* data, size_t size);

/** How many of the bytes, from the first, are whole sequences as a
    juce::String steps through them: every lead byte followed by as many
    continuation bytes as it claims (C0-DF one, E0-EF two, F0-FF three).
    Stepping by lead bytes stays within such bytes, whatever code points
    they spell: a juce::String may carry code points that well-formed UTF-8
    has not (the surrogates JUCE's own JSON reader makes of "\ud83d"), and
    a sequence cut by the end would step past it. */
size_t endOfWholeSequences (const void* data, size_t size);
} // namespace platform
