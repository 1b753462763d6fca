// The validator's entry, limits, messages, types and expressions.

#include "tests/tools/cvt/validator/ValidatorTestSupport.h"
#include "tools/cvt/validator/Checker.h"

namespace
{
using namespace cvt::validatortest;
using cvt::Checker;
using cvt::ScriptValidator;
using cvt::Type;

// Trees arrive here as JSON text in two shapes: the older one, whose top level is a routine that
// may bring callees, and the script one with functions and body. The shape decides how an error
// names its place. A fault in an older routine's parameter reads routine.params[0].type, one in a
// callee reads routines.helper.body[0], and one in a script's statement starts straight at
// body[0].
TEST (ValidatorEntry, TreeFormsAndFieldChecks)
{
    // Neighbouring rows mark where a rule stops. A returnType is read and checked on an older
    // routine but is an unexpected field on a function entry. The contents of options pass
    // whatever they hold, while an unknown name beside it is refused. Several unexpected fields on
    // one node give a single message that lists them in the order written, here foo, bar.
    const Case cases[] = {
        { "a text as the whole tree", R"("text")", "routine: must be an object" },
        { "a list as the whole tree", "[1]", "routine: must be an object" },
        { "routine given as JSON text", R"({"routine": "  {\"body\": []}"})", "routine must be an object, not a JSON string" },
        { "routine without a body", R"({"routine": {"routine": "r"}})", "routine: missing body" },
        { "callees not a list", R"({"routine": {"routine": "r", "body": []}, "callees": {}})", "callees: must be an array of routines" },
        { "callee without a name", R"({"routine": {"routine": "r", "body": []}, "callees": [{"body": []}]})", "callees[0]: missing routine name" },
        { "routine version 2", R"({"routine": "r", "body": [], "routineVersion": 2})", "routine.routineVersion: must be 1" },
        { "return type none", R"({"routine": "r", "body": [], "returnType": "none"})", "routine.returnType: use \"void\" or omit returnType (not \"none\")" },
        { "return type integer", R"({"routine": "r", "body": [], "returnType": "integer"})", "routine.returnType: use \"number\" (not \"integer\")" },
        { "declared return type never returned", R"({"routine": "r", "returnType": "number", "body": [{"op": "print", "value": 1}]})",
          "routine.body: returnType \"number\" requires a return statement that yields the value" },
        { "older parameter typed int", R"({"routine": "r", "params": [{"name": "n", "type": "int"}], "body": []})", "routine.params[0].type: use \"number\" (not \"int\")" },
        { "older callee checked through its call",
          R"({"routine": {"routine": "main", "body": [{"op": "call", "routine": "helper"}]},
              "callees": [{"routine": "helper", "body": [{"op": "print", "value": {"op": "neg", "a": "x"}}]}]})",
          "routines.helper.body[0].value.a: must be a number" },
        { "older routine that only prints", R"({"routine": "r", "body": [{"op": "print", "value": "hi"}]})", "ok" },
        { "script wrapped in routine", R"({"routine": {"functions": [], "body": [{"op": "print", "value": "hi"}]}})", "ok" },
        { "options are not looked into", R"({"functions": [], "body": [], "options": {"dryRun": true, "junk": [1]}})", "ok" },
        { "function entry with a return type", R"({"functions": [{"name": "f", "body": [], "returnType": "number"}], "body": []})",
          "functions[0]: unexpected field returnType" },
        { "extra top-level property", R"({"functions": [], "body": [], "x": 1})", "script: unexpected field x" },
        { "two unexpected fields in order", R"({"functions": [], "body": [{"op": "exit", "foo": 1, "bar": 2}]})", "body[0]: unexpected field foo, bar" },
        { "print without value", R"({"functions": [], "body": [{"op": "print"}]})", "body[0]: missing \"value\"" },
        { "statement that is a number", R"({"functions": [], "body": [5]})", "body[0]: statement must be an object with \"op\"" },
        { "expression op as a statement", R"({"functions": [], "body": [{"op": "add", "a": 1, "b": 2}]})", "body[0]: unknown op \"add\"" },
        { "body not a list", R"({"functions": [], "body": {}})", "body: must be an array of statements" },
        { "function checked alone names its path", R"({"functions": [{"name": "test", "body": [{"op": "print", "value": {"op": "neg", "a": "x"}}]}], "body": []})",
          "functions.test.body[0].value.a: must be a number" },
    };
    runCases (cases, ofJson);
}

// The same source is checked twice, once with the positions the parser recorded and once with them
// stripped. With positions an error names the line, without them the path through the tree, so
// both forms have to point at the same statement.
TEST (ValidatorEntry, LineFormWithSpansPathFormWithoutAndOnlyTheFirstError)
{
    // Two statements are wrong: print(-c) negates a text, and print(!a) applies a boolean operator
    // to a number. Only the first may be reported, because checking stops at the first error.
    const char* source = "let a = 1;\n"
                         "let b = 2;\n"
                         "if (a < b) {\n"
                         "  print(a);\n"
                         "}\n"
                         "let c = \"x\";\n"
                         "print(-c);\n"
                         "print(!a);\n";
    EXPECT_EQ (ofSource (source), "Orvex: line 7: must be a number");
    // As a tree the if is one statement, so the top level counts let, let, if, let, print, and the
    // faulty print is index 4. The last part, value.a, is the operand of the negation.
    EXPECT_EQ (ofStripped (source), "body[4].value.a: must be a number");
}

// Helpers and Sibelius are known without a let, both inside a function and at the top level. The
// chain of properties down to StaffCount must also infer as a number, or the annotation on n would
// be refused.
TEST (ValidatorEntry, HostGlobalsNeedNoDeclaration)
{
    EXPECT_EQ (ofSource ("function f() {\n  return Helpers;\n}\nlet n: number = Sibelius.ActiveScore.StaffCount;\nprint(f());\n"), "ok");
}

// Builds the JSON of a script with one function f that holds the given number of return
// statements. The comma goes before each item except the first, which keeps the list valid JSON
// for a count of 0 as well.
juce::String returnsInOneFunction (int count)
{
    juce::String statements;
    for (int i = 0; i < count; ++i)
        statements << (i > 0 ? ", " : "") << R"({"op": "return", "value": 1})";
    return R"({"functions": [{"name": "f", "body": [)" + statements + R"(]}], "body": []})";
}

juce::String nestedIfs (int count)
{
    juce::String source = "function f() {\n";
    for (int i = 0; i < count; ++i)
        source << "if (true) {\n";
    // The innermost statement is what goes one level too deep at the edge, since it sits below the
    // last if. Without it the deepest node would be that if.
    source << "return 1;\n";
    for (int i = 0; i < count; ++i)
        source << "}\n";
    return source + "}\n";
}

// Functions A0 .. A{count-1}, each on three lines; each calls the next as a
// statement, or returns the call of the next, and the last returns 1.
juce::String callChain (int count, bool inExpressions)
{
    juce::String source;
    for (int i = 0; i < count; ++i)
    {
        const auto next = "A" + juce::String (i + 1) + "()";
        // The last function returns 1 in either form, so the chain ends there and calls nothing
        // undeclared. For a count of 3, A0 calls A1, A1 calls A2, and A2 returns 1.
        const auto line = i + 1 == count ? juce::String ("return 1;") : inExpressions ? "return " + next + ";" : next + ";";
        source << "function A" << i << "() {\n  " << line << "\n}\n";
    }
    return source;
}

// Each limit is tried at the largest accepted size and at one more, so a comparison that shifts by
// one fails on one side or the other.
TEST (ValidatorLimits, NodesNestingAndCallDepthAtTheirEdges)
{
    // 200 returns fit and 201 do not, so a return counts as one node, while the function around it
    // and the literal 1 inside it add nothing to the total. The first statement over the limit is
    // the 201st, index 200.
    EXPECT_EQ (ofJson (returnsInOneFunction (200)), "ok");
    EXPECT_EQ (ofJson (returnsInOneFunction (201)), "functions.f.body[200]: script exceeds 200 nodes (limit maxScriptNodes)");

    // A parsed tree's refusal names the line and the column of the node too
    // deep (it used to name a path into the tree); a tree without spans the path.
    EXPECT_EQ (ofSource (nestedIfs (ScriptValidator::maxScriptNesting)), "ok");
    EXPECT_EQ (ofSource (nestedIfs (ScriptValidator::maxScriptNesting + 1)), "Orvex: line 15: nesting exceeds 12 (limit maxScriptNesting) (column 1)");
    // Only the end of the path is compared, because the full one repeats then[0] for each of the
    // nested ifs.
    EXPECT_TRUE (ofStripped (nestedIfs (ScriptValidator::maxScriptNesting + 1)).endsWith ("].then[0]: nesting exceeds 12 (limit maxScriptNesting)"));

    EXPECT_EQ (ofSource (callChain (9, false)), "ok");
    // Nine functions make eight calls, A0 to A8, which is the limit. With ten, the call of A9
    // inside A8 is the ninth, and its line is 3 * 8 + 2 = 26.
    EXPECT_EQ (ofSource (callChain (10, false)), "Orvex: line 26: call depth exceeds 8 (limit maxScriptCallDepth)");
    EXPECT_EQ (ofStripped (callChain (10, false)), "functions.A8.body[0]: call depth exceeds 8 (limit maxScriptCallDepth)");
    // The same ten functions pass when each call stands in a return expression: only calls written
    // as statements count towards the depth.
    EXPECT_EQ (ofSource (callChain (10, true)), "ok");
}

// Labels are what error messages show for a type, and annotations are what a script may write. The
// two sets differ: a nested list has the label number[][], but the same text is refused as an
// annotation.
TEST (ValidatorTypes, AnnotationsAndLabels)
{
    struct Row
    {
        const char* annotation;
        const char* labelOrError;
    };
    // The second column is the label when the annotation is accepted and the whole error when it
    // is not. A bare SparseArray has an error of its own that shows how to write the element type,
    // while SparseArray[] falls under the unknown types.
    const Row rows[] = {
        { "Tuplet[]", "Tuplet[]" },
        { "Dictionary", "Dictionary" },
        { "void[]", "void[]" },
        { "SparseArray", "p: Write the element type: let found: Tuplet[] = [];" },
        { "SparseArray[]", "p: unknown type \"SparseArray[]\"" },
        { "Dictionary[]", "p: unknown type \"Dictionary[]\"" },
        { "number[][]", "p: unknown type \"number[][]\"" },
        { "Foo", "p: unknown type \"Foo\"" },
        { "integer", "p: unknown type \"integer\"" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.annotation);
        // A new checker for each row keeps the error of one refused annotation from being read as
        // the result of the next.
        Checker checker;
        Type out;
        const bool ok = checker.parseAnnotation (row.annotation, out, "p", {});
        EXPECT_EQ (ok ? out.label() : checker.error, row.labelOrError);
    }

    // The fields are set as b, then a, and the label lists them as a, then b, so the text of a
    // record type does not depend on the order of its fields in the script.
    Type record ("Dictionary");
    record.setField ("b", Type ("number"));
    record.setField ("a", Type ("string"));
    EXPECT_EQ (record.label(), "{a: string, b: number}");
    // The second argument marks a collection. Its label looks just like that of a typed list,
    // though the two are different types: sparseOf builds the list, and brackets index that but
    // not a collection.
    EXPECT_EQ (Type ("Staff", true).label(), "Staff[]");
    EXPECT_EQ (Type ("SparseArray").label(), "SparseArray");
    EXPECT_EQ (Checker::sparseOf (Checker::sparseOf (Type ("number"))).label(), "number[][]");

    EXPECT_EQ (Checker::inferLiteral (juce::JSON::parse ("[1, 2]")).label(), "number[]");
    // An empty list has no element to infer from and still comes out as number[].
    EXPECT_EQ (Checker::inferLiteral (juce::JSON::parse ("[]")).label(), "number[]");
    // Texts that are interval words, long or short, infer as IntervalType and not as string. This
    // is why joining "Minor" to a text is refused in the operator cases below.
    EXPECT_EQ (Checker::inferLiteral ("IntervalMinor").name, "IntervalType");
    EXPECT_EQ (Checker::inferLiteral ("Minor").name, "IntervalType");
    EXPECT_EQ (Checker::inferLiteral ("piano").name, "string");
    EXPECT_EQ (Checker::inferLiteral (juce::JSON::parse ("{}")).name, "dict");
}

// Assignability has a direction, from the value to the place that takes it. The common type is
// symmetric in purpose: it looks for one type that can stand for both branches.
TEST (ValidatorTypes, AssignabilityAndCommonTypes)
{
    Type ab ("Dictionary");
    ab.setField ("a", Type ("number"));
    ab.setField ("b", Type ("string"));
    Type a ("Dictionary");
    a.setField ("a", Type ("number"));
    const auto notes = Checker::sparseOf (Type ("Note"));

    struct Row
    {
        const char* name;
        Type from, to;
        bool assignable;
    };
    // Null goes into a single object, a Dictionary or an untyped list, but not into a typed list
    // or a collection. A record needs the fields of its target, so a record with only a cannot
    // fill one that asks for a and b. Lists lose their element type freely but do not gain one.
    const Row rows[] = {
        { "midi to number", Type ("midi"), Type ("number"), true },
        { "number to ticks", Type ("number"), Type ("ticks"), true },
        { "string to IntervalType", Type ("string"), Type ("IntervalType"), true },
        { "NoteRest to BarObject", Type ("NoteRest"), Type ("BarObject"), true },
        { "BarObject to NoteRest", Type ("BarObject"), Type ("NoteRest"), false },
        { "null to Staff", Type ("null"), Type ("Staff"), true },
        { "null to an untyped list", Type ("null"), Type ("SparseArray"), true },
        { "null to Dictionary", Type ("null"), Type ("Dictionary"), true },
        { "null to Note[]", Type ("null"), notes, false },
        { "null to a collection", Type ("null"), Type ("Staff", true), false },
        { "record to Dictionary", a, Type ("Dictionary"), true },
        { "record to a wider record", a, ab, false },
        { "dict to Dictionary", Type ("dict"), Type ("Dictionary"), false },
        { "untyped list to Note[]", Type ("SparseArray"), notes, false },
        { "Note[] to untyped list", notes, Type ("SparseArray"), true },
        { "any to Staff", Type ("any"), Type ("Staff"), true },
        { "number to string", Type ("number"), Type ("string"), false },
        { "collection to single", Type ("Staff", true), Type ("Staff"), false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (Checker::assignable (row.from, row.to), row.assignable);
    }

    // Folds the success flag into the text, so that a pair without a common type reads "none" in
    // the comparisons below.
    const auto common = [] (const char* x, const char* y)
    {
        bool ok = false;
        const auto type = Checker::commonType (Type (x), Type (y), ok);
        return ok ? type.label() : juce::String ("none");
    };
    EXPECT_EQ (common ("midi", "ticks"), "number");
    EXPECT_EQ (common ("Text", "Text"), "Text");
    EXPECT_EQ (common ("Note", "NoteRest"), "NoteRest");
    EXPECT_EQ (common ("NoteRest", "Tuplet"), "Bar"); // their shared parent comes before their shared ancestor
    EXPECT_EQ (common ("number", "string"), "none");
    // The type any goes into Staff in the table above, yet it shares no common type with number:
    // being assignable is not enough for a common type.
    EXPECT_EQ (common ("any", "number"), "none");
}

TEST (ValidatorExpressions, OperatorsAndTheirRejections)
{
    // Pairs of rows show how strict each operator is. Negation takes a parameter without a type,
    // while the not operator wants a known boolean. Equality compares a staff with a text without
    // complaint, while an ordered comparison insists on numbers.
    const Case sources[] = {
        { "interval word joined to text", R"(print("Key: " + "Minor");)", "Orvex: line 1: text join needs text, a number, or a boolean" },
        { "number plus boolean", "print(1 + true);", "Orvex: line 1: must be a number" },
        { "negated untyped parameter", "function f(p) {\n  print(-p);\n}\n", "ok" },
        { "not of an untyped parameter", "function f(p) {\n  print(!p);\n}\n", "Orvex: line 2: must be a boolean" },
        { "ordered text comparison", R"(print("a" < "b");)", "Orvex: line 1: ordered comparison needs numbers" },
        { "staff compared to text", "let s = Sibelius.ActiveScore.NthStaff(1);\nprint(s == \"x\");\n", "ok" },
        { "logic on a number", "let x = 1;\nprint(x && true);\n", "Orvex: line 2: logic ops need booleans" },
        { "record literal type", "let d = { a: 1 };\nlet n: number = d;\n", "Orvex: line 2: annotation on \"n\" expected number, got {a: number}" },
        { "variable in its own value", "let x = x;", "Orvex: line 1: undeclared variable \"x\"" },
        { "call of a function without return", "function f() {\n  print(1);\n}\nprint(f());\n", "Orvex: line 4: function \"f\" has no return value" },
        { "list, text and NoteRest indexing",
          "let notes: Note[] = [];\nlet text = \"ab\";\nlet c: string = text[0];\nfor (const obj of Sibelius.ActiveScore.Selection) {\n"
          "  if (obj.Type == \"NoteRest\") {\n    let n: Note = obj[0];\n    let m: Note = notes[0];\n  }\n}\n",
          "ok" },
        { "brackets on a score", "let s = Sibelius.ActiveScore[0];",
          "Orvex: line 1: brackets do not index Score. Use for (let i = 1; i <= score.StaffCount; i++) { const item = score.NthStaff(i); } (1-based)." },
        { "member of an untyped list element", "let d = { xs: [] };\nlet n = d.xs[0].Name;\n", "Orvex: line 2: unknown property \"Name\" on null. Call findTechnique..." },
    };
    runCases (sources, [] (const juce::String& s) { return ofSource (s); });

    // Without positions the path tells which operand is at fault. In 1 + true it is b and in true
    // + 1 it is a, so the message follows the boolean and not a fixed side.
    const Case stripped[] = {
        { "number plus boolean", "print(1 + true);", "body[0].value.b: must be a number" },
        { "boolean plus number", "print(true + 1);", "body[0].value.a: must be a number" },
        { "mixed list", R"(let xs = [1, "a"];)", "body[0].value.items: mixed list element types number and string" },
        { "text index", "let i = \"0\";\nlet xs: number[] = [1];\nlet y = xs[i];\n", "body[2].value.i: must be a number" },
    };
    runCases (stripped, [] (const juce::String& s) { return ofStripped (s); });

    const juce::String score = R"({"op": "getProp", "obj": {"op": "var", "name": "Sibelius"}, "prop": "ActiveScore"})";
    const auto printing = [] (const juce::String& value) { return R"({"functions": [], "body": [{"op": "print", "value": )" + value + "}]}"; };
    // SCORE in an input stands for the tree of Sibelius.ActiveScore and is replaced before the
    // tree is wrapped in a print. The two index rows on the same list differ only in the brackets
    // flag, which turns an accepted index into a refused one.
    const Case trees[] = {
        { "length of a score", "{\"op\": \"len\", \"a\": SCORE}", "body[0].value: A score has StaffCount." },
        { "length of a bar", "{\"op\": \"len\", \"a\": {\"op\": \"callMethod\", \"obj\": {\"op\": \"callMethod\", \"obj\": SCORE, \"method\": \"NthStaff\", \"args\": [1]}, \"method\": \"NthBar\", \"args\": [1]}}",
          "body[0].value: A bar has Length (capital L), the length in ticks." },
        { "length of an interval word", R"({"op": "len", "a": "Minor"})", "body[0].value.a: must be a string or SparseArray. A score has StaffCount." },
        { "length of a text", R"({"op": "len", "a": "abc"})", "ok" },
        { "retired op", R"({"op": "min", "a": 1, "b": 2})", "body[0].value: unknown op \"min\"" },
        { "join with a collection", R"({"op": "join", "a": "x", "b": [1]})", "body[0].value: text join needs text, a number, or a boolean" },
        { "concat with a number", R"({"op": "concat", "a": "x", "b": 1})", "body[0].value.b: must be a string" },
        { "substr from a text start", R"({"op": "substr", "a": "abc", "start": "x"})", "body[0].value.start: must be a number" },
        { "plain index of a collection", R"({"op": "index", "a": [1, 2], "i": 0})", "ok" },
        { "brackets on a collection", R"({"op": "index", "a": [1, 2], "i": 0, "brackets": true})",
          "body[0].value.a: brackets do not index a typed list property that way. Use NumChildren + list[i] on the list object, or StaffCount/NthStaff on a Score." },
        { "brackets flag not a boolean", R"({"op": "index", "a": "ab", "i": 0, "brackets": 1})", "body[0].value.brackets: must be a boolean" },
    };
    for (const auto& c : trees)
    {
        SCOPED_TRACE (c.name);
        expectOutcome (ofJson (printing (juce::String (c.input).replace ("SCORE", score))), c.expected);
    }
}

TEST (ValidatorExpressions, TextJoinsBecomeJoinNodesInTheCallersTree)
{
    // The validator changes the tree it is handed. The add with a text operand becomes a join,
    // while count + 1 has two numbers and stays an add, so later stages can tell the two apart by
    // op alone.
    auto tree = parsed ("let count = 3;\nprint(\"Transposed \" + count);\nlet n = count + 1;\n");
    ASSERT_EQ (outcome (tree), "ok");
    EXPECT_EQ (tree["body"][1]["value"]["op"].toString(), "join");
    EXPECT_EQ (tree["body"][2]["value"]["op"].toString(), "add");

    // Inference walks every body before the check; a join it meets is left
    // alone, so a statement the failed check never reached keeps its add.
    auto failed = juce::JSON::parse (R"({"functions": [], "body": [{"op": "print", "value": {"op": "var", "name": "nope"}},
                                           {"op": "let", "name": "s", "value": {"op": "add", "a": "n=", "b": 1}}]})");
    EXPECT_EQ (outcome (failed), "body[0].value: undeclared variable \"nope\"");
    EXPECT_EQ (failed["body"][1]["value"]["op"].toString(), "add");
}
} // namespace
