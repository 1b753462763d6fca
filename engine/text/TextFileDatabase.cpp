/*
 * Turns the lines of an INI-like text file into a map of sections and answers lookups from that
 * map alone. loadFileToMap reads the lines and hands them to loadLines, which carries the current
 * section from one line to the next.
 */
#include "engine/text/TextFileDatabase.h"

#include "engine/text/TextUtils.h"

namespace core::db
{
TextFileDatabase::TextFileDatabase (juce::File rootFolder, juce::String folder, juce::String name)
    : root (std::move (rootFolder)), folderName (std::move (folder)), fileName (std::move (name))
{
}

juce::File TextFileDatabase::getDatabaseFile() const
{
    return root.getChildFile (folderName).getChildFile (fileName + "." + extension);
}

bool TextFileDatabase::loadFileToMap()
{
    loadLines (text::readLines (getDatabaseFile()));
    return true;
}

void TextFileDatabase::loadLines (const juce::StringArray& lines)
{
    sections.clear();

    juce::String current;
    bool inSection = false;
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty())
            continue;

        if (line.startsWithChar ('['))
        {
            // Walked by pointer: indexing a juce::String counts from its
            // start each time, so a long run of brackets took its square.
            auto start = line.getCharPointer();
            auto end = start.findTerminatingNull();
            while (start < end && *start == '[')
                ++start;
            // Stops at start, so a line of nothing but brackets such as "[[]]" opens a section
            // with an empty name.
            while (end > start && *(end - 1) == ']')
                --end;
            current = juce::String (start, end).trim();
            inSection = true;
            continue;
        }

        // Only the line's ends were trimmed: "a = b=c" gives the key "a " and the value " b=c".
        const int eq = line.indexOfChar ('=');
        if (! inSection || eq <= 0)
            continue;
        sections[current][line.substring (0, eq)] = line.substring (eq + 1);
    }
}

juce::String TextFileDatabase::getVarFromMap (const juce::String& section, const juce::String& key) const
{
    // Uses find, since operator[] would add an empty section for each missing name.
    const auto s = sections.find (section);
    if (s == sections.end())
        return {};
    const auto v = s->second.find (key);
    return v != s->second.end() ? v->second : juce::String();
}

TextFileDatabase::Section& TextFileDatabase::getCreateSection (const juce::String& section)
{
    // A std::map keeps its nodes in place, so the reference holds while sections are added, until
    // loadLines clears them.
    return sections[section];
}
} // namespace core::db
