#include "engine/install/OsFonts.h"

#include "engine/text/TextUtils.h"
#include "lang/Limit.h"
#include "platform/SafeFiles.h"
#include "platform/UserFonts.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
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

// The largest font file whose digest is taken; the kit's own fonts take a
// few megabytes.
constexpr lang::Limit<juce::int64> maxFontFileBytes { "maxFontFileBytes", 64 * 1024 * 1024 };

// Anyone may leave anything at a font's name: it is read as any file from
// outside, so a FIFO or a device there has no digest and is never the kit's.
juce::String digestOf (const juce::File& file)
{
    const auto read = platform::files::readRegularFile (file, { maxFontFileBytes, true });
    return read.ok() ? juce::SHA256 (read->bytes).toHexString() : juce::String();
}

// Whether the font file still holds what the marker says the kit wrote. A
// marker is a file anyone may write: without a digest it proves nothing, and
// the kit writes plain files, never links.
bool holdsWhatTheKitWrote (const juce::File& fontFile, const Marker& marker)
{
    return marker.digest.isNotEmpty() && fontFile.existsAsFile() && ! fontFile.isSymbolicLink()
           && digestOf (fontFile) == marker.digest;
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
    if (platform::files::replaceFileAtomically (fontFile, data.getData(), data.getSize()))
        return true;

    const auto backup = fontFile.getSiblingFile (fontFile.getFileName() + backupSuffix);
    backup.deleteFile();
    if (exists (fontFile) && ! fontFile.moveFileTo (backup))
        return false;

    if (platform::files::replaceFileAtomically (fontFile, data.getData(), data.getSize()))
    {
        backup.deleteFile();
        return true;
    }
    if (exists (backup))
        backup.moveFileTo (fontFile);
    return false;
}

// Removes the fonts that the markers of one folder record and still hold what
// the kit wrote, and the markers; false when anything failed or was refused.
bool purgeInstalledOsFontsIn (const juce::File& markerFolder, const juce::File& fontsFolder, platform::ProcessRunner& runner)
{
    if (markerFolder.isSymbolicLink())
        return false; // a link to elsewhere is not the kit's folder: left as it is
    if (! markerFolder.isDirectory())
        return true;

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

        // A font that no longer holds what the kit wrote is the user's now.
        if (const auto fontFile = fontsFolder.getChildFile (fontName); holdsWhatTheKitWrote (fontFile, *marker))
        {
            if (fontFile.deleteFile())
                platform::userFonts::unregisterFont (fontFile, runner);
            else
                ++failures;
        }

        if (! markerFile.deleteFile())
            ++failures;
    }

    if (markerFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
        markerFolder.deleteFile();

    return failures == 0;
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
    return paths.getOwnFolder().getChildFile ("installed-os-fonts");
}

juce::Array<juce::File> getInstalledOsFontsMarkerFolders (const KitPaths& paths)
{
    return { paths.getKitRoot().getChildFile ("installed-os-fonts"),
             paths.getDataFolderWithoutSibelius().getChildFile ("installed-os-fonts") };
}

bool installPerUserOsFontFromData (const platform::Places& places, platform::ProcessRunner& runner, const juce::String& fileName, const juce::MemoryBlock& data, const juce::String& productCode)
{
    if (! isOsFontAssetFileName (fileName) || ! isPlainFileName (fileName) || data.isEmpty() || productCode.isEmpty())
        return false;

    const auto fontsFolder = places.userFontsFolder();
    if (fontsFolder == juce::File() || ! fontsFolder.createDirectory())
        return false;

    const auto markerFolder = getInstalledOsFontsMarkerFolder (KitPaths (places));
    if (markerFolder.isSymbolicLink())
        return false; // the kit's records are not written through a link to elsewhere
    const auto fontFile = fontsFolder.getChildFile (fileName);
    const auto folders = getInstalledOsFontsMarkerFolders (KitPaths (places));
    if (exists (fontFile) && std::none_of (folders.begin(), folders.end(), [&] (const juce::File& f) { return isKitOwned (f, fontFile); }))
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
                                      productCode + "\n" + family + "\n" + digest + "\n")
        .ok();
}

bool purgeInstalledOsFonts (const platform::Places& places, platform::ProcessRunner& runner)
{
    bool ok = true;
    for (const auto& markerFolder : getInstalledOsFontsMarkerFolders (KitPaths (places)))
        ok = purgeInstalledOsFontsIn (markerFolder, places.userFontsFolder(), runner) && ok;
    return ok;
}
} // namespace engine
