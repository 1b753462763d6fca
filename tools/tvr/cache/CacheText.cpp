#include "tools/tvr/cache/CacheText.h"

#include "platform/SafeFiles.h"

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

juce::String decodeBytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    // Well-formed text, as a cache nearly always is, is taken as it stands.
    size_t valid = 0;
    while (valid < size)
        if (const auto n = wellFormedLength (bytes + valid, size - valid); n > 0)
            valid += n;
        else
            break;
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

lang::Outcome<juce::String> readCacheFile (const juce::File& file)
{
    using platform::files::ReadStatus;
    using Read = lang::Outcome<juce::String>;
    const auto refused = [&file] (const juce::String& why)
    {
        lang::Diagnostic diagnostic;
        diagnostic.file = file.getFullPathName();
        diagnostic.message = why;
        return Read::failure (diagnostic);
    };

    const auto bytes = platform::files::readRegularFile (file, { maxCacheFileBytes, true });
    switch (bytes.status)
    {
        case ReadStatus::ok:
            return decodeBytes (bytes.bytes.getData(), bytes.bytes.getSize());
        case ReadStatus::missing:
            break;
        case ReadStatus::tooBig:
            return refused (bytes.reason());
        case ReadStatus::link:
            return refused ("a symbolic link, which the tool does not follow");
        case ReadStatus::notRegular:
        case ReadStatus::foreign:
            return refused ("not a regular file");
        case ReadStatus::failed:
            return refused (bytes.error);
    }
    return juce::String();
}

juce::String readFile (const juce::File& file)
{
    return readCacheFile (file).valueOr ({});
}

juce::StringArray splitLines (const juce::String& text)
{
    auto lines = splitRawLines (text);
    for (auto& line : lines)
        line = line.trim();
    return lines;
}

juce::StringArray splitRawLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    juce::String current;
    auto flush = [&]
    {
        if (current.trim().isNotEmpty())
            lines.add (current);
        current.clear();
    };
    auto start = p;
    while (! p.isEmpty())
    {
        const auto c = *p;
        if (c == '\n' || c == '\r')
        {
            current = juce::String (start, p);
            flush();
            ++p;
            if (c == '\r' && *p == '\n')
                ++p;
            start = p;
        }
        else
            ++p;
    }
    current = juce::String (start, p);
    flush();
    return lines;
}

juce::StringArray splitFields (const juce::String& line, juce::juce_wchar separator)
{
    // One pass over the characters: indexing a UTF-8 text by character
    // walks it from its start, which made a line of many fields quadratic.
    juce::StringArray fields;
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
    if (const auto first = text.indexOfAnyOf ("\r\n"); first >= 0)
        form.end = text[first] == '\n' ? "\n" : (text[first + 1] == '\n' ? "\r\n" : "\r");
    // Blanks after the last line end belong to no line.
    for (auto i = text.length(); --i >= 0;)
    {
        const auto c = text[i];
        if (c == ' ' || c == '\t')
            continue;
        form.lastEnded = c == '\r' || c == '\n';
        break;
    }
    return form;
}

juce::String inForm (const juce::String& text, const LineForm& form)
{
    auto lf = text.replace ("\r\n", "\n");
    if (! form.lastEnded && lf.endsWithChar ('\n'))
        lf = lf.dropLastCharacters (1);
    return form.end == "\n" ? lf : lf.replace ("\n", form.end);
}

juce::String renderForFile (const juce::File& file, const juce::String& text, const LineForm& otherwise)
{
    return inForm (text, formOf (readFile (file), otherwise));
}

const lang::Outcome<juce::String>& CacheReads::read (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (const auto found = byPath.find (path); found != byPath.end())
        return found->second;
    return byPath.emplace (path, readCacheFile (file)).first->second;
}

bool holds (const juce::File& file, const juce::String& bytes)
{
    const auto read = platform::files::readRegularFile (file, { maxCacheFileBytes, true });
    if (read.status != platform::files::ReadStatus::ok)
        return false;
    const auto expected = encodeText (bytes);
    // Compared by size first: JUCE compares two empty blocks through a null pointer.
    return read.bytes.getSize() == expected.getSize()
           && (expected.getSize() == 0 || std::memcmp (read.bytes.getData(), expected.getData(), expected.getSize()) == 0);
}

bool replaceWithText (const juce::File& file, const juce::String& text)
{
    const auto bytes = encodeText (text);
    // A file its reader would refuse is never written: the old one stays.
    if ((juce::int64) bytes.getSize() > maxCacheFileBytes.value)
        return false;
    return platform::files::replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

juce::String joinLines (const juce::StringArray& lines)
{
    juce::String out;
    for (const auto& l : lines)
        out << l << "\n";
    return out;
}
} // namespace tvr::cacheText
