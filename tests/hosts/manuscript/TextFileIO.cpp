/*
 * Creates, extends and reads text files, choosing the byte format from the mark a file begins with
 * and the caller's Unicode flag. Appending inspects the existing first bytes, encodes the new text
 * completely in memory and only then opens the file for writing. Reading loads the whole file,
 * decodes it and cuts it into lines. No state is kept between calls, and failures come back as
 * false or an empty optional.
 */
#include "tests/hosts/manuscript/TextFileIO.h"

#include "platform/TextDecoding.h"

namespace manuscript
{
namespace
{
enum class Encoding
{
    none, // an empty file
    utf16le,
    utf16be,
    utf8,
    other
};

// The encoding that a text's first bytes mark.
Encoding encodingOf (const unsigned char* bytes, size_t size)
{
    if (size == 0)
        return Encoding::none;
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return Encoding::utf16le;
    if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return Encoding::utf16be;
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return Encoding::utf8;
    return Encoding::other;
}

// A file that cannot be opened counts as other, while one that yields no bytes counts as none.
Encoding encodingOf (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return Encoding::other;
    unsigned char mark[3] = {};
    const auto got = in.read (mark, 3);
    return encodingOf (mark, got > 0 ? (size_t) got : 0);
}

void appendUtf16 (juce::MemoryOutputStream& out, const juce::String& text, bool bigEndian)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = (juce::uint32) p.getAndAdvance();
        auto write = [&] (juce::uint16 unit) {
            if (bigEndian)
                out.writeShortBigEndian ((short) unit);
            else
                out.writeShort ((short) unit);
        };
        // Code points past 0xffff need two units. For U+1F600 the remainder is 0xf600, which gives
        // 0xd83d and then 0xde00.
        if (c >= 0x10000)
        {
            c -= 0x10000;
            write ((juce::uint16) (0xd800 + (c >> 10)));
            write ((juce::uint16) (0xdc00 + (c & 0x3ff)));
        }
        else
        {
            write ((juce::uint16) c);
        }
    }
}

// 8-bit text as Sibelius writes it without the Unicode flag: characters past
// Latin-1 become '?'.
void appendLatin1 (juce::MemoryOutputStream& out, const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        out.writeByte (c < 256 ? (char) c : '?');
    }
}
} // namespace

bool TextFileIO::createEmpty (const juce::File& file)
{
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    // The stream opens an existing file at its end and truncate cuts at the current position, so
    // going back to 0 first is what removes the old content.
    return out.setPosition (0) && out.truncate().wasOk();
}

bool TextFileIO::append (const juce::File& file, const juce::String& text, bool unicode)
{
    if (! file.existsAsFile())
        return false;

    juce::MemoryOutputStream bytes;
    switch (encodingOf (file))
    {
        case Encoding::none:
            // Only an empty file gets a mark, because a mark counts only at the very start. Later
            // appends find it and stay with UTF-16 whatever their flag says.
            if (unicode)
            {
                bytes.writeByte ((char) 0xff);
                bytes.writeByte ((char) 0xfe);
                appendUtf16 (bytes, text, false);
            }
            else
            {
                appendLatin1 (bytes, text);
            }
            break;
        case Encoding::utf16le: appendUtf16 (bytes, text, false); break;
        case Encoding::utf16be: appendUtf16 (bytes, text, true); break;
        case Encoding::utf8:
        case Encoding::other:
            // With the flag an é is added as the bytes C3 A9, without it as the single byte E9.
            // The null line-ending argument leaves line breaks as they are.
            if (unicode)
            {
                bytes.writeText (text, false, false, nullptr);
            }
            else
            {
                appendLatin1 (bytes, text);
            }
            break;
    }

    juce::FileOutputStream out (file); // opens at the end of the file
    if (! out.openedOk())
        return false;
    if (! out.write (bytes.getData(), bytes.getDataSize()))
        return false;
    // Writes are buffered, so the status is asked for only after the flush, when a failed disk
    // write can show.
    out.flush();
    return out.getStatus().wasOk();
}

std::optional<juce::StringArray> TextFileIO::readLines (const juce::File& file, bool unicode, juce::int64 maxBytes)
{
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return std::nullopt;

    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    const auto size = data.getSize();
    const auto encoding = encodingOf (bytes, size);
    juce::String text;
    if (unicode || (encoding != Encoding::none && encoding != Encoding::other))
        text = platform::decodeText (bytes, size);
    else
    {
        // Latin-1 byte values equal their code points, so widening each byte is the whole
        // decoding. The added 0 ends the string for CharPointer_UTF32.
        std::vector<juce::juce_wchar> latin1 (bytes, bytes + size);
        latin1.push_back (0);
        text = juce::String (juce::CharPointer_UTF32 (latin1.data()));
    }

    juce::StringArray lines;
    auto p = text.getCharPointer();
    auto lineStart = p;
    while (! p.isEmpty())
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        if (c == '\n' || c == '\r')
        {
            lines.add (juce::String (lineStart, here));
            // CR LF counts as one break: "a\r\nb" gives "a" and "b", whereas "a\n\nb" keeps an
            // empty line between them.
            if (c == '\r' && *p == '\n')
                ++p;
            lineStart = p;
        }
    }
    // Takes a last line that has no break; after "a\n" nothing is left, so the result is just "a".
    if (! lineStart.isEmpty())
        lines.add (juce::String (lineStart, p));
    return lines;
}
} // namespace manuscript
