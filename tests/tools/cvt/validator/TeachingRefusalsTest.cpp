#include "tests/tools/cvt/validator/ValidatorTestSupport.h"
#include "tools/cvt/chat/ScriptTool.h"

namespace
{
using cvt::validatortest::Case;
using cvt::validatortest::ofSource;
using cvt::validatortest::runCases;

juce::String inSelectionLoop (const juce::String& body)
{
    return "for (const obj of Sibelius.ActiveScore.Selection) {\n" + body + "}\n";
}

// A refusal says the rule it applies and how to write the script so that it
// passes, and the form it shows passes. These refusals used to mislead: the
// member read on the right of && was "unknown ... Do not invent members", and
// a member of a value of no one type only "needs a typed value".
TEST (TeachingRefusals, SayTheRuleAndTheFormThatPasses)
{
    const Case cases[] = {
        { "a kind tested on the left of && is not narrowed on its right",
          "if (obj.Type == \"NoteRest\" && obj.NoteCount > 0) {\n  print(\"chord\");\n}\n",
          "Orvex: line 2: both sides of && are evaluated, so obj.Type == \"NoteRest\" narrows obj to NoteRest only inside an if, never on the other "
          "side of &&, where obj is a BarObject without NoteCount. Test the kind in an if of its own and the rest inside it: "
          "if (obj.Type == \"NoteRest\") { if (... obj.NoteCount ...) { ... } }" },
        { "... a method as much as a property, further along the chain",
          "if (obj.Hidden == false && obj.Type == \"NoteRest\" && obj.GetArticulation(1)) {\n  print(\"accent\");\n}\n",
          "Orvex: line 2: both sides of && are evaluated, so obj.Type == \"NoteRest\" narrows obj to NoteRest only inside an if, never on the other "
          "side of &&, where obj is a BarObject without GetArticulation. ..." },
        { "the nested form passes", "if (obj.Type == \"NoteRest\") {\n  if (obj.NoteCount > 0) {\n    print(\"chord\");\n  }\n}\n", "ok" },
        { "a member of a value of no one type",
          "print(obj.ParentBar.ParentStaff.FullInstrumentName);\n",
          "Orvex: line 2: member access needs a typed value: obj.ParentBar.ParentStaff has no one type, so FullInstrumentName cannot be checked on "
          "it. Declare it typed first, const staff: Staff = obj.ParentBar.ParentStaff;, then use staff.FullInstrumentName." },
        { "the typed form it shows passes", "const staff: Staff = obj.ParentBar.ParentStaff;\nprint(staff.FullInstrumentName);\n", "ok" },
    };
    runCases (cases, [] (const juce::String& body) { return ofSource (inSelectionLoop (body)); });
}

// Each limit's refusal names the limit that applies: a long join at the top
// level is one level deep and many nodes, and used to be refused as nesting
// too deep by the parser, a script the node limit alone would have passed
// among them.
TEST (TeachingRefusals, EachLimitNamesTheLimitThatApplies)
{
    const auto join = [] (int terms)
    { return "print(\"a\"" + juce::String::repeatedString (" + \"a\"", terms - 1) + ");\n"; };
    // 199 joins and the print: at the node limit, and one level deep.
    EXPECT_EQ (ofSource (join (200)), "ok");
    EXPECT_TRUE (ofSource (join (201)).startsWith ("Orvex: line 1: script exceeds 200 nodes")) << ofSource (join (201));
    const auto longJoin = cvt::ScriptParser::parse (join (5000));
    EXPECT_TRUE (cvt::ScriptParser::errorSentence (longJoin).startsWith ("Orvex: line 1: script exceeds 200 nodes"))
        << cvt::ScriptParser::errorSentence (longJoin);

    juce::String deep ("let x = 0;\n");
    for (int i = 0; i < 13; ++i)
        deep << "if (x == 0) {\n";
    deep << "x = 1;\n" << juce::String::repeatedString ("}\n", 13);
    EXPECT_TRUE (ofSource (deep).contains ("nesting exceeds 12")) << ofSource (deep);
}

// The prompt teaches the rule the && refusal applies, with the nested form.
TEST (TeachingRefusals, ThePromptTeachesThatAndNarrowsNothing)
{
    EXPECT_TRUE (cvt::ScriptTool::promptSection().contains (
        "Both sides of && and || are evaluated, so a Type test narrows obj only inside its if: write if (obj.Type == \"NoteRest\") { if "
        "(obj.NoteCount > 0) { } }, never obj.Type == \"NoteRest\" && obj.NoteCount > 0."));
}
} // namespace
