#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace manuscript
{
/** Sibelius's text files as the runner models them. With the Unicode flag a
    new file is written as UTF-16 (little-endian, with its byte-order mark);
    without it as 8-bit text (Latin-1, other characters as '?'). Appending
    keeps to the encoding of what the file already holds: UTF-16 after a UTF-16
    mark, UTF-8 otherwise when the flag is set. */
class TextFileIO
{
public:
    /** Replaces the file by an empty one (the folder must exist). */
    static bool createEmpty (const juce::File& file);

    /** Appends text to an existing file; false when it does not exist or
        cannot be written. */
    static bool append (const juce::File& file, const juce::String& text, bool unicode);

    /** The file's lines, without their line breaks (CR LF, LF or CR); a final
        line break does not start another line. Nothing when the file is
        missing, unreadable or larger than maxBytes. Marked UTF-16 and UTF-8
        are always decoded; unmarked text is UTF-8 with the Unicode flag and
        Latin-1 without it. Malformed UTF-8 or UTF-16 reads as U+FFFD. */
    static std::optional<juce::StringArray> readLines (const juce::File& file, bool unicode, juce::int64 maxBytes);
};
} // namespace manuscript
