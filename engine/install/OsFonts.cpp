#include "engine/install/OsFonts.h"

#include "engine/text/TextUtils.h"
#include "platform/UserFonts.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace engine
{
namespace
{
const juce::String markerSuffix (".marker");
const juce::String backupSuffix (".quorvia-old");

struct Marker
{
    juce::String productCode, familyName, digest;
};

// A marker is valid with at least two lines whose first two are not blank;
// the digest line came later and may be absent.
std::optional<Marker> readMarker (const juce::File& markerFile)
{
    const auto lines = text::readLines (markerFile);
    if (lines.size() < 2 || lines[0].trim().isEmpty() || lines[1].trim().isEmpty())
        return std::nullopt;
    return Marker { lines[0].trim(), lines[1].trim(), lines[2].trim() };
}

bool isPlainFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

juce::String digestOf (const juce::File& file)
{
    return juce::SHA256 (file).toHexString();
}

// Whether the font file still holds what the marker says the kit wrote
// (older markers carry no digest and are trusted; a link is the kit's).
bool holdsWhatTheKitWrote (const juce::File& fontFile, const Marker& marker)
{
    return marker.digest.isEmpty() || fontFile.isSymbolicLink() || digestOf (fontFile) == marker.digest;
}

// The kit owns a font file when a valid marker records it and the file still
// holds what the kit wrote.
bool isKitOwned (const juce::File& markerFolder, const juce::File& fontFile)
{
    const auto marker = readMarker (markerFolder.getChildFile (fontFile.getFileName() + markerSuffix));
    return marker.has_value() && holdsWhatTheKitWrote (fontFile, *marker);
}

bool exists (const juce::File& f)
{
    return f.exists() || f.isSymbolicLink();
}

bool writeFontFile (const juce::File& fontFile, const juce::MemoryBlock& data)
{
    if (fontFile.replaceWithData (data.getData(), data.getSize()))
        return true;

    const auto backup = fontFile.getSiblingFile (fontFile.getFileName() + backupSuffix);
    backup.deleteFile();
    if (exists (fontFile) && ! fontFile.moveFileTo (backup))
        return false;

    if (fontFile.replaceWithData (data.getData(), data.getSize()))
    {
        backup.deleteFile();
        return true;
    }
    if (exists (backup))
        backup.moveFileTo (fontFile);
    return false;
}

juce::String familyNameOf (const juce::String& fileName, const juce::MemoryBlock& data)
{
    if (auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()))
        if (const auto name = typeface->getName().trim(); name.isNotEmpty())
            return name;
    return juce::File::createFileWithoutCheckingPath (fileName).getFileNameWithoutExtension();
}
} // namespace

bool isOsFontAssetFileName (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (".ttf") || fileName.endsWithIgnoreCase (".otf");
}

juce::File getInstalledOsFontsMarkerFolder (const KitPaths& paths)
{
    return paths.getKitRoot().getChildFile ("installed-os-fonts");
}

bool installPerUserOsFontFromData (const platform::Places& places, platform::ProcessRunner& runner, const juce::String& fileName, const juce::MemoryBlock& data, const juce::String& productCode)
{
    if (! isOsFontAssetFileName (fileName) || ! isPlainFileName (fileName) || data.isEmpty() || productCode.isEmpty())
        return false;

    const auto fontsFolder = places.userFontsFolder();
    if (fontsFolder == juce::File() || ! fontsFolder.createDirectory())
        return false;

    const auto markerFolder = getInstalledOsFontsMarkerFolder (KitPaths (places));
    const auto fontFile = fontsFolder.getChildFile (fileName);
    if (exists (fontFile) && ! isKitOwned (markerFolder, fontFile))
        return false; // the user's own font of that name stays as it is

    if (! writeFontFile (fontFile, data))
        return false;

    const auto family = familyNameOf (fileName, data);
    if (! platform::userFonts::registerFont (fontFile, runner))
        return false;

    if (! markerFolder.createDirectory())
        return false;

    const auto digest = juce::SHA256 (data).toHexString();
    return text::replaceFileWithText (markerFolder.getChildFile (fileName + markerSuffix),
                                      productCode + "\n" + family + "\n" + digest + "\n");
}

bool purgeInstalledOsFonts (const platform::Places& places, platform::ProcessRunner& runner)
{
    const auto markerFolder = getInstalledOsFontsMarkerFolder (KitPaths (places));
    if (! markerFolder.isDirectory())
        return true;

    const auto fontsFolder = places.userFontsFolder();
    int failures = 0;
    for (const auto& markerFile : markerFolder.findChildFiles (juce::File::findFiles, false, "*" + markerSuffix))
    {
        const auto marker = readMarker (markerFile);
        auto fontName = markerFile.getFileName();
        if (fontName.endsWithIgnoreCase (markerSuffix))
            fontName = fontName.dropLastCharacters (markerSuffix.length());

        // A marker that names no font file of the kit's could only make the
        // purge reach outside the fonts folder: it stays, as an invalid one.
        if (! marker.has_value() || ! isOsFontAssetFileName (fontName) || ! isPlainFileName (fontName))
        {
            ++failures;
            continue;
        }

        const auto fontFile = fontsFolder.getChildFile (fontName);
        const bool ours = ! fontFile.existsAsFile() || holdsWhatTheKitWrote (fontFile, *marker);
        if (ours && exists (fontFile) && ! fontFile.deleteFile())
            ++failures;
        platform::userFonts::unregisterFont (fontFile, runner);

        if (! markerFile.deleteFile())
            ++failures;
    }

    if (markerFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
        markerFolder.deleteFile();

    return failures == 0;
}
} // namespace engine
