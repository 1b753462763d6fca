#include "platform/TextDecoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform
{
namespace
{
// The code point of the sequence at bytes[i], or -1 when it is malformed;
// `length` is how many bytes it takes (1 for a malformed lead byte).
juce::int32 decodeOne (const juce::uint8* bytes, size_t size, size_t i, size_t& length)
{
    const auto lead = bytes[i];
    length = 1;
    if (lead < 0x80)
        return lead;

    size_t extra = 0;
    juce::int32 cp = 0, minimum = 0;
    if ((lead & 0xe0) == 0xc0)
    {
        extra = 1;
        cp = lead & 0x1f;
        minimum = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        extra = 2;
        cp = lead & 0x0f;
        minimum = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return -1;

    if (i + extra >= size)
        return -1; // cut short by the end

    for (size_t k = 1; k <= extra; ++k)
    {
        const auto b = bytes[i + k];
        if ((b & 0xc0) != 0x80)
            return -1;
        cp = (cp << 6) | (b & 0x3f);
    }

    if (cp < minimum || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return -1;

    length = extra + 1;
    return cp;
}
} // namespace

size_t endOfWellFormedUtf8 (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0, length = 0; i < size; i += length)
    {
        // A host's reply of many megabytes is nearly all ASCII: eight bytes
        // without a high bit are eight well-formed characters at once.
        if (std::uint64_t word; i + sizeof word <= size && (std::memcpy (&word, bytes + i, sizeof word), (word & 0x8080808080808080ull) == 0))
        {
            length = sizeof word;
            continue;
        }
        if (decodeOne (bytes, size, i, length) < 0)
            return i;
    }
    return size;
}

size_t endOfWholeSequences (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    for (size_t i = 0; i < size;)
    {
        // Eight bytes without a high bit are eight whole characters.
        if (std::uint64_t word; i + sizeof word <= size && (std::memcpy (&word, bytes + i, sizeof word), (word & 0x8080808080808080ull) == 0))
        {
            i += sizeof word;
            continue;
        }
        const auto lead = bytes[i];
        const size_t claimed = lead < 0xc0 ? 0 : (lead < 0xe0 ? 1 : (lead < 0xf0 ? 2 : 3));
        for (size_t k = 1; k <= claimed; ++k)
            if (i + k >= size || (bytes[i + k] & 0xc0) != 0x80)
                return i;
        i += claimed + 1;
    }
    return size;
}

bool isWellFormedUtf8 (const void* data, size_t size)
{
    return endOfWellFormedUtf8 (data, size) == size;
}

juce::String decodeUtf8 (const void* data, size_t size)
{
    if (size == 0)
        return {};
    if (isWellFormedUtf8 (data, size))
        return juce::String::fromUTF8 (static_cast<const char*> (data), (int) std::min (size, (size_t) std::numeric_limits<int>::max()));

    // Straight to UTF-8, sized exactly in a first pass: a malformed byte
    // becomes the three bytes of U+FFFD, so the text takes at most three
    // times the input, never four bytes a character.
    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t needed = 0;
    for (size_t i = 0, length = 0; i < size; i += length)
    {
        const auto cp = decodeOne (bytes, size, i, length);
        if (cp == 0)
            break; // as a C string, and as the well-formed path reads it: the text ends here
        needed += cp < 0 ? 3 : length;
    }

    juce::HeapBlock<char> out (needed);
    size_t used = 0;
    for (size_t i = 0, length = 0; i < size && used < needed; i += length)
    {
        const auto cp = decodeOne (bytes, size, i, length);
        if (cp == 0)
            break;
        if (cp < 0)
        {
            out[used++] = (char) 0xef;
            out[used++] = (char) 0xbf;
            out[used++] = (char) 0xbd;
        }
        else
        {
            std::memcpy (out + used, bytes + i, length);
            used += length;
        }
    }
    return juce::String::fromUTF8 (out, (int) std::min (used, (size_t) std::numeric_limits<int>::max()));
}
namespace
{
enum class Encoding
{
    utf8,
    utf16LittleEndian,
    utf16BigEndian
};

// The encoding a byte-order mark names, and the bytes the mark takes.
Encoding encodingOf (const juce::uint8* bytes, size_t size, size_t& markBytes)
{
    markBytes = 2;
    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return Encoding::utf16LittleEndian;
    if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return Encoding::utf16BigEndian;
    markBytes = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3 : 0;
    return Encoding::utf8;
}

// Every character of UTF-16 after its mark, NULs included: lone surrogates
// and a cut last unit become U+FFFD.
std::vector<juce::juce_wchar> decodeUtf16 (const juce::uint8* bytes, size_t size, bool littleEndian)
{
    auto unitAt = [&] (size_t i) {
        return littleEndian ? (juce::uint32) (bytes[i] | (bytes[i + 1] << 8)) : (juce::uint32) ((bytes[i] << 8) | bytes[i + 1]);
    };

    std::vector<juce::juce_wchar> chars;
    chars.reserve (size / 2 + 1);
    for (size_t i = 2; i < size; i += 2)
    {
        if (i + 1 >= size)
        {
            chars.push_back (0xfffd); // a cut last unit
            break;
        }

        const auto unit = unitAt (i);
        juce::juce_wchar c = (juce::juce_wchar) unit;
        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            const auto low = i + 3 < size ? unitAt (i + 2) : 0u;
            if (low >= 0xdc00 && low <= 0xdfff)
            {
                c = (juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                i += 2;
            }
            else
                c = 0xfffd;
        }
        else if (unit >= 0xdc00 && unit <= 0xdfff)
            c = 0xfffd;
        chars.push_back (c);
    }
    return chars;
}

juce::String textOf (const juce::juce_wchar* chars, size_t count)
{
    return juce::String (juce::CharPointer_UTF32 (chars), juce::CharPointer_UTF32 (chars + count));
}

// Cuts the units at CR LF, CR or LF, one pass; `decode` makes a line's text.
template <typename Unit, typename Decode>
void cutLines (const Unit* units, size_t count, TextLines& out, Decode&& decode)
{
    if (count == 0)
        return;
    int number = 0;
    for (size_t i = 0, start = 0;; ++i)
    {
        const bool end = i == count;
        if (! end && units[i] != '\r' && units[i] != '\n')
            continue;

        ++number;
        if (std::find (units + start, units + i, Unit (0)) != units + i)
            out.linesWithNul.add (number);
        else
            out.lines.add (decode (units + start, i - start));

        if (end)
            break;
        if (units[i] == '\r' && i + 1 < count && units[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
}
} // namespace

juce::String decodeText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t markBytes = 0;
    const auto encoding = encodingOf (bytes, size, markBytes);
    if (encoding == Encoding::utf8)
        return decodeUtf8 (bytes + markBytes, size - markBytes);

    const auto chars = decodeUtf16 (bytes, size, encoding == Encoding::utf16LittleEndian);
    // As a C string, the text ends at a NUL.
    const auto end = std::find (chars.begin(), chars.end(), 0);
    return textOf (chars.data(), (size_t) (end - chars.begin()));
}

TextLines decodeTextLines (const void* data, size_t size)
{
    TextLines out;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t markBytes = 0;
    const auto encoding = encodingOf (bytes, size, markBytes);
    if (encoding == Encoding::utf8)
    {
        // A CR or an LF byte is never part of a longer UTF-8 sequence, so
        // each line decodes as it would inside the whole text.
        cutLines (bytes + markBytes, size - markBytes, out, [] (const juce::uint8* line, size_t length) { return decodeUtf8 (line, length); });
        return out;
    }

    const auto chars = decodeUtf16 (bytes, size, encoding == Encoding::utf16LittleEndian);
    cutLines (chars.data(), chars.size(), out, textOf);
    return out;
}
} // namespace platform
