/*
 * Writes text and state files with CR LF line ends, reads files back as text or lines, and turns
 * values into JSON text or its byte count. The writers convert through toCrLfUtf8 and hand the
 * finished bytes to replaceFileAtomically. writeStateFile first holds the tree to the limits of
 * the guarded XML parse and to the caller's check, so that a tree the reader would refuse is not
 * saved. readTextFile and readLines turn a failed read into an empty result.
 */
#include "engine/text/TextUtils.h"

#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"

#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace text
{
juce::MemoryBlock toCrLfUtf8 (const juce::String& textToWrite)
{
    const auto* utf8 = textToWrite.toRawUTF8();
    const auto size = textToWrite.getNumBytesAsUTF8();

    // One pass, whatever the number of lines: CR LF, a lone CR and a lone LF
    // each become CR LF; the runs between them are copied whole.
    size_t breaks = 0; // each lone CR or LF grows by one byte
    // Counts by the same rule as the copying loop below, which relies on it for room. "a\nb\r\n"
    // has five bytes and one lone LF, so it needs six.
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
        // A CR LF pair is stepped over as one break. Stepping one byte would write a second break
        // for its LF and run past the counted size.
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

namespace
{
    // Counts what JUCE's writer writes, and keeps none of it.
    class CountingOutput final : public juce::OutputStream
    {
    public:
        juce::int64 bytes = 0;

        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return bytes; }

        bool write (const void*, size_t howMany) override
        {
            bytes += (juce::int64) howMany;
            return true;
        }

        bool writeRepeatedByte (juce::uint8, size_t howMany) override
        {
            bytes += (juce::int64) howMany;
            return true;
        }
    };
} // namespace

juce::String jsonText (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces)
{
    GrowingOutput out;
    juce::JSON::writeToStream (out, value, allOnOneLine, maximumDecimalPlaces);
    // The string is built once, from the finished bytes, with its end given by their count.
    return juce::String (juce::CharPointer_UTF8 (out.bytes.data()), juce::CharPointer_UTF8 (out.bytes.data() + out.bytes.size()));
}

juce::int64 jsonTextBytes (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces)
{
    // The same writer runs with the same arguments as in jsonText, so the count is that of the
    // bytes gathered there, without the memory to hold them.
    CountingOutput out;
    juce::JSON::writeToStream (out, value, allOnOneLine, maximumDecimalPlaces);
    return out.bytes;
}

lang::Outcome<bool> replaceFileWithText (const juce::File& file, const juce::String& textToWrite)
{
    const auto bytes = toCrLfUtf8 (textToWrite);
    return platform::files::replaceFileAtomically (file, bytes.getData(), bytes.getSize());
}

juce::String readTextFile (const juce::File& file)
{
    const auto read = readTextFileWithin (file, maxMailboxFileBytes);
    // A caller cannot tell a missing file from a refused or an empty one here; readTextFileWithin
    // keeps the diagnostic.
    return read.ok() ? read.get() : juce::String();
}

namespace
{
    // What the guarded XML parse would refuse in the tree, counted as the
    // parse counts it: elements, nesting, attributes of one element and the
    // distinct names of elements and attributes together.
    std::optional<juce::String> refusedAsXml (const juce::ValueTree& root)
    {
        // Each element with the levels open around it, as the guard counts.
        std::vector<std::pair<juce::ValueTree, int>> open { { root, 0 } };
        std::unordered_set<const void*> names;
        int elements = 0;
        while (! open.empty())
        {
            // Copied out, because pop_back destroys the entry.
            const auto [tree, depth] = open.back();
            open.pop_back();
            if (auto refused = lang::DepthGuard::refusal (depth, maxOutsideNesting, "nesting"))
                return refused;
            // Counted before the comparison: element 250000 passes and the next one is refused.
            if (++elements > maxOutsideElements.value)
                return maxOutsideElements.errorText ("more than " + juce::String (maxOutsideElements.value) + " elements");
            if (tree.getNumProperties() > maxOutsideAttributes.value)
                return maxOutsideAttributes.errorText ("more than " + juce::String (maxOutsideAttributes.value) + " attributes in <" + tree.getType().toString() + ">");
            // Equal identifiers share one pooled string, so comparing addresses counts distinct
            // names without comparing text. The tree holds its identifiers, which keeps the
            // addresses valid during the walk.
            names.insert (tree.getType().getCharPointer().getAddress());
            for (int i = 0; i < tree.getNumProperties(); ++i)
                names.insert (tree.getPropertyName (i).getCharPointer().getAddress());
            // Tested once per element, after its names are in. The attribute limit above means one
            // element adds at most 1001 names before this test.
            if ((int) names.size() > maxOutsideNames.value)
                return maxOutsideNames.errorText ("more than " + juce::String (maxOutsideNames.value) + " distinct names");
            // Pushed last to first, so the first child is taken next and the elements are visited
            // in document order.
            for (int i = tree.getNumChildren(); --i >= 0;)
                open.emplace_back (tree.getChild (i), depth + 1);
        }
        return std::nullopt;
    }

    lang::Outcome<juce::File> notWritten (const juce::File& file, const juce::String& why)
    {
        lang::Diagnostic diagnostic;
        diagnostic.file = file.getFileName();
        diagnostic.message = why;
        return lang::Outcome<juce::File>::failure (diagnostic);
    }
} // namespace

lang::Outcome<juce::File> writeStateFile (const juce::File& file, const juce::ValueTree& tree, const StateCheck& check)
{
    // An invalid tree skips both checks and gives an empty text, so the file is replaced by an
    // empty one, which reads back as an invalid tree.
    if (tree.isValid())
    {
        if (const auto why = refusedAsXml (tree))
            return notWritten (file, *why);
        // Asked after the limits, so the check only ever walks a tree within them.
        if (check)
            if (const auto problem = check (tree))
            {
                // The check sees only the tree, so the file's name is filled in here, while its
                // object and message are kept.
                auto refusal = *problem;
                refusal.file = file.getFileName();
                return lang::Outcome<juce::File>::failure (refusal);
            }
    }

    const auto bytes = toCrLfUtf8 (tree.toXmlString());
    // Measured after the line ends are converted, since the reader's limit applies to the bytes on
    // disk, and each lone LF has grown by one.
    if ((juce::int64) bytes.getSize() > maxStateFileBytes.value)
        return notWritten (file, maxStateFileBytes.errorText ("would be " + juce::String ((juce::int64) bytes.getSize()) + " bytes, larger than "
                                                              + juce::String (maxStateFileBytes.value) + " bytes"));
    // Each refusal above returns before this call, so a refused tree leaves the existing file as
    // it was.
    if (const auto replaced = platform::files::replaceFileAtomically (file, bytes.getData(), bytes.getSize()); ! replaced.ok())
        return replaced.failedAs<juce::File>();
    return file;
}

bool writeValueTreeFile (const juce::File& file, const juce::ValueTree& tree)
{
    // Runs without a check of the caller's own and drops the diagnostic, but the limits on the
    // tree and on the file size still apply.
    return writeStateFile (file, tree).ok();
}

juce::StringArray readLines (const juce::File& file)
{
    const auto read = readTextLinesWithin (file, maxMailboxFileBytes);
    return read.ok() ? read->lines : juce::StringArray();
}
} // namespace text
