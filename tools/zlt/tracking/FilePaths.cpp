#include "tools/zlt/tracking/FilePaths.h"

namespace zlt::paths
{
namespace
{
juce::File fileAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

bool isFile (const juce::String& path)
{
    return fileAt (path).existsAsFile();
}

juce::String midiPath (const juce::String& path)
{
    const auto file = fileAt (path);
    const auto extension = file.getFileExtension().toLowerCase();
    return file != juce::File() && (extension == ".mid" || extension == ".midi") ? file.getFullPathName() : juce::String();
}
} // namespace zlt::paths
