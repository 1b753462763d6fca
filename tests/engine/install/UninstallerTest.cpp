/*
 * Drives the interactive uninstaller with scripted dialogs and checks which files are gone
 * afterwards. A run passes through the Sibelius check, then the question, then the removal of kit
 * roots, MuseScore plug-ins and launchers, and finally the package receipt. The tests stop it at
 * the first or second stage, or let it finish with Yes or No over differently prepared kit roots.
 * Process lookup and command runner are replaced where needed, so that neither a real Sibelius nor
 * pkgutil plays a part.
 */
#include "engine/product/KitPaths.h"
#include "engine/install/KitUninstaller.h"
#include "engine/install/MuseScoreSupport.h"
#include "platform/Places.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The values are positions in the button list "Yes", "No", "Cancel" that the question shows, so
// their order must follow it.
enum Answer
{
    yes = 0,
    no = 1,
    cancel = 2
};

// A kit root as an installation leaves it, with the user's settings and a
// plug-in of another maker.
juce::File populateKitRoot (const juce::File& root)
{
    for (const auto* f : { "KWE.plg", "OXT.plg", "OXT_Oxtera.plg", "QV_Tovrin.plg", "QV_Zeltran.plg", "Other_Maker.plg",
                           "install.log", "App/temp/Oxtera/state.xml", "App/keep.txt", "log/product-install.log",
                           "Preferences/Oxtera/prefs.xml" })
    {
        // Some names lie several folders deep, and writing a file does not create its parents.
        root.getChildFile (f).getParentDirectory().createDirectory();
        root.getChildFile (f).replaceWithText ("x");
    }
    return root;
}

// A kit root beside the current Sibelius user folder, in the folder of an older release.
juce::File olderKitRoot (const platform::Places& places)
{
    return places.sibeliusUserFolder().getSiblingFile ("Sibelius 7.5").getChildFile ("Plugins/(S) Quorvia Tools");
}

struct UninstallFixture
{
    UninstallFixture()
    {
        // The uninstaller runs pkgutil to forget the installer's receipt; the scripted answer lets
        // that step succeed on a machine without the tool.
        runner.answer ("pkgutil", qvtest::ScriptedRunner::exitCode (0));
    }

    qvtest::FakeProcessTable processes; // Sibelius does not run
    qvtest::TempHome home;
    platform::Places places = home.places();
    KitPaths paths { places };
    qvtest::ScriptedRunner runner;
};
} // namespace

TEST (Uninstaller, RefusesWhileSibeliusRuns)
{
    qvtest::TempHome home;
    const auto places = home.places();
    const KitPaths paths (places);
    const auto root = populateKitRoot (paths.getKitRoot());
    // A "yes" is ready, so if the running Sibelius were checked only after the question, the
    // uninstall would go ahead and delete KWE.plg.
    qvtest::ScriptedPresenter dialogs ({ yes });
    qvtest::FakeProcess sibelius ("Sibelius");
    ASSERT_TRUE (sibelius.isRunning());

    // The test's own process table: the processes started below it.
    EXPECT_FALSE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), places, platform::systemProcessRunner(), platform::isSibeliusProcessRunning));
    ASSERT_EQ (dialogs.shown.size(), 1u);
    EXPECT_EQ (dialogs.shown[0].title, "Uninstall Quorvia");
    EXPECT_EQ (dialogs.shown[0].message, "Please close Sibelius before uninstalling Quorvia.");
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_TRUE (root.getChildFile ("KWE.plg").existsAsFile());
}

TEST (Uninstaller, CancelRemovesNothing)
{
    UninstallFixture fx;
    const auto root = populateKitRoot (fx.paths.getKitRoot());
    // -1 matches no button; it must count as Cancel and not fall through to a removal. Both passes
    // use the same kit root, which has to survive each of them.
    for (int answer : { (int) cancel, -1 })
    {
        qvtest::ScriptedPresenter dialogs ({ answer });
        EXPECT_FALSE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), fx.places, fx.runner, platform::isSibeliusProcessRunning));
        ASSERT_EQ (dialogs.questions.size(), 1u);
        EXPECT_EQ (dialogs.questions[0].buttons, juce::StringArray ({ "Yes", "No", "Cancel" }));
        EXPECT_TRUE (dialogs.questions[0].message.startsWith ("This removes Quorvia from Sibelius and MuseScore and deletes the kit app.\n\n"));
    }
    EXPECT_TRUE (root.getChildFile ("KWE.plg").existsAsFile());
    EXPECT_TRUE (fx.runner.callsOf ("pkgutil").empty());
}

TEST (Uninstaller, NoKeepsTheSettingsAndForeignPlugins)
{
    UninstallFixture fx;
    const auto root = populateKitRoot (fx.paths.getKitRoot());
    const auto museScore = fx.places.documentsFolder().getChildFile ("MuseScore4/Plugins/Zeltran");
    museScore.createDirectory();
    // The marker is the only content, without an install record, and the folder must still go.
    museScore.getChildFile (engine::museScoreMarkerFileName).replaceWithText ("ZLT");
    const auto launchers = fx.places.applicationsFolder();
    launchers.getChildFile ("Tovrin.app/Contents").createDirectory();

    qvtest::ScriptedPresenter dialogs ({ no });
    EXPECT_TRUE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), fx.places, fx.runner, platform::isSibeliusProcessRunning));

    // Plug-ins go by the kit's own names, so Other_Maker.plg stays. In App only temp is removed,
    // since App/keep.txt must survive.
    for (const auto* gone : { "KWE.plg", "OXT.plg", "OXT_Oxtera.plg", "QV_Tovrin.plg", "QV_Zeltran.plg", "install.log", "App/temp", "log" })
        EXPECT_FALSE (root.getChildFile (gone).exists()) << gone;
    for (const auto* kept : { "Other_Maker.plg", "App/keep.txt", "Preferences/Oxtera/prefs.xml" })
        EXPECT_TRUE (root.getChildFile (kept).existsAsFile()) << kept;
    EXPECT_FALSE (museScore.exists());
    EXPECT_TRUE (dialogs.shown.empty());

    EXPECT_FALSE (launchers.exists());
    // The launchers are moved to the trash as one folder, in the layout of the freedesktop trash:
    // the content under files, and a .trashinfo of the same name under info.
    EXPECT_TRUE (fx.places.trashFolder().getChildFile ("files/Quorvia Tools/Tovrin.app/Contents").isDirectory());
    EXPECT_TRUE (fx.places.trashFolder().getChildFile ("info/Quorvia Tools.trashinfo").existsAsFile());

    ASSERT_EQ (fx.runner.callsOf ("pkgutil").size(), 1u);
    EXPECT_EQ (fx.runner.callsOf ("pkgutil")[0], juce::StringArray ({ "pkgutil", "--forget", KitUninstaller::installerPackageId }));
}

TEST (Uninstaller, YesRemovesOnlyTheRootsThatExist)
{
    UninstallFixture fx;
    // Only the older location is filled. With "yes" the root goes as a whole, including the
    // preferences and the other maker's plug-in that "no" would keep.
    const auto older = populateKitRoot (olderKitRoot (fx.places));
    qvtest::ScriptedPresenter dialogs ({ yes });
    EXPECT_TRUE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), fx.places, fx.runner, platform::isSibeliusProcessRunning));
    EXPECT_FALSE (older.exists());
    EXPECT_FALSE (fx.paths.getKitRoot().exists());
    // Nothing may create the current folder as a by-product of looking into it.
    EXPECT_FALSE (fx.places.sibeliusUserFolder().exists()) << "the current location is left alone";
    EXPECT_TRUE (dialogs.shown.empty());
}

TEST (Uninstaller, WithoutAnyKitRootItStillRuns)
{
    UninstallFixture fx;
    qvtest::ScriptedPresenter dialogs ({ yes });
    // The current root is listed even when it does not exist, so the later steps have to cope with
    // a missing folder.
    EXPECT_EQ (KitUninstaller::collectKitRoots (fx.paths), juce::Array<juce::File> ({ fx.paths.getKitRoot() }));
    EXPECT_TRUE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), fx.places, fx.runner, platform::isSibeliusProcessRunning));
}

TEST (Uninstaller, ALinkedKitRootGoesAsTheLink)
{
    UninstallFixture fx;
    qvtest::TempFolder elsewhere;
    const auto target = elsewhere / "Kit";
    populateKitRoot (target);
    // The link needs an existing parent folder, which a fresh home does not have.
    fx.paths.getKitRoot().getParentDirectory().createDirectory();
    ASSERT_TRUE (target.createSymbolicLink (fx.paths.getKitRoot(), true));

    qvtest::ScriptedPresenter dialogs ({ yes });
    EXPECT_TRUE (KitUninstaller::runInteractiveUninstall (dialogs.asker(), dialogs.notifier(), fx.places, fx.runner, platform::isSibeliusProcessRunning));
    // Asked as a link, because exists() would speak for the target. The target keeps its
    // preferences even after "yes", which would have deleted them from a real root.
    EXPECT_FALSE (fx.paths.getKitRoot().isSymbolicLink());
    EXPECT_TRUE (target.getChildFile ("Preferences/Oxtera/prefs.xml").existsAsFile());
    EXPECT_TRUE (dialogs.shown.empty());
}
