/*
 * Follows a font through its per-user life: written to the user's font folder, registered with
 * fc-cache, recorded in a marker file, and later purged by that marker. The marker is what ties
 * the steps together, since both install and purge decide from it whether a font file belongs to
 * the kit or to the user. Most tests run the real system tools on DejaVu fonts in a temporary
 * home; the refusal test replaces the runner with a scripted one.
 */
#include "engine/install/OsFonts.h"
#include "platform/Places.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Gives an empty block when the font is not on this machine, and the installer refuses empty data.
juce::MemoryBlock systemFont (const char* name)
{
    juce::MemoryBlock data;
    juce::File ("/usr/share/fonts/truetype/dejavu").getChildFile (name).loadFileAsData (data);
    return data;
}

// The extension stays part of the marker's name, Chart.ttf.marker, so A.ttf and A.otf would have
// separate markers.
juce::File marker (const platform::Places& places, const juce::String& fontName)
{
    return engine::getInstalledOsFontsMarkerFolder (KitPaths (places)).getChildFile (fontName + ".marker");
}

juce::File fontFile (const platform::Places& places, const juce::String& name)
{
    return places.userFontsFolder().getChildFile (name);
}
} // namespace

TEST (OsFonts, FontAssetNames)
{
    // Only the last extension counts, in upper or lower case: "a.ttf.png" is a picture, and "ttf"
    // without a dot has no extension.
    for (const auto* yes : { "a.ttf", "b.OTF", "c.TtF" })
        EXPECT_TRUE (engine::isOsFontAssetFileName (yes)) << yes;
    for (const auto* no : { "a.ttc", "a.woff", "ttf", "a.ttf.png", "" })
        EXPECT_FALSE (engine::isOsFontAssetFileName (no)) << no;
}

TEST (OsFonts, InstallWritesRegistersAndRecords)
{
    qvtest::TempHome home;
    const auto places = home.places();
    const auto data = systemFont ("DejaVuSans.ttf");
    // Stops here when the system font is missing, as the installs below would otherwise fail for a
    // reason that has nothing to do with them.
    ASSERT_FALSE (data.isEmpty());

    ASSERT_TRUE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "Chart.ttf", data, "QLN"));
    EXPECT_EQ (fontFile (places, "Chart.ttf").getSize(), (juce::int64) data.getSize());
    // The product code comes first, then the family name, which is read from the font data and not
    // from the file name Chart.ttf. Only the start is compared because more may follow.
    EXPECT_TRUE (qvtest::rawText (marker (places, "Chart.ttf")).startsWith ("QLN\r\nDejaVu Sans\r\n"));

    // Installing again replaces the kit's own file.
    EXPECT_TRUE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "Chart.ttf", systemFont ("DejaVuSans-Bold.ttf"), "QLN"));
    // The bold font has another size than the regular one, so the size shows that the second
    // install really replaced the file.
    EXPECT_EQ (fontFile (places, "Chart.ttf").getSize(), juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf").getSize());

    // Refused for a wrong extension, for a path that would leave the font folder, and for an empty
    // name. The two calls after the loop have a good name but lack the data or the product code.
    for (const auto* badName : { "Chart.png", "../Chart.ttf", "" })
        EXPECT_FALSE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), badName, data, "QLN")) << badName;
    EXPECT_FALSE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "Other.ttf", {}, "QLN"));
    EXPECT_FALSE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "Other.ttf", data, ""));
}

TEST (OsFonts, ARefusedRegistrationWritesNoMarker)
{
    qvtest::TempHome home;
    const auto places = home.places();
    qvtest::ScriptedRunner runner;
    runner.answer ("fc-cache", qvtest::ScriptedRunner::exitCode (1));

    EXPECT_FALSE (engine::installPerUserOsFontFromData (places, runner, "Chart.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    // The file is written before registration and stays when fc-cache fails; the marker is written
    // only after registration succeeds.
    EXPECT_TRUE (fontFile (places, "Chart.ttf").existsAsFile());
    EXPECT_FALSE (marker (places, "Chart.ttf").exists());
    ASSERT_EQ (runner.callsOf ("fc-cache").size(), 1u);
    // Element 0 of a recorded call is the program itself, so index 2 is its second argument, the
    // folder to scan.
    EXPECT_EQ (runner.callsOf ("fc-cache")[0][2], places.userFontsFolder().getFullPathName());
}

TEST (OsFonts, TheUsersOwnFontOfTheSameNameIsNeverTouched)
{
    qvtest::TempHome home;
    const auto places = home.places();
    fontFile (places, "Chart.ttf").getParentDirectory().createDirectory();
    fontFile (places, "Chart.ttf").replaceWithText ("the user's font");

    // The file exists but has no marker, so it counts as the user's and the install must fail
    // without writing.
    EXPECT_FALSE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "Chart.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    EXPECT_EQ (fontFile (places, "Chart.ttf").loadFileAsString(), "the user's font");

    // Installed by the kit, then replaced by the user: the purge leaves it.
    fontFile (places, "Chart.ttf").deleteFile();
    ASSERT_TRUE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "Chart.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    fontFile (places, "Chart.ttf").replaceWithText ("the user's font again");
    // The file no longer matches what the marker recorded, so it is kept. The marker goes all the
    // same, and the purge still reports success, since nothing of the kit's is left.
    EXPECT_TRUE (engine::purgeInstalledOsFonts (places, platform::systemProcessRunner()));
    EXPECT_EQ (fontFile (places, "Chart.ttf").loadFileAsString(), "the user's font again");
    EXPECT_FALSE (marker (places, "Chart.ttf").exists());
}

TEST (OsFonts, PurgeRemovesRecordedFontsAndKeepsInvalidMarkers)
{
    qvtest::TempHome home;
    const auto places = home.places();
    ASSERT_TRUE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "A.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    ASSERT_TRUE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "B.otf", systemFont ("DejaVuSans-Bold.ttf"), "QLN"));
    ASSERT_TRUE (engine::installPerUserOsFontFromData (places, platform::systemProcessRunner(), "C.ttf", systemFont ("DejaVuSansMono.ttf"), "QLN"));
    fontFile (places, "C.ttf").deleteFile(); // gone already: the marker still goes

    // A marker without a digest proves nothing: its font stays, the marker
    // goes. One with a blank second line is invalid.
    marker (places, "B.otf").replaceWithText ("QLN\r\nDejaVu Sans Bold\r\n");
    marker (places, "Bad.ttf").replaceWithText ("QLN\r\n\r\n");
    // Without its ".marker" ending this name leaves just ".", which would point at the font folder
    // itself.
    const auto traversal = engine::getInstalledOsFontsMarkerFolder (KitPaths (places)).getChildFile ("..marker"); // names no font file
    traversal.replaceWithText ("QLN\r\nX\r\n");

    // False because two invalid markers remain; the valid ones are still dealt with in the same
    // run.
    EXPECT_FALSE (engine::purgeInstalledOsFonts (places, platform::systemProcessRunner()));
    EXPECT_FALSE (fontFile (places, "A.ttf").exists());
    EXPECT_TRUE (fontFile (places, "B.otf").existsAsFile());
    for (const auto* gone : { "A.ttf", "B.otf", "C.ttf" })
        EXPECT_FALSE (marker (places, gone).exists()) << gone;
    EXPECT_TRUE (marker (places, "Bad.ttf").exists());
    // The marker folder stays as long as it holds markers the purge would not remove.
    EXPECT_TRUE (engine::getInstalledOsFontsMarkerFolder (KitPaths (places)).isDirectory());

    marker (places, "Bad.ttf").deleteFile();
    traversal.deleteFile();
    // With the invalid markers gone there is nothing left to refuse, so the purge succeeds and
    // takes the empty folder with it.
    EXPECT_TRUE (engine::purgeInstalledOsFonts (places, platform::systemProcessRunner()));
    EXPECT_FALSE (engine::getInstalledOsFontsMarkerFolder (KitPaths (places)).exists());
}
