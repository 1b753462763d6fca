#include "engine/text/TextUtils.h"

#include "platform/TextDecoding.h"

#include <limits>

namespace text
{
int readLeadingInt (juce::StringRef textRef, LeadingSign signs)
{
    auto p = textRef.text.findEndOfWhitespace();

    bool negative = false;
    if (*p == '-' || (*p == '+' && signs == LeadingSign::plusOrMinus))
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = value * 10 + (p.getAndAdvance() - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return (int) (negative ? -value : value);
}

bool replaceFileWithText (const juce::File& file, const juce::String& textToWrite)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    const auto crlf = textToWrite.replace ("\r\n", "\n").replace ("\r", "\n").replace ("\n", "\r\n");
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    if (! temp.getFile().replaceWithText (crlf, false, false, nullptr))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

juce::String readTextFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    return platform::decodeText (bytes.getData(), bytes.getSize());
}

juce::ValueTree readValueTreeFile (const juce::File& file)
{
    const auto content = readTextFile (file);
    if (content.isEmpty())
        return {};
    const auto xml = juce::XmlDocument::parse (content);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

bool writeValueTreeFile (const juce::File& file, const juce::ValueTree& tree)
{
    return replaceFileWithText (file, tree.toXmlString());
}

juce::StringArray readLines (const juce::File& file)
{
    juce::StringArray lines;
    const auto content = readTextFile (file);
    if (content.isNotEmpty())
        lines.addLines (content);
    return lines;
}
} // namespace text
