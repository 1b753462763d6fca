// User functions, statements with their scopes and flow typing, and whether
// a script changes the score.

#include "tests/tools/cvt/validator/ValidatorTestSupport.h"
#include "tools/cvt/validator/Checker.h"

namespace
{
using namespace cvt::validatortest;
using cvt::ScriptValidator;

// Gives runCases the way from a case's input to its outcome: script text goes through ofSource,
// which reports lines, while whole JSON trees go through ofJson, which reports paths.
const auto fromSource = [] (const juce::String& s) { return ofSource (s); };

// Parameter and return types are learnt from the script as a whole. An untyped parameter takes its
// type from the calls: f(1) makes x a number, f(null) leaves that alone, and f("a") is the call
// that gets the error. A function may return one type only, and a bare return beside a return with
// a value counts as two.
TEST (ValidatorFunctions, CallsParametersAndReturns)
{
    const Case cases[] = {
        { "calls before and after the callee", "function a() {\n  return b();\n}\nfunction b() {\n  return 1;\n}\nprint(a());\nprint(b());\n", "ok" },
        { "duplicate function", "function f() {\n  return 1;\n}\nfunction f() {\n  return 2;\n}\n", "Orvex: line 4: duplicate function \"f\"" },
        { "recursion", "function fact(n: number) {\n  if (n <= 1) {\n    return 1;\n  }\n  return n * fact(n - 1);\n}\nprint(\"\" + fact(4));\n", "ok" },
        { "calls disagree on an untyped parameter", "function f(x) {\n  return x;\n}\nf(1);\nf(\"a\");\n",
          "Orvex: line 5: parameter \"x\" of \"f\" is number from one call and string from another" },
        { "a null argument does not type the parameter", "function f(x) {\n  let s: string = x;\n  return s;\n}\nf(1);\nf(null);\n",
          "Orvex: line 2: annotation on \"s\" expected string, got number" },
        { "returns learned from later calls", "function pair(label, count) {\n  return label + count;\n}\npair(\"piano\", 1);\nlet s: string = pair(\"oboe\", 2);\n", "ok" },
        { "annotated parameter given a staff", "function f(x: number) {\n  return x;\n}\nf(Sibelius.ActiveScore.NthStaff(1));\n",
          "Orvex: line 4: parameter \"x\" of \"f\" expects number, got Staff" },
        { "a number and a text returned", "function f(c: boolean) {\n  if (c) {\n    return 1;\n  }\n  return \"a\";\n}\nprint(f(true));\n",
          "Orvex: line 3: function \"f\" returns more than one type" },
        { "a value and nothing returned", "function f(c: boolean) {\n  if (c) {\n    return;\n  }\n  return 1;\n}\n", "Orvex: line 3: function \"f\" returns more than one type" },
        { "nothing returned, then a value", "function f(c: boolean) {\n  if (c) {\n    return 1;\n  }\n  return;\n}\n", "Orvex: line 3: function \"f\" returns more than one type" },
        { "into from a function without return", "function f() {\n  print(1);\n}\nlet r = 0;\nr = f();\n", "Orvex: line 5: function \"f\" has no return value" },
        { "into a number from a text", "function f() {\n  return \"a\";\n}\nlet r = 0;\nr = f();\n", "Orvex: line 5: expected number, got string" },
        { "unknown function", "let c = missing(1, 2);", "Orvex: line 1: unknown function \"missing\"" },
    };
    runCases (cases, fromSource);

    const juce::String f = R"({"name": "f", "params": [{"name": "x", "type": "number"}], "body": []})";
    // Wraps a single call statement in a script that defines f, so the call is always body[0] in
    // the expected paths.
    const auto calling = [&] (const juce::String& call) { return R"({"functions": [)" + f + R"(], "body": [)" + call + "]}"; };
    // Arguments may come as a positional list or as an object of names. A list longer than the
    // parameters and a name that is no parameter are refused, but a parameter left out is
    // accepted, even when args is missing altogether.
    const Case trees[] = {
        { "positional list too long", R"({"op": "call", "name": "f", "args": [1, 2]})", "body[0].args: \"f\" takes 1 argument(s), got 2. Pass exactly 1 value(s)." },
        { "text for a number", R"({"op": "call", "name": "f", "args": {"x": "a"}})", "body[0].args.x: parameter \"x\" of \"f\" expects number, got string" },
        { "argument that is no parameter", R"({"op": "call", "name": "f", "args": {"y": 1}})", "body[0].args.y: not a parameter of \"f\"" },
        { "arguments as a number", R"({"op": "call", "name": "f", "args": 5})", "body[0].args: must be an object of parameter names" },
        { "a parameter left out", R"({"op": "call", "name": "f", "args": {}})", "ok" },
        { "no arguments at all", R"({"op": "call", "name": "f"})", "ok" },
        { "into an undeclared variable", R"({"op": "call", "name": "f", "into": "r"})", "body[0].into: undeclared variable \"r\"" },
        { "call with a stray field", R"({"op": "call", "name": "f", "to": 1})", "body[0]: unexpected field to" },
    };
    // runCases would check the bare call as if it were a script, so this loop wraps each input
    // first and names the case itself for a failure.
    for (const auto& c : trees)
    {
        SCOPED_TRACE (c.name);
        expectOutcome (ofJson (calling (c.input)), c.expected);
    }

    // A fault inside a function is placed under the function's name. A duplicate definition is
    // placed under its index instead, as the two entries share one name and only the index tells
    // them apart.
    EXPECT_EQ (ofJson (R"({"functions": [{"name": "ok", "body": []}, {"name": "lonely", "body": [{"op": "print", "value": {"op": "var", "name": "nope"}}]}], "body": []})"),
               "functions.lonely.body[0].value: undeclared variable \"nope\"");
    EXPECT_EQ (ofJson (R"({"functions": [{"name": "f", "body": []}, {"name": "f", "body": []}], "body": []})"), "functions[1]: duplicate function \"f\"");
    // The same script as the table's case of disagreeing calls. Here the message opens with the
    // kind of statement, "call", where the other form has the line.
    EXPECT_EQ (ofStripped ("function f(x) {\n  return x;\n}\nf(1);\nf(\"a\");\n"), "call: parameter \"x\" of \"f\" is number from one call and string from another");
}

// Each pass types a call from what the pass before it learnt, so a chain of
// functions returning the next one's call settles one link per pass, and the
// passes stop at the limit whether or not it settled.
TEST (ValidatorFunctions, InferencePassesLearnOneLinkEachUpToTheLimit)
{
    // Runs the inference passes alone, without the check that follows them, and returns what they
    // learnt about the first function. With three links, link1 returns link2(), link2 returns
    // link3() and link3 returns 1: the first pass settles link3, the second link2 and the third
    // link1.
    const auto firstLinkAfterInference = [] (int links)
    {
        juce::String source;
        for (int i = 1; i <= links; ++i)
            source << "function link" << i << "() {\n  return " << (i == links ? juce::String ("1") : "link" + juce::String (i + 1) + "()") << ";\n}\n";
        auto tree = parsed (source);
        cvt::Checker checker;
        checker.scriptForm = true;
        // The callee table has to be built before the passes run. The && stops at a table that
        // failed, and checker.error then tells why.
        EXPECT_TRUE (checker.buildCalleeTable (tree["functions"]) && checker.runInferencePasses (tree)) << checker.error;
        return checker.returns.returnTypes["link1"].label();
    };
    // As many links as passes settles link1 in the very last pass. One link more leaves it one
    // pass short, so its type stays "any". Both lengths follow the constant, so the test holds
    // when the limit is changed.
    EXPECT_EQ (firstLinkAfterInference (ScriptValidator::maxInferencePasses), "number");
    EXPECT_EQ (firstLinkAfterInference (ScriptValidator::maxInferencePasses + 1), "any");
    // The check itself follows the calls, so the unsettled chain still types.
    juce::String chain;
    for (int i = 1; i <= 10; ++i)
        chain << "function link" << i << "() {\n  return " << (i == 10 ? juce::String ("1") : "link" + juce::String (i + 1) + "()") << ";\n}\n";
    EXPECT_EQ (ofSource (chain + "let s: string = link1();\n"), "Orvex: line 31: annotation on \"s\" expected string, got number");
}

// The check rewrites the tree it is given: a positional list is replaced by an object keyed by the
// parameter names in their declared order, so [1, "x"] for f(a, b) becomes a = 1 and b = "x". Code
// that reads the tree after a successful check can count on names.
TEST (ValidatorFunctions, PositionalArgumentsLeaveAsNamedOnes)
{
    auto tree = juce::JSON::parse (R"({"functions": [{"name": "f", "params": [{"name": "a"}, {"name": "b"}], "body": [{"op": "return", "value": 1}]}],
                                       "body": [{"op": "call", "name": "f", "args": [1, "x"]}]})");
    // Ends the test on a refusal, since the arguments are only worth reading in an accepted tree.
    ASSERT_EQ (outcome (tree), "ok");
    EXPECT_EQ (juce::JSON::toString (tree["body"][0]["args"], true), R"({"a": 1, "b": "x"})");
}

// A variable that starts as null or as an empty list has no type yet. The first assignment or push
// settles it, in the order of the text and not by the path a run would take: x = 5 inside an if
// makes x a number after the block and in the else branch too. An annotation such as Note[]
// settles a list at once, so it may be read while empty.
TEST (ValidatorStatements, DeclarationsAndOpenBindings)
{
    // An expected text ending in three dots gives only the start of a longer message. The sibling
    // block case passes because a name lives only as long as its block, so t and i can be declared
    // again; two declarations of x in one scope clash, and so does a let that takes a host
    // global's name.
    const Case cases[] = {
        { "declared twice", "let x = 1;\nlet x = 2;\n", "Orvex: line 2: \"x\" is already declared" },
        { "host global redeclared", "let Sibelius = 1;", "Orvex: line 1: \"Sibelius\" is already declared" },
        { "same name in sibling blocks and loops",
          "let c = true;\nif (c) {\n  let t = 1;\n} else {\n  let t = 2;\n}\nfor (let i = 0; i < 2; i++) {\n  print(i);\n}\nfor (let i = 0; i < 2; i++) {\n  print(i);\n}\n",
          "ok" },
        { "null settled by a score", "let x = null;\nx = Sibelius.ActiveScore;\nlet n: number = x.StaffCount;\n", "ok" },
        { "null given a list", "let x = null;\nx = [1];\n", "Orvex: line 2: null only holds a score object, string, number, or boolean. x is assigned a number[] (assigned on line 2)." },
        { "settled in a branch, then a text", "let c = true;\nlet x = null;\nif (c) {\n  x = 5;\n}\nx = \"a\";\n", "Orvex: line 6: expected number, got string" },
        { "settled in then, else sees it", "let c = true;\nlet x = null;\nif (c) {\n  x = 5;\n} else {\n  x = \"a\";\n}\n", "Orvex: line 6: expected number, got string" },
        { "open list read", "let xs = [];\nlet y = xs[0];\n",
          "Orvex: line 2: xs is read before any push, and nothing has been pushed yet. Push an element first, or write let xs: Element[] = [];" },
        { "open list walked", "let xs = [];\nfor (const x of xs) {\n  print(x);\n}\n", "Orvex: line 2: xs is read before any push..." },
        { "annotated empty list read", "let xs: Note[] = [];\nlet y = xs[0];\n", "ok" },
        { "pushes of two element types", "let xs = [];\nxs.push(1);\nxs.push(\"a\");\n", "Orvex: line 3: xs has both number (pushed on line 2) and string (pushed on line 3)." },
        { "settled in a loop, read after it", "let xs = [];\nfor (let i = 0; i < 3; i++) {\n  xs.push(i);\n}\nlet n: number = xs[0];\n", "ok" },
        { "bracket write to a typed list", "let xs: number[] = [];\nxs[0] = 1;\n", "ok" },
        { "bracket write to a score", "Sibelius.ActiveScore[0] = 1;", "Orvex: line 1: Assignment with brackets only writes a SparseArray. A score uses StaffCount and NthStaff." },
        { "a null read", "let y = null;\nlet z = y;\n", "Orvex: line 2: cannot infer type of var" },
        { "set of an undeclared name", "x = 1;", "Orvex: line 1: undeclared variable \"x\"" },
        { "set of another type", "let n = 1;\nn = \"a\";\n", "Orvex: line 2: expected number, got string" },
    };
    runCases (cases, fromSource);
    EXPECT_EQ (ofStripped ("let x = null;\nx = [1];\n"), "null: null only holds a score object, string, number, or boolean. x is assigned a number[].");
    // The message about mixed pushes is built around the two lines. Without them the same script
    // gets the plain one about expected and actual type.
    EXPECT_EQ (ofStripped ("let xs = [];\nxs.push(1);\nxs.push(\"a\");\n"), "list: expected number, got string");
}

TEST (ValidatorStatements, GuardsLoopsAndPlacement)
{
    const Case cases[] = {
        { "type guard narrows inside then only",
          "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    let n: number = obj.NoteCount;\n  }\n  let m = obj.NoteCount;\n}\n",
          "Orvex: line 5: unknown property \"NoteCount\" on BarObject..." },
        { "type guard written the other way round",
          "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (\"NoteRest\" == obj.Type) {\n    let n: number = obj.NoteCount;\n  }\n}\n", "ok" },
        { "guard inside && does not narrow",
          "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\" && true) {\n    let n = obj.NoteCount;\n  }\n}\n",
          "Orvex: line 3: unknown property \"NoteCount\" on BarObject..." },
        { "delete inside a selection walk",
          "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"Tuplet\") {\n    obj.Delete();\n  }\n}\n",
          "Orvex: line 1: Deleting inside for...of on Selection aborts the plug-in. Collect into a list, leave the loop, then Delete." },
        { "collect, then delete",
          "let found = [];\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"Tuplet\") {\n    found.push(obj);\n  }\n}\nfor (const tup of found) {\n  tup.Delete();\n}\n",
          "ok" },
        { "while on a number", "let i = 0;\nwhile (i) {\n  i = i + 1;\n}\n", "Orvex: line 2: must be a boolean" },
        { "break in a function body", "function f() {\n  break;\n}\n", "Orvex: line 2: break outside a loop" },
        { "continue in an if outside loops", "if (true) {\n  continue;\n}\n", "Orvex: line 2: continue outside a loop" },
        { "break in a loop", "while (true) {\n  break;\n}\n", "ok" },
        { "print of anything", "print(Sibelius.ActiveScore);\nprint([1, 2]);\n", "ok" },
    };
    runCases (cases, fromSource);

    // The tree for Sibelius.ActiveScore, put in wherever a case below says SCORE, so that the
    // table can keep plain literals.
    const juce::String score = R"({"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"})";
    // Faults given directly as trees, where a field can hold something no loop in the scripts
    // above produces, such as a number for inKind. A return with no function around it is refused,
    // while in a function body it is legal.
    const Case trees[] = {
        { "return at the top", R"({"functions": [], "body": [{"op": "return"}]})", "body[0]: return is only legal inside a function" },
        { "exit with a field", R"({"functions": [], "body": [{"op": "exit", "code": 1}]})", "body[0]: unexpected field code" },
        { "walk over a number", R"({"functions": [], "body": [{"op": "forEach", "item": "x", "in": 5, "do": []}]})", "body[0].in: forEach needs a collection" },
        { "walk over a score", R"({"functions": [], "body": [{"op": "forEach", "item": "x", "in": SCORE, "do": []}]})",
          "body[0].in: no for...of on Score. Use for (let i = 1; i <= score.StaffCount; i++) { const item = score.NthStaff(i); } (1-based)." },
        { "walk kind not a text", R"({"functions": [], "body": [{"op": "forEach", "item": "x", "in": [1], "inKind": 3, "do": []}]})", "body[0].inKind: must be a string" },
    };
    for (const auto& c : trees)
    {
        SCOPED_TRACE (c.name);
        // The replacement is case-sensitive and leaves inputs without the placeholder as they are.
        expectOutcome (ofJson (juce::String (c.input).replace ("SCORE", score)), c.expected);
    }
}

// A script counts as changing the score when it writes a property of a host object, calls a method
// such as Delete, or executes a command that is not known to leave the score alone. Its own
// variables and lists do not count, nor does a function that is never called.
TEST (ValidatorMutation, WritesAndCallsChangeTheScore)
{
    // The base for two rows. It reads Hidden and adds to a variable of its own, and the second row
    // swaps that one read for a write, so the two scripts differ in a single statement. The
    // replaced text must match this one exactly, or the second row would test the unchanged
    // script.
    const char* counting = "let count = 0;\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n"
                           "    let h = obj.Hidden;\n    count += 1;\n  }\n}\nprint(\"Counted \" + count);\n";
    struct Row
    {
        const char* name;
        juce::String source;
        bool mutating;
    };
    // The verdict comes from the statements in the script, not from what a run would do: the list
    // in the "deletes a collected list" row is empty, so Delete would never be reached, yet the
    // row is true. Execute is judged by its command id, which is why "preferences" and "flip"
    // differ. A push nested in the argument of includes is still a push to the script's own list.
    const Row rows[] = {
        { "reads and counts", counting, false },
        { "hides each note rest", juce::String (counting).replace ("let h = obj.Hidden;", "obj.Hidden = true;"), true },
        { "deletes a collected list", "let found: Tuplet[] = [];\nfor (const tup of found) {\n  tup.Delete();\n}\n", true },
        // A function nothing calls never runs: prepare refuses such a
        // script, and it is not one that changes the score either.
        { "writes in a function nothing calls", "function f(n: NoteRest) {\n  n.Hidden = true;\n}\n", false },
        { "writes in a function the script calls",
          "function f(n: NoteRest) {\n  n.Hidden = true;\n}\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    f(obj);\n  }\n}\n", true },
        { "command that opens a dialog", "Sibelius.Execute(\"preferences\");", false },
        { "command that changes the score", "Sibelius.Execute(\"flip\");", true },
        { "file pickers", "Sibelius.SelectFileToOpen();\nSibelius.SelectFileToSave();\n", false },
        { "membership tests", "let xs: number[] = [];\nlet a = xs.indexOf(1);\nlet b = xs.includes(xs.push(1));\n", false },
        // A script's own list is not the score, and a method the host model
        // marks as a read changes nothing: these used to count as changes.
        { "push", "let xs: number[] = [];\nxs.push(1);\n", false },
        { "list write", "let xs: number[] = [];\nxs[0] = 1;\n", false },
        { "reading host method", "let s = Sibelius.ActiveScore.NthStaff(1);\n", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (ScriptValidator::isMutating (parsed (row.source)), row.mutating);
    }

    // Builds the call as a tree so that argument lists no proper script would have can reach
    // isMutating.
    const auto execute = [] (const char* args)
    { return juce::JSON::parse (R"({"functions": [], "body": [{"op": "callMethod", "obj": {"op": "var", "name": "Sibelius"}, "method": "Execute", "args": )" + juce::String (args) + "}]}"); };
    // Without an id, or with one that is not text, the command cannot be looked up, and the answer
    // falls to the cautious side: it changes the score.
    EXPECT_TRUE (ScriptValidator::isMutating (execute ("[]")));
    EXPECT_TRUE (ScriptValidator::isMutating (execute ("[5]")));
    EXPECT_FALSE (ScriptValidator::isMutating (execute (R"(["color"])")));
    // The other shape of tree, with a main routine and its callees. The callees are searched too,
    // and fill counts although the body of main only prints. Writing an index of xs counts here,
    // where xs is declared nowhere, unlike the list write in the table, whose list the script
    // declares itself.
    EXPECT_TRUE (ScriptValidator::isMutating (juce::JSON::parse (R"({"routine": {"routine": "main", "body": [{"op": "print", "value": 1}]},
        "callees": [{"routine": "fill", "body": [{"op": "setIndex", "a": {"op": "var", "name": "xs"}, "i": 0, "value": 1}]}]})")));
    // Something that is not a tree at all gives false and no failure.
    EXPECT_FALSE (ScriptValidator::isMutating (juce::var (42)));
}
} // namespace
