#pragma once

#include <juce_core/juce_core.h>

/** The reading and writing rules every engine cache file shares. */
namespace tvr::cacheText
{
/** The whole file as text; empty when it is not a readable file. */
juce::String readFile (const juce::File& file);

/** The trimmed non-empty lines; lines end at LF, CR LF or a lone CR. */
juce::StringArray splitLines (const juce::String& text);

/** Fields at every separator, no quoting: "a;;b;" gives a, "", b, "". */
juce::StringArray splitFields (const juce::String& line, juce::juce_wchar separator);

/** Leading white space and a minus sign allowed, digits up to the first
    other character; no digits read as 0. */
juce::int64 readInt64 (const juce::String& text);

/** The bytes a rewrite of `file` with `text` (LF line ends) would leave:
    the file keeps the line end its first line has (LF, CR LF or a lone CR);
    a file that has none yet (new, empty, one row without an end) gets CR LF. */
juce::String renderForFile (const juce::File& file, const juce::String& text);

/** Whether the file holds exactly these bytes (a missing file holds "" ). */
bool holds (const juce::File& file, const juce::String& bytes);

/** Texts joined, each followed by LF. */
juce::String joinLines (const juce::StringArray& lines);
} // namespace tvr::cacheText
