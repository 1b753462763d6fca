#include "engine/install/EnginePlugin.h"
#include "engine/product/IActionSender.h"
#include "engine/product/KitPaths.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "engine/text/TextUtils.h"
#include "engine/comm/Action.h"
#include "engine/comm/Comm.h"
#include "tests/engine/product/TestServices.h"
#include "resources/EmbeddedResources.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/sibelius/SibeliusStandIn.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using manuscript::Value;
using qvtest::FakeProduct;

namespace
{
// Sibelius with the kit's plug-ins installed, and the kit's own mailbox end
// in the same home: the engine plug-in and the kit talk through real files.
struct EnginePluginTest : ::testing::Test
{
    // Declared first because services is built from it and paths from services; members are built
    // in this order and destroyed in reverse.
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    KitPaths paths = services.paths();
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr { sender, registry };
    std::unique_ptr<qvhosts::SibeliusStandIn> sibelius;
    std::unique_ptr<comm::Comm> comm;
    int launches = 0;
    // Set to false, triggers stay in the outbox after a launch, so a test can look at the lines
    // before it calls processHostOutbox itself.
    bool kitReadsAtLaunch = true;

    void SetUp() override
    {
        mgr.setServices (services.services());
        home.createSibeliusFolder();
        // The installer does not create this folder. Without it the install fails and the setup
        // stops at the next line.
        paths.getKitRoot().createDirectory();
        ASSERT_TRUE (engine::installEnginePlgFile (paths).ok());
        // The name after the last slash is kept, so the plug-ins land flat beside KWE.plg, in the
        // one folder that loadPlugins is given below.
        for (const auto& name : resources::list ("sibelius/QV_"))
            paths.getKitRoot().getChildFile (juce::String (name).fromLastOccurrenceOf ("/", false, false)).replaceWithText (resources::loadText (name));

        manuscript::HostOptions options;
        options.userSibeliusFolder = paths.getSibeliusFolder();
        // Captures the fixture, not comm, which is still null here and is looked up at each
        // launch. The callback runs within the plug-in's call, so the product is already open when
        // call() returns.
        options.launcher = [this] (const juce::String&) {
            ++launches; // the kit, launched (or handed the launch), reads its mailbox
            if (kitReadsAtLaunch)
                comm->processHostOutbox();
            return true;
        };
        sibelius = std::make_unique<qvhosts::SibeliusStandIn> (options);
        const auto errors = sibelius->loadPlugins (paths.getKitRoot());
        for (const auto& e : errors)
            ADD_FAILURE() << e.toString();

        services.link.port = sibelius->getConnect().getPort();
        comm = std::make_unique<comm::Comm> (services.services().linkServices (paths.getTempDirectory()), mgr);
        // Comm needs the manager in its constructor, so the manager can be given Comm only
        // afterwards.
        mgr.setComm (*comm);
    }

    void TearDown() override
    {
        // The link stops first, while Sibelius is still there at its other end. Comm is destroyed
        // only after the products have shut down, because the manager was handed this very object.
        comm->shutDown();
        mgr.shutDownAllProducts();
        comm.reset();
        sibelius.reset();
    }

    // The result is filled inside the callback and returned after it, which relies on withSession
    // finishing the callback before it returns. A failed call still yields a result, so check
    // returned() before using the value.
    manuscript::CallResult call (const juce::String& plugin, const juce::String& method, std::vector<Value> args = {})
    {
        manuscript::CallResult result;
        sibelius->withSession ([&] (manuscript::Session& s) { result = s.call (plugin, method, std::move (args)); });
        return result;
    }

    juce::String mailbox (const char* name) const { return text::readTextFile (paths.getTempDirectory().getChildFile (name)); }
    // The cast gives null for a product of another type as well as for a failed lookup, so a null
    // here does not tell the two apart.
    FakeProduct* live (const char* code) { return dynamic_cast<FakeProduct*> (mgr.findProductByCode (code)); }
};
} // namespace

TEST_F (EnginePluginTest, APickInTheMenuSummonsTheKitWhichOpensTheTool)
{
    const auto result = call ("QV_Quellan", "Run");
    ASSERT_TRUE (result.returned()) << result.error.toString();
    EXPECT_EQ (launches, 1);

    ASSERT_NE (live ("QLN"), nullptr);
    ASSERT_EQ (live ("QLN")->openings.size(), 1u);
    EXPECT_EQ (live ("QLN")->openings[0].hostPayload, "");

    sibelius->withSession ([] (manuscript::Session& s) {
        // An ASSERT inside the lambda leaves only the lambda. It protects the index on the next
        // line, while the test itself goes on.
        ASSERT_EQ (s.getRecord().launches.size(), 1u);
        // The engine launches the path written into it at install, which here is the running test
        // program.
        EXPECT_EQ (s.getRecord().launches[0], juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
    });
    EXPECT_TRUE (mailbox ("guestCommState.txt").endsWith ("lastReceived=H1"));
    EXPECT_EQ (mailbox ("hostVersion.txt").trim(), "20250");
}

// Ids count on from H1 to H3 within one engine run and do not continue from the leftover H7.
// Reading removes nothing from the file: the kit only notes the last id it took, and the engine
// clears those lines when it next writes.
TEST_F (EnginePluginTest, MailboxIdsAcrossTriggersAndHousekeeping)
{
    // Older lines from an earlier Sibelius are emptied when the engine starts.
    paths.getTempDirectory().getChildFile ("hostOutbox.txt").replaceWithText ("H7:OLD.USER_TRIGGER|{}\r\n");

    kitReadsAtLaunch = false;
    call ("KWE", "UserTriggerProduct", { Value::text ("FAKE"), Value::text ("{\"n\":1}") });
    call ("KWE", "UserTriggerProduct", { Value::text ("FAKE"), Value::text ("{\"n\":2}") });

    const auto lines = juce::StringArray::fromLines (mailbox ("hostOutbox.txt").trim());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "H1:FAKE.USER_TRIGGER|{\"n\":1}");
    EXPECT_EQ (lines[1], "H2:FAKE.USER_TRIGGER|{\"n\":2}");

    // The return value counts the lines handled. Both go to the same live product, which therefore
    // holds two openings.
    EXPECT_EQ (comm->processHostOutbox(), 2);
    ASSERT_EQ (live ("FAKE")->openings.size(), 2u);
    EXPECT_EQ (live ("FAKE")->openings[1].hostPayload, "{\"n\":2}");

    // The next trigger drops what the kit has taken.
    call ("KWE", "UserTriggerProduct", { Value::text ("FAKE"), Value::text ("{}") });
    // H3 stays in the file because the kit still does not read at launch; H1 and H2 are gone
    // because the kit took them above.
    EXPECT_EQ (mailbox ("hostOutbox.txt").trim(), "H3:FAKE.USER_TRIGGER|{}");
}

TEST_F (EnginePluginTest, GuestLinesRunInSibeliusOverTheLink)
{
    sibelius->withSession ([] (manuscript::Session& s) { s.getScore()->otherInformation = "Composer notes"; });
    call ("KWE", "UserTriggerProduct", { Value::text ("FAKE"), Value::text ("{}") }); // the engine starts with the first summons

    ActionStoreScoreState action ("Vardex", juce::ValueTree ("STEMS").setProperty ("count", 3, nullptr));
    action.begin();
    action.commit (*comm); // a guest line, then HandleGuestRequest over the WebSocket

    juce::String info;
    // The line is run over the WebSocket while this thread waits, so the score is polled. The
    // closing tag is the condition because it ends the section: once it is there, the text checked
    // below is complete.
    const bool arrived = qvtest::runUntil ([&] {
        sibelius->withSession ([&] (manuscript::Session& s) { info = s.getScore()->otherInformation; });
        return info.contains ("[Vardex:END]");
    });
    ASSERT_TRUE (arrived) << sibelius->getFailures().joinIntoString ("\n") << " / invocations: " << sibelius->getConnect().getInvocations().size();
    // The section is appended after a blank line and the text that was already there stays as it
    // was.
    EXPECT_TRUE (info.startsWith ("Composer notes\n\n[Vardex:BEGIN]\n<?xml"));
    EXPECT_TRUE (info.contains ("<STEMS count=\"3\"/>\n[Vardex:END]"));
    EXPECT_TRUE (mailbox ("hostCommState.txt").contains ("lastReceived=G1"));

    // The kit drops the line the engine has taken at its next send.
    comm->housekeepGuestOutbox();
    EXPECT_EQ (mailbox ("guestOutbox.txt"), "");
}

// G1 names no product, G2 names an unknown one and G3 is an ordinary request. An unknown code must
// not block the queue: G2 is passed over but counted, so G3 still runs and becomes the last id
// received.
TEST_F (EnginePluginTest, GuestLinesWithoutAProductGoToOxteraAndUnknownCodesAreTaken)
{
    // Has to come before the outbox is filled, or starting the engine would wipe the three lines.
    call ("KWE", "HandleGuestRequest", { Value() }); // the engine starts and empties the mailbox
    comm->setGuestOutboxFileContents ("G1:refreshScore|{}\r\nG2:ZZZ.Anything|x\r\nG3:KWE.StoreScoreState|Kelvra|data\r\n");

    const auto result = call ("KWE", "HandleGuestRequest", { Value() });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    EXPECT_TRUE (mailbox ("hostCommState.txt").contains ("lastReceived=G3"));
    sibelius->withSession ([] (manuscript::Session& s) {
        // G3's payload is split at its first bar into the section name Kelvra and the content
        // data.
        EXPECT_TRUE (s.getScore()->otherInformation.contains ("[Kelvra:BEGIN]\ndata\n[Kelvra:END]"));
        EXPECT_TRUE (s.getScore()->redraw);
    });
}

// The id passed in comes back as msgId, so the peer can match an answer to its call. The method's
// own result is in methodRes, which is void if there is none.
TEST_F (EnginePluginTest, CallMethodAnswersWithTheIdAndRunsOnlyTheKitsPlugIns)
{
    auto result = call ("KWE", "callMethod", { Value::integer (7), Value::text ("KWE"), Value::text ("connectRequest"), Value() });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    auto json = manuscript::JsonBridge::toJson (result.value);
    EXPECT_EQ ((int) json["msgId"], 7);
    EXPECT_TRUE ((bool) json["methodRes"]);

    const auto arg = juce::JSON::parse ("{\"section\": \"S\", \"payload\": \"p\"}");
    sibelius->withSession ([&] (manuscript::Session& s) {
        // The argument is converted with the session's host, so it is built inside the session
        // instead of being passed through call().
        result = s.call ("KWE", "callMethod", { Value::integer (8), Value::text ("KWE"), Value::text ("storeScoreMetadata"), manuscript::JsonBridge::fromJson (s.getHost(), arg) });
    });
    json = manuscript::JsonBridge::toJson (result.value);
    EXPECT_EQ ((int) json["msgId"], 8);
    EXPECT_TRUE (json["methodRes"].isVoid());

    // Another maker's plug-in, named by the peer, is never run.
    sibelius->withSession ([] (manuscript::Session& s) {
        // A void methodRes alone would not prove that Run was skipped, as the call before shows.
        // So this Run also opens a message box, which would be on record had it run.
        ASSERT_TRUE (s.load ("Other", "{\n\tRun \"() {\nSibelius.MessageBox('ran');\nreturn 1;\n}\"\n}\n").empty());
    });
    result = call ("KWE", "callMethod", { Value::integer (9), Value::text ("Other"), Value::text ("Run"), Value() });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    EXPECT_TRUE (manuscript::JsonBridge::toJson (result.value)["methodRes"].isVoid());
    sibelius->withSession ([] (manuscript::Session& s) { EXPECT_TRUE (s.getRecord().messageBoxes.empty()); });
}

TEST_F (EnginePluginTest, AMissingKitShowsTheMessageAndKeepsTheLine)
{
    const auto result = call ("KWE", "UserTriggerProductWithApp", { Value::text ("FAKE"), Value::text ("{}"), Value::text ("/nowhere/kit") });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    sibelius->withSession ([] (manuscript::Session& s) {
        ASSERT_EQ (s.getRecord().messageBoxes.size(), 1u);
        EXPECT_EQ (s.getRecord().messageBoxes[0],
                   "Could not find the Quorvia Tools executable: \n\n/nowhere/kit\n\nPlease try reinstalling it, or run the Quorvia "
                   "uninstaller to remove these plugins from Sibelius.\n\nIf you need any help, don't hesiate to contact support.");
        // The plug-in finds that the path does not exist and never gets as far as the launcher.
        EXPECT_TRUE (s.getRecord().launches.empty());
    });
    // The trigger stays in the outbox, so a kit that reads the mailbox later can still take it.
    EXPECT_EQ (mailbox ("hostOutbox.txt").trim(), "H1:FAKE.USER_TRIGGER|{}");
}

//==============================================================================
TEST (EnginePluginInstall, ThePathIsEscapedForItsStringAndComesBackWhole)
{
    // Holds the two characters that need escaping: the quote becomes \' and the backslash becomes
    // \\. In the C++ literals each backslash is doubled once more.
    const juce::String path ("/Apps/It's \\ here/Quorvia Tools");
    EXPECT_EQ (engine::escapeForManuScriptString (path), "/Apps/It\\'s \\\\ here/Quorvia Tools");

    // The contents still carry the placeholder, so the test fills it in itself. An unescaped quote
    // would end the plug-in's string early; loading the text and reading the path back shows that
    // the ManuScript parser undoes exactly what the escaping did.
    const auto text = engine::EnginePlgContents::getEnginePlgContents().replace ("[NUV_APP_PATH]", engine::escapeForManuScriptString (path));
    manuscript::Session session;
    ASSERT_TRUE (session.load ("KWE", text).empty());
    const auto result = session.call ("KWE", "utils_GetAppPath");
    ASSERT_TRUE (result.returned()) << result.error.toString();
    EXPECT_EQ (manuscript::JsonBridge::toJson (result.value).toString(), path);
}

TEST (EnginePluginInstall, WritesCrLfIntoAnExistingKitRootOnly)
{
    qvtest::TempHome home;
    const KitPaths paths (home.places());
    EXPECT_EQ (engine::installEnginePlgFile (paths).errorText(), "engine PLG was not written"); // no kit root
    EXPECT_FALSE (paths.getKitRoot().exists());

    paths.getKitRoot().createDirectory();
    ASSERT_TRUE (engine::installEnginePlgFile (paths).ok());
    const auto installed = paths.getKitRoot().getChildFile ("KWE.plg").loadFileAsString();
    EXPECT_FALSE (installed.contains ("[NUV_APP_PATH]"));
    EXPECT_TRUE (installed.contains ("\r\n"));
    // With the CR LF pairs taken out no line feed may remain, which shows that no line ends in a
    // bare one.
    EXPECT_FALSE (installed.replace ("\r\n", "").containsChar ('\n'));
}
