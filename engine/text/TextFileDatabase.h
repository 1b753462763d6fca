#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace core::db
{
/** One small INI-like text file kept under a root folder, the kit root in
    the kit (folder, then name + "." + extension), read into named sections of key and value
    pairs. Read only; nothing in the kit writes these files.

    file    := line*
    line    := blank | header | pair | other      (each line trimmed first)
    header  := "[" ... name ... "]"               (all leading "[" and
                                                   trailing "]" removed, trimmed)
    pair    := key "=" value                      (split at the first "=";
                                                   key not empty; both kept as is)
    Pairs before the first header and other lines are ignored; a later
    header of the same name continues the section; a later key wins. */
class TextFileDatabase
{
public:
    using Section = std::map<juce::String, juce::String>;

    TextFileDatabase (juce::File root, juce::String folder, juce::String name);

    /** The root, the folder, then the name with "." and the extension. */
    juce::File getDatabaseFile() const;

    /** Replaces the sections by the file's content; true, also when the
        file is missing or unreadable (then there are no sections). */
    bool loadFileToMap();

    /** Replaces the sections by those the lines hold (the file's grammar
        above): for a file read by its owner. */
    void loadLines (const juce::StringArray& lines);

    /** The value, or empty when the section or the key is missing. Names
        are compared exactly. */
    juce::String getVarFromMap (const juce::String& section, const juce::String& key) const;

    /** The section's pairs, made empty when missing. */
    Section& getCreateSection (const juce::String& section);

private:
    juce::File root;
    juce::String folderName, fileName, extension { "txt" };
    std::map<juce::String, Section> sections;
};
} // namespace core::db
