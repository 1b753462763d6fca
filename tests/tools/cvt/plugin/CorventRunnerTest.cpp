/*
 * Runs scripts through the runScript method of the QV_Corvent plug-in, inside a test session that
 * holds a small score, and compares the JSON result with what is expected. Source text is first
 * prepared against the score's current context, while raw trees go straight to the runner. Both
 * ways meet in one call that converts JSON to host values and back. A test can then look at three
 * places: the result (execution, outcome, messages, steps, log, error, context), the score itself,
 * and the session's record of message boxes and host commands. Runs within one test share that
 * session, so later expectations build on what earlier runs changed.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tools/cvt/chat/ScriptTool.h"

#include <gtest/gtest.h>

namespace
{
using juce::var;

// Malformed text gives a void value here instead of a test failure, so a typo in a tree shows up
// only later, as an unexpected runner result.
var json (const juce::String& text) { return juce::JSON::parse (text); }
// Properties are printed in the order they were set, so expectations that compare this text also
// fix the order of the fields in a log entry or result.
juce::String oneLine (const var& v) { return juce::JSON::toString (v, true); }

// The plug-in's script runner on a one-flute score of four bars. Scripts are
// written as Orvex source and prepared exactly as the chat sends them; the
// runner's own guards (which the validator never lets through) get raw trees.
struct CorventRunner : ::testing::Test
{
    // Belongs to the fixture, and GoogleTest builds a new fixture for each test, so score edits
    // and recorded commands don't carry over from one test to another.
    manuscript::Session session;

    // Load errors are reported with ADD_FAILURE because the fatal ASSERT macros can't be used in a
    // constructor. Setup therefore carries on after a failed load, and the first reported failure
    // is the one to read.
    CorventRunner()
    {
        for (const auto* name : { "KWE", "QV_Corvent" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            for (const auto& error : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << error.toString();
        }
        // The title, the four bars and the flute's full name set here are repeated as literals in
        // the tests below ("Etude", "score has 4 bars", "Flute"), so changing one means changing
        // those too.
        auto& score = *session.getScore();
        score.title = "Etude";
        score.setBarLengths ({ 1024, 1024, 1024, 1024 });
        auto& flute = score.addStaff();
        flute.fullName = "Flute";
        flute.shortName = "Fl.";
    }

    // Gets the context by running an empty script, since the runner attaches one to its result.
    // Reading it anew each time matters in tests that edit the score between runs: a cached
    // context would still list the old staves.
    var context() { return runTree (json (R"({"functions": [], "body": []})"))["context"]; }

    // Turns source into the tree that the runner takes. A script that preparation refuses is
    // reported together with its source, and an empty value is then passed on, so a runner error
    // that follows such a report is only its consequence.
    var payload (const juce::String& source, bool dryRun = false)
    {
        auto args = json (R"({"summary": "Test", "barNumbering": "internal"})");
        // Set as a property instead of being pasted into the JSON above, so quotes and line breaks
        // in the script need no second round of escaping.
        args.getDynamicObject()->setProperty ("source", source);
        const auto prepared = cvt::ScriptTool::prepare (args, context());
        EXPECT_TRUE (prepared.payload.ok()) << prepared.payload.errorText() << "\n"
                                            << source;
        return cvt::ScriptTool::withDryRun (prepared.payload.valueOr ({}), dryRun);
    }

    // Calls the runner twice: once with the empty script behind context(), then with the prepared
    // one. Only the second result is returned.
    var run (const juce::String& source, bool dryRun = false) { return runTree (payload (source, dryRun)); }

    // Skips preparation, so trees that no source could produce still reach the runner. The dry-run
    // flag isn't added here either; a tree carries its own options.
    var runTree (const var& tree)
    {
        const auto result = session.call ("QV_Corvent", "runScript", { manuscript::JsonBridge::fromJson (session.getHost(), tree) });
        // A script that crashes must still come back as a normal return value with its error
        // inside. This check fails only when the plug-in call itself doesn't return.
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    // Flattens the messages to "level:text" joined by "|", for example
    // "warning:careful|info:after". A result with no message list gives the same empty string as
    // one with an empty list.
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
    // Some values worked out: 7 % 4 + 10 / 2 - 3 * 2 is 3 + 5 - 6 = 2. The for loop skips 3 and
    // adds 0 + 1 + 2 + 4 = 7, which also shows that continue still runs the increment. The twice
    // case calls a function declared further down, and the exit case shows that messages printed
    // before the exit are kept.
    const Case cases[] = {
        { "print(null);", "info:null" },
        { "print([1, 2]);", "info:[object]" },
        { "print(2.5);", "info:2.5" },
        { "print(true);\nprint(1 > 2);\nprint(\"is \" + (1 < 2));", "info:true|info:false|info:is true" },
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
        // Checked apart from the messages, because a script can print what was expected and still
        // crash afterwards.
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
    // Negative slice positions count from the end: in "hello", -1 becomes 4, so slice(1, -1) takes
    // positions 1 to 3, "ell", and -2 becomes 3, which gives "lo". A start behind the end gives
    // empty text and doesn't swap the two. An empty search text is found at position 0.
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
        // The brackets make an empty result or leftover blanks visible in the message, and joining
        // with text lets the same line print booleans and numbers too.
        const auto source = juce::String ("const r = ") + c.expression + ";\nprint(\"[\" + r + \"]\");";
        const auto result = run (source);
        EXPECT_EQ (texts (result), juce::String ("info:[") + c.printed + "]") << c.expression << "\n" << oneLine (result);
    }
}

TEST_F (CorventRunner, GuardsEndTheRunWithAResult)
{
    // The step count is compared as well as the error, which pins down how far evaluation got
    // before the guard stopped it.
    struct Case
    {
        const char* tree;
        const char* error;
        int steps;
    };
    // Statements and the expressions inside them each cost a step, literals included. Dividing 1
    // by 0 takes 4: print, div and the two operands. The setIndex case also takes 4, so its target
    // is rejected only after index and value were evaluated. The function that calls itself spends
    // one step per call, and the ninth call fails, so eight levels fit. A missing script is
    // refused before the first step.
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
        // A crash is reported in the error field only; no error message is added to the list,
        // unlike the null target in the next test.
        EXPECT_EQ (texts (result), "") << c.tree;
        // Even a crashed run has to describe the score.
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
    // Execution and outcome answer different questions: the runner finished in an orderly way, yet
    // the script failed. "after" is missing from the messages because the null access ends the
    // script, not just the statement it stands in.
    EXPECT_EQ (result["execution"].toString(), "ok");
    EXPECT_EQ (result["outcome"].toString(), "failed");
    EXPECT_EQ (texts (result), "info:before|error:staff is null");
}

TEST_F (CorventRunner, ADryRunLogsWritesAndChangesNothing)
{
    // 300 writes are more than the log holds, so one script tests both the limit and the missing
    // effect on the score.
    const auto source = "const score = Sibelius.ActiveScore;\nfor (let i = 0; i < 300; i = i + 1) {\n  score.Title = \"New \" + i;\n}";
    const auto dry = run (source, true);
    EXPECT_EQ (dry["execution"].toString(), "ok") << oneLine (dry);
    // The log stops at 256 entries while the run goes on to its end. The first entry is still "New
    // 0", so it is the later writes that are left out. ASSERT is used because the next line
    // indexes into the log.
    ASSERT_EQ (dry["log"].size(), 256);
    EXPECT_EQ (oneLine (dry["log"][0]), R"({"op": "setProp", "obj": {"type": "object"}, "prop": "Title", "value": "New 0"})");
    EXPECT_EQ (session.getScore()->title, "Etude");

    // The same source for real: nothing is logged, the last pass (i = 299) decides the title, and
    // the returned context already shows it, so it is read after the script has run.
    const auto real = run (source);
    EXPECT_EQ (real["log"].size(), 0);
    EXPECT_EQ (session.getScore()->title, "New 299");
    EXPECT_EQ (real["context"]["title"].toString(), "New 299");
}

TEST_F (CorventRunner, ADryRunStopsAtTheFirstUseOfAMethodResult)
{
    // In a dry run the NthStaff call is logged but not carried out, so staff holds null. Calling
    // NthBar on it then ends the script, which leaves one log entry and no trace of the BreakType
    // write.
    const auto result = run ("const score = Sibelius.ActiveScore;\nconst staff = score.NthStaff(1);\nstaff.NthBar(1).BreakType = 1;", true);
    EXPECT_EQ (result["outcome"].toString(), "failed");
    EXPECT_EQ (texts (result), "error:staff is null");
    EXPECT_EQ (oneLine (result["log"]), R"([{"op": "callMethod", "obj": {"type": "object"}, "method": "NthStaff", "args": [1]}])");
}

TEST_F (CorventRunner, ADryRunWalksTheSelectedPassage)
{
    auto& score = *session.getScore();
    // Graphics stand for any bar object the walk meets.
    score.staves[0]->bars[0]->addGraphic (0);
    score.staves[0]->bars[0]->addGraphic (256);
    score.staves[0]->bars[1]->addGraphic (0);
    score.staves[0]->bars[2]->addGraphic (0); // outside the passage
    // Selects bars 1 to 2 on staff 1. Bars count from 1 here but from 0 in the bars array above,
    // so bars[2] is bar 3 and falls outside.
    score.selection->selectPassage (1, 2, 1, 1);

    const auto result = run ("const score = Sibelius.ActiveScore;\nfor (const obj of score.Selection) {\n  if (obj.Type == \"Graphic\") {\n    obj.Hidden = true;\n  }\n}", true);
    EXPECT_EQ (result["execution"].toString(), "ok") << oneLine (result);
    // Two graphics in bar 1 and one in bar 2 make three writes. A dry run can walk the selection
    // and read each object's Type because only the write to Hidden is held back.
    ASSERT_EQ (result["log"].size(), 3) << oneLine (result);
    EXPECT_EQ (oneLine (result["log"][2]), R"({"op": "setProp", "obj": {"type": "object"}, "prop": "Hidden", "value": true})");
}

TEST_F (CorventRunner, ATracedRunLogsEveryEvaluatedNode)
{
    const auto result = runTree (json (R"({"functions": [], "options": {"trace": true}, "body": [
        {"op": "let", "name": "t", "value": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}}]})"));
    // Nodes are logged when their evaluation begins, so the outer one comes first: let, then its
    // getProp value, then the variable that getProp reads from. Three entries match the three
    // steps below.
    EXPECT_EQ (oneLine (result["log"]), R"([{"op": "let", "name": "t"}, {"op": "getProp", "prop": "ActiveScore"}, {"op": "var", "name": "Sibelius"}])");
    EXPECT_EQ ((int) result["steps"], 3);
}

TEST_F (CorventRunner, OnlyTopLevelStatementsRunAndWithoutAScoreNothingDoes)
{
    // The validator refuses a script of functions alone; the runner, given
    // one, runs none of its steps.
    const auto result = runTree (json (R"({"functions": [{"name": "never", "params": [], "locals": {}, "body": [{"op": "print", "value": "no"}]}], "body": []})"));
    EXPECT_EQ (result["outcome"].toString(), "completed");
    EXPECT_EQ (texts (result), "");
    EXPECT_EQ ((int) result["steps"], 0);

    // Has to come last, since the checks above need a score. The whole result is compared to fix
    // its shape without one: outcome still says "completed" although execution says "crashed", so
    // outcome alone doesn't tell whether a script ran.
    session.setScore (nullptr);
    EXPECT_EQ (oneLine (runTree (json (R"({"functions": [], "body": [{"op": "print", "value": 1}]})"))),
               R"({"execution": "crashed", "outcome": "completed", "messages": [], "steps": 0, "log": [], "context": null, "error": "No score is open in Sibelius."})");
}

TEST_F (CorventRunner, ScriptsRunAnotherPlugInAndLookUpCommandIds)
{
    // A minimal plug-in whose Run method shows its argument in a message box. The box is the
    // evidence that Run was really called and that the script's { word: "hi" } arrived as an
    // object with a readable field.
    for (const auto& error : session.load ("QV_Echo", "{\n\tRun \"(arg) {\nSibelius.MessageBox('echo ' & arg.word);\n}\"\n}\n"))
        ADD_FAILURE() << error.toString();
    // Echo stands second so that the script's loop has to pass over a plug-in that doesn't match.
    // Its file name without the extension is the name it was loaded under above.
    session.getHost().installedPlugins = { { "Metronome", "QV_Metronome.plg" }, { "Echo", "QV_Echo.plg" } };
    session.getHost().commandIds["Flip"] = "flip";
    // As the plug-in card teaches: the list by index, Run on the match.
    const auto source = "const plugins = Sibelius.Plugins;\nfor (let i = 0; i < plugins.NumChildren; i++) {\n  const plugin = plugins[i];\n"
                        "  if (plugin.Name.toLowerCase().includes(\"echo\")) {\n    plugin.Run({ word: \"hi\" });\n  }\n}\nprint(Sibelius.Cmd(\"Flip\"));";

    // The dry run goes first, while the record is still empty; after the real run, a box wrongly
    // shown by the dry run could no longer be told apart.
    const auto dry = run (source, true);
    EXPECT_EQ (dry["execution"].toString(), "ok") << oneLine (dry);
    EXPECT_TRUE (session.getRecord().messageBoxes.empty());

    const auto real = run (source);
    EXPECT_EQ (real["execution"].toString(), "ok") << oneLine (real);
    EXPECT_EQ (texts (real), "info:flip");
    // Compares the whole list, so a second call of Run would fail the test as well.
    EXPECT_EQ (session.getRecord().messageBoxes, std::vector<juce::String> { "echo hi" });

    struct Case
    {
        const char* tree;
        const char* error;
    };
    const Case cases[] = {
        { R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "var", "name": "Sibelius"}, "method": "Cmd", "args": ["Flip", 2]}]})", "Cmd takes 1 argument" },
        { R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "var", "name": "Sibelius"}, "method": "IsValid", "args": []}]})", "IsValid takes 1 argument" },
        { R"({"functions": [], "body": [{"op": "callMethod", "method": "Run", "args": [],
              "obj": {"op": "index", "a": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "Plugins"}, "i": 2}}]})",
          "Run needs a Plugin with File.NameNoPath" },
    };
    // Becomes the third entry, index 2, which is the one the last case asks for. Its empty file
    // name is what makes Run refuse it.
    session.getHost().installedPlugins.push_back ({ "Nameless", "" });
    for (const auto& c : cases)
        EXPECT_EQ (runTree (json (c.tree))["error"].toString(), c.error) << c.tree;
}

namespace
{
// Flute (with an ossia shown in bars 2 and 3), Oboe, Violin I and Violin II.
struct CorventInstrumentOperations : CorventRunner
{
    CorventInstrumentOperations()
    {
        auto& score = *session.getScore();
        // Set on the instrument's top staff and counts the ossia too, which is why the flute is
        // expected to be removed as two staves.
        score.staves[0]->numStavesInSameInstrument = 2;
        auto& ossia = score.addStaff();
        ossia.fullName = "Flute";
        ossia.small = true;
        // The staff starts hidden, a change in bars[1] (bar 2) shows it and another in bars[3]
        // (bar 4) hides it again, so bars 2 to 3 are visible.
        ossia.initialStyleId = "instrument.other.none.hidden";
        ossia.bars[1]->addObject ("InstrumentChange", 0).styleId = "instrument.wind.flute";
        ossia.bars[3]->addObject ("InstrumentChange", 0).styleId = "instrument.other.none.hidden";
        for (const auto* name : { "Oboe", "Violin I", "Violin II" })
            score.addStaff().fullName = name;
    }

    // Each staff of a result's context: its number, "~from-to" for an
    // ossia, its instrument's top staff and its name.
    static juce::String staves (const var& result)
    {
        // For example, the ossia of this fixture reads "2~2-3@1 Flute": staff 2, shown in bars 2
        // to 3, part of the instrument whose top staff is 1.
        juce::StringArray lines;
        if (auto* list = result["context"]["staffList"].getArray())
            for (const auto& staff : *list)
                lines.add (staff["staffNum"].toString()
                           + (staff["kind"] == var ("ossia") ? "~" + staff["ossiaFromBar"].toString() + "-" + staff["ossiaToBar"].toString() : juce::String())
                           + "@" + staff["instrumentTopStaffNum"].toString() + " " + staff["fullInstrumentName"].toString());
        return lines.joinIntoString ("|");
    }

    // Reads the score directly instead of a result's context, so it can show what a run really
    // changed. An ossia is listed under its instrument's name, which is why "Flute" appears twice.
    juce::StringArray staffNames()
    {
        juce::StringArray names;
        for (const auto& staff : session.getScore()->staves)
            names.add (staff->fullName);
        return names;
    }
};
} // namespace

TEST_F (CorventInstrumentOperations, DryRunsLogThePlanOrFailWithItsCheck)
{
    struct Case
    {
        const char* call;
        const char* logOrError;
    };
    const Case cases[] = {
        { R"(moveInstrument(score, "Flute", "top"))", R"({"op": "moveInstrument", "steps": 0, "direction": "", "mover": "Flute", "where": "top", "anchor": ""})" },
        { R"(moveInstrument(score, "Flute", "bottom"))", R"({"op": "moveInstrument", "steps": 3, "direction": "down", "mover": "Flute", "where": "bottom", "anchor": ""})" },
        { R"(moveInstrument(score, "violin ii", "above", "Oboe"))", R"({"op": "moveInstrument", "steps": 2, "direction": "up", "mover": "violin ii", "where": "above", "anchor": "Oboe"})" },
        { R"(moveInstrument(score, "Oboe", "below", "Oboe"))", "Cannot move an instrument relative to itself" },
        { R"(moveInstrument(score, "Flute", "above"))", "above/below needs an anchor instrument name" },
        { R"(moveInstrument(score, "Flute", "sideways"))", "where must be above, below, top, or bottom" },
        { R"(moveInstrument(score, "violin", "top"))", "Ambiguous instrument 'violin': Violin I, Violin II. Ask which one." },
        { R"(moveInstrument(score, "Tuba", "top"))", "Instrument not found: Tuba" },
        { R"(removeInstrument(score, "violin i"))", R"({"op": "removeInstrument", "name": "Violin I", "staffNum": 4, "staves": 1})" },
        { R"(removeInstrument(score, "flute"))", R"({"op": "removeInstrument", "name": "Flute", "staffNum": 1, "staves": 2})" },
        // A whole number is a staff: its instrument goes; the same digits as
        // text are a name.
        { R"(removeInstrument(score, 4))", R"({"op": "removeInstrument", "name": "Violin I", "staffNum": 4, "staves": 1})" },
        { R"(removeInstrument(score, 2))", R"({"op": "removeInstrument", "name": "Flute", "staffNum": 1, "staves": 2})" },
        { R"(removeInstrument(score, 9))", "Staff 9 does not exist" },
        { R"(removeInstrument(score, 0))", "Staff 0 does not exist" },
        { R"(removeInstrument(score, "4"))", "Instrument not found: 4" },
        { R"(addOssia(score, "Oboe", "below", 2, 3))", R"({"op": "addOssia", "instrument": "Oboe", "where": "below", "fromBar": 2, "toBar": 3, "staffNum": 3})" },
        { R"(addOssia(score, "Flute", "below", 2, 3))", R"({"op": "addOssia", "instrument": "Flute", "where": "below", "fromBar": 2, "toBar": 3, "staffNum": 1})" },
        { R"(addOssia(score, "Oboe", "above", 1, 4))", "an ossia cannot cover every bar; ask which bars, or add a full-length extra staff instead" },
        { R"(addOssia(score, "Oboe", "above", 3, 2))", "toBar must be greater than or equal to fromBar" },
        { R"(addOssia(score, "Oboe", "above", 2, 5))", "Bars 2-5 are out of range (score has 4 bars)" },
        { R"(addOssia(score, "Oboe", "inside", 2, 3))", "where must be above or below" },
        { R"(setOssiaRange(score, 2, 2, 3))", R"({"op": "setOssiaRange", "staffNum": 2, "fromBar": 2, "toBar": 3, "name": "Flute"})" },
        { R"(setOssiaRange(score, 2, 3, 4))", R"({"op": "setOssiaRange", "staffNum": 2, "fromBar": 3, "toBar": 4, "name": "Flute"})" },
        { R"(setOssiaRange(score, 1, 2, 3))", "Staff 1 is not an ossia" },
        { R"(setOssiaRange(score, 9, 2, 3))", "Staff 9 does not exist" },
        { R"(removeStaff(score, 2))", R"x({"op": "removeStaff", "staffNum": 2, "name": "ossia (Flute)"})x" },
        { R"(removeStaff(score, 9))", "Staff 9 does not exist" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (juce::String ("const score = Sibelius.ActiveScore;\nHelpers.") + c.call + ";\n", true);
        // A refused call ends as a crash with its check's text, and an accepted one leaves its
        // plan as the first log entry, so one expected string serves both kinds of case.
        const auto got = result["execution"].toString() == "crashed" ? result["error"].toString() : oneLine (result["log"][0]);
        EXPECT_EQ (got, c.logOrError) << c.call << "\n" << oneLine (result);
    }
    // The cases share one session, so checking once after the loop covers them together: no host
    // command was sent and the staves kept their order.
    EXPECT_TRUE (session.getRecord().executed.empty());
    EXPECT_EQ (staffNames().joinIntoString ("|"), "Flute|Flute|Oboe|Violin I|Violin II");
}

TEST_F (CorventInstrumentOperations, RealRunsChangeTheScoreOrSayWhyNot)
{
    // Checks hold in the real run as in the dry run.
    auto result = run ("Helpers.moveInstrument(Sibelius.ActiveScore, \"Flute\", \"above\");");
    EXPECT_EQ (result["error"].toString(), "above/below needs an anchor instrument name");

    // Already in place: success without a host command.
    result = run ("Helpers.moveInstrument(Sibelius.ActiveScore, \"Flute\", \"top\");\nprint(\"moved\");");
    EXPECT_EQ (texts (result), "info:moved");
    EXPECT_TRUE (session.getRecord().executed.empty());

    // A host that moves nothing: the moves are asked for, and the result says
    // the instrument did not arrive.
    result = run ("Helpers.moveInstrument(Sibelius.ActiveScore, \"Flute\", \"bottom\");");
    EXPECT_EQ (result["error"].toString(), "Sibelius did not move Flute all the way. Undo to get the old order back.");
    // One command for each of the three instruments below the flute. The exact list also shows
    // that the moves are sent in full before the runner compares the position and reports the
    // failure.
    EXPECT_EQ (session.getRecord().executed, (std::vector<juce::String> (3, "move_instruments_down")));

    // An ossia already showing the bars asked for is left alone.
    result = run ("Helpers.setOssiaRange(Sibelius.ActiveScore, 2, 2, 3);\nprint(\"same\");");
    EXPECT_EQ (texts (result), "info:same");

    // Staff 5 is Violin II, an instrument with a single staff, so the instrument disappears with
    // it. The context in the result must already count four staves.
    result = run ("Helpers.removeStaff(Sibelius.ActiveScore, 5);");
    EXPECT_EQ (result["execution"].toString(), "ok") << oneLine (result);
    EXPECT_EQ (staffNames().joinIntoString ("|"), "Flute|Flute|Oboe|Violin I");
    EXPECT_EQ (result["context"]["staffList"].size(), 4);
}

TEST_F (CorventInstrumentOperations, OssiasAreAddedAndReshapedAndInstrumentsRemovedForReal)
{
    auto result = run ("Helpers.addOssia(Sibelius.ActiveScore, \"Oboe\", \"above\", 2, 3);");
    EXPECT_EQ (result["execution"].toString(), "ok") << oneLine (result);
    // The new ossia takes number 3 and pushes the Oboe to 4. As it sits above, it also becomes the
    // instrument's top staff, so both rows point to 3.
    EXPECT_EQ (staves (result), "1@1 Flute|2~2-3@1 Flute|3~2-3@3 Oboe|4@3 Oboe|5@5 Violin I|6@6 Violin II");

    // Placed below, the ossia leaves Violin II at 6 as its own top staff and becomes 7. Bars 4 to
    // 4 test a range of one bar that ends with the score.
    result = run ("Helpers.addOssia(Sibelius.ActiveScore, \"Violin II\", \"below\", 4, 4);");
    EXPECT_EQ (staves (result), "1@1 Flute|2~2-3@1 Flute|3~2-3@3 Oboe|4@3 Oboe|5@5 Violin I|6@6 Violin II|7~4-4@6 Violin II");

    // The flute's ossia moves to bars 3 and 4: its old changes go, one new
    // change shows it from bar 3 with the flute's style.
    result = run ("Helpers.setOssiaRange(Sibelius.ActiveScore, 2, 3, 4);");
    EXPECT_EQ (result["execution"].toString(), "ok") << oneLine (result);
    // Cuts the text before staff 3, because only the flute's two rows matter here.
    EXPECT_EQ (staves (result).upToFirstOccurrenceOf ("|3", false, false), "1@1 Flute|2~3-4@1 Flute");
    juce::StringArray changes;
    for (const auto& bar : session.getScore()->staves[1]->bars)
        for (const auto& change : bar->objectsOfType ("InstrumentChange"))
            changes.add (juce::String (bar->number) + ":" + change->styleId);
    // One change is enough: the staff's initial style hides it up to bar 3, and bar 4 is the last,
    // so nothing has to hide it again.
    EXPECT_EQ (changes.joinIntoString (" "), "3:instrument.wind.flute");

    // By staff number (a staff of the oboe's), then by name.
    result = run ("const score = Sibelius.ActiveScore;\nconst n = 4;\nHelpers.removeInstrument(score, n);\nHelpers.removeInstrument(score, \"violin ii\");");
    EXPECT_EQ (result["execution"].toString(), "ok") << oneLine (result);
    EXPECT_EQ (staves (result), "1@1 Flute|2~3-4@1 Flute|3@3 Violin I");

    // An ossia taken out leaves its instrument one staff smaller.
    result = run ("Helpers.removeStaff(Sibelius.ActiveScore, 2);");
    EXPECT_EQ (staves (result), "1@1 Flute|2@2 Violin I");
    // Adding, reshaping and removing staves sends no host commands, whereas moving an instrument
    // does.
    EXPECT_TRUE (session.getRecord().executed.empty());
}
