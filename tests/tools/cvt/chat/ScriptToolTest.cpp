/*
 * Follows a script from the model's tool call to the texts shown afterwards. prepare is the
 * centre: it takes the call's arguments and the score context, and gives back either a payload to
 * run or an error text, along with the summary, a mutating flag and a rejection pair. withDryRun
 * then completes the payload's options, describeDryRun words a proposal from the resulting log,
 * and the format functions word the outcome for the user and for the model. Most expectations
 * compare JSON as one-line text, so member order counts too.
 */
#include "tools/cvt/chat/ScriptTool.h"

#include "resources/EmbeddedResources.h"
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/script/SelfTestSupport.h"

#include <gtest/gtest.h>

using cvt::ScriptTool;
using juce::var;

namespace
{
// A parse failure is recorded with the offending text, but the test carries on with whatever was
// parsed.
var json (const char* text)
{
    var parsed;
    EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (text), parsed).wasOk()) << text;
    return parsed;
}

// juce objects keep their members in insertion order, so comparing this text also checks the order
// in which members were added.
juce::String oneLine (const var& v) { return juce::JSON::toString (v, true); }

// Internal bar 1 is a pick-up printed "0", so printed 12 is internal 13;
// "5" appears twice (a repeated bar number).
var pickUpContext()
{
    // The entry at index i is internal bar i + 1. The second "5" stands where "6" would be, so
    // printed 6 does not exist, and the two fives are internal bars 6 and 7.
    return json (R"({"success": true, "barCount": 15,
        "printedBars": ["0", "1", "2", "3", "4", "5", "5", "7", "8", "9", "10", "11", "12", "13", "14"],
        "staffList": [{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Fl.", "kind": "normal"}]})");
}

var call (const juce::String& source, const char* numbering = nullptr)
{
    // The padding around the summary lets the tests see that it is trimmed. The arguments are
    // parsed afresh on every call because copies of a var share one object, and setting a member
    // on it would leak into other tests.
    auto args = json (R"({"summary": "  Add a note  "})");
    args.getDynamicObject()->setProperty ("source", source);
    // With no numbering the member is left out altogether, which is how the default is exercised.
    if (numbering != nullptr)
        args.getDynamicObject()->setProperty ("barNumbering", numbering);
    return args;
}

// Tests swap the bar by replacing the text "NthBar(12)", so that spelling has to stay. The call
// sits in the second statement, which is why the error paths below start with body[1].
const char* const addNoteAt12 = "const staff = Sibelius.ActiveScore.NthStaff(1);\nconst bar = staff.NthBar(12);\nbar.AddNote(0, 60, 256);\n";

/** The first NthBar call's argument in a prepared payload. */
var nthBarArgument (const var& node)
{
    // A depth-first search with undefined as the "not found" mark, so an argument of 0 still
    // counts as found.
    if (auto* list = node.getArray())
    {
        for (const auto& item : *list)
            if (auto found = nthBarArgument (item); ! found.isUndefined())
                return found;
        return var::undefined();
    }
    if (auto* object = node.getDynamicObject())
    {
        // The node itself is tested before its members, so an outer NthBar call wins over one
        // nested inside it.
        if (node["method"].toString() == "NthBar")
            return node["args"][0];
        for (const auto& member : object->getProperties())
            if (auto found = nthBarArgument (member.value); ! found.isUndefined())
                return found;
    }
    return var::undefined();
}
} // namespace

TEST (ScriptTool, ToolDefinition)
{
    // The definition is compared word for word, so any change to a description must be made here
    // too. barNumbering is not among the required members, since printed is its default.
    EXPECT_EQ (oneLine (ScriptTool::buildToolDefinition()),
               R"({"type": "function", "function": {"name": "runScript", "description": "Walk live score objects with Orvex (branch/loop/method calls). Score edits go through this tool. execute_score_commands is only for undo and noteFeedback.", "strict": false, "parameters": {"type": "object", "properties": {"summary": {"type": "string", "description": "One short imperative instruction for the user (e.g. 'Transpose selected high notes up an octave'). Never past tense. Never use internal names."}, "source": {"type": "string", "description": "Orvex source. The script has no parameters. A parameter type is optional. Talk to the user with print of a full sentence. See few-shots."}, "barNumbering": {"type": "string", "enum": ["printed", "internal"], "description": "printed (default) = user bar numbers in NthBar args and args fromBar/toBar/bar. internal = already 1-based internal bars."}}, "required": ["summary", "source"]}}})");
}

TEST (ScriptTool, PromptSectionJoinsTheFixedTextsToTheCatalogue)
{
    using cvt::ObjectCatalog;
    // The size is passed and UTF-8 named explicitly, because building a juce::String straight from
    // a char pointer expects plain ASCII.
    const auto text = [] (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); };
    const auto a = text (resources::loadText ("cvt/script-prompt-a.txt"));
    const auto b = text (resources::loadText ("cvt/script-prompt-b.txt"));
    const auto c = text (resources::loadText ("cvt/script-prompt-c.txt"));
    // These anchors pin the ends of the pieces first. Without them the comparison below could pass
    // with empty texts, as both sides would then lack the same content.
    ASSERT_TRUE (a.startsWith ("\nLive walks (runScript):\n- Score reads and edits go through runScript."));
    ASSERT_TRUE (a.endsWith ("  Strings:\n"));
    ASSERT_TRUE (b.startsWith ("  These members exist only on a string"));
    ASSERT_TRUE (c.startsWith ("- Deleting bar objects:") && c.endsWith ("findPianoStaff();\n```\n"));
    ASSERT_FALSE (ObjectCatalog::scoreMap().empty());
    // The first text ends with the "Strings:" heading, so the string interface must come directly
    // after it. One line break is added there; every other piece has to bring its own.
    EXPECT_EQ (ScriptTool::promptSection(), a + text (ObjectCatalog::stringInterfaceText()) + "\n" + b + text (ObjectCatalog::scoreMap())
                                                + text (ObjectCatalog::helpersIndexText()) + c);
}

// What the section teaches and must no longer teach: every fault the
// parser's self test would find in it, each on its own; and the check finds
// a lesson gone and a retired one back.
TEST (ScriptTool, PromptSectionTeachesTheLanguage)
{
    using cvt::script::promptFaults;
    const auto prompt = ScriptTool::promptSection();
    // Each fault becomes a failure of its own, so one run shows them all instead of stopping at
    // the first.
    for (const auto& fault : promptFaults (prompt))
        ADD_FAILURE() << fault;

    // The exact one-entry list also relies on the unchanged prompt having no faults, as any other
    // fault would appear beside the expected one.
    EXPECT_EQ (promptFaults (prompt.replace ("No for...in.", "")), juce::StringArray { "prompt missing \"No for...in.\"" });
    EXPECT_EQ (promptFaults (prompt + "\nlower(text)"), juce::StringArray { "prompt still teaches lower(text) or find(text, needle)" });
}

TEST (ScriptTool, PrepareRefusesBadArgumentsUnclassified)
{
    const auto context = pickUpContext();
    struct Row
    {
        var args;
        const char* error;
        const char* summary;
    };
    // The order of the checks shows here: a blank summary is reported before the broken source
    // "print(;" is looked at. A "functions" member without a body does not stand in for a source.
    // Once the summary has been accepted it is returned even though the call is refused.
    const Row rows[] = {
        { var ("text"), "runScript: missing arguments", "" },
        { json (R"({"summary": "   ", "source": "print(;"})"), "runScript: missing summary", "" },
        { json (R"({"summary": "Hide", "source": ""})"), "runScript: missing source", "Hide" },
        { json (R"({"summary": "Hide", "functions": []})"), "runScript: missing source", "Hide" },
    };
    for (const auto& row : rows)
    {
        const auto prepared = ScriptTool::prepare (row.args, context);
        EXPECT_FALSE (prepared.payload.ok());
        EXPECT_EQ (prepared.payload.errorText(), row.error);
        EXPECT_EQ (prepared.summary, row.summary);
        // These calls fail before there is a script to judge, so the pair stays empty, and the
        // rejection log writes nothing for an empty pair.
        EXPECT_TRUE (prepared.rejectionCategory.isEmpty() && prepared.rejectionConstruct.isEmpty());
    }
}

TEST (ScriptTool, PrepareClassifiesParseAndValidationFailures)
{
    // The conditional operator is turned away by the parser. The trimmed summary still comes back
    // with the error.
    const auto parseFailure = ScriptTool::prepare (call ("let x = a ? 1 : 2;\n"), pickUpContext());
    EXPECT_FALSE (parseFailure.payload.ok());
    EXPECT_TRUE (parseFailure.payload.errorText().startsWith ("Orvex: line 1:")) << parseFailure.payload.errorText();
    EXPECT_EQ (parseFailure.rejectionCategory, "parse");
    EXPECT_EQ (parseFailure.summary, "Add a note");

    // This source parses, so the refusal comes from the later check against the known properties.
    // The construct carries a leading dot, as in the rejection log.
    const auto validation = ScriptTool::prepare (call ("const s = Sibelius.ActiveScore;\nprint(s.Foo);\n"), pickUpContext());
    EXPECT_FALSE (validation.payload.ok());
    EXPECT_TRUE (validation.payload.errorText().contains ("unknown property \"Foo\"")) << validation.payload.errorText();
    EXPECT_EQ (validation.rejectionCategory, "catalog");
    EXPECT_EQ (validation.rejectionConstruct, ".Foo");
}

TEST (ScriptTool, PrepareConvertsPrintedBarsOfNthBarLiterals)
{
    const auto context = pickUpContext();
    struct Row
    {
        juce::String source;
        const char* numbering;
        var expected;
    };
    // Leaving the numbering out behaves like "printed": 12 is found at index 12 and becomes
    // internal bar 13. With "internal" the 12 is left alone. Zero passes through as 0 and is not
    // turned into internal bar 1, although the pick-up is printed "0".
    const Row rows[] = {
        { addNoteAt12, nullptr, 13 },
        { addNoteAt12, "printed", 13 },
        { addNoteAt12, "internal", 12 },
        { juce::String (addNoteAt12).replace ("NthBar(12)", "NthBar(0)"), nullptr, 0 },
    };
    for (const auto& row : rows)
    {
        const auto prepared = ScriptTool::prepare (call (row.source, row.numbering), context);
        ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
        // The script adds a note, so it has to be marked as one that changes the score.
        EXPECT_TRUE (prepared.mutating);
        EXPECT_EQ (nthBarArgument (prepared.payload.get()), row.expected) << row.source;
    }

    const auto variable = ScriptTool::prepare (call ("const staff = Sibelius.ActiveScore.NthStaff(1);\nlet n = 12;\nconst bar = staff.NthBar(n);\nprint(bar.Length);\n"), context);
    ASSERT_TRUE (variable.payload.ok()) << variable.payload.errorText();
    // A bar number held in a variable is not a literal, so the argument is still a variable node
    // after prepare, and the 12 is not converted to 13.
    EXPECT_EQ (nthBarArgument (variable.payload.get())["op"].toString(), "var");
}

TEST (ScriptTool, PrepareRefusesPrintedBarsThatAreMissingOrRepeated)
{
    const auto context = pickUpContext();
    // The error gives the path to the literal: second statement, its initial value, first
    // argument. Such a script parses, so the refusal is classed as validation rather than parse.
    const auto missing = ScriptTool::prepare (call (juce::String (addNoteAt12).replace ("NthBar(12)", "NthBar(6)")), context);
    EXPECT_FALSE (missing.payload.ok());
    EXPECT_EQ (missing.payload.errorText(), "body[1].value.args[0]: printed bar 6 does not exist in the score (see printedBarRuns)");
    EXPECT_EQ (missing.rejectionCategory, "validation");

    // Printed 5 stands at indexes 5 and 6, hence internal bars 6 and 7 in the message. The choice
    // is handed back to the user instead of taking the first match.
    const auto repeated = ScriptTool::prepare (call (juce::String (addNoteAt12).replace ("NthBar(12)", "NthBar(5)")), context);
    EXPECT_FALSE (repeated.payload.ok());
    EXPECT_EQ (repeated.payload.errorText(), "body[1].value.args[0]: printed bar 5 appears 2 times (internal bars 6, 7); ask the user which one, or use barNumbering \"internal\"");
    EXPECT_EQ (repeated.rejectionCategory, "validation");
}

TEST (ScriptTool, PreparedPayloadIsExactlyTheScriptAndOptionsWithoutSpans)
{
    const auto prepared = ScriptTool::prepare (call (addNoteAt12), pickUpContext());
    ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
    const auto& members = prepared.payload.get().getDynamicObject()->getProperties();
    // Stops the test on a wrong size, because the lines below fetch members by index. The summary
    // and the source text do not travel with the payload.
    ASSERT_EQ (members.size(), 3);
    EXPECT_EQ (members.getName (0).toString(), "functions");
    EXPECT_EQ (members.getName (1).toString(), "body");
    EXPECT_EQ (members.getName (2).toString(), "options");
    // The step budget sized from the score: 10000, and 30 for each of the 15
    // bars of its one staff and of the system staff.
    EXPECT_EQ (oneLine (prepared.payload.get()["options"]), R"({"dryRun": false, "maxSteps": 10900, "trace": false})");
    // Searching the payload's whole text covers nodes at every depth, not just the top level.
    EXPECT_FALSE (oneLine (prepared.payload.get()).contains ("\"_line\""));
    EXPECT_FALSE (oneLine (prepared.payload.get()).contains ("\"_col\""));

    // A tree given directly keeps its options; routine and callees do not travel.
    auto direct = json (R"({"summary": "Say hi", "functions": [], "body": [{"op": "print", "value": "hi"}], "options": {"maxSteps": 50}, "routine": "x"})");
    // No score context is needed for a ready-made tree. Its maxSteps of 50 is not replaced by the
    // computed budget, and dryRun and trace are not filled in at this point; withDryRun does that.
    // A script that just prints is not mutating.
    const auto given = ScriptTool::prepare (direct, {});
    ASSERT_TRUE (given.payload.ok()) << given.payload.errorText();
    EXPECT_EQ (oneLine (given.payload.get()), R"({"functions": [], "body": [{"op": "print", "value": "hi"}], "options": {"maxSteps": 50}})");
    EXPECT_FALSE (given.mutating);
    // Copies of a var share one object, so dropping "routine" in place would have removed it from
    // the caller's arguments as well.
    EXPECT_EQ (direct["routine"].toString(), "x") << "the caller's arguments are not changed";
}

TEST (ScriptTool, RunOptionsCompleteACopy)
{
    const auto payload = json (R"({"functions": [], "body": [], "options": {"maxSteps": 50}})");
    // Options already present keep their value and place, and the missing ones are added after
    // them.
    EXPECT_EQ (oneLine (ScriptTool::withDryRun (payload, true)["options"]), R"({"maxSteps": 50, "dryRun": true, "trace": false})");
    // The caller's options must still hold one member. A shallow copy would fail here, as it would
    // share the nested options object with the original.
    EXPECT_EQ ((int) payload["options"].getDynamicObject()->getProperties().size(), 1);
    // Options that are not an object are replaced by a full default set, with the base budget of
    // 10000 steps.
    EXPECT_EQ (oneLine (ScriptTool::withDryRun (json (R"({"body": [], "options": 3})"), false)),
               R"({"body": [], "options": {"dryRun": false, "maxSteps": 10000, "trace": false}})");
    // A payload that is not an object has nowhere to put options and comes back as it was.
    EXPECT_EQ (ScriptTool::withDryRun (var ("x"), true), var ("x"));
}

TEST (ScriptTool, ProposalFromTheDryRunLog)
{
    // Internal bar 3 is at index 2 and printed "2", so the NoteRest row below must say bar 2.
    // Staff 2 gives the name Oboe.
    const auto context = json (R"({"printedBars": ["0", "1", "2"], "staffList": [{"staffNum": 2, "fullInstrumentName": "Oboe", "instrumentTopStaffNum": 2, "kind": "normal"}]})");
    struct Row
    {
        const char* log;
        const char* proposal;
    };
    // Repeated edits are not merged. An empty log, or one with no operation that can be worded,
    // gives the general sentence, and setIndex adds no line beside others. Place details appear
    // only when they can be resolved: bar 1.5 is not a whole number, so the line ends at "bar". A
    // target that is plain text becomes "an object", BarObject becomes "item", and with a null
    // target the method name is used instead. The last entry has no value and still gives "Change
    // note".
    const Row rows[] = {
        { R"([{"op": "setProp", "obj": {"type": "object"}, "prop": "Hidden", "value": true}, {"op": "setProp", "obj": {"type": "object"}, "prop": "Hidden", "value": true}])",
          "This will:\n- Hide object\n- Hide object" },
        { R"([{"op": "moveInstrument", "mover": "Flute"}])", "This will change the score." },
        { "[]", "This will change the score." },
        { R"([{"op": "setProp", "obj": {"type": "value"}, "prop": "PageSize", "value": "A4"}, {"op": "callMethod", "obj": {"type": "object"}, "method": "Transpose", "args": [7]}, {"op": "setIndex", "obj": {"type": "object"}}])",
          "This will:\n- Change PageSize\n- Transpose object" },
        { R"([{"op": "setProp", "obj": {"type": "NoteRest", "staffNum": 2, "bar": 3, "pitch": 60}, "prop": "Hidden", "value": false}])",
          "This will:\n- Show note rest on Oboe, bar 2, MIDI 60" },
        { R"([{"op": "setProp", "obj": {"type": "Staff", "staffNum": 2}, "prop": "Small", "value": true}, {"op": "setProp", "obj": {"type": "Staff"}, "prop": "Small", "value": false}])",
          "This will:\n- Make staff on Oboe a small staff\n- Unmark staff as a small staff" },
        { R"([{"op": "callMethod", "obj": "x", "method": "Delete"}, {"op": "callMethod", "obj": {"type": "Bar", "bar": 1.5}, "method": "AddNote"}, {"op": "callMethod", "obj": {"type": "BarObject"}, "method": "Foo"}, {"op": "callMethod", "obj": {"type": "null"}, "method": "Foo"}, {"op": "setProp", "obj": {"type": "Note"}, "prop": "Pitch"}])",
          "This will:\n- Delete an object\n- Add a note to bar\n- Change item\n- Change Foo\n- Change note" },
    };
    for (const auto& row : rows)
    {
        auto result = json (R"({"execution": "ok"})");
        // The log is attached as parsed data inside the result, because describeDryRun receives
        // the whole run result and not the log alone.
        result.getDynamicObject()->setProperty ("log", json (row.log));
        EXPECT_EQ (ScriptTool::describeDryRun (result, context), row.proposal) << row.log;
    }
}

TEST (ScriptTool, ResultTextsForTheUserAndTheModel)
{
    struct Row
    {
        const char* result;
        const char* summary;
        bool withDetail;
        const char* user;
        bool failed;
    };
    // The two limit errors have sentences of their own, and the detail flag adds nothing to the
    // step budget one. Other errors share one general sentence, followed by the raw error when
    // detail is wanted. An error without an execution member counts as a failure, but with
    // execution "ok" the error text is ignored. Messages replace both the summary and "Done.", so
    // "x" does not appear in the last row, which still counts as failed.
    const Row rows[] = {
        { R"({"execution": "crashed", "error": "STEP_BUDGET_EXCEEDED"})", "Hide", true, "That needed too many steps. Try a smaller range.", true },
        { R"({"execution": "crashed", "error": "STEP_BUDGET_EXCEEDED"})", "Hide", false, "That needed too many steps. Try a smaller range.", true },
        { R"({"execution": "crashed", "error": "CALL_DEPTH_EXCEEDED"})", "", false, "That was nested too deeply. Try a simpler request.", true },
        { R"({"execution": "crashed", "error": "division by zero"})", "", false, "I couldn't do that. Try saying it another way.", true },
        { R"({"execution": "crashed", "error": "division by zero"})", "", true, "I couldn't do that. Try saying it another way.\ndivision by zero", true },
        { R"({"error": "null object"})", "", false, "I couldn't do that. Try saying it another way.", true },
        { R"({"execution": "ok", "error": "ignored", "messages": []})", "Hide the slurs", false, "Hide the slurs\nDone.", false },
        { R"({"execution": "ok"})", "", false, "Done.", false },
        { R"({"execution": "ok", "outcome": "failed", "messages": [{"level": "info", "text": "One."}, {"level": "error", "text": "staff is null"}]})", "x", false, "One.\nstaff is null", true },
    };
    for (const auto& row : rows)
    {
        const auto result = json (row.result);
        EXPECT_EQ (ScriptTool::formatUserResult (result, row.summary, row.withDetail), row.user) << row.result;
        EXPECT_EQ (ScriptTool::userResultFailed (result), row.failed) << row.result;
    }
    // Even with detail asked for, an empty error adds no second line.
    EXPECT_EQ (ScriptTool::formatGenericFailure ("", true), "I couldn't do that. Try saying it another way.");
}

TEST (ScriptTool, ToolResultKeepsWhatTheModelNeeds)
{
    struct Row
    {
        const char* result;
        const char* answer;
    };
    // Without a given outcome, the worst message level decides: an error gives failed, a warning
    // gives warnings, otherwise completed. In the first row the error wins over the warning before
    // it. A given outcome is kept, even beside a crash. Messages that are not a list become an
    // empty one, a missing execution becomes "ok", and steps, log and context are left out.
    const Row rows[] = {
        { R"({"execution": "ok", "messages": [{"level": "warning", "text": "w"}, {"level": "error", "text": "e"}], "steps": 9, "log": [], "context": {}})",
          R"({"execution": "ok", "outcome": "failed", "messages": [{"level": "warning", "text": "w"}, {"level": "error", "text": "e"}]})" },
        { R"({"execution": "ok", "messages": [{"level": "info", "text": "i"}, {"level": "warning", "text": "w"}]})",
          R"({"execution": "ok", "outcome": "warnings", "messages": [{"level": "info", "text": "i"}, {"level": "warning", "text": "w"}]})" },
        { R"({"execution": "crashed", "outcome": "completed", "error": "STEP_BUDGET_EXCEEDED", "messages": 4})",
          R"({"execution": "crashed", "outcome": "completed", "messages": [], "error": "STEP_BUDGET_EXCEEDED"})" },
        { "{}", R"({"execution": "ok", "outcome": "completed", "messages": []})" },
    };
    for (const auto& row : rows)
    {
        const auto text = ScriptTool::formatToolResult (json (row.result));
        EXPECT_TRUE (text.containsChar ('\n')) << text;
        // The model gets text spread over several lines. Parsing it and writing it on one line
        // makes the comparison independent of indentation but not of member order.
        EXPECT_EQ (oneLine (juce::JSON::parse (text)), row.answer) << row.result;
    }
}
