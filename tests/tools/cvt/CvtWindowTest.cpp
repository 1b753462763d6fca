/*
 * Drives the chat window, the settings dialog and the feedback dialog by calling their handlers,
 * pressing keys and changing the shared state, then reads back labels, buttons, layout and painted
 * pixels. The window follows the state tree by itself, so the tests set a flag or add a message
 * and check the result at once. What would leave the process is replaced: links go to a recording
 * runner, copied text to a list, timers to a clock moved by hand and requests to the local
 * AssistantStandIn. Where an answer comes back over the network, the message loop has to run
 * before the dialog shows it.
 */
#include "engine/action/AppInfo.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"
#include "tests/tools/cvt/CvtTestSupport.h"
#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/ui/CvtGadget.h"
#include "tools/cvt/ui/FeedbackDialog.h"
#include "tools/cvt/ui/SettingsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using qvhosts::AssistantStandIn;

namespace
{
/** A chat window over fresh trees, with a runner that starts nothing, a
    clipboard and a clock the test holds. */
struct ChatWindow : ::testing::Test, cvttest::FreshTrees
{
    AssistantStandIn standIn;
    cvttest::RecordingRunner runner;
    // Needs the server's port and the runner, so it stands below both. The empty argument is the
    // change callback, which these tests don't use.
    cvt::AccountClient account { state, prefs, {}, cvt::ServiceEndpoint::loopback (standIn.getPort()), runner };
    juce::StringArray clipboard;
    // Shared with the window through its services, so the test can still move time forward after
    // the window is destroyed.
    std::shared_ptr<qvtest::ManualClock> clock = std::make_shared<qvtest::ManualClock>();
    // makeUi() copies the clock, so the clock must be declared above this line; the other way
    // round it would copy a pointer that isn't set yet.
    cvt::UiServices ui = makeUi();
    // Declared last and so destroyed first, while the account, the runner and the state it refers
    // to still exist.
    std::unique_ptr<cvt::CvtGadget> window = std::make_unique<cvt::CvtGadget> (state, prefs, account, runner, ui);

    cvt::UiServices makeUi()
    {
        // The lambda keeps a pointer to the fixture, which outlives the window that calls it.
        cvt::UiServices s;
        s.copyToClipboard = [this] (const juce::String& t)
        { clipboard.add (t); };
        s.timers = clock;
        return s;
    }

    static juce::Colour pixel (juce::Component& c, int x, int y) { return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (x, y); }
};
} // namespace

TEST_F (ChatWindow, EnterAndSendFollowTheTurnFlags)
{
    struct Case
    {
        const char* name;
        bool busy, awaiting;
        const char* typed;
        const char* sent; // what onSend got, "" for nothing
        bool executed;
        const char* left; // the input afterwards
    };
    // Enter does one of three things. Text is trimmed and sent, and the input emptied, even while
    // a proposal waits: "no" goes out as a message. Blank input carries out a waiting proposal and
    // otherwise does nothing, and in both cases it stays as typed. While busy nothing happens and
    // the typed line is kept.
    const Case cases[] = {
        { "a line", false, false, "  Delete bar 3 \n", "Delete bar 3", false, "" },
        { "blank while a proposal waits", false, true, " \n ", "", true, " \n " },
        { "blank with none waiting", false, false, "   ", "", false, "   " },
        { "a line while a proposal waits", false, true, "no", "no", false, "" },
        { "busy", true, false, "hello", "", false, "hello" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // New for each round, so a line sent in one case can't pass for the result of the next.
        juce::String sent;
        bool executed = false;
        window->onSend = [&] (juce::String line)
        { sent = line; };
        window->onExecute = [&]
        { executed = true; };
        // Both flags are set before the key press, since they decide what Enter does at that
        // moment.
        state.setBusy (c.busy);
        state.setAwaitingConfirmation (c.awaiting);
        window->getInput().setText (c.typed);
        window->getInput().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (sent, c.sent);
        EXPECT_EQ (executed, c.executed);
        EXPECT_EQ (window->getInput().getText(), c.left);
    }

    state.setBusy (false);
    state.setAwaitingConfirmation (false);
    window->getInput().setText ("a");
    // The line break goes in at the caret, so the caret has to stand behind the "a" to give "a"
    // followed by the break.
    window->getInput().moveCaretToEnd();
    juce::String sent;
    // Set anew because the loop's handler refers to a variable that ended with its round.
    window->onSend = [&] (juce::String line)
    { sent = line; };
    window->getInput().keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (window->getInput().getText(), "a\n");
    EXPECT_EQ (sent, "");
}

TEST_F (ChatWindow, ControlsFollowBusyAndAwaitingConfirmation)
{
    struct Case
    {
        bool busy, awaiting;
        bool sendVisible, sendActive, executeVisible, executeActive, cancelVisible, undoActive, workingVisible;
    };
    // The two flags work separately. Awaiting decides what is shown: Send gives way to Execute and
    // Cancel. Busy decides what can be pressed and whether the working label shows. With both set,
    // Execute is visible but inactive, while Cancel stays usable.
    const Case cases[] = {
        { false, false, true, true, false, true, false, true, false },
        { true, false, true, false, false, false, false, false, true },
        { false, true, false, true, true, true, true, true, false },
        { true, true, false, false, true, false, true, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.busy ? "busy " : "") + (c.awaiting ? "awaiting" : ""));
        state.setBusy (c.busy);
        state.setAwaitingConfirmation (c.awaiting);
        EXPECT_EQ (window->getButton ("Send").isVisible(), c.sendVisible);
        EXPECT_EQ (window->getButton ("Send").active, c.sendActive);
        EXPECT_EQ (window->getButton ("Execute").isVisible(), c.executeVisible);
        EXPECT_EQ (window->getButton ("Execute").active, c.executeActive);
        EXPECT_EQ (window->getButton ("Cancel").isVisible(), c.cancelVisible);
        // Holds in all four rows: a waiting proposal can be cancelled even while the window is
        // busy.
        EXPECT_TRUE (window->getButton ("Cancel").active);
        EXPECT_EQ (window->getButton ("Undo").active, c.undoActive);
        // Clear has no column of its own, as it is active exactly when Undo is.
        EXPECT_EQ (window->getButton ("Clear").active, c.undoActive);
        EXPECT_EQ (window->getWorkingLabel().isVisible(), c.workingVisible);
    }
}

TEST_F (ChatWindow, AStatusNoteOutlivesAnOlderNotesTimerAndThenGivesWayToTheAccount)
{
    // Each note shows for six seconds.
    EXPECT_EQ (window->getStatusLine().getText(), "Not signed in");
    window->showStatusNote ("first");
    clock->advance (3000);
    // Shown at 3000 ms, so this note is due to end at 9000 ms and not at 6000 ms with the first.
    window->showStatusNote ("second");
    clock->advance (3000); // the first note's end
    EXPECT_EQ (window->getStatusLine().getText(), "second");
    // The clock now stands at 8999 ms, one short of the second note's end, so the next step of 1
    // ms checks the limit exactly.
    clock->advance (2999);
    EXPECT_EQ (window->getStatusLine().getText(), "second");
    clock->advance (1);
    EXPECT_EQ (window->getStatusLine().getText(), "Not signed in");

    // Changes the tree and not the window, which has to notice by itself. No address was stored,
    // so the line is empty instead of naming an account.
    cvt::AccountStatus (state.getAccountStatus()).setSignedIn (true);
    EXPECT_EQ (window->getStatusLine().getText(), "");

    window->showStatusNote ("late");
    // Destroys the window while its note still has a timer under way.
    window.reset();
    clock->advance (6000); // the window is gone: nothing to touch
    EXPECT_EQ (clock->pending(), 0);
}

TEST_F (ChatWindow, MessageActionsAskForTheDialogsOrOpenTheAccountLink)
{
    juce::StringArray asked;
    window->onShowSettings = [&] { asked.add ("settings"); };
    window->onShowFeedback = [&] { asked.add ("feedback"); };
    // There is no sign-in dialog of its own: the action leads to the settings, where the sign-in
    // fields are, just as the Settings button does.
    window->handleAction ("signIn");
    window->getButton ("Settings").onClick();
    window->handleAction ("feedback");
    window->getButton ("Send Feedback").onClick();
    EXPECT_EQ (asked.joinIntoString (","), "settings,settings,feedback,feedback");

    window->handleAction ("update");
    ASSERT_EQ (runner.calls.size(), 1u);
    // No link has come from the service, so the fallback page is opened. Entry 0 is the program,
    // entry 1 the link.
    EXPECT_EQ (runner.calls[0][1], appInfo::getWebSiteUrl() + "/tools/");
}

TEST_F (ChatWindow, PaintsItsLayoutBadgeAndBubbles)
{
    state.addMessage ("user", "Delete bars 1 to 3");
    state.addMessage ("assistant", "Done.");
    // Sits before the error on purpose: since it gets no bubble, the fourth message is bubble 2,
    // so message and bubble numbers must not be mixed up.
    state.addMessage ("devContext", "hidden");
    // The action name turns into a button inside the bubble, labelled "Sign in".
    state.addMessage ("error", "You're not signed in.", { "signIn" });
    // Bubbles are placed for the width at hand, so the window needs its size before positions or
    // pixels are read.
    window->setBounds (0, 0, 440, 600);
    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    // Alpha is set to 1 on both sides, so only the colour itself is compared.
    EXPECT_EQ (image.getPixelAt (250, 14).withAlpha (1.0f), juce::Colour (0xfff9d023).withAlpha (1.0f)) << "the badge";

    auto& list = window->getMessageList();
    auto& content = list.getContent();
    ASSERT_EQ (content.bubbles.size(), 3u) << "a developer message has no bubble";
    // The visible width leaves out the scroll bar; measured against the full width, the right-hand
    // bubble would seem to miss its 8 pixel margin.
    const auto W = (float) list.getViewport().getMaximumVisibleWidth();
    EXPECT_FLOAT_EQ (content.bubbles[0].bounds.getRight(), W - 8.0f) << "the user's bubble sits right";
    EXPECT_FLOAT_EQ (content.bubbles[1].bounds.getX(), 8.0f);
    ASSERT_EQ (content.buttons.size(), 1u);
    EXPECT_EQ (content.buttons[0]->text, "Sign in");
    EXPECT_GE (content.bubbles[2].bounds.getWidth(), (float) content.buttons[0]->getWidth() + 14.0f) << "never narrower than its buttons";

    const auto bubbles = content.createComponentSnapshot (content.getLocalBounds());
    const auto user = content.bubbles[0].bounds;
    // Three pixels in from the left edge lies in the padding, as text starts 7 pixels in, so the
    // sample is the bubble's fill and not a letter.
    EXPECT_EQ (bubbles.getPixelAt ((int) user.getX() + 3, (int) user.getCentreY()), juce::Colour (0xff3d7bd9));
    const auto error = content.bubbles[2].bounds;
    EXPECT_EQ (bubbles.getPixelAt ((int) error.getX() + 3, (int) error.getCentreY()), juce::Colour (0xffe0564b));
}

TEST_F (ChatWindow, SelectsAcrossBubblesCopiesWithLabelsAndClearsOnANewMessage)
{
    state.addMessage ("user", "Delete bars 1 to 3");
    state.addMessage ("assistant", "Done. Deleted.");
    window->setBounds (0, 0, 440, 600);
    auto& content = window->getMessageList().getContent();
    ASSERT_EQ (content.bubbles.size(), 2u);

    // A position is a bubble and a character index. Index 7 in the first text is just behind
    // "Delete ", and index 5 in the second just behind "Done.".
    content.anchor = { 0, 7 };
    content.caret = { 1, 5 };
    EXPECT_EQ (content.getSelectedText(), "You: bars 1 to 3\n\nAssistant: Done.");
    // The return value tells that the key was used; an unused one would be offered to the parent
    // component.
    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (clipboard, juce::StringArray ("You: bars 1 to 3\n\nAssistant: Done."));

    struct Case
    {
        int index;
        int from, to;
    };
    // Index 2 lies in "Done", which spans 0 to 4; index 8 lies in "Deleted", 6 to 13 without its
    // full stop. The end is exclusive. A space or a full stop is selected alone.
    const Case words[] = { { 2, 0, 4 }, { 5, 5, 6 }, { 4, 4, 5 }, { 8, 6, 13 } }; // "Done. Deleted.": a word, a space, a full stop
    for (const auto& w : words)
    {
        content.selectWordAt ({ 1, w.index });
        EXPECT_EQ (content.anchor.index, w.from);
        EXPECT_EQ (content.caret.index, w.to);
    }
    // The text has 14 characters, numbered 0 to 13, so 14 is the position behind the last.
    content.selectWordAt ({ 1, 14 });
    EXPECT_FALSE (content.hasSelection()) << "past the last character selects nothing";

    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (content.getSelectedText(), "You: Delete bars 1 to 3\n\nAssistant: Done. Deleted.");
    state.addMessage ("info", "Welcome");
    EXPECT_FALSE (content.hasSelection());
    auto& view = window->getMessageList().getViewport();
    // The new message also scrolls the list to its end. For content shorter than the view the
    // difference is negative, and jmax keeps the position at 0.
    EXPECT_EQ (view.getViewPositionY(), juce::jmax (0, content.getHeight() - view.getMaximumVisibleHeight()));

    // A point in a bubble's text finds its characters, a gap the nearer edge.
    const auto& first = content.bubbles[0];
    // Text begins 7 pixels inside the bubble, so 7.5 is half a pixel into the first letter,
    // nearest to index 0.
    EXPECT_EQ (content.hitTest ({ first.bounds.getX() + 7.5f, first.bounds.getY() + 10.0f }).index, 0);
    EXPECT_EQ (content.hitTest ({ 10.0f, first.bounds.getBottom() + 1.0f }).bubble, 0);
    // A point far below the last bubble counts as the end of its text, so a drag past the end
    // selects up to there.
    EXPECT_EQ (content.hitTest ({ 10.0f, 1.0e6f }).index, content.bubbles.back().text.length());
}

TEST (ChatMessageListAlone, AnEmptyOrNarrowListStillBehaves)
{
    auto tree = cvt::makeEmptyState();
    cvt::State state (tree);
    cvt::ChatMessageList list (state);
    list.setSize (80, 200);
    auto& content = list.getContent();
    // An empty list still fills the view, so clicks and keys in the blank area reach it.
    EXPECT_EQ (content.getHeight(), list.getViewport().getMaximumVisibleHeight());
    // Select all is accepted with no bubbles to select, and must not leave positions that point at
    // one.
    EXPECT_TRUE (content.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (content.hasSelection());

    state.addMessage ("assistant", "A rather long answer that has to wrap several times");
    ASSERT_EQ (content.bubbles.size(), 1u);
    EXPECT_LE (content.bubbles[0].bounds.getWidth(), 60.0f) << "the limit stays 60 in a narrow view";
    EXPECT_GT (content.bubbles[0].layout.getNumLines(), 1);
}

//==============================================================================
TEST_F (ChatWindow, SettingsRefuseBadInputAndSignInAgainstTheStandIn)
{
    // The default UsageLog stands for a log that doesn't exist yet, which is why the open button
    // starts inactive.
    cvt::SettingsDialog dialog (prefs, cvt::AccountStatus (state.getAccountStatus()), account, cvt::SettingsDialog::UsageLog {});
    auto& c = dialog.getContent();
    EXPECT_TRUE (c.emailField.isVisible());
    EXPECT_FALSE (c.signOutButton.isVisible());
    EXPECT_EQ (c.messageLine.getText(), cvt::SettingsDialog::signInHint);
    EXPECT_FALSE (c.openButton.active) << "no usage log yet";
    EXPECT_EQ (c.confirmBox.getState(), ui::CheckBox::checked);

    // Has no @, which is enough for the dialog to refuse it without asking the service.
    c.emailField.setText ("ada.example.com");
    dialog.sendCode();
    EXPECT_EQ (c.messageLine.getText(), "Please enter your email address.");
    c.emailField.setText ("ada@example.com");
    // One character too few and one too many: the dialog asks for exactly six.
    for (auto code : { "12345", "1234567" })
    {
        c.codeField.setText (code);
        dialog.signIn();
        EXPECT_EQ (c.messageLine.getText(), cvt::SettingsDialog::signInError);
    }
    // Covers the refused address and both refused codes: none of them got as far as a connection.
    EXPECT_EQ (standIn.getConnectionCount(), 0);

    standIn.enqueue ("/api/cvt/auth/verify", AssistantStandIn::fromFixture (200, "verify-ok.json"));
    // Six letters pass, so the dialog checks the length of the code and leaves its content to the
    // service.
    c.codeField.setText ("abcdef");
    dialog.signIn();
    EXPECT_EQ (c.messageLine.getText(), "Signing in...");
    // Inactive while the answer is outstanding, so a second click can't start another sign-in.
    EXPECT_FALSE (c.signInButton.active);
    ASSERT_TRUE (qvtest::runUntil ([&]
                                   { return c.signOutButton.isVisible(); }));
    EXPECT_EQ (c.signedInLabel.getText(), "Signed in as ada@example.com");
    EXPECT_EQ (c.messageLine.getText(), "Signed in as ada@example.com.");
    EXPECT_EQ (juce::JSON::parse (standIn.getRequests()[0].body)["code"].toString(), "abcdef");

    const auto now = juce::Time::getCurrentTime();
    // Built by hand with the label as its component, since mouseUp finds out from that what was
    // clicked.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c.confirmLabel, &c.confirmLabel, now, {}, now, 1, false);
    c.mouseUp (click);
    EXPECT_FALSE (prefs.getConfirmBeforeExecute()) << "clicking the label toggles its box";
}

TEST_F (ChatWindow, AnAnswerAfterTheSettingsCloseIsDropped)
{
    // The dialog lives in storage of the test's own: once it is destroyed the
    // bytes are marked, so an answer that still reached it (setting its
    // pending flag, its message line) changes them or crashes, where freed
    // memory might have gone unnoticed.
    alignas (cvt::SettingsDialog) static unsigned char storage[sizeof (cvt::SettingsDialog)];
    // Built in place in the test's buffer, so the object must be ended by calling its destructor
    // and never by delete.
    auto* dialog = new (storage) cvt::SettingsDialog (prefs, cvt::AccountStatus (state.getAccountStatus()), account, cvt::SettingsDialog::UsageLog {});
    AssistantStandIn::Reply slow;
    slow.behaviour = AssistantStandIn::Behaviour::delay;
    // Long enough for the dialog to be destroyed before the answer, short enough to keep the test
    // quick.
    slow.delayMs = 300;
    slow.body = R"({"email":"ada@example.com"})";
    standIn.enqueue ("/api/cvt/auth/start", slow);
    dialog->getContent().emailField.setText ("ada@example.com");
    dialog->sendCode();
    // Closing earlier could stop the request before it is sent, and then no late answer would
    // exist to be dropped.
    ASSERT_TRUE (standIn.waitForRequests (1));
    dialog->~SettingsDialog();
    // Has to come after the destructor, which still uses these bytes. From here on, a byte that
    // differs from the mark was written by someone else.
    std::memset (storage, 0x5a, sizeof (storage));
    // The request's thread posts the answer as its last act: once no request
    // thread is left, what was posted holds it.
    ASSERT_TRUE (qvtest::runUntil ([]
                                   { return qvtest::threadSwitchesOf (0, cvt::CvtHttp::requestThreadName).threads == 0; }));
    ASSERT_TRUE (qvtest::runPostedMessages()); // the answer finds the dialog gone
    EXPECT_TRUE (std::all_of (std::begin (storage), std::end (storage), [] (unsigned char b) { return b == 0x5a; }))
        << "the late answer reached the closed dialog";
}

//==============================================================================
TEST (CvtFeedbackDialog, PrefillsLocksTheRequestAndNeedsAnExpectation)
{
    cvttest::RecordingRunner runner;
    // The draft holds the turn, the request and the outcome; true means signed in. A request that
    // is filled in is locked, the outcome stays editable, and sending by email isn't offered while
    // the direct way is open.
    cvt::FeedbackDialog withRequest ({ "turn-9", "Delete bar 3", "Nothing happened", {} }, true, runner);
    auto& c = withRequest.getContent();
    EXPECT_TRUE (c.requestEditor.isReadOnly());
    EXPECT_FALSE (c.outcomeEditor.isReadOnly());
    EXPECT_FALSE (c.emailButton.isVisible());
    EXPECT_FALSE (c.sendButton.active);
    // Blanks don't count as an expectation, so Send must stay inactive.
    c.expectationEditor.setText ("   ", true);
    // The button follows the field through a posted message, so the loop has to run before it is
    // checked.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (c.sendButton.active);
    c.expectationEditor.setText ("Bar 3 gone", true);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (c.sendButton.active);

    cvt::FeedbackDraft got;
    cvt::FeedbackDialog::Done finish;
    withRequest.onSubmit = [&] (cvt::FeedbackDraft d, juce::String expectation, bool details, bool anonymous, cvt::FeedbackDialog::Done done)
    {
        got = d;
        EXPECT_EQ (expectation, "Bar 3 gone");
        EXPECT_TRUE (details && anonymous);
        // Kept instead of called, so the test can look at the dialog while the upload is still
        // outstanding.
        finish = done;
    };
    withRequest.send();
    EXPECT_EQ (got.turnId, "turn-9");
    EXPECT_FALSE (c.sendButton.active);
    EXPECT_FALSE (c.emailButton.active);
    // Plays the service's failure. The dialog then offers the email way even though the user is
    // signed in, and adds that advice behind the reason it was given.
    finish (false, "Could not reach quorvia.com.");
    EXPECT_TRUE (c.emailButton.isVisible());
    EXPECT_EQ (c.messageLine.getText(), "Could not reach quorvia.com. You can email it instead.");

    // Signed out and without a request: the user types the request, and email is offered from the
    // start because an upload needs an account.
    cvt::FeedbackDialog empty ({}, false, runner);
    EXPECT_FALSE (empty.getContent().requestEditor.isReadOnly());
    EXPECT_TRUE (empty.getContent().emailButton.isVisible());
    EXPECT_TRUE (empty.getContent().messageLine.getText().startsWith ("You're not signed in"));
}

TEST (CvtFeedbackDialog, TheMailBodyFitsItsLimitAndTheClipboardKeepsItWhole)
{
    cvttest::RecordingRunner runner;
    juce::StringArray clipboard;
    cvt::UiServices ui;
    ui.copyToClipboard = [&] (const juce::String& t)
    { clipboard.add (t); };
    cvt::FeedbackDialog dialog ({ "turn-1", "", "", {} }, true, runner, ui);
    dialog.getContent().requestEditor.setText ("ask");
    // 800 times six characters make 4800, and percent-encoding makes them longer still: the
    // accented letter alone becomes six characters. The limit therefore has to be applied to the
    // encoded text, which is what the length check below measures.
    dialog.getContent().outcomeEditor.setText (juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9 & ? ")), 800));
    dialog.getContent().expectationEditor.setText ("it works");
    EXPECT_TRUE (dialog.buildEmailBody().endsWith ("it works\n\nTurn: turn-1\n"));

    const auto link = dialog.buildMailLink();
    // Takes the rest of the link as the body, which relies on the body being its last field.
    const auto body = link.fromFirstOccurrenceOf ("&body=", false, false);
    EXPECT_LE (body.length(), cvt::FeedbackDialog::maxEncodedBodyLength);
    EXPECT_GT (body.length(), 1400) << "cut from its end, not emptied: " << link;
    EXPECT_TRUE (link.startsWith ("mailto:" + appInfo::getSupportEmail() + "?subject="));

    dialog.emailInstead();
    ASSERT_EQ (runner.calls.size(), 1u);
    EXPECT_EQ (runner.calls[0][0], "xdg-open");
    EXPECT_EQ (runner.calls[0][1], link);
    // The clipboard is the way out when the mail program doesn't start; after a successful start
    // the user's own clipboard is left alone.
    EXPECT_TRUE (clipboard.isEmpty());

    runner.startsSucceed = false;
    dialog.emailInstead();
    ASSERT_EQ (clipboard.size(), 1);
    // The clipboard gets the whole text and not the shortened one from the link, as the length
    // limit concerns the link alone.
    EXPECT_EQ (clipboard[0], dialog.buildEmailBody());
    EXPECT_EQ (dialog.getContent().messageLine.getText(), "Copied your feedback to the clipboard. Paste it into an email to " + appInfo::getSupportEmail() + ".");

    cvt::FeedbackDialog noTurn ({}, true, runner, ui);
    noTurn.getContent().expectationEditor.setText ("x");
    // Without a turn the body simply ends after the expectation, with no empty "Turn:" line.
    EXPECT_TRUE (noTurn.buildEmailBody().endsWith ("What should have happened:\nx\n"));
}

TEST_F (ChatWindow, ADragFromOneBubbleIntoALaterOneSelectsTheTailTheMiddleAndTheHead)
{
    state.addMessage ("assistant", "First answer");
    state.addMessage ("user", "Middle");
    state.addMessage ("error", "Last words");
    window->setBounds (0, 0, 440, 600);
    auto& content = window->getMessageList().getContent();
    ASSERT_EQ (content.bubbles.size(), 3u);

    const auto& first = content.bubbles[0];
    const auto& last = content.bubbles[2];
    // Character 6 of "First answer" is the "a". One pixel past its left edge is nearest to the
    // position before it, so the selection starts with "answer". The 7 is the text's inset in the
    // bubble.
    const auto start = juce::Point<float> (first.bounds.getX() + 7.0f + first.layout.getLine (0).runs[0]->glyphs.getReference (6).anchor.x + 1.0f,
                                           first.bounds.getY() + 12.0f);
    // Character 4 of "Last words" is the space. One pixel to its left falls on the end of the "t",
    // so the selection stops after "Last".
    const auto end = juce::Point<float> (last.bounds.getX() + 7.0f + last.layout.getLine (0).runs[0]->glyphs.getReference (4).anchor.x - 1.0f,
                                         last.bounds.getY() + 12.0f);
    const auto now = juce::Time::getCurrentTime();
    // The events share one press position, the start of the drag, and are marked as dragged, as
    // those of a real drag would be.
    auto event = [&] (juce::Point<float> at)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &content, &content, now, start, now, 1, true);
    };
    content.mouseDown (event (start));
    content.mouseDrag (event (end));
    content.mouseUp (event (end));
    // The middle bubble is taken whole although the pointer never touched it, and each part gets
    // the label of its sender.
    EXPECT_EQ (content.getSelectedText(), "Assistant: answer\n\nYou: Middle\n\nError: Last");
}
