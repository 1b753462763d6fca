/*
 * Builds launcher bundles in a temporary folder and checks them with outside tools.
 * installStandaloneShortcut copies a ready-made wrapper if the kit has one; otherwise it assembles
 * a bundle from the launch stub, a written Info.plist and an icon, then has it signed.
 * LauncherFixture lays out a small kit for this, and a ScriptedRunner records the signing calls.
 * As the kit's program is set to /bin/echo, starting a launcher prints the arguments it was given.
 */
#include "engine/install/StandaloneLaunchers.h"
#include "resources/EmbeddedResources.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// ScriptedRunner matches the first argument exactly, so answers and lookups have to use this full
// path.
constexpr const char* codesign = "/usr/bin/codesign";

// A kit bundle of the test's own: the real launch stub, optionally an icon
// file of the kit and a ready-made wrapper.
struct LauncherFixture
{
    LauncherFixture()
    {
        places.kitBundle = root / "Kit";
        places.launchersFolder = root / "Applications";
        // echo makes the recorded arguments visible in the output, without starting a real kit.
        places.kitApplication = juce::File ("/bin/echo");
        resources().createDirectory();
        // The test program plays the kit: the real stub lies in its bundle layout.
        platform::Places().kitBundle().getChildFile ("Contents/Resources/quorvia-launch-stub").copyFileTo (resources().getChildFile ("quorvia-launch-stub"));
    }

    juce::File resources() const { return places.kitBundle.getChildFile ("Contents/Resources"); }
    juce::File launcher (const char* name) const { return places.launchersFolder.getChildFile (juce::String (name) + ".app"); }

    static shared::ProductMetadata::ImageData tovrinIcon()
    {
        const auto* r = resources::find ("images/tovrin-icon.png");
        // An icon missing from the embedded resources gives empty image data, the same as a tool
        // without an icon.
        return r != nullptr ? shared::ProductMetadata::ImageData { r->data, r->storedSize } : shared::ProductMetadata::ImageData {};
    }

    platform::ProcessOutcome run (const juce::StringArray& argv) const { return platform::systemProcessRunner().run (argv, 10000); }

    qvtest::TempFolder root;
    engine::LauncherPlaces places;
};
} // namespace

TEST (Launchers, AssembledLauncherHasAValidPlistAnIconAndAWorkingStub)
{
    LauncherFixture fx;
    // No answer is scripted for codesign here, so the runner passes the call on to the system and
    // still records it.
    qvtest::ScriptedRunner runner;
    const qvtest::ManualClock clock;
    // The name holds two characters that XML reserves. They must be escaped inside the plist but
    // stay as they are in the bundle's folder name.
    ASSERT_TRUE (engine::installStandaloneShortcut ("TVR", "Tov&rin<", LauncherFixture::tovrinIcon(), fx.places, runner, clock));
    EXPECT_EQ (fx.launcher ("Tov&rin<").getLastModificationTime(), juce::Time (clock.wallClockMs())); // dated anew, by the clock handed in

    const auto contents = fx.launcher ("Tov&rin<").getChildFile ("Contents");
    const auto plist = contents.getChildFile ("Info.plist");
    const auto text = qvtest::rawText (plist);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE plist PUBLIC"));
    EXPECT_TRUE (text.contains ("\r\n  <key>CFBundleExecutable</key><string>launch</string>\r\n"));
    EXPECT_TRUE (text.contains ("<key>CFBundleName</key><string>Tov&amp;rin&lt;</string>"));
    // The identifier ends with the product code in lower case: TVR becomes tvr.
    EXPECT_TRUE (text.contains ("<key>CFBundleIdentifier</key><string>com.quorvia.tools.tvr</string>"));
    EXPECT_TRUE (text.contains ("<key>CFBundleIconFile</key><string>AppIcon</string>\r\n</dict>\r\n</plist>\r\n"));

    // xmllint only shows that the XML is well formed; the conversion by plistutil below shows that
    // it is also a property list.
    const auto lint = fx.run ({ "xmllint", "--noout", plist.getFullPathName() });
    EXPECT_TRUE (platform::endedWithZero (lint)) << platform::outputOf (lint);
    // A round trip through the binary form reads every entry back.
    const auto binary = plist.getSiblingFile ("Info.bin");
    ASSERT_TRUE (platform::endedWithZero (fx.run ({ "plistutil", "-i", plist.getFullPathName(), "-o", binary.getFullPathName(), "-f", "bin" })));
    const auto back = fx.run ({ "plistutil", "-i", binary.getFullPathName(), "-o", "-", "-f", "xml" });
    // Deleted before the result is checked, so the extra file leaves the bundle even if the
    // conversion back failed.
    binary.deleteFile();
    ASSERT_TRUE (platform::endedWithZero (back)) << platform::outputOf (back);
    EXPECT_TRUE (back->output.contains ("<string>Tov&amp;rin&lt;</string>")) << back->output;
    EXPECT_TRUE (back->output.contains ("<key>QVKitArguments</key>")) << back->output;
    EXPECT_TRUE (back->output.contains ("<string>--open-product TVR</string>")) << back->output;

    const auto listing = fx.run ({ "icns2png", "-l", contents.getChildFile ("Resources/AppIcon.icns").getFullPathName() });
    juce::StringArray types;
    // The lines that list an icon start with its type in quotes. Characters 1 to 4 are the type,
    // so 'icp4' gives icp4, and other lines of the output are passed over.
    for (const auto& line : juce::StringArray::fromLines (platform::outputOf (listing)))
        if (line.trim().startsWithChar ('\''))
            types.add (line.trim().substring (1, 5));
    EXPECT_EQ (types, juce::StringArray ({ "icp4", "icp5", "ic11", "ic12", "ic07", "ic13", "ic08", "ic14", "ic09" })) << platform::outputOf (listing);

    // The stub starts the recorded program with the recorded arguments.
    const auto launched = fx.run ({ contents.getChildFile ("MacOS/launch").getFullPathName() });
    ASSERT_TRUE (platform::endedWithZero (launched)) << platform::outputOf (launched);
    EXPECT_EQ (launched->output, "--open-product TVR\n");

    // The bundle is signed once, as a whole. The "-" after --sign asks for an ad-hoc signature,
    // which needs no certificate.
    ASSERT_EQ (runner.callsOf (codesign).size(), 1u);
    const juce::StringArray expected { juce::String (codesign), "--force", "--sign", "-", fx.launcher ("Tov&rin<").getFullPathName() };
    EXPECT_EQ (runner.callsOf (codesign)[0], expected);
}

TEST (Launchers, WithoutAToolIconTheKitsIconOrNoneIsUsed)
{
    LauncherFixture fx;
    qvtest::ScriptedRunner runner;
    ASSERT_TRUE (engine::installStandaloneShortcut ("OMV", "Omvelle", {}, fx.places, runner));
    const auto contents = fx.launcher ("Omvelle").getChildFile ("Contents");
    // With no icon to be had, the plist must not name one either, so the file and its key are
    // absent together.
    EXPECT_FALSE (contents.getChildFile ("Resources/AppIcon.icns").exists());
    EXPECT_FALSE (qvtest::rawText (contents.getChildFile ("Info.plist")).contains ("CFBundleIconFile"));

    // The kit's icon is found whatever its name, and it is stored as AppIcon.icns, the name the
    // plist refers to. The second install also shows that an existing launcher can be installed
    // over.
    fx.resources().getChildFile ("Other.icns").replaceWithText ("kit icon");
    ASSERT_TRUE (engine::installStandaloneShortcut ("OMV", "Omvelle", {}, fx.places, runner));
    EXPECT_EQ (contents.getChildFile ("Resources/AppIcon.icns").loadFileAsString(), "kit icon");
    EXPECT_TRUE (qvtest::rawText (contents.getChildFile ("Info.plist")).contains ("CFBundleIconFile"));
}

TEST (Launchers, AReadyMadeWrapperIsCopiedExactly)
{
    LauncherFixture fx;
    qvtest::ScriptedRunner runner;
    // The wrapper is looked up by the tool's label, not by its code OMV.
    const auto wrapper = fx.resources().getChildFile ("StandaloneWrappers/Omvelle.app");
    wrapper.getChildFile ("Contents/MacOS").createDirectory();
    wrapper.getChildFile ("Contents/MacOS/run").replaceWithText ("wrapper");
    // A leftover of an earlier launcher. It must be gone afterwards, which shows that the launcher
    // is replaced and not merged with the wrapper.
    fx.launcher ("Omvelle").getChildFile ("Contents/Old.txt").create();

    ASSERT_TRUE (engine::installStandaloneShortcut ("OMV", "Omvelle", {}, fx.places, runner));
    EXPECT_EQ (fx.launcher ("Omvelle").getChildFile ("Contents/MacOS/run").loadFileAsString(), "wrapper");
    EXPECT_FALSE (fx.launcher ("Omvelle").getChildFile ("Contents/Old.txt").exists());
    // The wrapper has no Info.plist, so one in the launcher would have been added to the copy. It
    // is not signed either, because that would change it.
    EXPECT_FALSE (fx.launcher ("Omvelle").getChildFile ("Contents/Info.plist").exists());
    EXPECT_TRUE (runner.callsOf (codesign).empty());
}

TEST (Launchers, FailuresOfTheStubOrTheSigningAnswerFalse)
{
    LauncherFixture fx;
    qvtest::ScriptedRunner runner;
    // A signing that does not finish in time counts as a failure of the install.
    runner.answer (codesign, qvtest::ScriptedRunner::timedOut());
    EXPECT_FALSE (engine::installStandaloneShortcut ("TVR", "Tovrin", {}, fx.places, runner));

    // Without the stub there is nothing to start, and no half-built bundle may stay behind. The
    // other tool name matters: the launcher from the first half cannot be mistaken for this one.
    fx.resources().getChildFile ("quorvia-launch-stub").deleteFile();
    EXPECT_FALSE (engine::installStandaloneShortcut ("OMV", "Omvelle", {}, fx.places, runner));
    EXPECT_FALSE (fx.launcher ("Omvelle").exists());
}

TEST (Launchers, KitShortcutsRemoveTheOutdatedUninstaller)
{
    LauncherFixture fx;
    // The first call has no outdated uninstaller to remove and succeeds all the same. The second
    // meets one with a folder inside and has to remove it with its contents.
    EXPECT_TRUE (engine::installKitShortcuts (fx.places));
    const auto outdated = fx.places.launchersFolder.getChildFile ("Uninstall Quorvia.app");
    outdated.getChildFile ("Contents").createDirectory();
    EXPECT_TRUE (engine::installKitShortcuts (fx.places));
    EXPECT_FALSE (outdated.exists());
}
