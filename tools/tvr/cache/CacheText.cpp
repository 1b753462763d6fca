#include "tools/tvr/cache/CacheText.h"

#include "platform/SafeFiles.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace tvr::cacheText
{
namespace
{
    constexpr juce::juce_wchar escapeBase = 0xdc00;

    // The length of the well-formed UTF-8 sequence at p (1 to 4), or 0 when
    // the bytes there are not one (cut, overlong, a surrogate, past U+10FFFF).
    size_t wellFormedLength (const unsigned char* p, size_t left)
    {
        const auto c = p[0];
        if (c >= 0x01 && c < 0x80)
            return 1;
        const auto cont = [&] (size_t i) { return i < left && (p[i] & 0xc0) == 0x80; };
        if (c >= 0xc2 && c <= 0xdf)
            return cont (1) ? 2 : 0;
        if (c >= 0xe0 && c <= 0xef)
        {
            if (! cont (1) || ! cont (2))
                return 0;
            if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] >= 0xa0))
                return 0;
            return 3;
        }
        if (c >= 0xf0 && c <= 0xf4)
        {
            if (! cont (1) || ! cont (2) || ! cont (3))
                return 0;
            if ((c == 0xf0 && p[1] < 0x90) || (c == 0xf4 && p[1] >= 0x90))
                return 0;
            return 4;
        }
        return 0;
    }
} // namespace

namespace
{
    // The length of the well-formed UTF-8 the bytes begin with: all of them
    // for a text decodeBytes takes as it stands.
    size_t wellFormedPrefix (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        // Well-formed text, as a cache nearly always is, is passed over at
        // once; plain ASCII eight bytes at a time.
        size_t valid = 0;
        const auto plainEight = [bytes] (size_t at)
        {
            std::uint64_t word;
            std::memcpy (&word, bytes + at, sizeof word);
            // No byte with its high bit set, and none zero.
            return (word & 0x8080808080808080ull) == 0 && ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) == 0;
        };
        while (valid < size)
        {
            // Thirty-two at a time, tested at once: none past ASCII (no high
            // bit in either half), none zero.
            if (valid + 32 <= size)
            {
                using lang::lanes::Bytes;
                const auto a = lang::lanes::load (bytes + valid), b = lang::lanes::load (bytes + valid + 16);
                if (lang::lanes::noneSet (((a | b) & 0x80) | (Bytes) ((a == 0) | (b == 0))))
                {
                    valid += 32;
                    continue;
                }
            }
            if (valid + 8 <= size && plainEight (valid))
            {
                valid += 8;
                continue;
            }
            if (const auto n = wellFormedLength (bytes + valid, size - valid); n > 0)
                valid += n;
            else
                break;
        }
        return valid;
    }
} // namespace

juce::String decodeBytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    // Well-formed text is taken as it stands.
    const auto valid = wellFormedPrefix (data, size);
    if (valid == size)
        return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (data)), juce::CharPointer_UTF8 (static_cast<const char*> (data) + size));

    std::string utf8;
    utf8.reserve (size);
    for (size_t i = 0; i < size;)
    {
        if (const auto n = wellFormedLength (bytes + i, size - i); n > 0)
        {
            utf8.append (reinterpret_cast<const char*> (bytes + i), n);
            i += n;
            continue;
        }
        // U+DC00 + byte, written as its three bytes: JUCE's strings carry
        // it as any other character, and encodeText turns it back.
        const auto code = static_cast<unsigned> (escapeBase) + bytes[i++];
        utf8 += static_cast<char> (0xe0 | (code >> 12));
        utf8 += static_cast<char> (0x80 | ((code >> 6) & 0x3f));
        utf8 += static_cast<char> (0x80 | (code & 0x3f));
    }
    return juce::String (juce::CharPointer_UTF8 (utf8.data()), juce::CharPointer_UTF8 (utf8.data() + utf8.size()));
}

juce::String textOfWellFormed (std::string_view utf8)
{
    jassert (juce::CharPointer_UTF8::isValidString (utf8.data(), (int) utf8.size()) && std::memchr (utf8.data(), 0, utf8.size()) == nullptr);
    if (utf8.empty())
        return {};
    // The size JUCE's own making of it allocates; its bytes copied whole
    // where that walks them twice, a character at a time.
    juce::String text;
    text.preallocateBytes (utf8.size());
    auto* at = text.getCharPointer().getAddress();
    std::memcpy (at, utf8.data(), utf8.size());
    at[utf8.size()] = 0;
    return text;
}

juce::MemoryBlock encodeText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= escapeBase && c < escapeBase + 0x100)
            out.writeByte (static_cast<char> (c - escapeBase));
        else
        {
            char buffer[8] = {};
            const auto n = juce::CharPointer_UTF8 (buffer).getBytesRequiredFor (c);
            juce::CharPointer_UTF8 (buffer).write (c);
            out.write (buffer, n);
        }
    }
    return out.getMemoryBlock();
}

namespace
{
    /** The bytes of a cache file read whole, or why it was refused, as
        readCacheFile reads it; a missing file reads as none. */
    lang::Outcome<juce::MemoryBlock> readCacheBytes (const juce::File& file)
    {
        using platform::files::ReadStatus;
        using Read = lang::Outcome<juce::MemoryBlock>;
        const auto refused = [&file] (const juce::String& why)
        {
            lang::Diagnostic diagnostic;
            diagnostic.file = file.getFullPathName();
            diagnostic.message = why;
            return Read::failure (diagnostic);
        };

        auto bytes = platform::files::readRegularFile (file, { maxCacheFileBytes, true });
        if (bytes.ok())
            return std::move (bytes->bytes);
        if (bytes.kind() == ReadStatus::link)
            return refused ("a symbolic link, which the tool does not follow");
        if (bytes.kind() == ReadStatus::notRegular || bytes.kind() == ReadStatus::foreign)
            return refused ("not a regular file");
        if (bytes.kind() != ReadStatus::missing) // past the limit, or the system's words
            return refused (platform::files::reasonOf (bytes));
        return juce::MemoryBlock();
    }
} // namespace

lang::Outcome<juce::String> readCacheFile (const juce::File& file)
{
    const auto read = readCacheBytes (file);
    if (! read.ok())
        return read.failedAs<juce::String>();
    return decodeBytes (read->getData(), read->getSize());
}

std::string_view CacheFileText::utf8() const
{
    if (bytes.isEmpty())
        return bytesOf (decoded);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() - 1 };
}

lang::Outcome<CacheFileText> readCacheFileText (const juce::File& file)
{
    auto read = readCacheBytes (file);
    if (! read.ok())
        return read.failedAs<CacheFileText>();
    CacheFileText text;
    if (auto& bytes = read.get(); wellFormedPrefix (bytes.getData(), bytes.getSize()) == bytes.getSize())
    {
        bytes.append ("", 1);
        text.bytes = std::move (bytes);
    }
    else
        text.decoded = decodeBytes (bytes.getData(), bytes.getSize());
    return text;
}

juce::String readFile (const juce::File& file)
{
    return readCacheFile (file).valueOr ({});
}

juce::String textOf (std::string_view utf8)
{
    if (utf8.empty())
        return {};
    return juce::String (juce::CharPointer_UTF8 (utf8.data()), juce::CharPointer_UTF8 (utf8.data() + utf8.size()));
}

namespace
{
    // Whether the character at p (of the valid UTF-8 before end) is white
    // space as JUCE's trim judges it; `length` gets its bytes.
    bool isBlankAt (const char* p, const char* end, size_t& length)
    {
        const auto c = static_cast<unsigned char> (*p);
        if (c < 0x80)
        {
            length = 1;
            return c == ' ' || (c >= 9 && c <= 13); // as juce::CharacterFunctions::isWhitespace (char)
        }
        auto at = juce::CharPointer_UTF8 (p);
        const auto wide = at.getAndAdvance();
        length = (size_t) juce::jmax ((ptrdiff_t) 1, juce::jmin (at.getAddress() - p, end - p));
        return juce::CharacterFunctions::isWhitespace (wide);
    }
} // namespace

bool detail::holdsNonBlank (std::string_view line)
{
    return ! trimmed (line).empty();
}

std::string_view trimmed (std::string_view utf8)
{
    // A line that begins and ends with a character other than a blank, as
    // nearly every line of a cache does, is as it stands.
    if (! utf8.empty() && detail::isPlainAscii (utf8.front()) && detail::isPlainAscii (utf8.back()))
        return utf8;
    const char* start = utf8.data();
    const char* end = start + utf8.size();
    size_t length = 0;
    while (start < end && isBlankAt (start, end, length))
        start += length;
    while (end > start)
    {
        // The last character's lead byte: continuation bytes are 10xxxxxx.
        const char* lead = end - 1;
        while (lead > start && (static_cast<unsigned char> (*lead) & 0xc0) == 0x80)
            --lead;
        if (! isBlankAt (lead, end, length))
            break;
        end = lead;
    }
    return { start, (size_t) (end - start) };
}

size_t mostLinesOf (std::string_view text)
{
    // Sixteen bytes at a time (lang::lanes): a lane equal to LF or CR
    // compares as all ones, so that subtracting it counts one in the lane,
    // summed out before a lane could pass 255; no bits are counted, as
    // std::popcount is a library call on the processors the kit is built
    // for.
    using lang::lanes::Bytes;
    size_t ends = 1, i = 0;
    while (i + sizeof (Bytes) <= text.size())
    {
        Bytes counts {};
        for (int n = 0; n < 255 && i + sizeof (Bytes) <= text.size(); ++n, i += sizeof (Bytes))
        {
            const auto bytes = lang::lanes::load (text.data() + i);
            counts -= (Bytes) ((bytes == '\n') | (bytes == '\r'));
        }
        for (size_t lane = 0; lane < sizeof (Bytes); ++lane)
            ends += counts[lane];
    }
    for (; i < text.size(); ++i)
        ends += (text[i] == '\n' || text[i] == '\r') ? 1 : 0;
    return ends;
}

void splitFieldsInto (std::string_view line, char separator, std::vector<std::string_view>& fields)
{
    // One walk of the line, eight bytes at a time, a field at each
    // separator: a line's fields are short, so a search called for each
    // would cost more than its bytes. A byte equal to the separator becomes
    // zero, and leaves its high bit in `at` (exactly, for every byte).
    constexpr std::uint64_t ones = 0x0101010101010101ull, low = 0x7f7f7f7f7f7f7f7full;
    fields.clear();
    const char* start = line.data();
    const char* p = start;
    const char* const end = p + line.size();
    if constexpr (std::endian::native == std::endian::little)
        for (; end - p >= 8; p += 8)
        {
            std::uint64_t word;
            std::memcpy (&word, p, sizeof word);
            const auto x = word ^ (ones * static_cast<unsigned char> (separator));
            for (auto at = ~(((x & low) + low) | x | low); at != 0; at &= at - 1)
            {
                const char* q = p + std::countr_zero (at) / 8;
                fields.emplace_back (start, (size_t) (q - start));
                start = q + 1;
            }
        }
    for (; p != end; ++p)
        if (*p == separator)
        {
            fields.emplace_back (start, (size_t) (p - start));
            start = p + 1;
        }
    fields.emplace_back (start, (size_t) (end - start));
}

juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    forEachRawLine (bytesOf (text), [&lines] (std::string_view line)
                    { lines.add (textOf (trimmed (line))); });
    return lines;
}

juce::StringArray splitFields (const juce::String& line, juce::juce_wchar separator)
{
    juce::StringArray fields;
    if (separator > 0 && separator < 0x80)
    {
        std::vector<std::string_view> views;
        splitFieldsInto (bytesOf (line), static_cast<char> (separator), views);
        fields.ensureStorageAllocated ((int) views.size());
        for (const auto& v : views)
            fields.add (textOf (v));
        return fields;
    }
    // One pass over the characters: indexing a UTF-8 text by character
    // walks it from its start, which made a line of many fields quadratic.
    auto start = line.getCharPointer();
    for (auto p = start;; ++p)
    {
        const auto c = *p;
        if (c != separator && c != 0)
            continue;
        fields.add (juce::String (start, p));
        if (c == 0)
            return fields;
        start = p + 1;
    }
}

LineForm formOf (const juce::String& text, const LineForm& otherwise)
{
    auto form = otherwise;
    const auto bytes = bytesOf (text);
    if (const auto first = bytes.find_first_of ("\r\n"); first != std::string_view::npos)
        form.end = bytes[first] == '\n' ? "\n" : (first + 1 < bytes.size() && bytes[first + 1] == '\n' ? "\r\n" : "\r");
    // Blanks after the last line end belong to no line.
    if (const auto last = bytes.find_last_not_of (" \t"); last != std::string_view::npos)
        form.lastEnded = bytes[last] == '\r' || bytes[last] == '\n';
    return form;
}

juce::String inForm (const juce::String& text, const LineForm& form)
{
    // One pass each way: every CR LF made LF, then every LF the form's end.
    const auto bytes = bytesOf (text);
    std::string lf;
    lf.reserve (bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (! (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            lf += bytes[i];
    if (! form.lastEnded && ! lf.empty() && lf.back() == '\n')
        lf.pop_back();
    if (form.end == "\n")
        return textOf (lf);
    const auto end = form.end.toStdString();
    std::string out;
    out.reserve (lf.size() + lf.size() / 8);
    for (const auto c : lf)
        if (c == '\n')
            out += end;
        else
            out += c;
    return textOf (out);
}

juce::String renderForFile (const juce::File& file, const juce::String& text, const LineForm& otherwise)
{
    return inForm (text, formOf (readFile (file), otherwise));
}

CacheReads::Read& CacheReads::entry (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (const auto found = byPath.find (path); found != byPath.end())
        return found->second;
    auto read = readCacheFileText (file);
    Read r;
    if (! read.ok())
        r.outcome = read.failedAs<bool>();
    else
        r.text = std::move (read.get());
    return byPath.emplace (path, std::move (r)).first->second;
}

std::string_view CacheReads::bytes (const juce::File& file)
{
    return entry (file).text.utf8();
}

size_t CacheReads::mostLines (const juce::File& file)
{
    auto& read = entry (file);
    if (! read.lines)
        read.lines = mostLinesOf (read.text.utf8());
    return *read.lines;
}

void CacheReads::letGo (const juce::File& file)
{
    if (const auto found = byPath.find (file.getFullPathName()); found != byPath.end())
        found->second.text = {};
}

bool holds (const juce::File& file, const juce::String& bytes)
{
    const auto read = platform::files::readRegularFile (file, { maxCacheFileBytes, true });
    if (! read.ok())
        return false;
    const auto expected = encodeText (bytes);
    // Compared by size first: JUCE compares two empty blocks through a null pointer.
    return read->bytes.getSize() == expected.getSize()
           && (expected.getSize() == 0 || std::memcmp (read->bytes.getData(), expected.getData(), expected.getSize()) == 0);
}

lang::Outcome<bool> writableWithin (const juce::File& file, juce::int64 bytes)
{
    if (bytes <= maxCacheFileBytes.value)
        return true;
    return lang::Outcome<bool>::failure (file.getFileName() + " " + maxCacheFileBytes.errorText ("would be " + juce::String (bytes) + " bytes, larger than " + juce::String (maxCacheFileBytes.value) + " bytes"));
}

lang::Outcome<bool> replaceWithText (const juce::File& file, const juce::String& text)
{
    const auto bytes = encodeText (text);
    // A file its reader would refuse is never written: the old one stays.
    if (auto writable = writableWithin (file, (juce::int64) bytes.getSize()); ! writable)
        return writable;
    return platform::files::replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

juce::String joinLines (const juce::StringArray& lines)
{
    // Appending to a juce::String finds its end anew each time: sized first,
    // then written once.
    size_t bytes = 0;
    for (const auto& l : lines)
        bytes += bytesOf (l).size() + 1;
    std::string out;
    out.reserve (bytes);
    for (const auto& l : lines)
    {
        out += bytesOf (l);
        out += '\n';
    }
    return textOf (out);
}
} // namespace tvr::cacheText
