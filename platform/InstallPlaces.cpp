#include "platform/InstallPlaces.h"

#include "platform/Places.h"

namespace platform::places
{
juce::File documentsFolder()
{
    // user-dirs.dirs lines read XDG_DOCUMENTS_DIR="$HOME/Documents".
    juce::StringArray lines;
    lines.addLines (configFolder().getChildFile ("user-dirs.dirs").loadFileAsString());
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (! line.startsWith ("XDG_DOCUMENTS_DIR="))
            continue;
        auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        if (value.startsWith ("$HOME"))
            value = home().getFullPathName() + value.substring (5);
        if (juce::File::isAbsolutePath (value) && ! value.startsWithChar ('~'))
            return juce::File (value);
    }
    return home().getChildFile ("Documents");
}

juce::File kitApplicationFile()
{
    return juce::File::getSpecialLocation (juce::File::currentApplicationFile);
}

juce::File kitBundle()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}
} // namespace platform::places
