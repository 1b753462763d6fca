#pragma once

#include "engine/lang/Limit.h"
#include "engine/lang/Outcome.h"

#include <juce_core/juce_core.h>

/** The reading and writing rules every engine cache file shares. */
namespace tvr::cacheText
{
/** The largest cache file the tool reads, in bytes. The engine's caches
    are kilobytes; a file past this is refused whole, never half read. */
inline constexpr lang::Limit<juce::int64> maxCacheFileBytes { "maxCacheFileBytes", 16 * 1024 * 1024 };

/** Reads a cache file through one descriptor that follows no link, from a
    regular file only (a FIFO, a device or a folder is refused, never
    waited on), within maxCacheFileBytes, as decodeBytes gives its text.
    Missing: ok and empty. A refusal's diagnostic names the file by its
    whole path and says why, naming any limit. */
lang::Outcome<juce::String> readCacheFile (const juce::File& file);

/** The whole file as text; empty when it is missing or refused. */
juce::String readFile (const juce::File& file);

/** The text of a cache file's bytes, losing none of them: well-formed UTF-8
    reads as itself, and every other byte (and NUL) as the code point
    U+DC00 plus the byte, which no well-formed text holds, so encodeText
    gives the same bytes back. */
juce::String decodeBytes (const void* data, size_t size);

/** The bytes of a text: UTF-8, with every U+DC00..U+DCFF written back as the
    byte it stands for. */
juce::MemoryBlock encodeText (const juce::String& text);

/** The trimmed non-empty lines; lines end at LF, CR LF or a lone CR. */
juce::StringArray splitLines (const juce::String& text);

/** The same lines as splitLines, untrimmed: each as the file holds it,
    without its line end. */
juce::StringArray splitRawLines (const juce::String& text);

/** Fields at every separator, no quoting: "a;;b;" gives a, "", b, "". */
juce::StringArray splitFields (const juce::String& line, juce::juce_wchar separator);

/** The bytes a rewrite of `file` with `text` (LF line ends) would leave:
    the file keeps the line end its first line has (LF, CR LF or a lone CR);
    a file that has none yet (new, empty, one row without an end) gets CR LF. */
juce::String renderForFile (const juce::File& file, const juce::String& text);

/** Whether the file holds exactly the bytes of this text (as encodeText
    writes it; a missing file holds ""). */
bool holds (const juce::File& file, const juce::String& bytes);

/** Replaces the file atomically with the bytes of the text (encodeText). */
bool replaceWithText (const juce::File& file, const juce::String& text);

/** Texts joined, each followed by LF. */
juce::String joinLines (const juce::StringArray& lines);
} // namespace tvr::cacheText
