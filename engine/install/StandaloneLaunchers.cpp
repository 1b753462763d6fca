/*
 * Builds a macOS application bundle for each standalone tool, which starts the kit with that
 * tool's code. A ready-made wrapper in the kit's bundle is copied whole if there is one; otherwise
 * the bundle is assembled from a stub program, an icon and a generated Info.plist, then signed.
 * Assembly follows a fixed order: the icon's outcome decides what the plist says, signing comes
 * after the last content change, and registration with Launch Services comes last.
 */
#include "engine/install/StandaloneLaunchers.h"

#include "engine/text/TextUtils.h"
#include "lang/Limit.h"
#include "platform/Clock.h"
#include "platform/ProcessRunner.h"
#include "platform/SafeFiles.h"

namespace engine
{
namespace
{
// Applies to each process run on its own, so one installation that signs and registers may wait
// for it twice.
constexpr lang::Limit<int> processTimeoutMs { "processTimeoutMs", 30000 };

juce::String escapeXml (const juce::String& s)
{
    // The ampersand must go first: otherwise "<" would become "&lt;" and then "&amp;lt;". Quotes
    // are left alone because the values stand in element text, not in attributes.
    return s.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;");
}

juce::File kitResources (const LauncherPlaces& places)
{
    return places.kitBundle.getChildFile ("Contents").getChildFile ("Resources");
}

// Prefers "Icon.icns", then takes the first .icns file found. With neither it returns an empty
// File, which the caller's existsAsFile test turns down.
juce::File kitOwnIcon (const LauncherPlaces& places)
{
    const auto resources = kitResources (places);
    const auto icon = resources.getChildFile ("Icon.icns");
    if (icon.existsAsFile())
        return icon;
    const auto all = resources.findChildFiles (juce::File::findFiles, false, "*.icns");
    return all.isEmpty() ? juce::File() : all.getFirst();
}

// A file of the kit's own bundle copied over the target through the safe
// writer, as every file the kit replaces is.
bool copyOver (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock bytes;
    // The target is replaced only after the source was read in full; an unreadable source leaves
    // it untouched.
    return source.loadFileAsData (bytes) && platform::files::replaceFileAtomically (target, bytes.getData(), bytes.getSize());
}

bool runTool (platform::ProcessRunner& runner, const juce::StringArray& argv)
{
    return platform::endedWithZero (runner.run (argv, processTimeoutMs));
}

void registerBundle (platform::ProcessRunner& runner, const juce::File& bundle)
{
    // The result is dropped on purpose of the signature: a failed registration does not fail the
    // installation.
    runner.run ({ platform::launchServicesTool, "-f", bundle.getFullPathName() }, processTimeoutMs);
}

void writeBigEndian32 (juce::MemoryOutputStream& out, size_t value)
{
    out.writeIntBigEndian ((int) (juce::uint32) value);
}
} // namespace

LauncherPlaces LauncherPlaces::current (const platform::Places& places)
{
    return { places.kitBundle(), places.applicationsFolder(), places.kitApplicationFile() };
}

juce::String buildLauncherInfoPlist (const juce::String& code, const juce::String& internalName,
                                     const juce::File& kitApplication, bool withIcon)
{
    juce::StringArray lines {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">",
        "<plist version=\"1.0\">",
        "<dict>"
    };
    // Inserts the value as it stands, so callers must escape whatever is not a fixed literal.
    auto entry = [&lines] (const char* key, const juce::String& value) {
        lines.add ("  <key>" + juce::String (key) + "</key><string>" + value + "</string>");
    };
    // Must match the file name the installer gives the stub in "Contents/MacOS".
    entry ("CFBundleExecutable", "launch");
    // Code "AB" gives "com.quorvia.tools.ab" here, while the arguments below keep it as "AB".
    entry ("CFBundleIdentifier", escapeXml (launcherBundleIdPrefix + code.toLowerCase()));
    entry ("CFBundleName", escapeXml (internalName));
    entry ("CFBundlePackageType", "APPL");
    entry ("CFBundleInfoDictionaryVersion", "6.0");
    entry ("CFBundleVersion", "1.0");
    entry ("CFBundleShortVersionString", "1.0");
    entry ("QVKitAppPath", escapeXml (kitApplication.getFullPathName()));
    entry ("QVKitArguments", escapeXml ("--open-product " + code));
    if (withIcon)
        entry ("CFBundleIconFile", "AppIcon");
    lines.add ("</dict>");
    lines.add ("</plist>");
    return lines.joinIntoString ("\n") + "\n";
}

juce::MemoryBlock buildIcnsData (const juce::Image& picture)
{
    struct Size
    {
        const char* type;
        int pixels;
    };
    // Some pixel sizes occur twice because ICNS has separate types for plain and Retina icons:
    // icp5 is 32 points, ic11 is 16 points at double scale, and both hold 32 pixels.
    static constexpr Size sizes[] = { { "icp4", 16 }, { "icp5", 32 }, { "ic11", 32 }, { "ic12", 64 }, { "ic07", 128 },
                                      { "ic13", 256 }, { "ic08", 256 }, { "ic14", 512 }, { "ic09", 512 } };

    juce::MemoryOutputStream entries;
    juce::PNGImageFormat png;
    for (const auto& size : sizes)
    {
        juce::MemoryOutputStream encoded;
        // Scales to a square, so a picture that is not square is stretched.
        png.writeImageToStream (picture.rescaled (size.pixels, size.pixels, juce::Graphics::highResamplingQuality), encoded);
        entries.write (size.type, 4);
        // An entry's length counts its own header of 4 type bytes and 4 length bytes: a PNG of 100
        // bytes is recorded as 108.
        writeBigEndian32 (entries, encoded.getDataSize() + 8);
        entries.write (encoded.getData(), encoded.getDataSize());
    }

    juce::MemoryOutputStream file;
    file.write ("icns", 4);
    // The total stands ahead of the entries and includes the file's 8 header bytes, which is why
    // the entries are gathered in a stream of their own first.
    writeBigEndian32 (file, entries.getDataSize() + 8);
    file.write (entries.getData(), entries.getDataSize());
    return file.getMemoryBlock();
}

bool installStandaloneShortcut (const juce::String& code, const juce::String& internalName,
                                shared::ProductMetadata::ImageData icon, const LauncherPlaces& places,
                                platform::ProcessRunner& runner, const platform::Clock& clock)
{
    // Stays invalid when the tool has no icon or its data cannot be decoded; the kit's own icon is
    // then used.
    juce::Image picture;
    if (! icon.isEmpty())
        picture = juce::ImageFileFormat::loadFrom (icon.data, icon.size);

    const auto launcher = places.launchersFolder.getChildFile (internalName + ".app");
    const auto wrapper = kitResources (places).getChildFile ("StandaloneWrappers").getChildFile (internalName + ".app");

    if (wrapper.isDirectory())
    {
        // The old launcher goes as a whole (a link as the link itself).
        if (! launcher.deleteRecursively (false))
            return false;
        // ditto merges into an existing folder, so the earlier launcher has to be gone first or
        // its leftover files would remain in the new one.
        const bool copied = runTool (runner, { "/usr/bin/ditto", wrapper.getFullPathName(), launcher.getFullPathName() });
        if (copied)
            registerBundle (runner, launcher);
        return copied;
    }

    const auto stub = kitResources (places).getChildFile ("quorvia-launch-stub");
    // Checked before any folder is made, so a missing stub leaves no half-built bundle behind.
    if (! stub.existsAsFile())
        return false;

    const auto contents = launcher.getChildFile ("Contents");
    const auto macOS = contents.getChildFile ("MacOS");
    const auto resources = contents.getChildFile ("Resources");
    if (! macOS.createDirectory() || ! resources.createDirectory())
        return false;

    const auto iconFile = resources.getChildFile ("AppIcon.icns");
    // A missing icon is no failure; the flag only keeps the plist from naming an icon file that
    // was not written.
    bool iconWritten = false;
    if (picture.isValid())
    {
        const auto icns = buildIcnsData (picture);
        iconWritten = platform::files::replaceFileAtomically (iconFile, icns.getData(), icns.getSize()).ok();
    }
    else if (const auto kitIcon = kitOwnIcon (places); kitIcon.existsAsFile())
    {
        iconWritten = copyOver (kitIcon, iconFile);
    }

    const auto launch = macOS.getChildFile ("launch");
    // The permission is set after the copy because only the stub's bytes are carried over, not its
    // file mode.
    if (! copyOver (stub, launch) || ! launch.setExecutePermission (true))
        return false;

    if (! text::replaceFileWithText (contents.getChildFile ("Info.plist"),
                                     buildLauncherInfoPlist (code, internalName, places.kitApplication, iconWritten)))
        return false;

    launcher.setLastModificationTime (juce::Time (clock.wallClockMs()));
    // The signature covers the program, the plist and the resources, so nothing in the bundle may
    // change after this. "-" signs ad hoc, without a certificate, and "--force" replaces the
    // signature left by an earlier installation.
    if (! runTool (runner, { "/usr/bin/codesign", "--force", "--sign", "-", launcher.getFullPathName() }))
        return false;
    registerBundle (runner, launcher);
    return true;
}

bool installKitShortcuts (const LauncherPlaces& places)
{
    // A link goes as the link itself.
    if (const auto outdated = places.launchersFolder.getChildFile ("Uninstall Quorvia.app");
        outdated.isDirectory() || outdated.isSymbolicLink())
        outdated.deleteRecursively (false);
    return true;
}
} // namespace engine
