#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/validator/SelfCheck.h"

#include <gtest/gtest.h>

namespace
{
using cvttest::NaturalScripts;
using juce::String;

/** The prompt's few-shots, as the model copies their shape. */
std::vector<String> promptFewShots()
{
    const auto section = cvt::ScriptTool::promptSection().toStdString();
    const auto from = section.find ("Few-shots (copy the shape):");
    return from == std::string::npos ? std::vector<String>() : cvt::techniqueFences (section.substr (from));
}

String fewShot (const char* function)
{
    for (const auto& shot : promptFewShots())
        if (shot.contains (String ("function ") + function + "("))
            return shot;
    ADD_FAILURE() << "no few-shot defines " << function;
    return {};
}

struct Refusal
{
    String source;
    const char* error;
    const char* construct;
};
} // namespace

// Only a script's top level runs; a function runs when a statement calls it.
// A script of functions alone, the shape of most of the prompt's few-shots,
// validated, ran no step, printed nothing and was reported "completed" with
// the score unchanged. It is now refused before it runs, with the call that
// ends it, and the refusal is counted like the others.
TEST (TopLevelRuns, AScriptThatOnlyDefinesFunctionsIsRefusedWithTheCallThatEndsIt)
{
    NaturalScripts host;
    const Refusal cases[] = {
        { fewShot ("countHighNotes"), "The script only defines countHighNotes; nothing calls it. End the script with countHighNotes(\u2026);", "uncalled-function" },
        { fewShot ("flipEveryOtherNote"), "The script only defines flipEveryOtherNote; nothing calls it. End the script with flipEveryOtherNote();", "uncalled-function" },
        { fewShot ("findMiddlePianoStaff"),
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
    EXPECT_EQ (host.run (fewShot ("countHighNotes") + "\ncountHighNotes(72);"), "There are 2 selected notes at or above the threshold.");
    // A function that a top-level statement calls, or a top level of its own, passes.
    EXPECT_TRUE (host.prepare ("function f() {\n  print(\"f\");\n}\nif (true) {\n  f();\n}\n").payload.ok());
    EXPECT_TRUE (host.prepare ("print(\"nothing to define\");\n").payload.ok());
}

// The prompt's few-shots keep their text: those of functions alone are
// refused as the model copies them, and every one validates once it ends
// with a call of its function.
TEST (TopLevelRuns, EveryFewShotOfThePromptValidatesOnceItsFunctionIsCalled)
{
    NaturalScripts host;
    const auto shots = promptFewShots();
    ASSERT_EQ (shots.size(), 10u);
    int alone = 0;
    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot);
        const auto parsed = cvt::ScriptParser::parse (shot);
        ASSERT_TRUE (parsed.ok());
        const auto prepared = host.prepare (shot);
        if (parsed.get()["body"].size() > 0)
        {
            EXPECT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
            continue;
        }
        ++alone;
        EXPECT_TRUE (prepared.payload.errorText().contains ("End the script with ")) << prepared.payload.errorText();
        const auto last = parsed.get()["functions"][parsed.get()["functions"].size() - 1];
        juce::StringArray arguments;
        for (int i = 0; i < last["params"].size(); ++i)
            arguments.add ("60");
        const auto called = host.prepare (shot + "\n" + last["name"].toString() + "(" + arguments.joinIntoString (", ") + ");");
        EXPECT_TRUE (called.payload.ok()) << called.payload.errorText();
    }
    EXPECT_EQ (alone, 8);
}

// A run that executed no statement, such as a script of functions alone that
// reached the host some other way, is a failure for the user, never "Done.".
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
    const auto shown = cvt::ScriptTool::formatUserResult (result, "Hide the slurs", false);
    EXPECT_EQ (shown, "I couldn't do that. Try saying it another way.");
    EXPECT_TRUE (cvt::ScriptTool::formatUserResult (result, "Hide the slurs", true).contains ("ran no statement"));

    // A run of one statement, and a result without steps, stay as they were.
    const auto ran = juce::JSON::parse (R"({"execution": "ok", "outcome": "completed", "messages": [], "steps": 1})");
    EXPECT_EQ (cvt::ScriptTool::formatUserResult (ran, "Hide the slurs", false), "Hide the slurs\nDone.");
    const auto unknown = juce::JSON::parse (R"({"execution": "ok", "outcome": "completed", "messages": []})");
    EXPECT_FALSE (cvt::ScriptTool::userResultFailed (unknown));
}
