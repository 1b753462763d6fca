#include "tests/tools/cvt/turn/ChatTurnFixture.h"

using chattest::json;
using chattest::scriptArgs;
using chattest::Turn;

namespace
{
const char* const renameAlone = "function rename() {\n  Sibelius.ActiveScore.Title = \"Sonata\";\n}";
} // namespace

// A script of functions alone, as the model copies the prompt's few-shots,
// never reaches the host: the model is told the call that ends it, and the
// script it writes next runs.
TEST (ChatTopLevelRuns, AScriptOfFunctionsAloneGoesBackToTheModelWithTheCallThatEndsIt)
{
    Turn t;
    t.trees.prefs.setConfirmBeforeExecute (false);
    t.enqueueToolCall ("runScript", scriptArgs ("Rename the score", renameAlone), "call_1");
    t.enqueueToolCall ("runScript", scriptArgs ("Rename the score", juce::String (renameAlone) + "\nrename();"), "call_2");
    t.start ("Call the score Sonata");
    ASSERT_TRUE (t.hostGot (2));

    const auto messages = t.sentMessages (1);
    const auto retry = messages[messages.size() - 1]["content"].toString();
    EXPECT_TRUE (retry.startsWith ("Validation failed: The script only defines rename; nothing calls it. End the script with rename();")) << retry;
    EXPECT_EQ (t.host.sent[1].method, "runScript");
    EXPECT_EQ (t.host.sent[1].arg["body"].size(), 1);
    t.host.answerLast (json (R"({"execution": "ok", "outcome": "completed", "messages": [], "steps": 6})"));
    EXPECT_EQ (t.lastShown(), "assistant: Rename the score\nDone.");
    const auto turn = t.logLines().back();
    EXPECT_EQ (turn["attempts"][0]["rejectionCategory"].toString(), "validation");
}

// A run that executed no statement is a failure for the user, never "Done.",
// and a dry run that did is offered as no change to confirm: either says
// that nothing changed.
TEST (ChatTopLevelRuns, ARunOrADryRunThatExecutedNoStatementIsAFailure)
{
    for (const bool confirm : { false, true })
    {
        SCOPED_TRACE (confirm ? "dry run" : "run");
        Turn t;
        t.trees.prefs.setConfirmBeforeExecute (confirm);
        t.enqueueToolCall ("runScript", scriptArgs ("Rename the score", "Sibelius.ActiveScore.Title = \"Sonata\";"));
        t.start ("Call the score Sonata");
        ASSERT_TRUE (t.hostGot (2));
        EXPECT_EQ ((bool) t.host.sent[1].arg["options"]["dryRun"], confirm);
        t.host.answerLast (json (R"({"execution": "ok", "outcome": "completed", "messages": [], "log": [], "steps": 0})"));

        EXPECT_EQ (t.lastShown(), "error: The script ran but changed nothing.");
        EXPECT_FALSE (t.trees.state.isAwaitingConfirmation());
        EXPECT_FALSE (t.trees.state.isBusy());
        const auto turn = t.logLines().back();
        EXPECT_EQ (turn["outcome"].toString(), "failed");
        EXPECT_EQ (turn["attempts"][0]["hostError"].toString(), "the script ran no statement");
    }
}
