/*
 * Joins fixed sub-paths to the two folders read from the places at construction, through one
 * helper that keeps an invalid base invalid; the disk is touched only to see whether the Sibelius
 * folder exists.
 */
#include "engine/product/KitPaths.h"

namespace
{
// juce::File would place a child of an invalid folder at the file system's root.
juce::File below (const juce::File& folder, const char* path)
{
    return folder == juce::File() ? juce::File() : folder.getChildFile (path);
}
} // namespace

KitPaths::KitPaths (const platform::Places& places)
    : sibeliusFolder (places.sibeliusUserFolder()), dataFolder (places.dataFolder())
{
}

juce::File KitPaths::getSibeliusFolder() const { return sibeliusFolder; }
juce::File KitPaths::getKitRoot() const { return below (sibeliusFolder, "Plugins/(S) Quorvia Tools"); }
juce::File KitPaths::getTempDirectory() const { return below (getKitRoot(), "App/temp"); }
juce::File KitPaths::getLogDirectory() const { return below (getKitRoot(), "log"); }
bool KitPaths::isSibeliusPresent() const { return sibeliusFolder.isDirectory(); }
juce::File KitPaths::getDataFolderWithoutSibelius() const { return below (dataFolder, "Quorvia Tools"); }
// Asks the disk on every call, so the answer moves to the kit root once the Sibelius folder
// appears.
juce::File KitPaths::getOwnFolder() const { return isSibeliusPresent() ? getKitRoot() : getDataFolderWithoutSibelius(); }
