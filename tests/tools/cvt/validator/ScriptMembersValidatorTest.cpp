// Members of host objects and of text, checked against the shipped teaching
// catalogue, and the guards on receivers.

#include "tests/tools/cvt/validator/ValidatorTestSupport.h"
#include "tools/cvt/catalog/ObjectCatalog.h"

namespace
{
using namespace cvt::validatortest;
using cvt::ObjectCatalog;

// Starts with a full stop because it is joined straight onto messages such as unknown method
// "AddNote" on Note. Mistakes that have advice of their own, such as Length on a list, do not
// carry it.
const juce::String lookupHint = ". Call findTechnique with the user's job words (or describeObject for this type); copy a matching fence. Do not invent members.";

// The statement stands on line 4, where `note` is a Note of the selection.
juce::String onSelectedNote (const juce::String& statement)
{
    return "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    const note = obj[0];\n    " + statement + "\n  }\n}\n";
}

// A member is looked up on the type of its receiver, and the message names that type. A value
// without one type, like CustomParts, is still checked: Foo is refused because no kind has such a
// member.
TEST (ValidatorMembers, PropertiesAndMethodsOfHostObjects)
{
    // The wrong spelling of a length gets advice by receiver: a list has length, a bar has Length
    // and a score has StaffCount. Writes are checked twice over, for whether the property can be
    // written at all and for the value's type, so Hidden takes a boolean and not 1.
    const Case cases[] = {
        { "score of the host", "let n: number = Sibelius.ActiveScore.StaffCount;", "ok" },
        { "member of another kind", "let d = Sibelius.DocumentSetup;", "Orvex: line 1: unknown property \"DocumentSetup\" on Sibelius" + lookupHint },
        { "unknown method of a staff", "let st = Sibelius.ActiveScore.NthStaff(1);\nst.MoveStaff(2);\n", "Orvex: line 2: unknown method \"MoveStaff\" on Staff" + lookupHint },
        { "dialog method that is not taught", "Sibelius.ShowDialog(1);", "Orvex: line 1: unknown method \"ShowDialog\" on Sibelius" + lookupHint },
        { "list Length", "let xs: number[] = [];\nlet n = xs.Length;\n", "Orvex: line 2: Use list.length." },
        { "bar length in lower case", "let bar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\nlet n = bar.length;\n", "Orvex: line 2: A bar has Length (capital L), the length in ticks." },
        { "score length in lower case", "let n = Sibelius.ActiveScore.length;", "Orvex: line 1: A score has StaffCount." },
        { "member of a value the catalogue leaves untyped", "let p = Sibelius.ActiveScore.CustomParts;\nlet x = p.Foo;\n",
          "Orvex: line 2: member access needs a typed value: p has no one type, and no kind has a member Foo. Call findTechnique with the user's job "
          "words (or describeObject for this type); copy a matching fence. Do not invent members." },
        { "read-only property written", "let s = Sibelius.ActiveScore;\ns.StaffCount = 2;\n", "Orvex: line 2: StaffCount is read-only" },
        { "writable property of a wrong type", "for (const obj of Sibelius.ActiveScore.Selection) {\n  obj.Hidden = 1;\n}\n", "Orvex: line 2: expected boolean, got number" },
        { "removeInstrument by staff number", "Helpers.removeInstrument(Sibelius.ActiveScore, 3);", "ok" },
    };
    runCases (cases, [] (const juce::String& s) { return ofSource (s); });

    // These two need a Note as receiver, which takes the surrounding loop and guard, so they stand
    // outside the table.
    EXPECT_EQ (ofSource (onSelectedNote ("note.AddNote(0, 60, 256);")), "Orvex: line 4: unknown method \"AddNote\" on Note" + lookupHint);
    EXPECT_EQ (ofSource (onSelectedNote ("note.PropertyExists(\"x\");")), "Orvex: line 4: unknown method \"PropertyExists\" on Note" + lookupHint);

    // Calls written as trees. console is declared nowhere, yet the message points to print rather
    // than to an undeclared variable. A target named by "into" must be declared and must fit the
    // result: s holds a text, NthStaff gives a Staff, so body[1].into is refused.
    const Case trees[] = {
        { "console.log", R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "var", "name": "console"}, "method": "log", "args": [1]}]})",
          "body[0]: no console.log. Write print(x);" },
        { "retired property prefix",
          R"({"functions": [], "body": [{"op": "print", "value": {"op": "getProp", "obj": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}, "prop": "_property:foo"}}]})",
          "body[0].value: unknown property \"_property:foo\" on Score" + lookupHint },
        { "method of a collection", R"({"functions": [], "body": [{"op": "callMethod", "obj": [1, 2], "method": "push", "args": [3]}]})",
          "body[0].obj: cannot call a method on a collection" },
        { "property of a collection", R"({"functions": [], "body": [{"op": "print", "value": {"op": "getProp", "obj": [1], "prop": "length"}}]})",
          "body[0].value: cannot read property \"length\" on a collection" },
        { "into an undeclared variable",
          R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}, "method": "NthStaff", "args": [1], "into": "s"}]})",
          "body[0].into: undeclared variable \"s\"" },
        { "into a variable of another type",
          R"({"functions": [], "body": [{"op": "let", "name": "s", "value": "x"}, {"op": "callMethod", "obj": {"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"}, "method": "NthStaff", "args": [1], "into": "s"}]})",
          "body[1].into: expected string, got Staff" },
    };
    runCases (trees, ofJson);
}

// The degree counts diatonic steps from 0 for a unison, so 4 is a fifth, 7 an octave and 12 a
// thirteenth. Which qualities are legal depends on the degree: an octave is perfect, while 12 is
// an octave and a sixth, so it takes major and refuses perfect. A negative degree goes down by the
// same scale.
TEST (ValidatorMembers, TransposeArityTypesAndTheDegreeScale)
{
    // Taken from the catalogue, so the expected messages follow its wording when that changes.
    const auto note = juce::String (ObjectCatalog::findMethod ("Note", "Transpose")->note);
    // An empty note would make the endsWith check at the end of this test pass for any message.
    ASSERT_TRUE (note.isNotEmpty());
    // Degree and quality are only weighed against each other when the degree is a literal: 7 with
    // IntervalMajor is refused, but the same 7 held in d passes. The quality is stricter, as a
    // variable holding "up" is refused. An expression on note.Pitch is recognised as a MIDI pitch
    // and gets its own message.
    const Case cases[] = {
        { "octave up", "note.Transpose(7, \"IntervalPerfect\");", "ok" },
        { "thirteenth major", "note.Transpose(12, \"IntervalMajor\");", "ok" },
        { "octave down", "note.Transpose(-7, \"IntervalPerfect\");", "ok" },
        { "fifth by its short word", "note.Transpose(4, \"Perfect\");", "ok" },
        { "augmented unison", "note.Transpose(0, \"IntervalAugmented\");", "ok" },
        { "degree from a variable is not scale-checked", "const d = 7;\n    note.Transpose(d, \"IntervalMajor\");", "ok" },
        { "one argument", "note.Transpose(7);", "Orvex: line 4: \"Transpose\" takes 2 to 3 argument(s), got 1. " + note },
        { "degree as a word", "note.Transpose(\"up\", \"IntervalMajor\");", "Orvex: line 4: expected number, got string. " + note },
        { "major octave",
          "note.Transpose(7, \"IntervalMajor\");",
          "Orvex: line 4: Transpose degree 7 with IntervalMajor is not on the degree scale (7 is an octave). Legal qualities: IntervalPerfect, IntervalAugmented, IntervalDiminished. " + note },
        { "perfect thirteenth", "note.Transpose(12, \"IntervalPerfect\");", "Orvex: line 4: Transpose degree 12 with IntervalPerfect is not on the degree scale (12 is a thirteenth)..." },
        { "fractional degree", "note.Transpose(7.5, \"IntervalPerfect\");", "Orvex: line 4: Transpose degree must be a whole number on the degree scale. " + note },
        { "MIDI pitch as degree", "note.Transpose(note.Pitch + 12, \"IntervalPerfect\");", "Orvex: line 4: Transpose degree must be a diatonic step on the degree scale, not a MIDI pitch. " + note },
        { "quality from a text variable",
          "const q = \"up\";\n    note.Transpose(7, q);",
          "Orvex: line 5: IntervalType must be IntervalMajor, IntervalMinor, IntervalPerfect, IntervalAugmented or IntervalDiminished. " + note },
    };
    runCases (cases, [] (const juce::String& s) { return ofSource (onSelectedNote (s)); });
    // The table's row for this call stops at three dots, so the end of the message is checked
    // here.
    EXPECT_TRUE (ofSource (onSelectedNote ("note.Transpose(12, \"IntervalPerfect\");")).endsWith (note));
}

TEST (ValidatorMembers, TextMembers)
{
    // Read from the catalogue, so that a newly supported text method does not break the expected
    // message.
    const auto supported = juce::String (ObjectCatalog::stringSupportedList());
    // Names are case-sensitive, and a property and a method are not interchangeable: trim without
    // brackets and length with them are each answered with the right form. slice needs both its
    // arguments, so slice(1) is refused.
    const Case cases[] = {
        { "length", "let t = \"abc\";\nlet n: number = t.length;\n", "ok" },
        { "trim", "let t = \"abc\";\nlet u: string = t.trim();\n", "ok" },
        { "Length", "let t = \"abc\";\nlet n = t.Length;\n", "Orvex: line 2: String property Length is not supported. Supported: length." },
        { "method read as a property", "let t = \"abc\";\nlet u = t.trim;\n", "Orvex: line 2: trim is a method. Write text.trim()." },
        { "property called", "let t = \"abc\";\nlet n = t.length();\n", "Orvex: line 2: length is a property. Write text.length." },
        { "unknown method", "let t = \"abc\";\nlet u = t.reverse();\n", "Orvex: line 2: String method reverse is not supported. Supported: " + supported + "." },
        { "arity", "let t = \"abc\";\nlet u = t.slice(1);\n", "Orvex: line 2: \"slice\" takes 2 argument(s), got 1" },
        { "argument type", "let t = \"abc\";\nlet b = t.includes(1);\n", "Orvex: line 2: expected string, got number" },
        { "written", "let t = \"abc\";\nt.length = 1;\n", "Orvex: line 2: length is read-only" },
    };
    runCases (cases, [] (const juce::String& s) { return ofSource (s); });
}

// The id has to stand in the call as a literal. A const holding "flip" and the sum "fl" + "ip" are
// both refused, although either would give an allowed id at run time. The match is exact, so
// "Copy" is refused too, with the nearest ids offered.
TEST (ValidatorMembers, ExecuteRunsOnlyLiteralAllowlistedIds)
{
    const juce::String literalAsked = "the command id must be an allowlisted id written as a string literal, such as Sibelius.Execute(\"copy\"), "
                                      "not a variable or an expression. Call findCommand with the job words to find the id.";
    const Case cases[] = {
        { "allow-listed literal", "Sibelius.Execute(\"flip\");", "ok" },
        { "id in the wrong case",
          "Sibelius.Execute(\"Copy\");",
          "Orvex: line 1: \"Copy\" is not an allowlisted command id; did you mean \"copy\", \"copy_as_idea\", or \"copy_part_layout\"? Call findCommand(\"Copy\")." },
        { "made-up id", "Sibelius.Execute(\"not_a_real_command_zzzz\");", "Orvex: line 1: \"not_a_real_command_zzzz\" is not an allowlisted command id" },
        { "id in a variable", "const id = \"flip\";\nSibelius.Execute(id);\n", "Orvex: line 2: " + literalAsked },
        { "id joined at run time", "Sibelius.Execute(\"fl\" + \"ip\");", "Orvex: line 1: " + literalAsked },
    };
    runCases (cases, [] (const juce::String& s) { return ofSource (s); });
    // Without lines the message gives the place as a path: the const is body[0], the call is
    // body[1], and the id is its first argument.
    EXPECT_EQ (ofStripped ("const id = \"flip\";\nSibelius.Execute(id);\n"), "body[1].args[0]: " + literalAsked);
}

// A receiver without a type gets a message about the cause: a null that is never assigned, or a
// parameter no call gives a type to. A list keeps its element type when a function returns it, so
// make().push("a") is held to number[].
TEST (ValidatorMembers, ReceiverGuardsAndListPushes)
{
    const Case cases[] = {
        { "null never assigned", "let x = null;\nlet n = x.Name;\n", "Orvex: line 2: x is used before it is assigned, and it is never assigned." },
        { "untyped parameter used as an object", "function f(p) {\n  return p.Name;\n}\n",
          "Orvex: line 2: parameter \"p\" of \"f\" is used as an object and no call passes a typed value. Write function f(p: Type)." },
        { "typed list push", "let list: number[] = [];\nlist.push(1);\n", "ok" },
        { "typed list pushed a text", "let list: number[] = [];\nlist.push(\"a\");\n", "Orvex: line 2: expected number, got string" },
        { "push on a list a function returns", "function make() {\n  let xs: number[] = [];\n  return xs;\n}\nmake().push(\"a\");\n",
          "Orvex: line 5: expected number, got string" },
    };
    runCases (cases, [] (const juce::String& s) { return ofSource (s); });
    EXPECT_EQ (ofStripped ("let x = null;\nlet n = x.Name;\n"), "null: x is used before it is assigned, and it is never assigned.");
    EXPECT_EQ (ofStripped ("function make() {\n  let xs: number[] = [];\n  return xs;\n}\nmake().push(\"a\");\n"), "body[0].args[0]: expected number, got string");
}
} // namespace
