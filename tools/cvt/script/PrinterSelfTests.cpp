/*
 * Checks that printing a script tree gives text that parses back to the same tree. Most checks
 * start from source text, others from the stored JSON trees, and both end by comparing trees and
 * not text, so a print may be laid out differently from its source and still pass. One more check
 * makes sure the printer refuses an op it does not know. An empty string means a pass, and
 * runSelfTests collects the results in one tally.
 */
#include "tools/cvt/script/ExampleScripts.h"
#include "engine/text/OutsideText.h"
#include "tools/cvt/script/ExampleTrees.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/script/ScriptTree.h"
#include "tools/cvt/script/SelfTestSupport.h"

namespace cvt
{
namespace
{
using juce::var;

// Goes from source to tree to print to tree and compares the two trees. Nothing is validated, so a
// source may use names it does not declare. Each failure names the step it came from.
juce::String expectRoundTrip (const juce::String& name, const juce::String& source)
{
    const auto first = ScriptParser::parse (source);
    if (! first.ok())
        return name + ": parse: " + ScriptParser::errorSentence (first);
    // Marks of line and column are dropped on both sides, because the printed text puts the same
    // nodes in other places.
    const auto tree = ScriptParser::stripSpans (first.get());
    const auto printed = ScriptPrinter::print (tree);
    if (! printed.ok())
        return name + ": print: " + printed.errorText();
    const auto again = ScriptParser::parse (printed.get());
    // The printed text is added to the message, since the line in the parser's sentence refers to
    // that text and not to the source.
    if (! again.ok())
        return name + ": reparse: " + ScriptParser::errorSentence (again) + "\n---\n" + printed.get();
    if (auto difference = script::firstDifference (ScriptParser::stripSpans (again.get()), tree, name); difference.isNotEmpty())
        return difference + "\n--- printed ---\n" + printed.get();
    return {};
}

// Like expectRoundTrip, but starts from a stored tree, so the printer is tested without relying on
// a first parse to build its input.
juce::String expectFixtureRoundTrip (const juce::String& name, const char* fixtureJson)
{
    // JSON that does not parse becomes an empty var, which then goes to the printer.
    const auto tree = text::parseOutsideJson (juce::String::fromUTF8 (fixtureJson)).valueOr ({});
    const auto printed = ScriptPrinter::print (tree);
    if (! printed.ok())
        return name + " fixture: print: " + printed.errorText();
    const auto again = ScriptParser::parse (printed.get());
    if (! again.ok())
        return name + " fixture: reparse: " + ScriptParser::errorSentence (again) + "\n---\n" + printed.get();
    if (auto difference = script::firstDifference (ScriptParser::stripSpans (again.get()), ScriptParser::stripSpans (tree), name);
        difference.isNotEmpty())
        return difference + "\n--- printed ---\n" + printed.get();
    return {};
}

// Builds the tree by hand, going round the parser: one function t whose only statement has the op
// noSuchOp, beside an empty script body. Apart from that op the tree has the usual parts, so the
// refusal should be about the op.
juce::String expectUnknownOpFails()
{
    auto statement = script::object();
    script::put (statement, "op", "noSuchOp");
    auto function = script::object();
    script::put (function, "name", "t");
    script::put (function, "locals", script::object());
    script::put (function, "body", juce::Array<var> { statement });
    auto tree = script::object();
    script::put (tree, "functions", juce::Array<var> { function });
    script::put (tree, "body", juce::Array<var>());

    const auto printed = ScriptPrinter::print (tree);
    if (printed.ok())
        return "unknown op: expected print failure";
    // Either the op's name or the word unknown is enough; a failure for some other reason is
    // reported with its text.
    if (printed.errorText().contains ("noSuchOp") || printed.errorText().contains ("unknown"))
        return {};
    return "unknown op: unexpected error \"" + printed.errorText() + "\"";
}

// A small source for one feature of the printer. Unlike the shared examples, it has no stored tree
// to match.
struct ShortCase
{
    const char* name;
    const char* source;
};

// The sources need only parse, so names such as list, i and count may go undeclared. The two
// precedence cases belong together: 1 + 2 * 3 needs no parentheses, but (1 + 2) * 3 does. Printed
// without them, it would parse back as 1 + (2 * 3), 7 instead of 9, and the trees would differ.
const ShortCase shortCases[] = {
    { "length property", "function t()\n{\n  return \"ab\".length;\n}" },
    { "string bracket index", "function t()\n{\n  return \"ab\"[0];\n}" },
    { "string toLowerCase", "function t()\n{\n  return \"Piano\".toLowerCase();\n}" },
    { "plus join", "function t()\n{\n  return \"a\" + \"b\";\n}" },
    { "object literal and empty list", "function t()\n{\n  let found: Tuplet[] = [];\n  return { a: 1 };\n}" },
    { "empty object literal", "function t()\n{\n  return {};\n}" },
    { "empty bracket list", "let pianoStaffs: Staff[] = [];\n" },
    { "bracket list", "function t()\n{\n  return [1, 2];\n}" },
    { "bracket list index", "function t()\n{\n  return [1, 2][0];\n}" },
    { "precedence", "function t()\n{\n  return 1 + 2 * 3;\n}" },
    { "logic and unary", "function t()\n{\n  return 1 < 2 && 3 < 4 || !false;\n}" },
    { "neg", "function t()\n{\n  return -1;\n}" },
    { "bracket index", "function t()\n{\n  return list[i];\n}" },
    { "bracket assign", "function t()\n{\n  list[i] = 1;\n}" },
    { "forced precedence", "function t()\n{\n  return (1 + 2) * 3;\n}" },
    { "for-of forms", "function t()\n{\n  for (const item of list) {\n    count = count + 1;\n  }\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n      obj.Delete();\n    }\n  }\n  while (count < 4) {\n    count = count + 1;\n  }\n}" },
    { "for loop", "function t()\n{\n  for (let i = 1; i <= count; i++) {\n    list.push(i);\n  }\n}" },
    { "increment", "function t()\n{\n  count++;\n  count--;\n}" },
    { "print and exit", "function t()\n{\n  print(\"c is \" + c);\n  printWarning(\"careful\");\n  printError(\"no\");\n  exit();\n}" },
    { "null typed let and guard", "let pianoStaff: Staff = null;\nif (pianoStaff === null) {\n  print(\"No piano staff found.\");\n  exit();\n}\n" },
    { "call before function", "let c = sum(1, 2);\nfunction sum(a: number, b: number) {\n  return a + b;\n}" },
};
} // namespace

// The examples pass through twice, once from their source and once from their stored tree, so a
// fault in only one of the two routes shows which one it is.
juce::String ScriptPrinter::runSelfTests()
{
    script::SelfTestTally tally;

    for (const auto& example : script::examples::fixtures)
        tally.run (expectRoundTrip (example.name, example.source));
    tally.run (expectRoundTrip ("piano middle staff", script::examples::pianoMiddleStaff));
    for (const auto& tree : script::examples::fixtureTrees)
        tally.run (expectFixtureRoundTrip (tree.name, tree.json));
    for (const auto& c : shortCases)
        tally.run (expectRoundTrip (c.name, c.source));
    tally.run (expectUnknownOpFails());

    return tally.report();
}
} // namespace cvt
