#include "engine/text/TextUtils.h"

#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

#include <cstring>
#include <limits>
#include <string>

namespace text
{
juce::MemoryBlock toCrLfUtf8 (const juce::String& textToWrite)
{
    const auto* utf8 = textToWrite.toRawUTF8();
    const auto size = textToWrite.getNumBytesAsUTF8();

    // One pass, whatever the number of lines: CR LF, a lone CR and a lone LF
    // each become CR LF; the runs between them are copied whole.
    size_t breaks = 0; // each lone CR or LF grows by one byte
    for (size_t i = 0; i < size; ++i)
        if ((utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) || (utf8[i] == '\r' && (i + 1 == size || utf8[i + 1] != '\n')))
            ++breaks;

    juce::MemoryBlock out (size + breaks);
    auto* dest = static_cast<char*> (out.getData());
    size_t used = 0;
    for (size_t i = 0; i < size;)
    {
        size_t run = i;
        while (run < size && utf8[run] != '\r' && utf8[run] != '\n')
            ++run;
        std::memcpy (dest + used, utf8 + i, run - i);
        used += run - i;
        if (run == size)
            break;

        dest[used++] = '\r';
        dest[used++] = '\n';
        i = run + ((utf8[run] == '\r' && run + 1 < size && utf8[run + 1] == '\n') ? 2 : 1);
    }
    jassert (used == size + breaks);
    out.setSize (used);
    return out;
}

namespace
{
    // Appends to a std::string, whose storage doubles as it grows.
    class GrowingOutput final : public juce::OutputStream
    {
    public:
        std::string bytes;

        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return (juce::int64) bytes.size(); }

        bool write (const void* data, size_t howMany) override
        {
            bytes.append (static_cast<const char*> (data), howMany);
            return true;
        }

        bool writeRepeatedByte (juce::uint8 byte, size_t howMany) override
        {
            bytes.append (howMany, (char) byte);
            return true;
        }
    };
} // namespace

juce::String jsonText (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces)
{
    GrowingOutput out;
    juce::JSON::writeToStream (out, value, allOnOneLine, maximumDecimalPlaces);
    return juce::String (juce::CharPointer_UTF8 (out.bytes.data()), juce::CharPointer_UTF8 (out.bytes.data() + out.bytes.size()));
}

bool replaceFileWithText (const juce::File& file, const juce::String& textToWrite)
{
    const auto bytes = toCrLfUtf8 (textToWrite);
    juce::String error;
    return platform::files::replaceFileAtomically (file, bytes.getData(), bytes.getSize(), error);
}

juce::String readTextFile (const juce::File& file)
{
    const auto read = readTextFileWithin (file, maxMailboxFileBytes);
    return read.ok() ? read.get() : juce::String();
}

bool writeValueTreeFile (const juce::File& file, const juce::ValueTree& tree)
{
    return replaceFileWithText (file, tree.toXmlString());
}

juce::StringArray readLines (const juce::File& file)
{
    const auto read = readTextLinesWithin (file, maxMailboxFileBytes);
    return read.ok() ? read->lines : juce::StringArray();
}
} // namespace text
