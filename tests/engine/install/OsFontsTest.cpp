#include "engine/install/OsFonts.h"
#include "platform/Places.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock systemFont (const char* name)
{
    juce::MemoryBlock data;
    juce::File ("/usr/share/fonts/truetype/dejavu").getChildFile (name).loadFileAsData (data);
    return data;
}

juce::File marker (const juce::String& fontName)
{
    return engine::getInstalledOsFontsMarkerFolder().getChildFile (fontName + ".marker");
}

juce::File fontFile (const juce::String& name)
{
    return platform::places::userFontsFolder().getChildFile (name);
}
} // namespace

TEST (OsFonts, FontAssetNames)
{
    for (const auto* yes : { "a.ttf", "b.OTF", "c.TtF" })
        EXPECT_TRUE (engine::isOsFontAssetFileName (yes)) << yes;
    for (const auto* no : { "a.ttc", "a.woff", "ttf", "a.ttf.png", "" })
        EXPECT_FALSE (engine::isOsFontAssetFileName (no)) << no;
}

TEST (OsFonts, InstallWritesRegistersAndRecords)
{
    qvtest::TempHome home;
    const auto data = systemFont ("DejaVuSans.ttf");
    ASSERT_FALSE (data.isEmpty());

    ASSERT_TRUE (engine::installPerUserOsFontFromData ("Chart.ttf", data, "QLN"));
    EXPECT_EQ (fontFile ("Chart.ttf").getSize(), (juce::int64) data.getSize());
    EXPECT_TRUE (qvtest::rawText (marker ("Chart.ttf")).startsWith ("QLN\r\nDejaVu Sans\r\n"));

    // Installing again replaces the kit's own file.
    EXPECT_TRUE (engine::installPerUserOsFontFromData ("Chart.ttf", systemFont ("DejaVuSans-Bold.ttf"), "QLN"));
    EXPECT_EQ (fontFile ("Chart.ttf").getSize(), juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf").getSize());

    for (const auto* badName : { "Chart.png", "../Chart.ttf", "" })
        EXPECT_FALSE (engine::installPerUserOsFontFromData (badName, data, "QLN")) << badName;
    EXPECT_FALSE (engine::installPerUserOsFontFromData ("Other.ttf", {}, "QLN"));
    EXPECT_FALSE (engine::installPerUserOsFontFromData ("Other.ttf", data, ""));
}

TEST (OsFonts, ARefusedRegistrationWritesNoMarker)
{
    qvtest::TempHome home;
    qvtest::ScriptedRunner runner;
    runner.answer ("fc-cache", qvtest::ScriptedRunner::exitCode (1));

    EXPECT_FALSE (engine::installPerUserOsFontFromData ("Chart.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    EXPECT_TRUE (fontFile ("Chart.ttf").existsAsFile());
    EXPECT_FALSE (marker ("Chart.ttf").exists());
    ASSERT_EQ (runner.callsOf ("fc-cache").size(), 1u);
    EXPECT_EQ (runner.callsOf ("fc-cache")[0][2], platform::places::userFontsFolder().getFullPathName());
}

TEST (OsFonts, TheUsersOwnFontOfTheSameNameIsNeverTouched)
{
    qvtest::TempHome home;
    fontFile ("Chart.ttf").getParentDirectory().createDirectory();
    fontFile ("Chart.ttf").replaceWithText ("the user's font");

    EXPECT_FALSE (engine::installPerUserOsFontFromData ("Chart.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    EXPECT_EQ (fontFile ("Chart.ttf").loadFileAsString(), "the user's font");

    // Installed by the kit, then replaced by the user: the purge leaves it.
    fontFile ("Chart.ttf").deleteFile();
    ASSERT_TRUE (engine::installPerUserOsFontFromData ("Chart.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    fontFile ("Chart.ttf").replaceWithText ("the user's font again");
    EXPECT_TRUE (engine::purgeInstalledOsFonts());
    EXPECT_EQ (fontFile ("Chart.ttf").loadFileAsString(), "the user's font again");
    EXPECT_FALSE (marker ("Chart.ttf").exists());
}

TEST (OsFonts, PurgeRemovesRecordedFontsAndKeepsInvalidMarkers)
{
    qvtest::TempHome home;
    ASSERT_TRUE (engine::installPerUserOsFontFromData ("A.ttf", systemFont ("DejaVuSans.ttf"), "QLN"));
    ASSERT_TRUE (engine::installPerUserOsFontFromData ("B.otf", systemFont ("DejaVuSans-Bold.ttf"), "QLN"));
    ASSERT_TRUE (engine::installPerUserOsFontFromData ("C.ttf", systemFont ("DejaVuSansMono.ttf"), "QLN"));
    fontFile ("C.ttf").deleteFile(); // gone already: the marker still goes

    // Older markers carry no digest; one with a blank second line is invalid.
    marker ("B.otf").replaceWithText ("QLN\r\nDejaVu Sans Bold\r\n");
    marker ("Bad.ttf").replaceWithText ("QLN\r\n\r\n");
    const auto traversal = engine::getInstalledOsFontsMarkerFolder().getChildFile ("..marker"); // names no font file
    traversal.replaceWithText ("QLN\r\nX\r\n");

    EXPECT_FALSE (engine::purgeInstalledOsFonts());
    EXPECT_FALSE (fontFile ("A.ttf").exists());
    EXPECT_FALSE (fontFile ("B.otf").exists());
    for (const auto* gone : { "A.ttf", "B.otf", "C.ttf" })
        EXPECT_FALSE (marker (gone).exists()) << gone;
    EXPECT_TRUE (marker ("Bad.ttf").exists());
    EXPECT_TRUE (engine::getInstalledOsFontsMarkerFolder().isDirectory());

    marker ("Bad.ttf").deleteFile();
    traversal.deleteFile();
    EXPECT_TRUE (engine::purgeInstalledOsFonts());
    EXPECT_FALSE (engine::getInstalledOsFontsMarkerFolder().exists());
}
