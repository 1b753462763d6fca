/*
 * Keeps one file database per name in a map and forwards each call to it by name. Making an entry
 * reads nothing from disk, so getVarFromMap gives empty strings until loadFileToMap has run for
 * that name.
 */
#include "engine/text/TextDirDatabase.h"

namespace core::db
{
TextDirDatabase::TextDirDatabase (juce::File rootFolder, juce::String folder)
    : root (std::move (rootFolder)), folderName (std::move (folder))
{
}

TextFileDatabase& TextDirDatabase::getCreateFileDatabase (const juce::String& name)
{
    // Looking up a new name inserts a null slot, and the reference lets it be filled in place
    // without a second search.
    auto& slot = files[name];
    if (slot == nullptr)
        slot = std::make_unique<TextFileDatabase> (root, folderName, name);
    return *slot;
}

bool TextDirDatabase::loadFileToMap (const juce::String& name)
{
    return getCreateFileDatabase (name).loadFileToMap();
}

juce::String TextDirDatabase::getVarFromMap (const juce::String& name, const juce::String& section, const juce::String& key)
{
    return getCreateFileDatabase (name).getVarFromMap (section, key);
}

bool TextDirDatabase::fileExists (const juce::String& name)
{
    return getCreateFileDatabase (name).getDatabaseFile().existsAsFile();
}
} // namespace core::db
