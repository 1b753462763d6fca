// The installers, the purge and the uninstaller where the kit's folders are
// links to elsewhere, and where a record of the kit's could be anyone's.

#include "engine/install/HostPluginInstallReport.h"
#include "engine/install/KitInstallers.h"
#include "engine/install/KitUninstaller.h"
#include "engine/install/MuseScoreSupport.h"
#include "engine/install/OsFonts.h"
#include "engine/install/ProductInstallers.h"
#include "tests/engine/install/SequenceFixture.h"
#include "tests/support/FakeProcess.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

namespace
{
// Joins the temporary home, paths and product manager of SequenceFixture with a second folder that
// stands for the user's own data. The tests put links to that folder where the kit expects its
// own, then check that its contents are unchanged.
struct InstallHardening : ::testing::Test, qvtest::SequenceFixture
{
    InstallHardening()
    {
        runner.answer ("pkgutil", qvtest::ScriptedRunner::exitCode (0));
    }

    // The kit root is a link to a folder elsewhere, holding the user's files.
    juce::File linkTheKitRoot()
    {
        // The Sibelius folder comes first so that the install has host files to write; without the
        // host it would skip them and the link would not be put to the test.
        home.createSibeliusFolder();
        elsewhere.get().getChildFile ("mine.txt").replaceWithText ("the user's");
        elsewhere.get().getChildFile ("QV_Corvent.plg").replaceWithText ("the user's");
        elsewhere.get().getChildFile ("log").createDirectory();
        // A link can only be created in a folder that exists.
        paths.getKitRoot().getParentDirectory().createDirectory();
        // The object is the target and the argument is the link to create. EXPECT is used because
        // an ASSERT needs a function that returns void.
        EXPECT_TRUE (elsewhere.get().createSymbolicLink (paths.getKitRoot(), true));
        return elsewhere.get();
    }

    juce::StringArray namesIn (const juce::File& folder) const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        // The order of a directory listing is not defined, so the names are sorted. The sort heeds
        // case, which puts "QV_Corvent.plg" before "log" and "mine.txt".
        names.sort (false);
        return names;
    }

    qvtest::TempFolder elsewhere;
    qvtest::ScriptedRunner runner;
    qvtest::FakeProcessTable processes; // Sibelius does not run
};
} // namespace

TEST_F (InstallHardening, TheInstallSequenceWritesNothingThroughALinkedKitRoot)
{
    const auto target = linkTheKitRoot();
    engine::installHostPluginsForAllProducts (mgr);

    // QV_Corvent.plg has a name the install clears from a real kit root, as the install sequence
    // test shows. Its survival here means that deletions do not pass through the link either.
    EXPECT_EQ (namesIn (target), juce::StringArray ({ "QV_Corvent.plg", "log", "mine.txt" }));
    EXPECT_TRUE (namesIn (target.getChildFile ("log")).isEmpty());
    EXPECT_TRUE (paths.getKitRoot().isSymbolicLink());

    // The report goes beside, not through the link, and says why.
    const auto log = engine::HostPluginInstallReport::getLogFile (paths);
    EXPECT_TRUE (log.isAChildOf (paths.getDataFolderWithoutSibelius()));
    EXPECT_TRUE (log.loadFileAsString().contains ("the folder is a link to elsewhere; it was left as it is"));
}

TEST_F (InstallHardening, TheUninstallerRemovesALinkedKitRootAsTheLink)
{
    const auto target = linkTheKitRoot();
    qvtest::ScriptedPresenter dialogs ({ 0 }); // Yes: settings too
    EXPECT_TRUE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), places, runner, platform::isSibeliusProcessRunning));
    // exists follows a link and is false for one whose target is gone, so isSymbolicLink is asked
    // as well to catch a link left behind.
    EXPECT_FALSE (paths.getKitRoot().exists() || paths.getKitRoot().isSymbolicLink());
    EXPECT_EQ (namesIn (target), juce::StringArray ({ "QV_Corvent.plg", "log", "mine.txt" }));
}

TEST_F (InstallHardening, TheMuseScorePurgeTakesOnlyWhatTheInstallRecorded)
{
    // The install takes MuseScore as present by this folder; without it the call would succeed and
    // write nothing.
    places.documentsFolder().getChildFile ("MuseScore4").createDirectory();
    ASSERT_TRUE (ProductInstallers (mgr).installRequiredMuseScorePluginFiles ({ "ZLT" }));
    const auto folder = engine::getMuseScore4UserPluginsDir (places).getChildFile ("Zeltran");
    ASSERT_TRUE (folder.getChildFile ("Zeltran.qml").existsAsFile());

    // The user keeps a file of their own in the kit's folder; another folder
    // carries a marker, but no record of the kit's.
    folder.getChildFile ("my-notes.txt").replaceWithText ("the user's");
    const auto planted = folder.getSiblingFile ("Planted");
    planted.getChildFile ("work").createDirectory();
    planted.getChildFile (engine::museScoreMarkerFileName).replaceWithText ("ZLT");

    // The purge answers true although it leaves files behind: what it did not install is no
    // failure.
    EXPECT_TRUE (engine::purgeMarkedMuseScorePlugins (places));
    // The recorded files are gone, the marker among them, and the folder stays only because the
    // user's file is in it.
    EXPECT_EQ (namesIn (folder), juce::StringArray ("my-notes.txt"));
    EXPECT_TRUE (planted.getChildFile ("work").isDirectory());

    // Without the user's file the folder goes whole.
    ASSERT_TRUE (ProductInstallers (mgr).installRequiredMuseScorePluginFiles ({ "ZLT" }));
    folder.getChildFile ("my-notes.txt").deleteFile();
    EXPECT_TRUE (engine::purgeMarkedMuseScorePlugins (places));
    EXPECT_FALSE (folder.exists());
}

TEST_F (InstallHardening, AMuseScoreFolderThatIsALinkIsLeftAndReported)
{
    places.documentsFolder().getChildFile ("MuseScore4").createDirectory();
    const auto pluginsDir = engine::getMuseScore4UserPluginsDir (places);
    pluginsDir.createDirectory();
    // The link stands exactly where the install would create its Zeltran folder, and its target is
    // empty, so a single file written through it would show.
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (pluginsDir.getChildFile ("Zeltran"), true));

    // The session has to be open during the install, or the failure would not be recorded. The
    // text is taken before it ends.
    engine::HostPluginInstallReport::beginSession (paths);
    EXPECT_FALSE (ProductInstallers (mgr).installRequiredMuseScorePluginFiles ({ "ZLT" }));
    const auto log = engine::HostPluginInstallReport::buildLogText();
    engine::HostPluginInstallReport::endSession();

    EXPECT_TRUE (namesIn (elsewhere.get()).isEmpty());
    EXPECT_TRUE (log.contains ("the folder is a link to elsewhere; it was left as it is")) << log;
}

TEST_F (InstallHardening, APurgeDeletesAFontOnlyWhenItHoldsTheRecordedDigest)
{
    const auto fonts = places.userFontsFolder();
    fonts.createDirectory();
    const auto markers = engine::getInstalledOsFontsMarkerFolder (paths);
    markers.createDirectory();
    // The digest covers the single byte "x", without a terminating zero, to match a font file
    // holding just that text.
    const juce::String digestOfX = juce::SHA256 (juce::MemoryBlock ("x", 1)).toHexString();

    struct Case
    {
        const char* font;
        const char* content; // nullptr: a link to the user's font
        juce::String markerText;
        bool deleted;
    };
    // A marker holds the product code, the font's name and the digest, a line each. Only the first
    // case has a plain file whose content matches. NoDigest.ttf has the same content but nothing
    // to compare it with, and Changed.ttf has other content. Linked.ttf leads to a file that does
    // hold "x", so its digest would match if the link were followed; being a link is what keeps
    // it.
    const Case cases[] = {
        { "Ours.ttf", "x", "QLN\nOurs\n" + digestOfX + "\n", true },
        { "NoDigest.ttf", "x", "QLN\nNoDigest\n", false },
        { "Changed.ttf", "the user's own", "QLN\nChanged\n" + digestOfX + "\n", false },
        { "Linked.ttf", nullptr, "QLN\nLinked\n" + digestOfX + "\n", false },
    };
    const auto usersFont = elsewhere.get().getChildFile ("users.ttf");
    usersFont.replaceWithText ("x");
    for (const auto& c : cases)
    {
        if (c.content != nullptr)
            fonts.getChildFile (c.font).replaceWithText (c.content);
        else
            ASSERT_TRUE (usersFont.createSymbolicLink (fonts.getChildFile (c.font), true));
        // The marker is named after the whole file name, as in "Ours.ttf.marker".
        markers.getChildFile (juce::String (c.font) + ".marker").replaceWithText (c.markerText);
    }

    EXPECT_TRUE (engine::purgeInstalledOsFonts (places, runner));
    for (const auto& c : cases)
        EXPECT_EQ (fonts.getChildFile (c.font).exists() || fonts.getChildFile (c.font).isSymbolicLink(), ! c.deleted) << c.font;
    EXPECT_TRUE (usersFont.existsAsFile());
    // The markers go even for the three fonts that were kept.
    EXPECT_FALSE (markers.exists());
}
