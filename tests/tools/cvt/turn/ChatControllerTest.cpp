#include "tests/tools/cvt/turn/ChatTurnFixture.h"
#include "tools/cvt/model/ChatMessage.h"
#include "tools/cvt/turn/ChatController.h"

#include <gtest/gtest.h>

using cvt::ChatController;
using qvhosts::AssistantStandIn;

using chattest::json;
using chattest::scoreContext;
using chattest::Turn;

TEST (ChatTurnWords, ConfirmAndCancelWordsAreTheWholeLowerCasedLine)
{
    struct Case
    {
        const char* line;
        bool confirm, cancel;
    };
    // Case, outer spaces and closing punctuation do not count, but the rest must match as a whole:
    // "  never mind?! " cancels, while "yes please" and "no thanks" do neither, although they
    // begin with such a word.
    const Case cases[] = { { "Yes!", true, false }, { "No.", false, true }, { "no thanks", false, false }, { "Sí", true, false },
                           { "OUI", true, false }, { "Evet", true, false }, { "HAYIR", false, true }, { "yes please", false, false },
                           { "  never mind?! ", false, true }, { "do it", true, false }, { "Nope", false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        // The accented "Sí" is not ASCII, so the line has to be decoded as UTF-8; the plain String
        // constructor does not take such text.
        EXPECT_EQ (ChatController::isConfirmWord (juce::String::fromUTF8 (c.line)), c.confirm);
        EXPECT_EQ (ChatController::isCancelWord (juce::String::fromUTF8 (c.line)), c.cancel);
    }
    EXPECT_TRUE (ChatController::usesJargon ("I used NoteRest objects"));
    EXPECT_FALSE (ChatController::usesJargon ("I changed the notes"));
}

TEST (ChatTurn, SignedOutShowsTheWelcomeOnceAndSendsNothing)
{
    // False starts the fixture signed out.
    Turn t (false);
    t.controller->showWelcomeIfSignedOut();
    t.controller->showWelcomeIfSignedOut(); // reopening does not repeat it
    // A blank line is dropped before anything is shown: the four calls leave three messages.
    t.controller->send ("   ");
    t.controller->send ("Make bar 2 loud");
    const auto shown = t.messages();
    ASSERT_EQ (shown.size(), 3);
    EXPECT_TRUE (shown[0].startsWith ("info: Welcome to Corvent Assistant (Beta)! "));
    EXPECT_TRUE (shown[0].endsWith ("You can type in your language; I reply in English. [signIn]"));
    EXPECT_EQ (shown[1], "user: Make bar 2 loud");
    // The refused line is answered with the same welcome, sign-in button included, though the
    // welcome itself is not repeated on reopening.
    EXPECT_EQ (shown[2], shown[0]);
    EXPECT_TRUE (t.host.sent.empty());
    EXPECT_FALSE (t.trees.state.isBusy());
    EXPECT_FALSE ((t.folder / "cvt-usage-log.jsonl").exists());

    // A known account without a sign-in is someone who was signed in before, so the words change
    // from a welcome to a notice.
    t.trees.prefs.setAccountEmail ("a@example.com");
    t.controller->send ("again");
    EXPECT_EQ (t.messages().joinIntoString ("|").fromLastOccurrenceOf ("|", false, false), "info: You've been signed out. Sign in to continue. [signIn]");
}

TEST (ChatTurn, ATextAnswerEndsTheTurnWithTheContextOnOneLineAndIsLogged)
{
    Turn t;
    t.textTurn ("Hello there", "Hi! How can I help?");
    ASSERT_EQ (t.host.sent.size(), 1u);
    EXPECT_EQ (t.host.sent[0].method, "getScoreContext");
    EXPECT_FALSE (t.host.sent[0].pressureLimited);
    EXPECT_EQ (t.timers->pending(), 0) << "the host's answer stopped its time-out";
    EXPECT_EQ (t.messages().joinIntoString ("|"), "user: Hello there|assistant: Hi! How can I help?");

    const auto requests = t.service.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].header ("authorization"), "Bearer device-token");
    const auto body = juce::JSON::parse (juce::String (requests[0].body));
    const auto sentMessages = body["messages"];
    // The history is empty on the first turn, so the request is just the system message and the
    // user's.
    ASSERT_EQ (sentMessages.size(), 2);
    EXPECT_EQ (sentMessages[0]["role"].toString(), "system");
    const auto userText = sentMessages[1]["content"].toString();
    EXPECT_TRUE (userText.startsWith ("Score context:\n{"));
    // Cuts out what stands between the two labels. A line break inside the context would show
    // here, as would a change in the labels' wording.
    const auto contextLine = userText.fromFirstOccurrenceOf ("Score context:\n", false, false).upToFirstOccurrenceOf ("\n\nRequest: Hello there", false, false);
    EXPECT_FALSE (contextLine.containsChar ('\n'));
    EXPECT_FALSE (contextLine.contains ("staffList")); // the model sees only the reduced context

    const auto log = t.logLines();
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (log[0]["outcome"].toString(), "text");
    EXPECT_EQ (log[0]["model"].toString(), "proxy");
    EXPECT_EQ ((int) log[0]["calls"], 1);
    EXPECT_EQ ((int) log[0]["promptTokens"], 10);
    // The request carries the turn's id in a header, so that it can be matched with its line in
    // the log.
    EXPECT_EQ (juce::String (requests[0].header ("x-cvt-turn")), log[0]["turnId"].toString());
    EXPECT_EQ (t.controller->getHistory().size(), 2);
}

TEST (ChatTurn, TheHistoryKeepsTheLastMaxHistoryEntries)
{
    // Each exchange is two entries, a question and its answer: the history
    // fills at the last exchange within maxHistory, and one past drops the
    // oldest exchange.
    const int exchangesKept = ChatController::maxHistory / 2;
    Turn t;
    // A reference, so it shows the history as each turn leaves it.
    const auto& history = t.controller->getHistory();
    for (int i = 1; i <= exchangesKept + 1; ++i)
    {
        t.textTurn ("question " + juce::String (i), "answer " + std::to_string (i));
        ASSERT_EQ (history.size(), std::min (2 * i, (int) ChatController::maxHistory)) << i;
        EXPECT_EQ (history.getFirst()["content"].toString(), i <= exchangesKept ? "question 1" : "question 2") << i;
        EXPECT_EQ (history.getLast()["content"].toString(), "answer " + juce::String (i));
    }
    // The last request carried the exchanges before it, a whole history.
    const auto body = juce::JSON::parse (juce::String (t.service.getRequests().back().body));
    // The system message, the full history and the new question. The history is counted as it was
    // before this exchange, which joins it when the answer has come.
    EXPECT_EQ (body["messages"].size(), 1 + ChatController::maxHistory + 1);
}

TEST (ChatTurn, HostSilenceEndsTheTurnAndALateReplyIsDropped)
{
    Turn t;
    t.controller->send ("Make it loud");
    EXPECT_TRUE (t.trees.state.isBusy());
    // A second line during a turn is ignored altogether: it is not shown, as the list of messages
    // below confirms.
    t.controller->send ("ignored while busy");
    // The two steps add up to 15000: the turn is still waiting one tick before the time-out and
    // ended at it.
    t.timers->advance (14999);
    EXPECT_TRUE (t.trees.state.isBusy());
    t.timers->advance (1);
    EXPECT_FALSE (t.trees.state.isBusy());
    EXPECT_EQ (t.messages().joinIntoString ("|"), "user: Make it loud|error: " + ChatController::hostTimeoutText());
    EXPECT_EQ (ChatController::hostTimeoutText(), "Sibelius did not respond. Make sure a score is open and the Corvent Assistant plug-in is installed.");
    // The host answers after all. Running the posted messages gives a wrongly accepted reply the
    // chance to cause a request, so the empty list below means something.
    t.host.answerLast (json (scoreContext));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (t.service.getRequests().empty());
    EXPECT_EQ (t.messages().size(), 2);
    EXPECT_EQ (t.logLines().at (0)["outcome"].toString(), "failed");

    // A reply to a superseded request is dropped too.
    t.controller->send ("Second");
    // The callback is copied, so it can still be called after further requests have been added to
    // the list.
    auto stale = t.host.sent.front().onResponse;
    t.hostFallsSilent();
    t.controller->send ("Third");
    stale (json (scoreContext));
    // The old answer must neither move the third turn on nor end it; that turn still waits for its
    // own.
    EXPECT_TRUE (t.trees.state.isBusy());
    t.hostFallsSilent();
    EXPECT_FALSE (t.trees.state.isBusy());
}

TEST (ChatTurn, ContextAndServiceFailuresEndTheTurn)
{
    struct Case
    {
        const char* context;
        const char* shown;
    };
    // The host's own error is shown as it is; when it gives none, a general sentence takes its
    // place.
    const Case cases[] = { { R"({"success": false, "error": "No score is open in Sibelius."})", "error: No score is open in Sibelius." },
                           { R"({"success": false})", "error: Could not read the score from Sibelius." } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.context);
        Turn t;
        t.controller->send ("Do it");
        t.host.answerLast (json (c.context));
        EXPECT_FALSE (t.trees.state.isBusy());
        EXPECT_EQ (t.messages()[1], c.shown);
        EXPECT_TRUE (t.service.getRequests().empty());
    }

    Turn t;
    // Queued before the line is sent, so the answer is ready when the request arrives.
    t.service.enqueue ("/api/cvt/chat", { 500, R"({"error": "boom"})" });
    t.controller->send ("Hello");
    t.host.answerLast (json (scoreContext));
    ASSERT_TRUE (qvtest::runUntil ([&t] { return ! t.trees.state.isBusy(); }));
    EXPECT_TRUE (t.messages()[1].startsWith ("error: "));
    EXPECT_EQ (t.logLines().at (0)["outcome"].toString(), "failed");
    // A call that failed is still counted as a call.
    EXPECT_EQ ((int) t.logLines().at (0)["calls"], 1);
}

TEST (ChatUndo, ReportsTheUndoAndOffersFeedbackOnlyRightAfterAnExecution)
{
    Turn t;
    auto& log = t.controller->getTurnLogger();
    log.beginTurn ("proxy", "v", "Add a slur");
    // Ends the open turn as executed, which gives the undo something to belong to.
    log.logExecuted (json (R"([{"success": true, "summary": "Added a slur"}])"));
    // Thirty seconds is within the logger's undo window, so the first undo is logged and offers
    // feedback. The second finds the execution already undone and shows the plain message.
    t.now = t.now + juce::RelativeTime::seconds (30);

    t.controller->undo();
    ASSERT_EQ (t.host.sent.back().method, "undo");
    EXPECT_TRUE (t.trees.state.isBusy());
    t.host.answerLast (json (R"({"success": true, "context": {"success": true, "barCount": 8}})"));
    t.controller->undo();
    t.host.answerLast (json (R"({"success": true})"));
    EXPECT_EQ (t.messages().joinIntoString ("|"), "info: Undid the last change. [feedback]|info: Undid the last change.");
    // The undo is put into the history as a remark, so the next request tells the model that its
    // change is gone.
    EXPECT_EQ (t.controller->getHistory().getLast()["content"].toString(), "(The user undid the last change.)");
    EXPECT_EQ (t.logLines().back()["event"].toString(), "undone");

    // No score open: the plug-in still says success, its context does not.
    t.controller->clearChat();
    t.controller->undo();
    t.host.answerLast (json (R"({"success": true, "context": {"success": false, "error": "No score is open in Sibelius."}})"));
    // The failure inside the context outweighs the success around it, and the host's error is
    // shown instead of a false report of an undo.
    EXPECT_EQ (t.messages().joinIntoString ("|"), "error: No score is open in Sibelius.");
    EXPECT_FALSE (t.trees.state.isBusy());

    // A silent host frees the buttons again.
    t.controller->undo();
    t.hostFallsSilent();
    EXPECT_FALSE (t.trees.state.isBusy());
    // Still the executed turn and its one undone event: the failed and the unanswered undo wrote
    // nothing.
    EXPECT_EQ (t.logLines().size(), 2u);
}

TEST (ChatClear, EmptiesTheChatAndHistoryButNotWhileBusy)
{
    Turn t;
    t.textTurn ("Hello", "Hi");
    t.controller->send ("Next");
    t.controller->clearChat(); // busy: ignored
    // "Hello", "Hi" and "Next": had the clearing gone through, the answer to "Next" would arrive
    // in an emptied chat.
    EXPECT_EQ (t.messages().size(), 3);
    t.hostFallsSilent();
    t.controller->clearChat();
    EXPECT_TRUE (t.messages().isEmpty());
    EXPECT_TRUE (t.controller->getHistory().isEmpty());
    EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
}

TEST (ChatFeedback, TheDraftDescribesTheLastTurn)
{
    Turn t;
    // Before any turn there is nothing to report on, so the id is empty and the details are void.
    EXPECT_TRUE (t.controller->getFeedbackDraft().turnId.isEmpty());
    EXPECT_TRUE (t.controller->getFeedbackDraft().details.isVoid());

    auto& log = t.controller->getTurnLogger();
    log.beginTurn ("proxy", "v", "Add slurs");
    log.finishTurn ("proposed", "Add two slurs", {});
    log.logExecuted (json (R"([{"success": true, "summary": "Added a slur"}, {"success": false, "error": "Bar 9 is missing."}])"));
    log.logUndo();
    const auto draft = t.controller->getFeedbackDraft();
    EXPECT_EQ (draft.turnId, log.getCurrentTurnId());
    EXPECT_EQ (draft.request, "Add slurs");
    // The outcome is put together from the turn's record in memory: the proposal's detail, a line
    // for each result (its summary, or "Failed: " and its error), then the mark left by the undo.
    EXPECT_EQ (draft.outcome, "Proposed: Add two slurs\nAdded a slur\nFailed: Bar 9 is missing.\n(undone)");
    EXPECT_TRUE (draft.details.isObject());
}

TEST (ChatFeedback, DetailsFitTwentyThousandBytesByDroppingMembersInOrder)
{
    // The padding goes into the request, which is not among the members that are dropped, so it
    // sets the size exactly.
    const auto detailsOf = [] (int padding)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("request", juce::String::repeatedString ("x", padding));
        o->setProperty ("readSteps", juce::String::repeatedString ("r", 100));
        o->setProperty ("attempts", juce::String::repeatedString ("a", 100));
        return juce::var (o);
    };
    // The size with no padding. Each x adds one byte to the JSON, so a padding of the limit minus
    // this base lands exactly on the limit.
    const auto base = (int) juce::JSON::toString (detailsOf (0), true).getNumBytesAsUTF8();
    const auto exact = ChatController::fitDetails (detailsOf (ChatController::maxDetailsBytes - base));
    EXPECT_TRUE (exact.hasProperty ("readSteps"));
    // One byte too many drops the read steps. That frees more than 100 bytes, so the attempts can
    // stay.
    const auto over = ChatController::fitDetails (detailsOf (ChatController::maxDetailsBytes - base + 1));
    EXPECT_FALSE (over.hasProperty ("readSteps"));
    EXPECT_TRUE (over.hasProperty ("attempts"));
    // Here the request alone is as long as the limit, and the JSON around it puts it over.
    // Dropping both members does not help, so no details are left.
    EXPECT_TRUE (ChatController::fitDetails (detailsOf (ChatController::maxDetailsBytes)).isVoid());
}

TEST (ChatFeedback, TheUploadCutsItsTextsAndIsLogged)
{
    Turn t;
    t.service.enqueue ("/api/cvt/feedback", { 200, R"({"ok": true})" });
    cvt::FeedbackDraft draft;
    draft.turnId = "0123";
    // One character over the limit of 4000, as is the outcome; the expected text is one over its
    // 2000. The leading spaces make the request longer still.
    draft.request = "  " + juce::String::repeatedString ("q", 4001);
    draft.outcome = juce::String::repeatedString ("o", 4001);
    draft.details = json (R"({"turnId": "0123"})");
    // Empty until the callback has run, which tells no answer yet from an answer of false. The
    // callback holds a reference to it, so the test waits before going on.
    std::optional<bool> answered;
    t.controller->submitFeedback (draft, juce::String::repeatedString ("e", 2001), true, false, [&answered] (bool ok, juce::String) { answered = ok; });
    ASSERT_TRUE (qvtest::runUntil ([&answered] { return answered.has_value(); }));
    EXPECT_TRUE (*answered);
    const auto report = juce::JSON::parse (juce::String (t.service.getRequests().at (0).body));
    EXPECT_EQ (report["request"].toString().length(), 4000);
    EXPECT_EQ (report["actual"].toString().length(), 4000);
    EXPECT_EQ (report["expected"].toString().length(), 2000);
    EXPECT_EQ (report["details"]["turnId"].toString(), "0123");
    const auto logged = t.logLines().at (0);
    // No turn was begun here: the event takes its id from the draft, so feedback is logged under
    // the turn it describes.
    EXPECT_EQ (logged["event"].toString(), "feedbackRequest");
    EXPECT_EQ (logged["turnId"].toString(), "0123");
    EXPECT_TRUE ((bool) logged["uploaded"]);
}
