/*
 * Works out the user's documents folder from the desktop's settings, and where the running kit is
 * installed.
 */
#include "platform/InstallPlaces.h"

#include "platform/Places.h"
#include "platform/TextDecoding.h"

namespace platform::places
{
juce::File documentsFolder()
{
    // user-dirs.dirs lines read XDG_DOCUMENTS_DIR="$HOME/Documents".
    juce::MemoryBlock bytes;
    // A missing file leaves no lines to read, so the fallback at the end answers.
    configFolder().getChildFile ("user-dirs.dirs").loadFileAsData (bytes);
    juce::StringArray lines;
    lines.addLines (decodeText (bytes.getData(), bytes.getSize()));
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (! line.startsWith ("XDG_DOCUMENTS_DIR="))
            continue;
        // With a home of /home/ann, "$HOME/Papers" in quotes becomes /home/ann/Papers; 5 is the
        // length of "$HOME".
        auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        if (value.startsWith ("$HOME"))
            value = home().getFullPathName() + value.substring (5);
        // JUCE counts a path starting with "~" as absolute, so that is ruled out separately.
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
