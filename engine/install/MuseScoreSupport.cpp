#include "engine/install/MuseScoreSupport.h"

#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "platform/InstalledApplications.h"
#include "platform/ProcessProbe.h"

#include <set>

namespace engine
{
namespace
{
const char* const settingsFileNames[] = { "MuseScore4.ini", "MuseScore Studio.ini", "MuseScore4Development.ini" };
const char* const applicationIds[] = { "org.musescore.MuseScore4", "org.musescore.MuseScoreStudio" };

bool isMyPluginsKey (const juce::String& key)
{
    return key.equalsIgnoreCase ("myPlugins") || key.equalsIgnoreCase ("application/paths/myPlugins")
           || key.endsWithIgnoreCase ("/myPlugins");
}

bool isAbsolute (const juce::String& path)
{
    // "~" would be read as the home folder; a settings value never means that.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~');
}

// The entries of a plug-in folder that its install record names, each once.
// The record is read once and each of its lines looked up among the entries
// the folder holds, listed once: a record of millions of lines, or of one
// name repeated, costs a pass over its text and no call on the system per
// line.
juce::Array<juce::File> recordedEntriesOf (const juce::File& folder)
{
    const auto record = text::readTextFileWithin (folder.getChildFile (museScoreInstallRecordFileName), text::maxMailboxFileBytes);
    if (! record.ok() || record->isEmpty())
        return {};

    std::set<juce::String> present;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        present.insert (entry.getFile().getFileName());

    juce::Array<juce::File> recorded;
    // A CR or an LF byte is never part of a longer UTF-8 sequence.
    const auto* bytes = record->toRawUTF8();
    const auto size = record->getNumBytesAsUTF8();
    for (size_t start = 0; start <= size;)
    {
        auto end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // Only a name the folder holds is taken, and it is never read as a
        // path: getChildFile would take "~" for the home folder, "~name" for
        // that user's, and a separator or ".." out of the folder.
        if (const auto entry = juce::String::fromUTF8 (bytes + start, (int) (end - start)).trim(); present.erase (entry) > 0)
            recorded.add (juce::File::createFileWithoutCheckingPath (juce::File::addTrailingSeparator (folder.getFullPathName()) + entry));
        start = end + 1;
    }
    return recorded;
}

juce::String unquote (juce::String value)
{
    if (value.length() >= 2
        && ((value.startsWithChar ('"') && value.endsWithChar ('"')) || (value.startsWithChar ('\'') && value.endsWithChar ('\''))))
        value = value.substring (1, value.length() - 1).trim();
    return value;
}
} // namespace

juce::String readMyPluginsSetting (const juce::String& settingsText)
{
    juce::StringArray lines;
    lines.addLines (settingsText);
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.startsWithChar (';') || line.startsWithChar ('#') || line.startsWithChar ('['))
            continue;
        const int eq = line.indexOfChar ('=');
        if (eq <= 0)
            continue;
        if (isMyPluginsKey (line.substring (0, eq).trim().replaceCharacter ('\\', '/')))
            return unquote (line.substring (eq + 1).trim());
    }
    return {};
}

juce::File getConfiguredMuseScore4UserPluginsDir (const platform::Places& places)
{
    const auto folder = places.museScoreSettingsFolder();
    for (const auto* name : settingsFileNames)
    {
        const auto file = folder.getChildFile (name);
        if (! file.existsAsFile())
            continue;
        const auto value = readMyPluginsSetting (text::readTextFile (file));
        if (isAbsolute (value))
            return juce::File (value);
    }

    for (const auto* id : applicationIds)
    {
        const auto value = platform::readApplicationPreference (id, "application.paths.myPlugins");
        if (value.isString() && isAbsolute (value.toString().trim()))
            return juce::File (value.toString().trim());
    }
    return {};
}

juce::File getDefaultMuseScore4UserPluginsDir (const platform::Places& places)
{
    const auto documents = places.documentsFolder();
    if (documents == juce::File())
        return {};
    return documents.getChildFile ("MuseScore4").getChildFile ("Plugins");
}

juce::File getMuseScore4UserPluginsDir (const platform::Places& places)
{
    const auto configured = getConfiguredMuseScore4UserPluginsDir (places);
    return configured != juce::File() ? configured : getDefaultMuseScore4UserPluginsDir (places);
}

bool isMuseScore4Present (const platform::Places& places)
{
    const auto documents = places.documentsFolder();
    if (documents != juce::File() && documents.getChildFile ("MuseScore4").isDirectory())
        return true;

    const auto configured = getConfiguredMuseScore4UserPluginsDir (places);
    if (configured != juce::File() && (configured.isDirectory() || configured.getParentDirectory().isDirectory()))
        return true;

    for (const auto* app : { "MuseScore 4.app", "MuseScore Studio.app" })
        for (auto scope : { platform::ApplicationsScope::system, platform::ApplicationsScope::user })
            if (platform::isApplicationInstalled (app, scope, places))
                return true;
    return false;
}

bool purgeMarkedMuseScorePluginsIn (const juce::File& pluginsFolder)
{
    if (! pluginsFolder.isDirectory())
        return true;

    bool allGone = true;
    for (const auto& child : pluginsFolder.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        if (! child.getChildFile (museScoreMarkerFileName).existsAsFile())
            continue;

        // Not following links: a linked folder goes as the link, its target
        // never entered.
        if (child.isSymbolicLink())
        {
            allGone = child.deleteFile() && allGone;
            continue;
        }

        // A marker says whose folder it is, not what in it is the kit's: the
        // user may keep files of their own there, and they stay.
        for (const auto& entry : recordedEntriesOf (child))
            allGone = entry.deleteRecursively (false) && allGone;
        child.getChildFile (museScoreInstallRecordFileName).deleteFile();
        child.getChildFile (museScoreMarkerFileName).deleteFile();
        if (child.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            child.deleteFile();
    }
    return allGone;
}

bool purgeMarkedMuseScorePlugins (const platform::Places& places)
{
    const auto configured = getConfiguredMuseScore4UserPluginsDir (places);
    const auto defaultDir = getDefaultMuseScore4UserPluginsDir (places);

    bool ok = purgeMarkedMuseScorePluginsIn (configured != juce::File() ? configured : defaultDir);
    if (configured != juce::File() && configured.isDirectory() && configured != defaultDir)
        ok = purgeMarkedMuseScorePluginsIn (defaultDir) && ok;
    return ok;
}
} // namespace engine
