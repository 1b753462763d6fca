#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/chat/ScriptTool.h"

#include <gtest/gtest.h>

namespace
{
using cvttest::NaturalScripts;
using juce::String;

/** A function counting the selected notes at or above a threshold it
    takes, written alone. */
const char* const countHighNotes = "function countHighNotes(threshold: number) {\n  let count = 0;\n  for (const obj of Sibelius.ActiveScore.Selection) {\n"
                                   "    if (obj.Type == \"NoteRest\") {\n      for (let i = 0; i < obj.NoteCount; i++) {\n        if (obj[i].Pitch >= threshold) {\n"
                                   "          count += 1;\n        }\n      }\n    }\n  }\n"
                                   "  print(\"There are \" + count + \" selected notes at or above the threshold.\");\n}\n";

struct Refusal
{
    String source;
    const char* error;
    const char* construct;
};
} // namespace

// Only a script's top level runs; a function runs when a statement calls it.
// A script of functions alone, the shape the prompt's few-shots once had,
// validated, ran no step, printed nothing and was reported "completed" with
// the score unchanged. It is now refused before it runs, with the call that
// ends it, and the refusal is counted like the others.
TEST (TopLevelRuns, AScriptThatOnlyDefinesFunctionsIsRefusedWithTheCallThatEndsIt)
{
    NaturalScripts host;
    const Refusal cases[] = {
        { countHighNotes, "The script only defines countHighNotes; nothing calls it. End the script with countHighNotes(\u2026);", "uncalled-function" },
        { "function flipEveryOtherNote() {\n  Sibelius.Execute(\"flip\");\n}\n", "The script only defines flipEveryOtherNote; nothing calls it. End the script with flipEveryOtherNote();",
          "uncalled-function" },
        { "function isPianoName(name: string) {\n  return name.includes(\"Piano\");\n}\nfunction findMiddlePianoStaff() {\n  print(\"piano: \" + isPianoName(\"Piano\"));\n}\n",
          "The script only defines isPianoName and findMiddlePianoStaff; nothing calls findMiddlePianoStaff. End the script with findMiddlePianoStaff();",
          "uncalled-function" },
        { "function a() {\n  print(\"a\");\n}\nfunction b(x: number) {\n  print(\"b\");\n}\n",
          "The script only defines a and b; nothing calls a or b. End the script with a call of the one the request needs, such as a();", "uncalled-function" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto prepared = host.prepare (c.source);
        EXPECT_FALSE (prepared.payload.ok());
        EXPECT_EQ (prepared.payload.errorText(), String::fromUTF8 (c.error));
        EXPECT_EQ (prepared.rejectionCategory, "validation");
        EXPECT_EQ (prepared.rejectionConstruct, c.construct);
    }

    // A tree given directly, with nothing in it at all.
    const auto empty = cvt::ScriptTool::prepare (juce::JSON::parse (R"({"summary": "Nothing", "functions": [], "body": [], "barNumbering": "internal"})"), {});
    EXPECT_EQ (empty.payload.errorText(), "The script holds no statement, so it would do nothing. Write the statements that do what was asked at the top level of the script.");
    EXPECT_EQ (empty.rejectionConstruct, "empty-script");

    // Ended as the refusal says, the few-shot runs and does what it says.
    EXPECT_EQ (host.run (juce::String (countHighNotes) + "\ncountHighNotes(72);"), "There are 2 selected notes at or above the threshold.");
    // A function that a top-level statement calls, or a top level of its own, passes.
    EXPECT_TRUE (host.prepare ("function f() {\n  print(\"f\");\n}\nif (true) {\n  f();\n}\n").payload.ok());
    EXPECT_TRUE (host.prepare ("print(\"nothing to define\");\n").payload.ok());
}

// A run that executed no statement, such as a script of functions alone that
// reached the host some other way, is a failure for the user, never "Done.":
// it says that nothing changed.
TEST (TopLevelRuns, ARunThatExecutedNoStatementIsNeverReportedDone)
{
    NaturalScripts host;
    auto payload = juce::JSON::parse (R"({"functions": [{"name": "hide", "params": [], "locals": {}, "body": [
        {"op": "print", "value": "hidden"}]}], "body": [], "options": {"dryRun": false, "maxSteps": 10000, "trace": false}})");
    const auto call = host.session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (host.session.getHost(), payload) });
    ASSERT_TRUE (call.returned()) << call.error.toString();
    const auto result = manuscript::JsonBridge::toJson (call.value);
    EXPECT_EQ ((int) result["steps"], 0);
    EXPECT_TRUE (cvt::ScriptTool::ranNothing (result));
    EXPECT_TRUE (cvt::ScriptTool::userResultFailed (result));
    for (const bool withDetail : { false, true })
        EXPECT_EQ (cvt::ScriptTool::formatUserResult (result, "Hide the slurs", withDetail), "The script ran but changed nothing.");

    // A run of one statement, and a result without steps, stay as they were.
    const auto ran = juce::JSON::parse (R"({"execution": "ok", "outcome": "completed", "messages": [], "steps": 1})");
    EXPECT_EQ (cvt::ScriptTool::formatUserResult (ran, "Hide the slurs", false), "Hide the slurs\nDone.");
    const auto unknown = juce::JSON::parse (R"({"execution": "ok", "outcome": "completed", "messages": []})");
    EXPECT_FALSE (cvt::ScriptTool::userResultFailed (unknown));
}
