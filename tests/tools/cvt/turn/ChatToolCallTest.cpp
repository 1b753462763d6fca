/*
 * Runs chat turns against a queued assistant service and a host whose answers the test gives by
 * hand. A test queues the model's replies first, then starts the turn; the first host message of a
 * turn asks for the score context, and a second one carries the script or commands. Where the host
 * is involved, the test waits for that message with hostGot and answers it with answerLast,
 * otherwise it waits for settles. The outcome is then read from the last shown message, the state
 * flags, the history, the messages sent back to the model and the usage log. Shown messages carry
 * their kind as a prefix, such as "error: " or "proposal: ".
 */
#include "tests/tools/cvt/turn/ChatTurnFixture.h"

using chattest::json;
using chattest::scriptArgs;
using chattest::Turn;
using cvt::ChatController;

namespace
{
// This text goes to the model as a tool answer, while tooManyStepsText is what the user sees if
// the model calls a read tool once more.
const char* const readLimitText = "Read limit reached. Answer now with what you already know, or call execute_score_commands.";
const char* const tooManyStepsText = "error: The assistant needed too many steps. Try a more specific request.";
const char* const proposalEnd = "\nPress Enter or Execute to apply, or Cancel.";

// Valid arguments for a read tool that the tests use without giving any host answer, which makes
// it a cheap way to use up steps.
juce::var tuplet() { return json (R"({"left": 3, "right": 2, "unit": 0.5})"); }


juce::var commandArgs (const char* summary, const char* commands)
{
    // Parsing a small object first gives a var that surely holds a DynamicObject. The summary is
    // then set as a property, so quotes in it need no escaping, whereas commands must itself be
    // valid JSON text.
    auto args = json (R"({"summary": ""})");
    args.getDynamicObject()->setProperty ("summary", summary);
    args.getDynamicObject()->setProperty ("commands", json (commands));
    return args;
}

// This source changes the score and so needs confirmation, while readTitleSource only prints and
// may run at once.
const char* const renameSource = "const score = Sibelius.ActiveScore;\nscore.Title = \"Sonata\";";
const char* const readTitleSource = "print(Sibelius.ActiveScore.Title);";

// In a follow-up request the last message is the answer to the tool call before it.
juce::String lastContent (const juce::var& messages) { return messages[messages.size() - 1]["content"].toString(); }
} // namespace

// With a limit of five steps, the two unknown tools and the first three tuplets use them up. The
// sixth call gets the read limit text in place of a result, and the seventh ends the turn, which
// makes seven requests.
TEST (ChatReadTools, UnknownAndDeveloperToolsUseUpStepsAndTheSeventhCallEndsTheTurn)
{
    Turn t;
    t.enqueueToolCall ("noSuchTool", json ("{}"), "call_a");
    t.enqueueToolCall ("dev_runScript", json (R"({"test": "count"})"), "call_b");
    for (int i = 0; i < 5; ++i)
        t.enqueueToolCall ("resolveTuplet", tuplet(), "call_" + juce::String (i));
    t.start ("Hello there");
    ASSERT_EQ (t.controller->getReadStepCount(), 0); // no tips for this line
    ASSERT_TRUE (t.settles());

    const auto requests = t.service.getRequests();
    ASSERT_EQ (requests.size(), 7u);
    // The first request sets the base length. Every later one repeats the conversation and adds
    // two messages, so the request at index 6 holds base + 12.
    const auto base = t.sentMessages (0).size();
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ (t.sentMessages (i).size(), base + 2 * (int) i) << i; // each call and its answer
    const auto second = t.sentMessages (1);
    // The call sits at index base and its answer right after it, tied together by the same id.
    EXPECT_EQ (second[base]["tool_calls"][0]["id"].toString(), "call_a");
    EXPECT_EQ (second[base + 1]["tool_call_id"].toString(), "call_a");
    EXPECT_EQ (lastContent (second), "Error: unknown tool \"noSuchTool\".");
    // A developer tool gets the same answer as a name that doesn't exist, so the model can't run
    // it or learn of it this way.
    EXPECT_EQ (lastContent (t.sentMessages (2)), "Error: unknown tool \"dev_runScript\".");
    EXPECT_TRUE (lastContent (t.sentMessages (5)).isNotEmpty());
    EXPECT_EQ (lastContent (t.sentMessages (6)), readLimitText); // the sixth call is answered without running
    EXPECT_EQ (t.lastShown(), tooManyStepsText);

    const auto turn = t.logLines().back();
    EXPECT_EQ (turn["outcome"].toString(), "failed");
    const auto steps = turn["readSteps"];
    // The log keeps the five steps within the limit; the sixth and seventh calls leave no entry.
    // An unknown tool counts as a step with 0 result characters, although an error text was sent
    // for it.
    ASSERT_EQ (steps.size(), 5);
    EXPECT_EQ (steps[0]["error"].toString(), "unknown tool");
    EXPECT_EQ ((int) steps[0]["resultChars"], 0);
    EXPECT_EQ (steps[4]["tool"].toString(), "resolveTuplet");
    // Step 4 is the fifth call, and its answer is the last message of the request at index 5, so
    // the logged length must match that text.
    EXPECT_EQ ((int) steps[4]["resultChars"], lastContent (t.sentMessages (5)).length());
    EXPECT_FALSE (t.trees.state.isBusy());
}

TEST (ChatReadTools, PrefetchedTipsCountAgainstTheReadLimit)
{
    Turn t;
    // Seven calls would be enough even without tips; those not needed stay in the queue.
    for (int i = 0; i < 7; ++i)
        t.enqueueToolCall ("resolveTuplet", tuplet(), "call_" + juce::String (i));
    t.start ("Add a string quartet.");
    // The count is taken before the turn settles, so it holds the tips alone and none of the
    // model's own calls.
    const auto tips = t.controller->getReadStepCount();
    ASSERT_GE (tips, 2);
    ASSERT_TRUE (t.settles());
    // With 2 tips and a limit of 5, three calls are answered, the fourth gets the read limit text
    // and the fifth ends the turn. That is 3 + 2 = 5 requests, with the limit text in the one at
    // index 4.
    const auto answered = ChatController::maxReadSteps - tips;
    ASSERT_EQ ((int) t.service.getRequests().size(), answered + 2);
    EXPECT_EQ (lastContent (t.sentMessages ((size_t) answered + 1)), readLimitText);
    EXPECT_EQ (t.lastShown(), tooManyStepsText);
    const auto steps = t.logLines().back()["readSteps"];
    ASSERT_EQ (steps.size(), ChatController::maxReadSteps);
    // Prefetched tips come first in the log and are marked in their arguments, which tells them
    // from calls the model made.
    EXPECT_TRUE ((bool) steps[0]["args"]["prefetch"]);
}

TEST (ChatReadTools, ResultsAreCutAboveThirtyThousandCharacters)
{
    // The error for an unknown tool repeats the tool's name, so the length of the name sets the
    // length of the result. The fixed part is 23 characters; for a limit of 30000, a name of 29977
    // gives a result exactly at the limit.
    const auto frame = juce::String ("Error: unknown tool \"\".").length();
    // The constant is an object, so .value is needed to make both elements of the braced list an
    // int; with mixed types the loop would not compile.
    for (const int length : { ChatController::maxToolResultChars.value, ChatController::maxToolResultChars + 1 })
    {
        SCOPED_TRACE (length);
        Turn t;
        t.enqueueToolCall (juce::String::repeatedString ("x", length - frame), json ("{}"));
        t.service.enqueue ("/api/cvt/chat", { 200, R"({"choices":[{"message":{"role":"assistant","content":"Done."}}]})" });
        t.start ("Hello there");
        ASSERT_TRUE (t.settles());
        const auto result = lastContent (t.sentMessages (1));
        if (length == ChatController::maxToolResultChars)
            EXPECT_EQ (result.length(), length);
        else
        {
            // One character over the limit costs just the final full stop, so the kept part ends
            // with the closing quote. The note is added after the cut and is not counted in the
            // limit.
            EXPECT_TRUE (result.endsWith ("x\"\n[Result truncated. Ask for fewer staves or bars at a time.]"));
            EXPECT_EQ (result.upToLastOccurrenceOf ("\n[Result", false, false).length(), ChatController::maxToolResultChars);
        }
        EXPECT_EQ (t.lastShown(), "assistant: Done.");
    }
}

TEST (ChatToolCalls, ACallWithoutAnIdEndsTheTurn)
{
    for (const auto* tool : { "resolveTuplet", "runScript" })
    {
        SCOPED_TRACE (tool);
        Turn t;
        // The last argument is the call's id. Without one an answer could not be tied to its call,
        // so the turn fails after a single request, for a read tool and a script alike.
        t.enqueueToolCall (tool, juce::String (tool) == "runScript" ? scriptArgs ("Rename", renameSource) : tuplet(), "");
        t.start ("Hello there");
        ASSERT_TRUE (t.settles());
        EXPECT_EQ (t.lastShown(), "error: The AI returned an invalid tool call.");
        EXPECT_EQ (t.service.getRequests().size(), 1u);
        EXPECT_EQ (t.logLines().back()["outcome"].toString(), "failed");
    }
}

TEST (ChatScripts, AChangeIsProposedFromTheDryRunAndRunsOnConfirmation)
{
    Turn t;
    t.enqueueToolCall ("runScript", scriptArgs ("Rename the score", renameSource));
    t.start ("Call the score Sonata");
    // The first host message was the score context, so the dry run is the second.
    ASSERT_TRUE (t.hostGot (2));
    EXPECT_EQ (t.host.sent[1].method, "runScript");
    EXPECT_TRUE ((bool) t.host.sent[1].arg["options"]["dryRun"]);
    t.host.answerLast (json (R"({"execution": "ok", "log": [], "context": {"success": true, "barCount": 8}})"));

    // The bubble describes the change in general words, and the model's own summary goes to the
    // log's detail field instead.
    EXPECT_EQ (t.lastShown(), "proposal: This will change the score." + juce::String (proposalEnd));
    EXPECT_TRUE (t.trees.state.isAwaitingConfirmation());
    EXPECT_FALSE (t.trees.state.isBusy());
    // A proposal enters the history once it is settled, by running or by being cancelled, and not
    // while it waits.
    EXPECT_TRUE (t.controller->getHistory().isEmpty());
    const auto proposed = t.logLines().back();
    EXPECT_EQ (proposed["outcome"].toString(), "proposed");
    EXPECT_EQ (proposed["detail"].toString(), "Rename the score");
    EXPECT_TRUE (proposed["attempts"][0]["source"].toString().contains ("Sonata"));

    // A typed yes confirms just as Enter does, in spite of the capital and the exclamation mark.
    // The waiting script goes to the host again, now without dryRun, and no new score context is
    // asked for.
    t.controller->send ("Yes!");
    ASSERT_EQ (t.host.sent.size(), 3u);
    EXPECT_EQ (t.host.sent[2].method, "runScript");
    EXPECT_FALSE ((bool) t.host.sent[2].arg["options"]["dryRun"]);
    // The script printed nothing, so the shown text falls back to the summary followed by "Done.".
    t.host.answerLast (json (R"({"execution": "ok", "messages": []})"));
    EXPECT_EQ (t.lastShown(), "assistant: Rename the score\nDone.");
    EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
    EXPECT_FALSE (t.trees.state.isBusy());
    EXPECT_EQ (t.controller->getHistory()[0]["content"].toString(), "Call the score Sonata");
    // The summary appears twice because the entry joins it to the shown result, which starts with
    // the summary too.
    EXPECT_EQ (t.controller->getHistory()[1]["content"].toString(), "Rename the score\nResult:\nRename the score\nDone.");
    const auto executed = t.logLines().back();
    EXPECT_EQ (executed["event"].toString(), "executed");
    EXPECT_EQ (executed["turnId"].toString(), proposed["turnId"].toString());
    EXPECT_EQ (juce::JSON::toString (executed["results"], true), R"([{"type": "edit", "success": true, "summary": "Rename the score"}])");
}

TEST (ChatScripts, RunAtOnceWhenReadOnlyOrUnconfirmedAndReportTheirResult)
{
    struct Case
    {
        const char* source;
        const char* summary;
        bool confirm;
        const char* hostReply;
        const char* shown;
        const char* outcome;
    };
    // The first case runs at once although confirmation is on, because its script only reads, and
    // its printed text replaces the summary. The other two change the score with confirmation off,
    // once with success and once with a crash.
    const Case cases[] = {
        { readTitleSource, "Read it with a NoteRest", true, R"({"execution": "ok", "messages": [{"level": "info", "text": "Etude"}]})", "assistant: Etude", "executed" },
        { renameSource, "Rename", false, R"({"execution": "ok"})", "assistant: Rename\nDone.", "executed" },
        { renameSource, "Rename", false, R"({"execution": "crashed", "error": "Bar 9 is missing."})", "error: I couldn't do that. Try saying it another way.", "failed" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostReply);
        Turn t;
        t.trees.prefs.setConfirmBeforeExecute (c.confirm);
        t.enqueueToolCall ("runScript", scriptArgs (c.summary, c.source));
        t.start ("Do the thing");
        ASSERT_TRUE (t.hostGot (2));
        // The script goes straight to its real run; no dry run comes before it.
        EXPECT_FALSE ((bool) t.host.sent[1].arg["options"]["dryRun"]);
        t.host.answerLast (json (c.hostReply));
        EXPECT_EQ (t.lastShown(), c.shown);
        EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
        EXPECT_FALSE (t.trees.state.isBusy());
        // A script that crashed in its real run still leaves the request and an answer in the
        // history, unlike a turn that fails validation.
        EXPECT_EQ (t.controller->getHistory().size(), 2);
        const auto turn = t.logLines().back();
        EXPECT_EQ (turn["outcome"].toString(), c.outcome);
        EXPECT_EQ ((bool) turn["jargon"], juce::String (c.summary).contains ("NoteRest")); // marked, not changed
        if (juce::String (c.outcome) == "failed")
        {
            // The host's own error is kept in the log, under the attempt and under the result,
            // while the user sees the general sentence.
            EXPECT_EQ (turn["attempts"][0]["hostError"].toString(), "Bar 9 is missing.");
            EXPECT_EQ (turn["results"][0]["error"].toString(), "Bar 9 is missing.");
        }
    }
}

TEST (ChatScripts, ADryRunThatFailsShowsAnErrorAndProposesNothing)
{
    Turn t;
    t.enqueueToolCall ("runScript", scriptArgs ("Rename the score", renameSource));
    t.start ("Call the score Sonata");
    ASSERT_TRUE (t.hostGot (2));
    // A crash in the dry run ends the turn at once; the model isn't asked to try again.
    t.host.answerLast (json (R"({"execution": "crashed", "error": "Bar 9 is missing."})"));
    EXPECT_EQ (t.lastShown(), "error: I couldn't do that. Try saying it another way.");
    EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
    EXPECT_FALSE (t.trees.state.isBusy());
    const auto turn = t.logLines().back();
    EXPECT_EQ (turn["outcome"].toString(), "failed");
    EXPECT_EQ (turn["attempts"][0]["hostError"].toString(), "Bar 9 is missing.");
    t.controller->send ("yes"); // nothing waits: a new request
    // A confirmation would have sent runScript, so asking for the score context shows that "yes"
    // was taken as a new request.
    EXPECT_EQ (t.host.sent.back().method, "getScoreContext");
}

TEST (ChatValidation, MaxValidationRetriesSharedByBothToolsThenTheGenericSentence)
{
    // Invalid scripts and command lists by turns: each within the retries
    // goes back to the model, the one past them ends the turn.
    const int retries = ChatController::maxValidationRetries;
    Turn t;
    // Odd calls send a bad script and even ones a bad command list. If each tool had its own
    // count, the turn would outlast the queued replies; with 2 retries allowed, the third invalid
    // call must end it.
    for (int call = 1; call <= retries + 1; ++call)
        if (call % 2 == 1)
            t.enqueueToolCall ("runScript", scriptArgs ("Rename", "nosuchthing();"), "call_" + juce::String (call));
        else
            t.enqueueToolCall ("execute_score_commands", commandArgs ("Select", R"([{"type": "selectPassage"}])"), "call_" + juce::String (call));
    t.start ("Hello there");
    ASSERT_TRUE (t.settles());
    ASSERT_EQ (t.service.getRequests().size(), (size_t) retries + 1);

    // The answer to call 1 names the faulty line and function, then gives the bar count and says
    // nothing was changed, so that the model can correct its source without reading the score
    // again.
    const auto retry = lastContent (t.sentMessages (1));
    EXPECT_TRUE (retry.startsWith ("Validation failed: Orvex: line 1: unknown function \"nosuchthing\"")) << retry;
    EXPECT_TRUE (retry.contains ("\" The score has 8 bars. Nothing was changed. Fix the Orvex source and call runScript again. Syntax and catalog errors cite Orvex: line N. Prefer findTechnique"));
    EXPECT_TRUE (retry.endsWith (" return is only inside a function. Tell the user with print. Ask the user a short question only if their intent is genuinely unclear."));
    EXPECT_TRUE (lastContent (t.sentMessages (2)).startsWith ("Validation failed: Command 1 (selectPassage): unknown command \"selectPassage\". The score has 8 bars."));

    EXPECT_EQ (t.lastShown(), "error: I couldn't do that. Try saying it another way.");
    // The score context is the one message the host got, so invalid calls are stopped before they
    // reach it.
    EXPECT_EQ (t.host.sent.size(), 1u);
    EXPECT_TRUE (t.controller->getHistory().isEmpty());
    const auto turn = t.logLines().back();
    EXPECT_EQ (turn["outcome"].toString(), "failed");
    ASSERT_EQ (turn["attempts"].size(), retries + 1);
    EXPECT_TRUE (turn["attempts"][0]["rejectionCategory"].toString().isNotEmpty());
    // The second attempt was a command list and has no script, so its source is logged as empty
    // text.
    EXPECT_EQ (turn["attempts"][1]["source"].toString(), "");
    EXPECT_EQ ((int) turn["retries"], retries);
    // Rejected calls are counted as retries and not as read steps, and the property is left out
    // when there are no steps.
    EXPECT_FALSE (turn.hasProperty ("readSteps"));
}

TEST (ChatCommands, FeedbackAloneIsNotedAndMixedItLetsTheOtherCommandsRun)
{
    {
        Turn t;
        t.enqueueToolCall ("execute_score_commands", commandArgs ("Noted the slur", R"([{"type": "noteFeedback", "text": "Wanted a slur."}])"));
        t.start ("You forgot the slur");
        ASSERT_TRUE (t.settles());
        EXPECT_EQ (t.messages().joinIntoString ("|"), "user: You forgot the slur|assistant: Noted for improvement.");
        // Feedback is handled without the host, which saw nothing but the request for the score
        // context.
        EXPECT_EQ (t.host.sent.size(), 1u);
        const auto log = t.logLines();
        // Feedback gets its own line ahead of the turn's line. It keeps the user's request beside
        // the model's text, so the entry can be read alone.
        ASSERT_EQ (log.size(), 2u);
        EXPECT_EQ (log[0]["event"].toString(), "feedback");
        EXPECT_EQ (log[0]["text"].toString(), "Wanted a slur.");
        EXPECT_EQ (log[0]["request"].toString(), "You forgot the slur");
        EXPECT_EQ (log[1]["outcome"].toString(), "text");
        EXPECT_EQ (log[1]["detail"].toString(), "Noted the slur");
        EXPECT_EQ (t.controller->getHistory()[1]["content"].toString(), "Noted for improvement.");
    }
    Turn t;
    t.enqueueToolCall ("execute_score_commands", commandArgs ("Undo it", R"([{"type": "noteFeedback", "text": "Wrong bar."}, {"type": "undo"}])"));
    t.start ("Wrong bar, undo that");
    // The undo goes to the host without a proposal, though the same default settings make a script
    // that changes the score wait for confirmation.
    ASSERT_TRUE (t.hostGot (2));
    EXPECT_EQ (t.lastShown(), "info: Noted for improvement.");
    EXPECT_EQ (t.host.sent[1].method, "executeCommands");
    // Comparing the whole argument shows that noteFeedback was taken out and that the remaining
    // command was passed on unaltered.
    EXPECT_EQ (juce::JSON::toString (t.host.sent[1].arg, true), R"({"commands": [{"type": "undo"}]})");
    t.host.answerLast (json (R"({"results": [{"type": "undo", "success": true, "summary": "Undid the last change."}]})"));
    EXPECT_EQ (t.lastShown(), "assistant: Undid the last change.");
    EXPECT_EQ (t.controller->getHistory()[1]["content"].toString(), "Undo it\nResult:\nUndid the last change.");
    EXPECT_EQ (t.logLines().back()["outcome"].toString(), "executed");
}

TEST (ChatCommands, ResultsBecomeLinesAndStaffAndBarlineChangesAreNoted)
{
    // The state the turn starts from: one flute with its own barline group. Changes are found by
    // comparing this with the context in the host's reply.
    const char* const before = R"({"success": true, "barCount": 8, "staffList": [
        {"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "kind": "normal"}],
        "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 1}]})";
    struct Case
    {
        const char* reply;
        const char* shown;
        const char* types;
    };
    // The first reply adds an oboe and widens the barline group from 1-1 to 1-2; both changes are
    // logged, but only the new staff is shown. The second has no barlineGroups, which doesn't
    // count as a change. The last two bring no context, so there is nothing to compare.
    const Case cases[] = {
        { R"({"results": [{"type": "undo", "success": true, "summary": "Undid."}], "context": {"success": true, "barCount": 8,
              "staffList": [{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "kind": "normal"},
                            {"staffNum": 2, "instrumentTopStaffNum": 2, "fullInstrumentName": "Oboe", "kind": "normal"}],
              "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 2}]}})",
          "assistant: Undid.\nAdded Oboe.", "undo,staffChanges,barlineChanges" },
        { R"({"results": [{"type": "undo", "success": true, "summary": "Undid."}], "context": {"success": true, "barCount": 8,
              "staffList": [{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "kind": "normal"},
                            {"staffNum": 2, "instrumentTopStaffNum": 2, "fullInstrumentName": "Oboe", "kind": "normal"}]}})",
          "assistant: Undid.\nAdded Oboe.", "undo,staffChanges" },
        { R"({"results": [{"type": "undo", "success": false, "error": "Nothing to undo."}]})", "error: Failed: Nothing to undo.", "undo" },
        { R"({"results": "none"})", "error: Sibelius did not report any result.", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reply);
        Turn t;
        t.enqueueToolCall ("execute_score_commands", commandArgs ("Undo", R"([{"type": "undo"}])"));
        t.start ("Undo that", before);
        ASSERT_TRUE (t.hostGot (2));
        t.host.answerLast (json (c.reply));
        EXPECT_EQ (t.lastShown(), c.shown);
        juce::StringArray types;
        const auto results = t.logLines().back()["results"];
        // Even a reply without a usable result list logs an array, which is empty then and gives
        // the empty types text of the last case.
        ASSERT_TRUE (results.isArray());
        for (const auto& r : *results.getArray())
            types.add (r["type"].toString());
        EXPECT_EQ (types.joinIntoString (","), c.types);
    }
}

TEST (ChatCommands, BarlinesAloneAreShown)
{
    Turn t;
    // Both contexts share this staff list, so the barline group is the sole difference between
    // them.
    const char* const staves = R"("staffList": [{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "kind": "normal"},
        {"staffNum": 2, "instrumentTopStaffNum": 2, "fullInstrumentName": "Oboe", "kind": "normal"}])";
    const auto before = juce::String (R"({"success": true, "barCount": 8, )") + staves + R"(, "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 1}]})";
    const auto after = juce::String (R"({"results": [{"type": "undo", "success": true, "summary": "Undid."}], "context": {"success": true, "barCount": 8, )") + staves
                       + R"(, "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 2}]}})";
    t.enqueueToolCall ("execute_score_commands", commandArgs ("Undo", R"([{"type": "undo"}])"));
    // The raw pointer stays valid because before lives until the end of the test.
    t.start ("Undo that", before.toRawUTF8());
    ASSERT_TRUE (t.hostGot (2));
    t.host.answerLast (juce::JSON::parse (after));
    // With no staff change to report, the wider group gets a line of its own, naming the first and
    // last staff it joins.
    EXPECT_EQ (t.lastShown(), "assistant: Undid.\nBarlines now joined: Flute to Oboe.");
}

TEST (ChatServiceErrors, EachCodeShowsItsOwnTextAndButton)
{
    struct Case
    {
        const char* code;
        const char* shown;
    };
    // The text in brackets is the button shown with the message. The last code is one the
    // controller doesn't know, so the service's own message is shown.
    const Case cases[] = {
        { "signed_out", "error: You've been signed out. [signIn]" },
        { "too_large", "error: This request is too large. Try a smaller passage." },
        { "upgrade_required", "error: Please update Quorvia Tools. [update]" },
        { "rate_limited", "error: Too many requests, wait a moment." },
        { "ai_unavailable", "error: The AI service didn't answer. Try again." },
        { "ai_busy", "error: The AI service is busy. Try again in a moment." },
        { "unavailable", "error: Corvent Assistant is temporarily unavailable." },
        { "not_configured", "error: Corvent Assistant is temporarily unavailable." },
        { "teapot", "error: The service's own words." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        Turn t;
        // The status is 403 for every code, so the differing texts can come only from the code in
        // the body.
        t.service.enqueue ("/api/cvt/chat", { 403, R"({"error": {"code": ")" + std::string (c.code) + R"(", "message": "The service's own words."}})" });
        t.start ("Hello there");
        ASSERT_TRUE (t.settles());
        EXPECT_EQ (t.lastShown(), c.shown);
        EXPECT_EQ (t.logLines().back()["outcome"].toString(), "failed");
        // Only signed_out clears the stored device token; after any other error it must still be
        // there.
        EXPECT_EQ (t.trees.prefs.getDeviceToken().isEmpty(), juce::String (c.code) == "signed_out");
    }
}

TEST (ChatToolCalls, EveryTurnEndsWhenTheServiceOrTheHostFallsSilent)
{
    Turn t (true, 2000); // long enough for the first, answered request on a loaded machine
    t.enqueueToolCall ("resolveTuplet", tuplet());
    // The second request is accepted but never answered, so the turn can end only through the time
    // limit given to the fixture.
    t.service.enqueue ("/api/cvt/chat", { 200, "{}", qvhosts::AssistantStandIn::Behaviour::hang });
    t.start ("Hello there");
    ASSERT_TRUE (t.settles());
    EXPECT_EQ (t.service.getRequests().size(), 2u);
    EXPECT_TRUE (t.lastShown().startsWith ("error: ")) << t.lastShown();
    EXPECT_EQ (t.logLines().back()["outcome"].toString(), "failed");

    // The host falls silent over a script's dry run.
    t.enqueueToolCall ("runScript", scriptArgs ("Rename", renameSource));
    t.start ("Call the score Sonata");
    // The count runs on from the first turn: its score context, the context of this turn, then the
    // dry run.
    ASSERT_TRUE (t.hostGot (3));
    EXPECT_TRUE (t.trees.state.isBusy());
    t.hostFallsSilent();
    // The silence has to clear the busy flag and leave no proposal, since nothing came back that
    // could be confirmed.
    EXPECT_FALSE (t.trees.state.isBusy());
    EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
    EXPECT_EQ (t.lastShown(), "error: " + ChatController::hostTimeoutText());

    t.controller->undo(); // the buttons work again
    EXPECT_EQ (t.host.sent.back().method, "undo");
    // The undo is left unanswered as well, so that its wait is over before the chat is cleared.
    t.hostFallsSilent();
    t.controller->clearChat();
    EXPECT_TRUE (t.messages().isEmpty());
}

TEST (ChatScripts, AnotherLineCancelsTheProposalBeforeItIsSent)
{
    Turn t;
    t.enqueueToolCall ("runScript", scriptArgs ("Rename the score", renameSource));
    t.service.enqueue ("/api/cvt/chat", { 200, R"({"choices":[{"message":{"role":"assistant","content":"Sure."}}]})" });
    t.start ("Call the score Sonata");
    ASSERT_TRUE (t.hostGot (2));
    t.host.answerLast (json (R"({"execution": "ok", "log": []})"));
    ASSERT_TRUE (t.trees.state.isAwaitingConfirmation());

    // Any line that isn't a confirmation drops the proposal first and is then sent as a new
    // request, so "Cancelled." stands above the user's words.
    t.controller->send ("no thanks");
    EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
    const auto shown = t.messages();
    EXPECT_EQ (shown[shown.size() - 2], "info: Cancelled.");
    EXPECT_EQ (shown[shown.size() - 1], "user: no thanks");
    // The cancelled proposal stays in the history, which lets the model know that the change was
    // offered and not made.
    EXPECT_EQ (t.controller->getHistory()[1]["content"].toString(), "Rename the score (cancelled by the user)");
    // This turn began with send and not with the fixture's start, so the test has to answer the
    // score context itself before the service is asked.
    t.host.answerLast (json (chattest::scoreContext));
    ASSERT_TRUE (t.settles());
    EXPECT_EQ (t.lastShown(), "assistant: Sure.");
    // Context, dry run and the new turn's context make three; a fourth message would mean the
    // script had run.
    EXPECT_EQ (t.host.sent.size(), 3u); // the proposal never ran

    const auto log = t.logLines();
    // The three lines are the proposal, its cancellation and the new turn. The cancellation
    // carries the turnId of the proposal it ends.
    ASSERT_EQ (log.size(), 3u);
    EXPECT_EQ (log[1]["event"].toString(), "cancelled");
    EXPECT_EQ (log[1]["turnId"].toString(), log[0]["turnId"].toString());
}
