/*
 * Runs a whole Corvent against a temporary home and a loopback service, then checks what it leaves
 * on disk, in the credential store and among the requests the service received. The fixture's
 * makeProduct() loads the files and starts the clients, so whatever a test wants found at start-up
 * has to be planted before that call. A restart is played by building another instance over the
 * same home, usually after the earlier one has left its scope. Closing a window or dialog detaches
 * it at once but posts its deletion, and service replies arrive later too, so tests pump the
 * message queue before they check such results.
 */
#include "engine/action/AppInfo.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"
#include "tests/tools/cvt/CvtTestSupport.h"
#include "tools/cvt/Corvent.h"
#include "tools/cvt/model/ChatMessage.h"
#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/service/OpenAiClient.h"
#include "tools/cvt/turn/ChatController.h"
#include "tools/cvt/ui/CvtGadget.h"
#include "tools/cvt/ui/FeedbackDialog.h"
#include "tools/cvt/ui/SettingsDialog.h"

#include <gtest/gtest.h>

using qvhosts::AssistantStandIn;

namespace
{
struct CorventProduct : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    AssistantStandIn standIn;

    // Services and endpoint are handed over before openInterface() because that call starts the
    // clients; set afterwards, they would come too late for whatever the clients do first. Each
    // call gives the caller a separate instance over the same home and credential store, which is
    // how a test plays a restart.
    std::unique_ptr<cvt::Corvent> makeProduct()
    {
        auto product = std::make_unique<LiveTool<cvt::Corvent>>();
        product->adopt ({ .services = services.services() });
        product->setServiceEndpoint (cvt::ServiceEndpoint::loopback (standIn.getPort()));
        product->openInterface ({}); // reads the files, then starts the clients on them

        return product;
    }

    // This and prefsFile() just name a path and create nothing, so a test that plants a file makes
    // its parent folder first. The state lies under the temp directory, the preferences under the
    // kit root.
    juce::File stateFile() { return services.paths().getTempDirectory().getChildFile ("Corvent/Corvent.xml"); }
    juce::File prefsFile() { return services.paths().getKitRoot().getChildFile ("Preferences/Corvent/cvt-preferences.xml"); }

    /** The messages' texts, first to last (an opened window adds its welcome). */
    static juce::StringArray textsOf (const juce::ValueTree& messages)
    {
        juce::StringArray texts;
        for (const auto& message : messages)
            texts.add (cvt::ChatMessage (message).getText());
        return texts;
    }

    // Asks an outside parser whether the file is well-formed XML, so the check does not lean on
    // the code that wrote it. The verdict is the exit status, and --noout keeps the parsed
    // document from being printed. It needs xmllint on the machine and checks no schema.
    static bool xmllintPasses (const juce::File& file)
    {
        return qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() }, 10000).succeeded();
    }

    /** Every file below the home whose bytes hold the text. */
    juce::StringArray filesHolding (const juce::String& text)
    {
        juce::StringArray found;
        for (const auto& entry : juce::RangedDirectoryIterator (home.getHome(), true, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;
            // A file that fails to load is passed over, so an empty result speaks for the files
            // that could be read.
            if (entry.getFile().loadFileAsData (bytes) && bytes.toString().contains (text))
                found.add (entry.getFile().getFullPathName());
        }
        return found;
    }
};
} // namespace

TEST_F (CorventProduct, AFirstStartHasEmptyTreesWithTheirDefaults)
{
    auto product = makeProduct();
    EXPECT_TRUE (product->getState().getTree().hasType (cvt::ids::CVT_STATE));
    // The count is exact, so giving the root another default property fails here until the number
    // is raised with it.
    EXPECT_EQ (product->getState().getTree().getNumProperties(), 2) << "only the two reset flags";
    EXPECT_TRUE (product->getPreferences().getConfirmBeforeExecute());
    EXPECT_TRUE (product->getPreferences().getLogUsage());
    EXPECT_FALSE (product->getAccountClient()->isSignedIn());
    EXPECT_FALSE (product->getState().getChatDevMode());
    EXPECT_EQ (product->getCode(), "CVT");
    EXPECT_TRUE (product->getPlgFileContents().isNotEmpty());
}

TEST_F (CorventProduct, LoadsTheStateWithoutItsTurnFlagsAndIgnoresAForeignRoot)
{
    stateFile().getParentDirectory().createDirectory();
    // The first two flags describe a turn under way, which cannot outlast its process, so loading
    // has to drop them or the chat would start out blocked. chatDevMode is a lasting choice and is
    // kept, as are the messages.
    stateFile().replaceWithText (R"(<CVT_STATE busy="1" awaitingConfirmation="1" chatDevMode="1"><MESSAGES><MESSAGE role="user" text="hello"/></MESSAGES></CVT_STATE>)");
    {
        // The scope ends this instance before the next file is planted, so nothing it writes on
        // its way out can replace that file.
        auto product = makeProduct();
        auto state = product->getState();
        EXPECT_FALSE (state.isBusy());
        EXPECT_FALSE (state.isAwaitingConfirmation());
        EXPECT_TRUE (state.getChatDevMode());
        EXPECT_EQ (textsOf (state.getMessagesTree())[0], "hello");
    }
    // The children are the same as in the accepted file, which leaves the root's type as the
    // reason for turning this one away.
    stateFile().replaceWithText (R"(<OTHER x="5"><MESSAGES><MESSAGE role="user" text="hello"/></MESSAGES></OTHER>)");
    auto product = makeProduct();
    EXPECT_TRUE (product->getState().getTree().hasType (cvt::ids::CVT_STATE));
    EXPECT_FALSE (textsOf (product->getState().getMessagesTree()).contains ("hello"));
}

TEST_F (CorventProduct, AnOldPreferencesFilesTokenMovesToTheCredentialStore)
{
    prefsFile().getParentDirectory().createDirectory();
    prefsFile().replaceWithText (R"(<CVT_PREFERENCES deviceToken="old-SECRET-token" accountEmail="ada@example.com" logUsage="0"/>)");
    // No window is opened or closed before the checks below, so loading alone has to move the
    // token and rewrite the file without it. The other attributes, such as the e-mail address,
    // have to survive that rewrite.
    auto product = makeProduct();
    EXPECT_TRUE (product->getAccountClient()->isSignedIn());
    EXPECT_EQ (services.credentials->get (cvt::Corvent::deviceTokenEntry), "old-SECRET-token");
    EXPECT_FALSE (prefsFile().loadFileAsString().contains ("old-SECRET-token"));
    EXPECT_TRUE (prefsFile().loadFileAsString().contains ("ada@example.com"));
    EXPECT_TRUE (xmllintPasses (prefsFile()));

    // The store wins over a stale file, and an empty token clears the entry.
    auto second = makeProduct();
    EXPECT_EQ (second->getPreferences().getDeviceToken(), "old-SECRET-token");
    second->getAccountClient()->markSignedOut();
    // Signing out reaches the store at once, without a save, a close or a restart.
    EXPECT_EQ (services.credentials->get (cvt::Corvent::deviceTokenEntry), "");
}

TEST (CorventState, KeepsTheNewestFiftyMessagesAndTheirActionIds)
{
    auto tree = cvt::makeEmptyState();
    cvt::State state (tree);
    // The texts run from 0 to 50, one message more than is kept. Adding the last drops the oldest,
    // "0", so index 0 then holds "1" and index 49 holds "50".
    for (int i = 0; i < 51; ++i)
        state.addMessage ("user", juce::String (i));
    auto messages = state.getMessagesTree();
    ASSERT_EQ (messages.getNumChildren(), 50);
    EXPECT_EQ (cvt::ChatMessage (messages.getChild (0)).getText(), "1");
    EXPECT_EQ (cvt::ChatMessage (messages.getChild (49)).getText(), "50");

    const cvt::ChatMessage plain (state.addMessage ("info", "x"));
    // Without actions the property is left out rather than written empty, and reading the missing
    // property still gives an empty list.
    EXPECT_FALSE (plain.getTree().hasProperty (cvt::ids::actions));
    EXPECT_TRUE (plain.getActionList().isEmpty());
    const cvt::ChatMessage withActions (state.addMessage ("error", "y", { "signIn", "feedback" }));
    // The ids are stored as one comma-separated string and split again on reading, so an id must
    // not contain a comma itself.
    EXPECT_EQ (withActions.getTree()[cvt::ids::actions].toString(), "signIn,feedback");
    EXPECT_EQ (withActions.getActionList(), juce::StringArray ({ "signIn", "feedback" }));
}

TEST_F (CorventProduct, ClosingTheWindowWritesTheHistoryAndPlaceAndTheyComeBack)
{
    {
        auto product = makeProduct();
        product->getState().addMessage ("user", "Delete bar 3");
        product->createAndShowGadget();
        auto* window = product->getGadget();
        ASSERT_NE (window, nullptr);
        window->setTopLeftPosition (123, 77);
        // Closing clears the product's pointer at once, while the window object waits for a posted
        // deletion. The local pointer must not be used once the messages have run.
        window->onClose();
        EXPECT_EQ (product->getGadget(), nullptr);
        ASSERT_TRUE (qvtest::runPostedMessages());
    }
    ASSERT_TRUE (stateFile().existsAsFile());
    EXPECT_TRUE (xmllintPasses (stateFile()));

    auto product = makeProduct();
    EXPECT_TRUE (textsOf (product->getState().getMessagesTree()).contains ("Delete bar 3"));
    product->createAndShowGadget();
    ASSERT_NE (product->getGadget(), nullptr);
    EXPECT_EQ (product->getGadget()->getPosition(), juce::Point<int> (123, 77)) << "the window reopens where it was moved";
}

TEST_F (CorventProduct, GoingWithTheWindowOpenStillWritesTheState)
{
    {
        auto product = makeProduct();
        product->createAndShowGadget();
        // The message is added after the window opened and nothing closes the window, so a save
        // made on opening could not hold it. Destroying the product has to write it.
        product->getState().addMessage ("assistant", "Done.");
    }
    ASSERT_TRUE (stateFile().existsAsFile());
    EXPECT_TRUE (stateFile().loadFileAsString().contains ("Done."));
}

TEST_F (CorventProduct, OpeningAgainRaisesTheWindowWithoutAnotherAccountRefresh)
{
    // The token is stored before the product is made, so the product starts signed in and the
    // first opening has an account to refresh.
    services.credentials->set (cvt::Corvent::deviceTokenEntry, "tok");
    auto product = makeProduct();
    standIn.enqueue ("/api/cvt/account", AssistantStandIn::fromFixture (200, "account-ok.json"));
    product->onOpenInterface ({ .firstOpen = true });
    ASSERT_TRUE (standIn.waitForRequests (1));
    auto* first = product->getGadget();
    product->onOpenInterface ({ .firstOpen = false });
    EXPECT_EQ (product->getGadget(), first);
    // A refresh would be on its way once what the opening posted has run, and
    // the stand-in has read every request whose thread has ended.
    ASSERT_TRUE (qvtest::runPostedMessages());
    // Waiting until no request thread is left makes the count below final; checked earlier, it
    // could pass while a second request was still on its way.
    ASSERT_TRUE (qvtest::runUntil ([]
                                   { return qvtest::threadSwitchesOf (0, cvt::CvtHttp::requestThreadName).threads == 0; }));
    EXPECT_EQ (standIn.getRequests().size(), 1u);
}

TEST_F (CorventProduct, NoFileAndNoOutputHoldsTheTokenAfterSignInChatAndFeedback)
{
    // Capturing starts before the product exists and is read after it has gone, so output from
    // start-up and shutdown is searched as well.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        auto product = makeProduct();
        product->createAndShowGadget();
        auto* window = product->getGadget();
        window->showSettings();
        auto* settings = product->getSettingsDialog();
        ASSERT_NE (settings, nullptr);
        // The reply is queued before signIn() sends its request. Signing in finishes later, so the
        // loop below pumps messages until the client reports it.
        standIn.enqueue ("/api/cvt/auth/verify", AssistantStandIn::fromFixture (200, "verify-ok.json"));
        settings->getContent().emailField.setText ("ada@example.com");
        settings->getContent().codeField.setText ("123456");
        settings->signIn();
        ASSERT_TRUE (qvtest::runUntil ([&]
                                       { return product->getAccountClient()->isSignedIn(); }));
        EXPECT_TRUE (settings->getContent().signedInLabel.isVisible());

        // This client is made by hand and given the product's token, so a chat request goes out
        // without running a turn in the window. Its callback writes to the local flag below, which
        // is why the test waits for the answer before going on.
        cvt::OpenAiClient chat;
        bool answered = false;
        standIn.enqueue ("/api/cvt/chat", AssistantStandIn::fromFixture (200, "chat-text.json"));
        chat.request ({ cvt::ServiceEndpoint::loopback (standIn.getPort()).urlFor ("/api/cvt/chat"), product->getPreferences().getDeviceToken().trim(), "turn-1", true },
                      juce::Array<juce::var>(),
                      {},
                      [&] (cvt::OpenAiReply reply)
                      { answered = reply.result.ok(); });
        ASSERT_TRUE (qvtest::runUntil ([&]
                                       { return answered; }));

        bool sent = false;
        standIn.enqueue ("/api/cvt/feedback", AssistantStandIn::fromFixture (200, "feedback-ok.json"));
        product->getAccountClient()->sendFeedback ("turn-1", juce::JSON::parse (R"({"request":"r"})"), [&] (bool ok, juce::String)
                                                   { sent = ok; });
        ASSERT_TRUE (qvtest::runUntil ([&]
                                       { return sent; }));
        // The settings are confirmed and the window closed before the search, so the files are
        // examined after the saves that could have carried the token into them.
        settings->getContent().okButton.onClick();
        window->onClose();
        ASSERT_TRUE (qvtest::runPostedMessages());
    }
    const auto out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ (out.find ("tok-SECRET-4f9a1c"), std::string::npos);
    EXPECT_EQ (filesHolding ("tok-SECRET-4f9a1c"), juce::StringArray());
    // This shows that a token really was received and kept; without it, the searches above would
    // also pass after a sign-in that yielded nothing.
    EXPECT_EQ (services.credentials->get (cvt::Corvent::deviceTokenEntry), "tok-SECRET-4f9a1c");
    EXPECT_TRUE (xmllintPasses (stateFile()));
    EXPECT_TRUE (xmllintPasses (prefsFile()));
    for (const auto& r : standIn.getRequests())
    {
        // The verify request is the one that obtains the token, so it has none to send. The others
        // have to carry it as a bearer header.
        if (r.path != "/api/cvt/auth/verify")
        {
            EXPECT_EQ (r.header ("authorization"), "Bearer tok-SECRET-4f9a1c") << r.path;
        }
    }
}

TEST_F (CorventProduct, TheSettingsOpenButtonRevealsTheUsageLogWhenThereIsOne)
{
    auto runner = std::make_shared<cvttest::RecordingRunner>();
    // The recorder has to be in place before makeProduct(), which hands the services over. It
    // notes the command lines, so the test can read what would have been launched.
    services.processes = runner;
    auto product = makeProduct();
    const auto log = product->getUsageLogFile();
    ASSERT_TRUE (log.getParentDirectory().createDirectory());
    // The flags ask for neither UTF-16 nor a byte order mark, and the last argument keeps the
    // newline a plain one. The log is there before the settings open, so the button has something
    // to reveal.
    ASSERT_TRUE (log.replaceWithText ("{}\n", false, false, "\n"));
    product->createAndShowGadget();
    product->getGadget()->showSettings();
    auto& open = product->getSettingsDialog()->getContent().openButton;
    ASSERT_TRUE (open.active);
    open.onClick();
    ASSERT_EQ (runner->calls.size(), 1u);
    EXPECT_EQ (runner->calls[0][0], "xdg-open");
    // The folder is passed instead of the log, because xdg-open on a file would open it in some
    // application rather than show where it lies.
    EXPECT_EQ (runner->calls[0][1], log.getParentDirectory().getFullPathName());
}

TEST_F (CorventProduct, TheDialogsLiveBesideTheChatWindowAndGoWithIt)
{
    auto product = makeProduct();
    product->createAndShowGadget();
    auto* window = product->getGadget();
    window->getButton ("Settings").onClick();
    // A SafePointer turns null when its component is deleted, which lets the checks below tell a
    // dialog that is closed but still alive from one that is gone.
    juce::Component::SafePointer<juce::Component> settings (product->getSettingsDialog());
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->isOnDesktop());
    window->handleAction ("signIn");
    EXPECT_EQ (product->getSettingsDialog(), settings.getComponent()) << "a second request only raises it";

    // Closing the dialog saves the options first, and deletes it only once
    // its own handler has returned.
    cvt::Preferences (product->getPreferences()).setConfirmBeforeExecute (false);
    product->getSettingsDialog()->closeButtonPressed();
    EXPECT_EQ (product->getSettingsDialog(), nullptr);
    ASSERT_NE (settings, nullptr);
    EXPECT_FALSE (settings->isOnDesktop());
    EXPECT_TRUE (prefsFile().loadFileAsString().contains ("confirmBeforeExecute=\"0\""));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (settings, nullptr);

    // A report that has gone takes the feedback dialog away and says so in
    // the status line.
    window->showFeedback();
    ASSERT_NE (product->getFeedbackDialog(), nullptr);
    product->getFeedbackDialog()->onSubmitted ("Thanks for the report.");
    EXPECT_EQ (product->getFeedbackDialog(), nullptr);
    EXPECT_EQ (window->getStatusLine().getText(), "Thanks for the report.");

    // Closing the chat window closes both of its dialogs.
    window->showSettings();
    window->showFeedback();
    // The pointers are taken before the close, since the product's getters return null straight
    // after it and could not show whether the dialogs were deleted.
    juce::Component::SafePointer<juce::Component> again (product->getSettingsDialog()), feedback (product->getFeedbackDialog());
    ASSERT_NE (feedback, nullptr);
    window->onClose();
    EXPECT_EQ (product->getSettingsDialog(), nullptr);
    EXPECT_EQ (product->getFeedbackDialog(), nullptr);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (again, nullptr);
    EXPECT_EQ (feedback, nullptr);

    // The kit ending with a dialog open deletes it with the tool, before the
    // clients it refers to; nothing is left to run after.
    product->createAndShowGadget();
    product->getGadget()->showSettings();
    juce::Component::SafePointer<juce::Component> left (product->getSettingsDialog());
    product.reset();
    // Unlike the closes above, this expects the dialog to be gone before any message has run.
    // Pumping afterwards gives anything still posted the chance to run against the deleted
    // objects.
    EXPECT_EQ (left, nullptr);
    ASSERT_TRUE (qvtest::runPostedMessages());
}

TEST_F (CorventProduct, TheUsageLogAndTheCountsAreKeptWhereUsersHaveThem)
{
    auto product = makeProduct();
    const auto folder = services.paths().getKitRoot().getChildFile ("Preferences/Corvent");
    EXPECT_EQ (product->getUsageLogFile(), folder.getChildFile ("cvt-usage-log.jsonl"));

    auto& log = product->getChatController()->getTurnLogger();
    // The calls follow the life of a turn: begin, attempt, rejection, finish. The rejection comes
    // after the attempt it belongs to, and its construct "++" is read back below from attempts[0].
    log.beginTurn ("proxy", "v1", "Make bar 1 forte");
    log.addAttempt (juce::JSON::parse (R"({"source": "x ="})"), "Orvex: line 1: unexpected end", "x =");
    log.addScriptRejection ("parse", "++");
    log.finishTurn ("text", "Done.", {});

    juce::StringArray lines;
    lines.addLines (folder.getChildFile ("cvt-usage-log.jsonl").loadFileAsString());
    lines.removeEmptyStrings();
    // The log holds one JSON object per line, so a finished turn adds one line however many
    // attempts it had.
    ASSERT_EQ (lines.size(), 1);
    const auto turn = juce::JSON::parse (lines[0]);
    EXPECT_EQ (turn["request"].toString(), "Make bar 1 forte");
    EXPECT_EQ (turn["attempts"][0]["rejectionConstruct"].toString(), "++");
    const auto counts = juce::JSON::parse (folder.getChildFile ("cvt-script-rejection-counts.json").loadFileAsString());
    // The comparison is on the single-line JSON text, so property order and spacing count too. One
    // rejection of "++" in the category "parse" gives one entry with a count of 1.
    EXPECT_EQ (juce::JSON::toString (counts["counts"], true), R"([{"category": "parse", "construct": "++", "count": 1}])");
}
