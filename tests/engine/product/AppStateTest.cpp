/*
 * Checks the application's name and version, the folders derived from a user's places, and the
 * saved application state. The state tests share a temporary home, a folder below it and an
 * in-memory credential store, so several AppState objects can be built over the same storage.
 * Properties travel from the tree through storeToFile to AppState.xml and back through
 * replaceTreeFromFile, while the session token goes through the credential store.
 */
#include "engine/product/AppState.h"

#include "engine/action/AppInfo.h"
#include "engine/product/KitPaths.h"
#include "platform/CredentialStore.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST (AppInfo, VersionAndNames)
{
    EXPECT_EQ (appInfo::getAppName(), "Quorvia Tools");
    EXPECT_EQ (appInfo::getAppVersionString(), "2026.11.20");
    EXPECT_EQ (appInfo::getAppVersionStringShort(), "2026.11.20");
    EXPECT_EQ (appInfo::getAppNameWithVersion(), "Quorvia Tools 2026.11.20");
    EXPECT_TRUE (appInfo::getWebSiteUrl().startsWith ("https://"));
    int major = 0, minor = 0, patch = 0;
    // The parts come back through references. Starting them at 0 makes a call that fills nothing
    // fail the checks below.
    AppInfo().getVersionComponents (major, minor, patch);
    EXPECT_EQ (major, 2026);
    EXPECT_EQ (minor, 11);
    EXPECT_EQ (patch, 20);
}

TEST (KitPaths, RootAndFolders)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    EXPECT_EQ (paths.getKitRoot().getFileName(), "(S) Quorvia Tools");
    EXPECT_EQ (paths.getKitRoot().getParentDirectory(), home.getConfig().getChildFile ("Avid/Sibelius/Plugins"));
    EXPECT_EQ (paths.getTempDirectory(), paths.getKitRoot().getChildFile ("App/temp"));
    EXPECT_EQ (paths.getLogDirectory(), paths.getKitRoot().getChildFile ("log"));

    EXPECT_FALSE (paths.isSibeliusPresent());
    home.createSibeliusFolder();
    EXPECT_TRUE (paths.isSibeliusPresent());
    EXPECT_FALSE (paths.getKitRoot().exists()); // nothing is created by asking
}

struct AppStateTest : ::testing::Test
{
    qvtest::TempHome home;
    // Built from home, so home has to be declared first: members are initialised in order of
    // declaration.
    juce::File folder = KitPaths (home.places()).getTempDirectory();
    std::shared_ptr<platform::CredentialStore> credentials = platform::makeMemoryCredentialStore();
};

TEST_F (AppStateTest, RoundTripsAndCopiesShareTheLoadedTree)
{
    AppState state { folder, credentials };
    state.getTree().setProperty (AppState::hostVersion, 2024, nullptr);
    ASSERT_TRUE (state.storeToFile());

    const auto written = state.getFile().loadFileAsString();
    EXPECT_TRUE (written.startsWith ("<?xml"));
    EXPECT_TRUE (written.contains ("\r\n"));

    AppState loaded { folder, credentials };
    // Taken before the load, yet it must show 2024 afterwards. The load therefore has to change
    // the tree both objects share; giving loaded a new tree would leave this copy with the old
    // one.
    AppState earlierCopy = loaded;
    ASSERT_TRUE (loaded.replaceTreeFromFile().get());
    AppState laterCopy = loaded;
    EXPECT_EQ ((int) laterCopy.getTree()[AppState::hostVersion], 2024);
    EXPECT_EQ ((int) earlierCopy.getTree()[AppState::hostVersion], 2024);
}

TEST_F (AppStateTest, BrokenOrMissingFileKeepsTheTree)
{
    AppState state { folder, credentials };
    state.getTree().setProperty ("keep", 1, nullptr);
    const auto missing = state.replaceTreeFromFile();
    EXPECT_FALSE (missing.get());
    EXPECT_TRUE (missing.getDiagnostics().empty());

    state.getFile().getParentDirectory().createDirectory();
    // The text ends inside an attribute value, so it cannot be parsed as XML. Unlike the missing
    // file, this must give one diagnostic.
    state.getFile().replaceWithText ("<APP_STATE hostVersion=\"20");
    const auto broken = state.replaceTreeFromFile();
    EXPECT_FALSE (broken.get());
    ASSERT_EQ (broken.getDiagnostics().size(), 1u);
    EXPECT_TRUE (broken.getDiagnostics()[0].message.contains ("AppState.xml")) << broken.getDiagnostics()[0].message;
    EXPECT_EQ ((int) state.getTree()["keep"], 1);
}

TEST_F (AppStateTest, SessionTokenLivesOnlyInTheCredentialStore)
{
    AppState state { folder, credentials };
    state.setWebSocketSessionToken ("secret-token-123");
    // Nothing has been stored to file yet, so a second AppState can only get the token from the
    // shared store.
    EXPECT_EQ (AppState (folder, credentials).getWebSocketSessionToken(), "secret-token-123");

    // Even a token that found its way into the tree never reaches the file.
    state.getTree().setProperty (AppState::webSocketSessionToken, "secret-token-123", nullptr);
    ASSERT_TRUE (state.storeToFile());
    EXPECT_FALSE (state.getFile().loadFileAsString().contains ("secret-token-123"));

    state.setWebSocketSessionToken ({});
    EXPECT_EQ (state.getWebSocketSessionToken(), "");
}
