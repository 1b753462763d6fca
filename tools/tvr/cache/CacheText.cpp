#include "tools/tvr/cache/CacheText.h"

namespace tvr::cacheText
{
juce::String readFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), static_cast<int> (bytes.getSize()));
}

juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    auto p = text.getCharPointer();
    juce::String current;
    auto flush = [&]
    {
        const auto t = current.trim();
        if (t.isNotEmpty())
            lines.add (t);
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
    juce::StringArray fields;
    int from = 0;
    for (;;)
    {
        const auto at = line.indexOfChar (from, separator);
        if (at < 0)
        {
            fields.add (line.substring (from));
            return fields;
        }
        fields.add (line.substring (from, at));
        from = at + 1;
    }
}

juce::int64 readInt64 (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-')
    {
        negative = true;
        ++p;
    }
    juce::uint64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + static_cast<juce::uint64> (*p - '0');
        ++p;
    }
    // Wraps like the engine's own reading instead of overflowing.
    return static_cast<juce::int64> (negative ? 0 - value : value);
}

juce::String renderForFile (const juce::File& file, const juce::String& text)
{
    // The file's first line end is the one it keeps; a file without one
    // (new, empty, or a single row with no end) gets CR LF.
    const auto old = readFile (file);
    const auto firstEnd = old.indexOfAnyOf ("\r\n");
    const auto lf = text.replace ("\r\n", "\n");
    if (firstEnd >= 0 && old[firstEnd] == '\n')
        return lf;
    if (firstEnd >= 0 && old[firstEnd + 1] != '\n')
        return lf.replace ("\n", "\r");
    return lf.replace ("\n", "\r\n");
}

bool holds (const juce::File& file, const juce::String& bytes)
{
    if (! file.existsAsFile())
        return false;
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return false;
    return data.getSize() == bytes.getNumBytesAsUTF8()
           && std::memcmp (data.getData(), bytes.toRawUTF8(), data.getSize()) == 0;
}

juce::String joinLines (const juce::StringArray& lines)
{
    juce::String out;
    for (const auto& l : lines)
        out << l << "\n";
    return out;
}
} // namespace tvr::cacheText
