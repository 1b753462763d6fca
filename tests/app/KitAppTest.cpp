/*
 * Drives a KitApp through the command lines and request files a launch can bring, and checks which
 * tool opens, whether the hub shows and whether the kit quits. The fixture builds the app on a
 * temporary home with fake products and a fake process table, so a request is seen as a recorded
 * opening and a quit as a raised counter. The second argument of dispatchCommandLine tells a first
 * launch from a later one. Closing the hub and handing over arguments finish in posted messages,
 * so those tests wait with runUntil.
 */
#include "app/KitApp.h"
#include "engine/product/KitPaths.h"
#include "engine/product/ProductMgr.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/platform/SingleInstanceRoles.h"

#include <gtest/gtest.h>

using qvtest::FakeProduct;

namespace
{
struct KitAppTest : ::testing::Test
{
    qvtest::FakeProcessTable processes; // no host runs
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<KitApp> app;
    int quits = 0;

    void SetUp() override
    {
        // The record is static, so products of an earlier test would otherwise still be listed in
        // it.
        FakeProduct::lastMade.clear();
        app = std::make_unique<KitApp> (services.services());
        app->setQuitHandler ([this] { ++quits; });
    }

    void TearDown() override
    {
        // The app ends here, while the services it was built from and the counter its quit handler
        // raises still exist. One test has already shut it down itself, so shutdown has to bear a
        // second call.
        app->shutdown();
        app.reset();
    }

    // Gives nullptr both when no product of that code lives and when the one found is not a
    // FakeProduct.
    FakeProduct* live (const char* code)
    {
        return dynamic_cast<FakeProduct*> (app->getKit().getProductMgr()->findProductByCode (code));
    }

    void writeRequest (const juce::String& json)
    {
        getOpenRequestFile (services.places).getParentDirectory().createDirectory();
        getOpenRequestFile (services.places).replaceWithText (json);
    }
};
} // namespace

TEST (CommandLine, TokensAndFlags)
{
    // Tab, blank and CR LF all separate tokens, but the blank inside the quotes does not. The
    // quotes stay on the token and only getFlagValue takes them off; it also matches the flag
    // without regard to case.
    const auto tokens = tokeniseCommandLine ("--OPEN-PRODUCT\tzlt --comm-dir \"/a b/c\"\r\n--host");
    EXPECT_EQ (tokens, (juce::StringArray { "--OPEN-PRODUCT", "zlt", "--comm-dir", "\"/a b/c\"", "--host" }));
    EXPECT_EQ (getFlagValue (tokens, "--open-product"), "zlt");
    EXPECT_EQ (getFlagValue (tokens, "--comm-dir"), "/a b/c");
    EXPECT_EQ (getFlagValue (tokens, "--host"), ""); // the last token has no value
    // An absent flag gives the same empty text as one without a value, so a caller cannot tell the
    // two apart.
    EXPECT_EQ (getFlagValue (tokens, "--hub"), "");
}

TEST_F (KitAppTest, OpenProductIgnoresCaseAndHandsTheHostAsGiven)
{
    app->dispatchCommandLine ("--OPEN-PRODUCT zlt --Host MuseScore --comm-dir \"/tmp/comm dir\"", true);
    auto* zlt = live ("ZLT");
    ASSERT_NE (zlt, nullptr);
    ASSERT_EQ (zlt->openings.size(), 1u);
    EXPECT_TRUE (zlt->openings[0].firstOpen);
    EXPECT_EQ (zlt->openings[0].host, comm::HostKind::MuseScore);
    EXPECT_EQ (zlt->openings[0].commDir, juce::String ("/tmp/comm dir"));
    EXPECT_EQ (zlt->openings[0].hostPayload, "");
    EXPECT_TRUE (app->getKit().isStarted());
    EXPECT_EQ (app->getHub(), nullptr);
}

// A later launch's arguments were joined into one line and split again at
// blanks, tabs and line breaks: a folder holding a quote, a tab or a line
// break reached the tool cut into pieces.
TEST_F (KitAppTest, ALaterLaunchsArgumentsReachTheToolAsTheyWereGiven)
{
    // The claim has to come first: whoever holds it is the primary, and only then does the later
    // instance below hand its arguments over instead of becoming primary itself.
    auto instance = std::make_unique<platform::SingleInstance> (services.places);
    ASSERT_EQ (qvtest::roleOf (instance->claimOrHandOff ({ "--hub" })), "primary");
    app->setSingleInstance (std::move (instance));
    app->setLaunchArguments ({ "--hub" });
    // The hub can only come from the "--hub" set as launch arguments, since this text holds no
    // flag.
    app->initialise ("this joined line is not read");
    ASSERT_NE (app->getHub(), nullptr);

    // The last character is two bytes of UTF-8, which is why the expected folder is built with
    // fromUTF8.
    const std::string folder = "/tmp/say \"hi\"\tthen\nmore \xc3\xa9";
    platform::SingleInstance later (services.places);
    ASSERT_EQ (qvtest::roleOf (later.claimOrHandOff ({ "--open-product", "zlt", "--host", "musescore", "--comm-dir", folder })), "handedOff");
    // Waits for the opening as well as the tool, because openings[0] is read next.
    ASSERT_TRUE (qvtest::runUntil ([&] { return live ("ZLT") != nullptr && ! live ("ZLT")->openings.empty(); }));
    EXPECT_EQ (live ("ZLT")->openings[0].commDir, juce::String::fromUTF8 (folder.c_str()));
}

TEST_F (KitAppTest, AHostTheToolDoesNotServeMakesNoToolAndFallsThroughToTheHub)
{
    // The tool's facts refuse the host before anything is made.
    app->dispatchCommandLine ("--open-product QLN --host musescore", true);
    EXPECT_TRUE (app->getKit().getProductMgr()->getLiveCodes().isEmpty());
    EXPECT_NE (app->getHub(), nullptr); // no request file, Sibelius not running

    // The same refusal is tried by both routes, first by flags and then by a request file with an
    // empty command line.
    app->dispatchCommandLine ("--open-product FAKE --host finale", false);
    writeRequest ("{\"v\": 1, \"product\": \"FAKE\", \"host\": \"finale\"}");
    app->dispatchCommandLine ("", false);
    EXPECT_TRUE (app->getKit().getProductMgr()->getLiveCodes().isEmpty());
}

TEST_F (KitAppTest, ARefusedSummonsOfAToolThatOutlivesItsHostLetsTheKitQuit)
{
    // Omvelle outlives its host but serves no MuseScore: made and left alive,
    // it kept the kit running for good once the hub closed.
    app->dispatchCommandLine ("--open-product OMV --host musescore", true);
    EXPECT_EQ (live ("OMV"), nullptr);
    ASSERT_NE (app->getHub(), nullptr);
    app->getHub()->closeButtonPressed();
    EXPECT_TRUE (qvtest::runUntil ([this] { return quits == 1; }));
}

TEST_F (KitAppTest, OpenProductAsTheLastTokenIsAbsent)
{
    app->dispatchCommandLine ("--open-product", true);
    EXPECT_TRUE (app->getKit().getProductMgr()->getLiveCodes().isEmpty());
    EXPECT_NE (app->getHub(), nullptr);
}

TEST_F (KitAppTest, RequestFileIsDeletedBeforeItIsJudged)
{
    // Version 2 is refused, yet the file is gone: a request left in place would be read again by
    // the next launch.
    writeRequest ("{\"v\": 2, \"product\": \"OMV\"}");
    app->dispatchCommandLine ("", true);
    EXPECT_FALSE (getOpenRequestFile (services.places).exists());
    EXPECT_EQ (live ("OMV"), nullptr);
    EXPECT_NE (app->getHub(), nullptr);

    writeRequest ("not json");
    app->dispatchCommandLine ("--hub", false);
    EXPECT_FALSE (getOpenRequestFile (services.places).exists());

    // The code is trimmed and its case ignored, so "  omv " opens OMV.
    writeRequest ("{\"v\": 1, \"product\": \"  omv \"}");
    app->dispatchCommandLine ("", false);
    EXPECT_FALSE (getOpenRequestFile (services.places).exists());
    ASSERT_NE (live ("OMV"), nullptr);
    ASSERT_EQ (live ("OMV")->openings.size(), 1u);
    EXPECT_EQ (live ("OMV")->openings[0].hostPayload, "");

    writeRequest ("{\"v\": 1, \"product\": \"ZLT\", \"host\": \"musescore\", \"commDir\": \"/c\"}");
    app->dispatchCommandLine ("", false);
    EXPECT_EQ (live ("ZLT")->openings[0].commDir, juce::String ("/c"));
}

TEST_F (KitAppTest, PurgeWinsAndQuitsWithoutTheHubOrStartingTheKit)
{
    // A plug-in folder the kit installed into MuseScore, which the purge takes.
    const auto installed = services.places.documentsFolder().getChildFile ("MuseScore4/Plugins/Zeltran");
    ASSERT_TRUE (installed.createDirectory());
    // JUCE writes CR LF line ends by default; the last argument keeps the list at a bare line
    // feed.
    installed.getChildFile (".quorvia-kit-files").replaceWithText ("Zeltran.qml\n", false, false, "\n");
    installed.getChildFile ("Zeltran.qml").replaceWithText ("x");
    installed.getChildFile (".quorvia-kit").replaceWithText ("ZLT");

    // Purging quits the kit even on a later launch (the false here), unlike --uninstall, which
    // leaves a running kit alone.
    app->dispatchCommandLine ("--hub --purge-host-plugins", false);
    EXPECT_FALSE (installed.exists());
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (app->getHub(), nullptr);
    EXPECT_FALSE (app->getKit().isStarted());
}

TEST_F (KitAppTest, UninstallQuitsOnTheFirstLaunchOnly)
{
    // The user cancels the uninstallation, so the uninstaller answers false.
    services.presenter->answers = { -1, -1 };

    app->dispatchCommandLine ("--uninstall", false);
    EXPECT_EQ (quits, 0);
    app->dispatchCommandLine ("--uninstall", true);
    EXPECT_EQ (quits, 1);
    EXPECT_FALSE (app->getKit().isStarted());
}

TEST_F (KitAppTest, ClosingTheHubQuitsUnlessAToolKeepsTheKit)
{
    app->dispatchCommandLine ("--hub", true);
    ASSERT_NE (app->getHub(), nullptr);
    EXPECT_TRUE (app->getHub()->isVisible());
    EXPECT_EQ (app->getHub()->getName(), "Quorvia");

    app->dispatchCommandLine ("--open-product omv", false); // Omvelle outlives its host
    app->getHub()->closeButtonPressed();
    EXPECT_NE (app->getHub(), nullptr); // posted, never inside the window's own handler
    EXPECT_TRUE (qvtest::runUntil ([this] { return app->getHub() == nullptr; }));
    EXPECT_EQ (quits, 0); // decided in the same posted call that closed the hub

    // With Omvelle gone nothing keeps the kit, so closing a second hub, this time through
    // closeHub, raises quits from 0 to 1.
    app->getKit().getProductMgr()->shutDownAllProducts();
    app->showHub();
    app->closeHub();
    EXPECT_TRUE (qvtest::runUntil ([this] { return quits == 1; }));
}

TEST_F (KitAppTest, ShutdownOfAKitThatNeverStartedWritesNothing)
{
    // The purge returns without starting the kit, so shutdown has no state to save and no Comm
    // folder should have been made.
    app->dispatchCommandLine ("--purge-host-plugins", true);
    app->shutdown();
    EXPECT_FALSE (app->getKit().getAppState().getFile().exists());
    EXPECT_FALSE (services.paths().getTempDirectory().getChildFile ("Comm").exists());
}
