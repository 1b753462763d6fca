#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tools/cvt/chat/ScriptTool.h"

#include <gtest/gtest.h>

namespace
{
using juce::var;

var json (const juce::String& text) { return juce::JSON::parse (text); }
juce::String oneLine (const var& v) { return juce::JSON::toString (v, true); }

// The plug-in's script runner on a one-flute score of four bars. Scripts are
// written as Orvex source and prepared exactly as the chat sends them; the
// runner's own guards (which the validator never lets through) get raw trees.
struct CorventRunner : ::testing::Test
{
    manuscript::Session session;

    CorventRunner()
    {
        for (const auto* name : { "KWE", "QV_Corvent" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            for (const auto& error : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << error.toString();
        }
        auto& score = *session.getScore();
        score.title = "Etude";
        score.setBarLengths ({ 1024, 1024, 1024, 1024 });
        auto& flute = score.addStaff();
        flute.fullName = "Flute";
        flute.shortName = "Fl.";
    }

    var context() { return runTree (json (R"({"functions": [], "body": []})"))["context"]; }

    var payload (const juce::String& source, bool dryRun = false)
    {
        auto args = json (R"({"summary": "Test", "barNumbering": "internal"})");
        args.getDynamicObject()->setProperty ("source", source);
        const auto prepared = cvt::ScriptTool::prepare (args, context());
        EXPECT_TRUE (prepared.ok) << prepared.error << "\n" << source;
        return cvt::ScriptTool::withDryRun (prepared.payload, dryRun);
    }

    var run (const juce::String& source, bool dryRun = false) { return runTree (payload (source, dryRun)); }

    var runTree (const var& tree)
    {
        const auto result = session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (session.getHost(), tree) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    static juce::String texts (const var& result)
    {
        juce::StringArray lines;
        if (auto* messages = result["messages"].getArray())
            for (const auto& m : *messages)
                lines.add (m["level"].toString() + ":" + m["text"].toString());
        return lines.joinIntoString ("|");
    }
};
} // namespace

TEST_F (CorventRunner, ScriptsPrintTheirValues)
{
    struct Case
    {
        const char* source;
        const char* messages;
    };
    const Case cases[] = {
        { "print(null);", "info:null" },
        { "print([1, 2]);", "info:[object]" },
        { "print(2.5);", "info:2.5" },
        { "print(\"a\" + 1);", "info:a1" },
        { "print(7 % 4 + 10 / 2 - 3 * 2);", "info:2" },
        { "let t = 0;\nfor (let i = 0; i < 5; i = i + 1) {\n  if (i == 3) {\n    continue;\n  }\n  t = t + i;\n}\nprint(t);", "info:7" },
        { "let n = 0;\nwhile (n < 10) {\n  n = n + 1;\n  if (n == 4) {\n    break;\n  }\n}\nprint(n);", "info:4" },
        { "let sum = 0;\nfor (const x of [3, 4, 5]) {\n  sum = sum + x;\n}\nprint(sum);", "info:12" },
        { "const list = [1, 2];\nlist.push(3);\nprint(list.length);\nprint(list.indexOf(3));\nprint(list[2]);", "info:3|info:2|info:3" },
        { "print(twice(21));\nfunction twice(n) {\n  return n * 2;\n}", "info:42" },
        { "printWarning(\"careful\");\nprint(\"after\");\nexit();\nprint(\"never\");", "warning:careful|info:after" },
        { "const score = Sibelius.ActiveScore;\nprint(score.Title);\nprint(score.NthStaff(1).FullInstrumentName);", "info:Etude|info:Flute" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.source);
        EXPECT_EQ (result["execution"].toString(), "ok") << c.source << "\n" << oneLine (result);
        EXPECT_EQ (texts (result), c.messages) << c.source;
    }
}

TEST_F (CorventRunner, StringMembers)
{
    struct Case
    {
        const char* expression;
        const char* printed;
    };
    const Case cases[] = {
        { "\"Piano\".includes(\"piano\")", "false" }, // case matters
        { "\"Piano\".includes(\"ian\")", "true" },
        { "\"Piano\".startsWith(\"\")", "true" },
        { "\"hello\".slice(1, -1)", "ell" },
        { "\"hello\".slice(-2, 5)", "lo" },
        { "\"hello\".slice(4, 1)", "" },
        { "\"Piano\".indexOf(\"\")", "0" },
        { "\"Piano\".indexOf(\"an\")", "2" },
        { "\"Piano\".startsWith(\"Pianola\")", "false" },
        { "\"Piano\".toUpperCase()", "PIANO" },
        { "\"\\t Piano \\n\".trim()", "Piano" },
        { "\"Piano\".length", "5" },
    };
    for (const auto& c : cases)
    {
        // How Sibelius writes a boolean as text is not known, so boolean
        // answers are printed through a branch.
        const juce::String printed (c.printed);
        const auto source = printed == "true" || printed == "false"
                                ? juce::String ("if (") + c.expression + ") {\n  print(\"[true]\");\n} else {\n  print(\"[false]\");\n}"
                                : juce::String ("const r = ") + c.expression + ";\nprint(\"[\" + r + \"]\");";
        const auto result = run (source);
        EXPECT_EQ (texts (result), juce::String ("info:[") + c.printed + "]") << c.expression << "\n" << oneLine (result);
    }
}

TEST_F (CorventRunner, GuardsEndTheRunWithAResult)
{
    struct Case
    {
        const char* tree;
        const char* error;
        int steps;
    };
    const Case cases[] = {
        // An endless empty loop costs one step per pass; the 10001st fails,
        // also when the payload asks for no budget at all.
        { R"({"functions": [], "body": [{"op": "while", "cond": true, "do": []}], "options": {}})", "STEP_BUDGET_EXCEEDED", 10001 },
        { R"({"functions": [], "body": [{"op": "while", "cond": true, "do": []}], "options": {"maxSteps": 0}})", "STEP_BUDGET_EXCEEDED", 10001 },
        { R"({"functions": [], "body": [{"op": "while", "cond": true, "do": []}], "options": {"maxSteps": 5}})", "STEP_BUDGET_EXCEEDED", 6 },
        { R"({"functions": [{"name": "f", "params": [], "locals": {}, "body": [{"op": "call", "name": "f"}]}], "body": [{"op": "call", "name": "f"}]})", "CALL_DEPTH_EXCEEDED", 9 },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "div", "a": 1, "b": 0}}]})", "division by zero", 4 },
        { R"({"functions": [], "body": [{"op": "frobnicate"}]})", "unknown op frobnicate", 1 },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "var", "name": "nope"}}]})", "undeclared variable nope", 2 },
        { R"({"functions": [], "body": [{"op": "call", "name": "nope"}]})", "unknown function nope", 1 },
        { R"({"functions": [], "body": [{"op": "setIndex", "a": {"op": "var", "name": "Sibelius"}, "i": 0, "value": 1}]})", "index target is not an array", 4 },
        { R"({"functions": [], "body": [{"op": "let", "name": "d", "value": {"op": "dictOf", "entries": 3}}]})", "dictOf entries must be an object", 2 },
        { R"({"functions": [], "body": [{"op": "callMethod", "obj": "Piano", "method": "length", "args": []}]})", "length is a property. Write text.length.", 2 },
        { R"({"functions": [], "body": [{"op": "callMethod", "obj": "Piano", "method": "slice", "args": [1]}]})", "'slice' takes 2 argument(s), got 1", 3 },
        { R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "var", "name": "Helpers"}, "method": "moveInstrument", "args": [1, 2]}]})", "moveInstrument needs a score, mover name, and where (above/below/top/bottom)", 4 },
        { R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "var", "name": "Helpers"}, "method": "grow", "args": []}]})", "unknown helper 'grow'", 2 },
        { R"({"body": []})", "missing script", 0 },
    };
    for (const auto& c : cases)
    {
        const auto result = runTree (json (c.tree));
        EXPECT_EQ (result["execution"].toString(), "crashed") << c.tree;
        EXPECT_EQ (result["error"].toString(), c.error) << c.tree;
        EXPECT_EQ ((int) result["steps"], c.steps) << c.tree;
        EXPECT_EQ (texts (result), "") << c.tree;
        EXPECT_EQ (result["context"]["title"].toString(), "Etude") << c.tree;
    }
}

TEST_F (CorventRunner, ANullTargetFailsWithoutCrashing)
{
    // `and` evaluates its right side even when the left is false.
    const auto result = runTree (json (R"({"functions": [], "body": [
        {"op": "let", "name": "staff", "value": null},
        {"op": "print", "value": "before"},
        {"op": "if", "cond": {"op": "and", "a": false, "b": {"op": "getProp", "obj": {"op": "var", "name": "staff"}, "prop": "StaffNum"}}, "then": []},
        {"op": "print", "value": "after"}]})"));
    EXPECT_EQ (result["execution"].toString(), "ok");
    EXPECT_EQ (result["outcome"].toString(), "failed");
    EXPECT_EQ (texts (result), "info:before|error:staff is null");
}

TEST_F (CorventRunner, ADryRunLogsWritesAndChangesNothing)
{
    const auto source = "const score = Sibelius.ActiveScore;\nfor (let i = 0; i < 300; i = i + 1) {\n  score.Title = \"New \" + i;\n}";
    const auto dry = run (source, true);
    EXPECT_EQ (dry["execution"].toString(), "ok") << oneLine (dry);
    ASSERT_EQ (dry["log"].size(), 256);
    EXPECT_EQ (oneLine (dry["log"][0]), R"({"op": "setProp", "obj": {"type": "object"}, "prop": "Title", "value": "New 0"})");
    EXPECT_EQ (session.getScore()->title, "Etude");

    const auto real = run (source);
    EXPECT_EQ (real["log"].size(), 0);
    EXPECT_EQ (session.getScore()->title, "New 299");
    EXPECT_EQ (real["context"]["title"].toString(), "New 299");
}

TEST_F (CorventRunner, ADryRunStopsAtTheFirstUseOfAMethodResult)
{
    const auto result = run ("const score = Sibelius.ActiveScore;\nconst staff = score.NthStaff(1);\nstaff.NthBar(1).BreakType = 1;", true);
    EXPECT_EQ (result["outcome"].toString(), "failed");
    EXPECT_EQ (texts (result), "error:staff is null");
    EXPECT_EQ (oneLine (result["log"]), R"([{"op": "callMethod", "obj": {"type": "object"}, "method": "NthStaff", "args": [1]}])");
}

TEST_F (CorventRunner, OnlyTopLevelStatementsRunAndWithoutAScoreNothingDoes)
{
    const auto result = run ("function never() {\n  print(\"no\");\n}");
    EXPECT_EQ (result["outcome"].toString(), "completed");
    EXPECT_EQ (texts (result), "");

    session.setScore (nullptr);
    EXPECT_EQ (oneLine (runTree (json (R"({"functions": [], "body": [{"op": "print", "value": 1}]})"))),
               R"({"execution": "crashed", "outcome": "completed", "messages": [], "steps": 0, "log": [], "context": null, "error": "No score is open in Sibelius."})");
}
