#pragma once

#include "lang/ByteLanes.h"
#include "lang/Limit.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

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

/** A cache file's text as readCacheFile reads it, held as the bytes that
    were read, with a NUL after them, when they are well-formed (as a cache
    nearly always is): a reader of a text of many megabytes then reads it
    where it lies, never through a copy. Else the text decodeBytes made. */
class CacheFileText
{
public:
    /** The text's UTF-8 bytes, a NUL after them; valid while this lives. */
    std::string_view utf8() const;

    /** The same bytes, as the NUL-ended text a reader of JUCE's walks. */
    juce::CharPointer_UTF8 chars() const { return juce::CharPointer_UTF8 (utf8().data()); }

private:
    friend lang::Outcome<CacheFileText> readCacheFileText (const juce::File&);
    juce::MemoryBlock bytes; // well-formed, then a NUL
    juce::String decoded;
};

/** As readCacheFile, keeping the text as CacheFileText holds it. */
lang::Outcome<CacheFileText> readCacheFileText (const juce::File& file);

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

/** A text's UTF-8 bytes, which the line and field readers walk. Valid while
    the text lives. */
inline std::string_view bytesOf (const juce::String& text) { return text.toRawUTF8(); }

/** The text of a piece of UTF-8 bytes (a line or a field of a text). */
juce::String textOf (std::string_view utf8);

/** The same, for bytes known to be well-formed UTF-8 without a NUL (a piece
    of a cache's text as CacheFileText holds it, or of a juce::String's):
    made by copying them, where textOf decodes each character twice. */
juce::String textOfWellFormed (std::string_view utf8);

/** The bytes without the white space around them, as juce::String::trim
    takes it away. */
std::string_view trimmed (std::string_view utf8);

/** One juce::String for each distinct text asked for, shared by all who ask
    for it: a listing's vendors are few beside its plug-ins. The texts are
    well-formed UTF-8 (textOfWellFormed). */
class SharedTexts
{
public:
    const juce::String& of (std::string_view utf8)
    {
        if (const auto found = made.find (utf8); found != made.end())
            return found->second;
        auto text = textOfWellFormed (utf8);
        const auto key = bytesOf (text); // the shared text's own bytes, which stay put
        return made.emplace (key, std::move (text)).first->second;
    }

private:
    std::unordered_map<std::string_view, juce::String> made;
};

namespace detail
{
    /** The first line end (LF or CR) at or after p, or end: sixteen bytes
        at a time (lang::lanes). */
    inline const char* nextLineEnd (const char* p, const char* end) noexcept
    {
        using lang::lanes::Bytes;
        for (; end - p >= (std::ptrdiff_t) sizeof (Bytes); p += sizeof (Bytes))
        {
            const auto bytes = lang::lanes::load (p);
            if (const auto at = lang::lanes::firstSet ((Bytes) ((bytes == '\n') | (bytes == '\r'))); at < (int) sizeof (Bytes))
                return p + at;
        }
        while (p < end && *p != '\n' && *p != '\r')
            ++p;
        return p;
    }

    /** Whether the byte is an ASCII character other than white space, as
        juce::CharacterFunctions::isWhitespace judges a char. */
    inline bool isPlainAscii (char c) noexcept
    {
        const auto b = static_cast<unsigned char> (c);
        return b < 0x80 && b != ' ' && (b < 9 || b > 13);
    }

    /** Whether the bytes hold a character other than white space, as
        trimmed leaves them. */
    bool holdsNonBlank (std::string_view line);
} // namespace detail

/** Calls fn (line) for each line of the bytes: untrimmed, without its line
    end (LF, CR LF or a lone CR), the blank ones passed over. One pass. */
template <typename Fn>
void forEachRawLine (std::string_view text, Fn&& fn)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end)
    {
        const char* e = detail::nextLineEnd (p, end);
        // A line that begins with a character other than a blank holds one.
        if (const std::string_view line (p, (size_t) (e - p)); ! line.empty() && (detail::isPlainAscii (line.front()) || detail::holdsNonBlank (line)))
            fn (line);
        if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n')
            ++e;
        p = e < end ? e + 1 : end;
    }
}

/** At most the lines of the bytes (their line ends, and one), to size
    what a reader keeps of them before it reads them. */
size_t mostLinesOf (std::string_view text);

/** The fields of a line at every separator, as splitFields gives them,
    into `fields` (cleared first); the separator is an ASCII character. */
void splitFieldsInto (std::string_view line, char separator, std::vector<std::string_view>& fields);

/** The trimmed non-empty lines; lines end at LF, CR LF or a lone CR. */
juce::StringArray splitLines (const juce::String& text);

/** Fields at every separator, no quoting: "a;;b;" gives a, "", b, "". */
juce::StringArray splitFields (const juce::String& line, juce::juce_wchar separator);

/** How a cache file ends its lines: the line end it uses ("\r\n", "\n" or
    a lone "\r") and whether its last line has one. A file the tool makes
    gets CR LF after every line. */
struct LineForm
{
    juce::String end { "\r\n" };
    bool lastEnded = true;

    bool operator== (const LineForm&) const = default;
};

/** The form a file's text shows: the line end its first line has, and
    whether its last line (blanks after it aside) is ended. What the text
    does not show (a text without a line end, or without a line) is taken
    from `otherwise`. */
LineForm formOf (const juce::String& text, const LineForm& otherwise);

/** The lines of `text` (each followed by LF, or CR LF) in the form. */
juce::String inForm (const juce::String& text, const LineForm& form);

/** The bytes a rewrite of `file` with `text` (LF line ends) would leave:
    the file keeps its form (formOf), what it does not show taken from
    `otherwise`. */
juce::String renderForFile (const juce::File& file, const juce::String& text, const LineForm& otherwise = {});

/** Each cache file read once (as readCacheFile reads it), however often
    the steps of a listing ask for it, and kept as readCacheFileText keeps
    it: the bytes that were read when they are well-formed, as a cache
    nearly always is, so that a listing reads them where they lie. */
class CacheReads
{
public:
    /** Whether the file could be read (a missing one reads as empty), or
        why it was refused, as readCacheFile says it. */
    const lang::Outcome<bool>& read (const juce::File& file) { return entry (file).outcome; }

    /** The UTF-8 of the file's text, as decodeBytes gives it; empty when
        the file is missing or refused. Valid while these reads live. */
    std::string_view bytes (const juce::File& file);

    /** At most the lines of the file's text (mostLinesOf), counted once
        however often they are asked for, and kept once its bytes are let go. */
    size_t mostLines (const juce::File& file);

    /** Lets go of the file's bytes once nothing reads them any more (what
        was listed of them holds texts of its own); its outcome stays. */
    void letGo (const juce::File& file);

private:
    struct Read
    {
        lang::Outcome<bool> outcome = true;
        CacheFileText text;
        std::optional<size_t> lines;
    };

    Read& entry (const juce::File& file);

    std::map<juce::String, Read> byPath;
};

/** Whether the file holds exactly the bytes of this text (as encodeText
    writes it; a missing file holds ""). */
bool holds (const juce::File& file, const juce::String& bytes);

/** Whether bytes of this many may be written to the file; refused when its
    reader (readCacheFile) would refuse them, by the limit's name
    ("au_x64.cache would be 16777234 bytes, larger than 16777216 bytes
    (limit maxCacheFileBytes)"). */
lang::Outcome<bool> writableWithin (const juce::File& file, juce::int64 bytes);

/** Replaces the file atomically with the bytes of the text (encodeText);
    refused, writing nothing, for bytes past maxCacheFileBytes, which
    readCacheFile would refuse (writableWithin's words), or failed in the
    system's words. */
lang::Outcome<bool> replaceWithText (const juce::File& file, const juce::String& text);

/** Texts joined, each followed by LF, in time linear in their length. */
juce::String joinLines (const juce::StringArray& lines);
} // namespace tvr::cacheText
