#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using cvttest::NaturalScripts;

struct Question
{
    const char* request;
    juce::String source;
    const char* printed;
    std::function<void (NaturalScripts&)> setUp = {};
};

// One print of many pieces, three loops and an if deep: the nesting a
// question about every object of every bar takes.
const char* everyNoteRest =
    "const score = Sibelius.ActiveScore;\n"
    "for (let s = 1; s <= score.StaffCount; s++) {\n"
    "  const staff = score.NthStaff(s);\n"
    "  for (let b = 1; b <= staff.BarCount; b++) {\n"
    "    const bar = staff.NthBar(b);\n"
    "    for (let o = 0; o < bar.BarObjectCount; o++) {\n"
    "      const obj = bar.NthBarObject(o);\n"
    "      if (obj.Type == \"NoteRest\") {\n"
    "        print(\"Staff \" + s + \" (\" + staff.FullInstrumentName + \"), bar \" + bar.BarNumber + \", object \" + o + \" at \" + obj.Position + \" ticks: \" + obj.NoteCount + \" note\");\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}\n";
} // namespace

// Questions about the score, written as the model writes them: each passes
// the validator, counts as a read (so no dry run asks to confirm a change
// that will not happen) and answers in the stand-in Sibelius. They used to be
// refused ("nesting exceeds 12" for a long joined text, counted one level per
// +) or counted as changes (any method call but eight names did).
TEST (ReadOnlyScripts, QuestionsValidateCountAsReadsAndAnswer)
{
    const Question questions[] = {
        { "every note-rest, in one long sentence each", everyNoteRest,
          "Staff 1 (Flute), bar 1, object 0 at 0 ticks: 1 note|Staff 1 (Flute), bar 1, object 1 at 256 ticks: 1 note|"
          "Staff 1 (Flute), bar 1, object 2 at 512 ticks: 1 note|Staff 1 (Flute), bar 1, object 3 at 768 ticks: 1 note" },
        { "a dozen pieces at the top level",
          "const s = Sibelius.ActiveScore;\nprint(\"The score \" + s.Title + \" has \" + s.StaffCount + \" staves, \" + s.NthStaff(1).BarCount + \" bars, \" + "
          "\"the first \" + s.NthStaff(1).FullInstrumentName + \", the last \" + s.NthStaff(2).FullInstrumentName + \".\");",
          "The score Etude has 2 staves, 4 bars, the first Flute, the last Piano." },
        { "how long is each bar",
          "const staff = Sibelius.ActiveScore.NthStaff(1);\nlet lengths = \"\";\nfor (let b = 1; b <= staff.BarCount; b++) {\n"
          "  lengths = lengths + \" \" + staff.NthBar(b).Length;\n}\nprint(\"Bar lengths:\" + lengths);",
          "Bar lengths: 1024 1024 768 768" },
        { "is the title Etude, in any case",
          "const n = Sibelius.ActiveScore.Title;\nif (n.toLowerCase() == \"etude\") {\n  print(\"Yes, the title is \" + n + \".\");\n}",
          "Yes, the title is Etude." },
        { "the texts of the flute",
          "const staff = Sibelius.ActiveScore.NthStaff(1);\nfor (let b = 1; b <= staff.BarCount; b++) {\n  const bar = staff.NthBar(b);\n"
          "  for (let o = 0; o < bar.BarObjectCount; o++) {\n    const obj = bar.NthBarObject(o);\n    if (obj.Type == \"Text\") {\n"
          "      print(\"Bar \" + b + \": \" + obj.Text + \" (\" + obj.StyleId + \")\");\n    }\n  }\n}",
          "Bar 2: dolce (text.staff.expression)",
          [] (NaturalScripts& t) { t.score->staves[0]->bars[1]->addText (0, "dolce"); } },
        { "bar numbers and time signatures",
          "const sys = Sibelius.ActiveScore.SystemStaff;\nfor (let b = 1; b <= sys.BarCount; b++) {\n  const ts = sys.CurrentTimeSignature(b);\n"
          "  print(\"Bar \" + sys.NthBar(b).BarNumber + \": \" + ts.Numerator + \"/\" + ts.Denominator);\n}",
          "Bar 1: 4/4|Bar 2: 4/4|Bar 3: 3/4|Bar 4: 3/4" },
        { "where the time changes, from the system staff's own objects",
          "const sys = Sibelius.ActiveScore.SystemStaff;\nfor (let b = 1; b <= sys.BarCount; b++) {\n  const bar = sys.NthBar(b);\n"
          "  for (let o = 0; o < bar.BarObjectCount; o++) {\n    const obj = bar.NthBarObject(o);\n    if (obj.Type == \"TimeSignature\") {\n"
          "      print(\"Bar \" + bar.BarNumber + \" changes to \" + obj.Numerator + \"/\" + obj.Denominator + \".\");\n    }\n  }\n}",
          "Bar 3 changes to 3/4." },
        { "the highest selected note",
          "let top = 0;\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    if (obj.NoteCount > 0 && obj.Highest.Pitch > top) {\n"
          "      top = obj.Highest.Pitch;\n    }\n  }\n}\nprint(\"Top pitch \" + top);",
          "Top pitch 84" },
        { "play it", "if (Sibelius.Play()) {\n  print(\"Playing.\");\n}", "Playing." },
        { "select bars 2 to 3 of the flute", "Sibelius.ActiveScore.Selection.SelectPassage(2, 3, 1, 1);\nprint(\"Selected.\");", "Selected." },
        { "names gathered in a list of the script's own",
          "const score = Sibelius.ActiveScore;\nlet names: string[] = [];\nfor (let s = 1; s <= score.StaffCount; s++) {\n"
          "  names.push(score.NthStaff(s).FullInstrumentName);\n}\nprint(names.length + \" staves: \" + names[0] + \", \" + names[1]);",
          "2 staves: Flute, Piano" },
    };
    for (const auto& q : questions)
    {
        SCOPED_TRACE (q.request);
        NaturalScripts host;
        if (q.setUp)
            q.setUp (host);
        const auto prepared = host.prepare (q.source);
        ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText() << "\n"
                                            << q.source;
        EXPECT_FALSE (prepared.mutating) << q.source;
        EXPECT_EQ (host.run (q.source), q.printed) << q.source;
    }
}

// What changes the score still counts: a write to a host object, a method
// the host model marks as a change, a helper of the plug-in, another plug-in
// run, an Execute of a command that opens no dialog.
TEST (ReadOnlyScripts, ChangesStillCountAsChanges)
{
    const std::pair<const char*, bool> scripts[] = {
        { "Sibelius.ActiveScore.NthStaff(1).NthBar(1).NthBarObject(0).Hidden = true;", true },
        { "Sibelius.ActiveScore.NthStaff(1).NthBar(1).AddNote(0, 60, 256);", true },
        { "Sibelius.ActiveScore.Title = \"Sonata\";", true },
        { "Sibelius.ActiveScore.DocumentSetup.StaffSize = 6;", true },
        { "Helpers.addOssia(Sibelius.ActiveScore, \"Flute\", \"above\", 1, 2);", true },
        { "Sibelius.Plugins[0].Run();", true },
        { "Sibelius.Execute(\"flip\");", true },
        { "Sibelius.Execute(\"preferences\");", false },
        { "function hide() {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(1).NthBarObject(0).Hidden = true;\n}\nhide();", true },
        // A function nothing calls never runs.
        { "function hide() {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(1).NthBarObject(0).Hidden = true;\n}", false },
        { "const d = { count: 0 };\nd.count = 3;\nprint(d.count);", false },
        { "let xs: number[] = [];\nxs.push(1);\nxs[0] = 2;\nprint(xs[0]);", false },
    };
    for (const auto& [source, mutating] : scripts)
    {
        SCOPED_TRACE (source);
        auto parsed = cvt::ScriptParser::parse (source);
        ASSERT_TRUE (parsed.ok()) << cvt::ScriptParser::errorSentence (parsed);
        auto tree = parsed.get();
        const auto checked = cvt::ScriptValidator::validate (tree);
        ASSERT_TRUE (checked.ok()) << checked.errorText();
        EXPECT_EQ (cvt::ScriptValidator::isMutating (tree), mutating);
    }
}

// A refusal says the rule it applies: the host has file and program methods,
// and scripts may not use them; it used to call them unknown and tell the
// model not to invent members.
TEST (ReadOnlyScripts, RefusalsSayTheRule)
{
    NaturalScripts host;
    const std::pair<const char*, const char*> cases[] = {
        { "Sibelius.CreateTextFile(\"/tmp/notes.txt\");",
          "Orvex: line 1: \"CreateTextFile\" on Sibelius is refused: scripts reach no file beyond the score" },
        { "const lines = Sibelius.ReadTextFile(\"/tmp/notes.txt\");", "\"ReadTextFile\" on Sibelius is refused: scripts reach no file beyond the score" },
        { "Sibelius.LaunchApplication(\"/bin/sh\");", "\"LaunchApplication\" on Sibelius is refused: scripts start no programs" },
        { "Sibelius.MessageBox(\"Hello\");", "\"MessageBox\" on Sibelius is refused: scripts show no plug-in dialogs: tell the user things with print" },
        { "Sibelius.Execute(\"exit_program\");", "\"exit_program\" is refused: scripts do not quit the host, install plug-ins or publish the score" },
    };
    for (const auto& [source, expected] : cases)
    {
        SCOPED_TRACE (source);
        const auto prepared = host.prepare (source);
        EXPECT_FALSE (prepared.payload.ok());
        EXPECT_TRUE (prepared.payload.errorText().contains (expected)) << prepared.payload.errorText();
        EXPECT_FALSE (prepared.payload.errorText().contains ("Do not invent members")) << prepared.payload.errorText();
    }
}

// Nesting is counted by structure: a chain of one operator is one level, so
// only real depth is refused, and a refusal of a parsed script names the
// line and the column instead of a path into the tree.
TEST (ReadOnlyScripts, NestingRefusalsNameLineAndColumn)
{
    juce::String deep;
    for (int i = 0; i < cvt::ScriptValidator::maxScriptNesting + 1; ++i)
        deep << juce::String::repeatedString (" ", i) << "if (true) {\n";
    deep << juce::String::repeatedString (" ", cvt::ScriptValidator::maxScriptNesting + 1) << "print(1);\n"
         << juce::String::repeatedString ("}\n", cvt::ScriptValidator::maxScriptNesting + 1);
    auto parsed = cvt::ScriptParser::parse (deep);
    ASSERT_TRUE (parsed.ok());
    auto tree = parsed.get();
    EXPECT_EQ (cvt::ScriptValidator::validate (tree).errorText(), "Orvex: line 14: nesting exceeds 12 (limit maxScriptNesting) (column 14)");

    // An operator that groups to the left nests to the right for real.
    juce::String nested = "print(";
    for (int i = 0; i < 14; ++i)
        nested << "1 - (";
    nested << "1" << juce::String::repeatedString (")", 15) << ";";
    auto nestedTree = cvt::ScriptParser::parse (nested).get();
    EXPECT_TRUE (cvt::ScriptValidator::validate (nestedTree).errorText().startsWith ("Orvex: line 1: nesting exceeds 12 (limit maxScriptNesting) (column ")) << nested;

    juce::String chain = "print(1";
    for (int i = 0; i < 60; ++i)
        chain << " + " << i;
    chain << ");";
    auto chainTree = cvt::ScriptParser::parse (chain).get();
    EXPECT_TRUE (cvt::ScriptValidator::validate (chainTree).ok());
}

// The proposal of a dry run lists what changes: the reads the runner logs
// on the way (NthStaff, NthBar) are no change and are not offered as one.
TEST (ReadOnlyScripts, TheProposalListsOnlyChanges)
{
    const auto result = juce::JSON::parse (R"({"execution": "ok", "log": [
        {"op": "callMethod", "obj": {"type": "object"}, "method": "NthStaff", "args": [1]},
        {"op": "callMethod", "obj": {"type": "object"}, "method": "NthBar", "args": [1]},
        {"op": "callMethod", "obj": {"type": "object"}, "method": "Push", "args": [1]},
        {"op": "callMethod", "obj": {"type": "object"}, "method": "Delete", "args": []},
        {"op": "setProp", "obj": {"type": "object"}, "prop": "Hidden", "value": true}]})");
    EXPECT_EQ (cvt::ScriptTool::describeDryRun (result, {}), "This will:\n- Delete object\n- Hide object");
}
