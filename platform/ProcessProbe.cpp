#include "platform/ProcessProbe.h"

#include "platform/TextDecoding.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
juce::String readSmallFile (const juce::String& path)
{
    juce::FileInputStream in { juce::File (path) };
    if (! in.openedOk())
        return {};
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block, 4096);
    return decodeUtf8 (block.getData(), block.getSize());
}

bool processMatches (const juce::String& pidFolder, const juce::StringArray& names)
{
    const auto comm = readSmallFile (pidFolder + "/comm").trimEnd();
    if (names.contains (comm))
        return true;

    // The kernel keeps only 15 characters of the command name: look at the
    // program the process was started as.
    const auto cmdline = readSmallFile (pidFolder + "/cmdline");
    const auto argv0 = cmdline.upToFirstOccurrenceOf (juce::String::charToString (0), false, false);
    return argv0.isNotEmpty() && names.contains (argv0.fromLastOccurrenceOf ("/", false, false));
}
} // namespace

juce::StringArray processNamesForBundleId (const juce::String& bundleId)
{
    if (bundleId == "com.avid.sibelius")
        return { "Sibelius" };
    if (bundleId.startsWithIgnoreCase ("org.musescore.") || bundleId.equalsIgnoreCase ("org.musescore"))
        return { "mscore", "mscore4portable", "MuseScore4", "musescore" };
    return {};
}

int countRunningApplications (const juce::String& bundleId)
{
    return countProcessesNamed (processNamesForBundleId (bundleId));
}

int countProcessesNamed (const juce::StringArray& names)
{
    if (names.isEmpty())
        return 0;

    DIR* proc = ::opendir ("/proc");
    if (proc == nullptr)
        return 0;

    const auto self = ::getpid();
    const auto uid = ::getuid();
    int count = 0;

    while (auto* entry = ::readdir (proc))
    {
        const juce::String pidText (entry->d_name);
        if (! pidText.containsOnly ("0123456789") || pidText.getIntValue() == self)
            continue;

        const auto folder = "/proc/" + pidText;
        struct stat st {};
        if (::stat (folder.toRawUTF8(), &st) != 0 || st.st_uid != uid)
            continue; // the applications of this user's session only

        if (processMatches (folder, names))
            ++count;
    }

    ::closedir (proc);
    return count;
}
} // namespace platform
