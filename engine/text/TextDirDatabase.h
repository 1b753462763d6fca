#pragma once

#include "engine/text/TextFileDatabase.h"

#include <memory>

namespace core::db
{
/** A folder of text file databases under a root folder (the kit root in the
    kit), each made (not loaded) the first time it is asked for and owned
    until this goes. */
class TextDirDatabase
{
public:
    TextDirDatabase (juce::File root, juce::String folder);

    /** The file database of that name, created unloaded on first request. */
    TextFileDatabase& getCreateFileDatabase (const juce::String& name);

    /** Loads the named file database (see TextFileDatabase::loadFileToMap). */
    bool loadFileToMap (const juce::String& name);

    /** Looks a value up without loading: nothing is found before
        loadFileToMap (name). */
    juce::String getVarFromMap (const juce::String& name, const juce::String& section, const juce::String& key);

    /** Whether the named database's file exists as a file. */
    bool fileExists (const juce::String& name);

private:
    juce::File root;
    juce::String folderName;
    std::map<juce::String, std::unique_ptr<TextFileDatabase>> files;
};
} // namespace core::db
