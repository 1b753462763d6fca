/*
 * Checks the script interpreter from the outside: small script methods are put together into
 * plug-in text, loaded into a Session as the plug-in T, and called by name. The first test walks a
 * table in which a row expects either a result written as JSON or an error with its place in the
 * text. The other tests cover stopping on request and the limits that end runaway scripts. Error
 * lines are computed from the lengths of the helper methods, so the helpers, their order in the
 * plug-in text and the line arithmetic have to change together.
 */
#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
// Methods every case may call. Fail comes first, so its body's line is 3.
const std::pair<juce::String, juce::String> helpers[] = {
    { "Fail", "() {\n\treturn 1 / 0;\n}" },
    { "Greeting", "hello" },
    { "Twice", "(x) {\n\treturn x * 2;\n}" },
    { "Factorial", "(n) {\n\tif (n < 2) {\n\t\treturn 1;\n\t}\n\treturn n * Factorial(n - 1);\n}" },
    { "Point", "(x, y) {\n\tp = CreateDictionary('x', x, 'y', y);\n\tp.SetMethod('sum', Self, 'Point_sum');\n\treturn p;\n}" },
    { "Point_sum", "(this) {\n\treturn this.x + this.y;\n}" },
};

// One row of the table. A row sets either result or error, and a null error is what marks it as a
// success. The rows use designated initializers, which must follow the order of the fields here,
// so moving a field means reordering the rows that use it. A row with an error must also set line,
// because the default 0 would point at the line before the method.
struct RunCase
{
    const char* body;              // of the method Test, which follows the helpers
    const char* result = nullptr;  // the returned value as JSON
    const char* error = nullptr;   // or a part of the error's message
    int line = 0;                  // the error's line, counted from the body's first line as 1
    const char* method = "Test";
};

// Several rows pin rules that are easy to break. Whole numbers must divide exactly, so 7 / 2 fails
// while (7 * 1.0) / 2 gives 3.5. The end of a for loop is excluded: 1 to 4 yields 123, and 3 to 3
// runs no turn. Both sides of or are evaluated, so d.x fails even when d = null is already true. A
// number and a text compare as numbers, making '2' = 2 true, but two texts compare as texts,
// making '2' = '2.0' false. Round moves halves away from zero, so -2.5 becomes -3.
const RunCase runCases[] = {
    // arithmetic and its refusals
    { .body = "() {\n\treturn 7 - 2 - 1;\n}", .result = "4" },
    { .body = "() {\n\treturn 2 * 3 + 4;\n}", .result = "10" },
    { .body = "() {\n\treturn 6 / 2;\n}", .result = "3" },
    { .body = "() {\n\treturn (7 * 1.0) / 2;\n}", .result = "3.5" },
    { .body = "() {\n\treturn 7 % 3;\n}", .result = "1" },
    { .body = "() {\n\treturn -3 + 1;\n}", .result = "-2" },
    { .body = "() {\n\treturn '12' * 2;\n}", .result = "24" },
    { .body = "() {\n\treturn 7 / 2;\n}", .error = "leaves a remainder", .line = 2 },
    { .body = "() {\n\tx = 0;\n\treturn 5 / x;\n}", .error = "division by zero", .line = 3 },
    { .body = "() {\n\treturn 'abc' + 1;\n}", .error = "'+' needs a number, not 'abc'", .line = 2 },
    { .body = "() {\n\tx = 999999999999999999;\n\treturn x * 100;\n}", .error = "is too large", .line = 3 },
    // texts
    { .body = "() {\n\treturn 'a' & 1 & 2.5 & 'b';\n}", .result = "\"a12.5b\"" },
    { .body = "() {\n\treturn 'it\\'s' & Length('a\\nb');\n}", .result = "\"it's3\"" },
    { .body = "() {\n\treturn 'a' & true & false;\n}", .result = "\"atruefalse\"" },
    { .body = "() {\n\treturn 'a' & null;\n}", .error = "needs a text or a number, not null", .line = 2 },
    // comparisons and conditions
    { .body = "() {\n\treturn CreateSparseArray(2 = 2.0, '2' = 2, 'a' = 'A', null = null, 1 != 2, '2' = '2.0', null = 0);\n}",
      .result = "[true, true, false, true, true, false, false]" },
    { .body = "() {\n\treturn CreateSparseArray(1 < 2, 2 <= 2, '10' > 9, 3 >= 4);\n}", .result = "[true, true, true, false]" },
    { .body = "() {\n\treturn 'a' < 'b';\n}", .error = "orders numbers only", .line = 2 },
    { .body = "() {\n\treturn true = 1;\n}", .error = "comparing the boolean true with 1", .line = 2 },
    { .body = "() {\n\td = null;\n\treturn (d = null) or (d.x = 1);\n}", .error = "reading 'x' of null", .line = 3 },
    { .body = "() {\n\tif (0) {\n\t\treturn 'zero';\n\t}\n\tif (null) {\n\t\treturn 'null';\n\t}\n\treturn not false;\n}", .result = "true" },
    { .body = "() {\n\tif ('yes') {\n\t\treturn 1;\n\t}\n\treturn 0;\n}", .error = "needs a condition, not the text 'yes'", .line = 2 },
    { .body = "() {\n\tif (CreateDictionary()) {\n\t\treturn 1;\n\t}\n\treturn 0;\n}", .error = "compare it with null", .line = 2 },
    // statements
    { .body = "() {\n\tx = 5;\n\tif (x > 3) {\n\t\ty = 'big';\n\t} else {\n\t\ty = 'small';\n\t}\n\treturn y;\n}", .result = "\"big\"" },
    { .body = "() {\n\ti = 0;\n\ts = 0;\n\twhile (i < 5) {\n\t\ts = s + i;\n\t\ti = i + 1;\n\t}\n\treturn s;\n}", .result = "10" },
    { .body = "() {\n\ts = '';\n\tfor i = 1 to 4 {\n\t\ts = s & i;\n\t}\n\treturn s;\n}", .result = "\"123\"" },
    { .body = "() {\n\ts = 'none';\n\tfor i = 3 to 3 {\n\t\ts = i;\n\t}\n\treturn s;\n}", .result = "\"none\"" },
    { .body = "() {\n\tfor i = 0 to 3 {\n\t\ti = 5;\n\t}\n\treturn 0;\n}", .error = "loop variable i was changed", .line = 2 },
    { .body = "() {\n\tfor i = 0 to 2.5 {\n\t}\n\treturn 0;\n}", .error = "for's end needs a whole number", .line = 2 },
    { .body = "() {\n\ts = '';\n\tfor each x in CreateSparseArray('a', 'b') {\n\t\ts = s & x;\n\t}\n\treturn s;\n}", .result = "\"ab\"" },
    { .body = "() {\n\ta = CreateSparseArray();\n\ta[0] = 1;\n\ta[3] = 4;\n\tn = 0;\n\tfor each x in a {\n\t\tn = n + x;\n\t}\n\treturn CreateSparseArray(n, a.Length, a[1]);\n}",
      .result = "[5, 4, null]" },
    { .body = "() {\n\tfor each x in CreateDictionary('a', 1) {\n\t}\n\treturn 0;\n}", .error = "for each over a Dictionary is refused", .line = 2 },
    { .body = "() {\n\tfor each Note n in CreateArray() {\n\t}\n\treturn 0;\n}", .error = "walks score objects", .line = 2 },
    { .body = "() {\n\tfor each x in null {\n\t}\n\treturn 0;\n}", .error = "for each over null", .line = 2 },
    { .body = "() {\n\ts = '';\n\tfor each v in CreateSparseArray('a', 2, 'z') {\n\t\tswitch (v) {\n\t\t\tcase ('a') {\n\t\t\t\ts = s & 'A';\n\t\t\t}\n"
              "\t\t\tcase (2) {\n\t\t\t\ts = s & 'two';\n\t\t\t}\n\t\t\tdefault {\n\t\t\t\ts = s & '?';\n\t\t\t}\n\t\t}\n\t}\n\treturn s;\n}",
      .result = "\"Atwo?\"" },
    { .body = "() {\n\tswitch ('x') {\n\t\tcase ('y') {\n\t\t\treturn 1;\n\t\t}\n\t}\n\treturn 2;\n}", .result = "2" },
    { .body = "() {\n\tfor i = 0 to 10 {\n\t\tif (i = 2) {\n\t\t\treturn i;\n\t\t}\n\t}\n\treturn null;\n}", .result = "2" },
    { .body = "() {\n\tx = 1;\n}", .result = "null" },
    { .body = "() {\n\tif (false) {\n\t\tx = 1;\n\t}\n\treturn x;\n}", .error = "'x' is read before it is given a value", .line = 5 },
    { .body = "() {\n\treturn Nobody;\n}", .error = "unknown name 'Nobody'", .line = 2 },
    // calls
    { .body = "() {\n\treturn Twice(21);\n}", .result = "42" },
    { .body = "() {\n\treturn Factorial(5);\n}", .result = "120" },
    { .body = "() {\n\tm = 'Twice';\n\tp = 'T';\n\treturn @p.@m(4) + @m(1);\n}", .result = "10" },
    { .body = "() {\n\tm = 'Twice';\n\treturn @m(1, 2);\n}", .error = "T.Twice takes 1 argument but was given 2", .line = 3 },
    { .body = "() {\n\tm = 'Nope';\n\treturn @m();\n}", .error = "has no method 'Nope'", .line = 3 },
    { .body = "() {\n\tp = 'Elsewhere';\n\treturn @p.Run();\n}", .error = "names the plug-in 'Elsewhere', which is not loaded", .line = 3 },
    { .body = "() {\n\tx = 5;\n\treturn @x();\n}", .error = "@x needs 'x' to hold a name, not 5", .line = 3 },
    { .body = "() {\n\tx = 1;\n\treturn Fail();\n}", .error = "division by zero", .line = 2, .method = "Fail" },
    { .body = "() {\n\tx = null;\n\treturn x.Foo();\n}", .error = "calling Foo on null", .line = 3 },
    { .body = "() {\n\treturn Greeting & '!';\n}", .result = "\"hello!\"" },
    // dictionaries and attached methods
    { .body = "() {\n\td = CreateDictionary('a', 1);\n\td.b = 2;\n\td['c'] = 3;\n"
              "\treturn CreateSparseArray(d.a + d['b'] + d.c, d.missing, d.PropertyExists('b'), d.PropertyExists('z'), d.GetPropertyNames());\n}",
      .result = "[6, null, true, false, [\"a\", \"b\", \"c\"]]" },
    { .body = "() {\n\tp = Point(2, 3);\n\treturn CreateSparseArray(p.sum(), p.MethodExists('sum'), p.MethodExists('x'), p.GetMethodNames());\n}",
      .result = "[5, true, false, [\"sum\"]]" },
    { .body = "() {\n\tp = Point(2, 3);\n\treturn p.sum(1);\n}", .error = "T.Point_sum takes 1 argument but was given 2", .line = 3 },
    { .body = "() {\n\td = CreateDictionary();\n\treturn d.Nothing();\n}", .error = "the Dictionary has no method 'Nothing'", .line = 3 },
    { .body = "() {\n\td = CreateDictionary();\n\td.SetMethod('x', Self, 'Missing');\n\treturn 0;\n}", .error = "has no method 'Missing'", .line = 3 },
    { .body = "() {\n\treturn CreateDictionary('a');\n}", .error = "CreateDictionary takes pairs", .line = 2 },
    { .body = "() {\n\td = CreateDictionary();\n\treturn d[1];\n}", .error = "needs a text as the key", .line = 3 },
    // arrays
    { .body = "() {\n\ta = CreateSparseArray(1, 2);\n\ta.Push(3);\n\tlast = a.Pop();\n\treturn CreateSparseArray(a.Length, last, a.Join('-'), a[5]);\n}",
      .result = "[2, 3, \"1-2\", null]" },
    { .body = "() {\n\ta = CreateArray();\n\ta[2] = 'x';\n\treturn CreateSparseArray(a.NumChildren, a[0], a[2]);\n}", .result = "[3, null, \"x\"]" },
    { .body = "() {\n\ta = CreateArray();\n\treturn a[0];\n}", .error = "outside the Array of 0 elements", .line = 3 },
    { .body = "() {\n\ta = CreateSparseArray();\n\treturn a[-1];\n}", .error = "may not be negative", .line = 3 },
    { .body = "() {\n\ta = CreateSparseArray();\n\treturn a.NumChildren;\n}", .error = "a SparseArray has no property 'NumChildren'", .line = 3 },
    // built-in functions
    { .body = "() {\n\tt = 'manuscript';\n\treturn CreateSparseArray(Length(t), Substring(t, 4), Substring(t, 0, 4), Substring(t, 20), CharAt(t, 1));\n}",
      .result = "[10, \"script\", \"manu\", \"\", \"a\"]" },
    { .body = "() {\n\treturn CharAt('ab', 2);\n}", .error = "past the end of the text", .line = 2 },
    { .body = "() {\n\treturn Substring('ab', -1);\n}", .error = "needs a number of 0 or more", .line = 2 },
    { .body = "() {\n\treturn Chr(65) & Asc('a');\n}", .result = "\"A97\"" },
    { .body = "() {\n\ta = SplitString('a.b..c', '.');\n\tb = SplitString('KWE.Store', '.,', true);\n\tc = SplitString('x y');\n"
              "\treturn CreateSparseArray(a.NumChildren, JoinStrings(a, '|'), b.NumChildren, c[1]);\n}",
      .result = "[4, \"a|b||c\", 2, \"y\"]" },
    { .body = "() {\n\treturn CreateSparseArray(Round(2.5), Round(-2.5), Round(2.4), RoundUp(2.1), RoundDown(2.9), Round(7));\n}",
      .result = "[3, -3, 2, 3, 2, 7]" },
    { .body = "() {\n\treturn CreateSparseArray(IsObject(CreateDictionary()), IsObject('x'), IsValid(null), IsValid(Sibelius.ActiveScore));\n}",
      .result = "[true, false, false, true]" },
    { .body = "() {\n\treturn CreateSparseArray(utils.Pos('b', 'abcb'), utils.PosReverse('b', 'abcb'), utils.Pos('z', 'abc'), utils.Replace('a\\\\b\\\\c', '\\\\', '/'),"
              " utils.LowerCase('AbC'), utils.UpperCase('abc'), utils.IsInArray(CreateSparseArray(1, '2'), 2), utils.CastToInt(-2.7), utils.min(3, 2));\n}",
      .result = "[1, 3, -1, \"a/b/c\", \"abc\", \"ABC\", true, -2, 2]" },
    { .body = "() {\n\treturn utils.Pos('', 'abc');\n}", .error = "empty text to look for", .line = 2 },
    { .body = "() {\n\treturn Self._property:nothing;\n}", .result = "null" },
};

// Calls Test once per row, in a plug-in that holds all the helpers in front of it, and compares
// either the returned value or the error with its method and line.
TEST (ManuScriptInterpreter, RunsEachConstructAndBuiltIn)
{
    int testLine = 2; // the line of the Test entry, after the helpers
    for (const auto& [name, value] : helpers)
        testLine += 1 + juce::StringArray::fromLines (value).size() - 1;

    for (const auto& c : runCases)
    {
        // Rows have no names, so the script itself is printed with a failure to show which row it
        // came from.
        SCOPED_TRACE (c.body);
        // A new session for each row keeps plug-ins and recorded state of one row from reaching
        // the next, and lets every row load its plug-in under the same name.
        Session session;
        // The helpers are listed by index, while the loop above counts the whole table. A helper
        // added to the table must be added here too, in the same order, or the expected lines of
        // errors in Test will be off by its length.
        const auto text = mstest::pluginText ({ helpers[0], helpers[1], helpers[2], helpers[3], helpers[4], helpers[5], { "Test", c.body } });
        // The name T is part of the expectations: rows look for messages such as "T.Twice takes 1
        // argument", and one row calls the plug-in through a variable holding 'T'.
        mstest::loadOk (session, "T", text);

        const auto result = session.call ("T", "Test");
        if (c.error == nullptr)
        {
            // A failed ASSERT leaves the whole test, so the rows after it do not run, whereas a
            // wrong value in the next check is reported and the loop goes on.
            ASSERT_TRUE (result.returned()) << result.error.toString();
            EXPECT_EQ (mstest::json (result.value), c.result);
            continue;
        }

        // If the script returned a value instead of failing, that value is printed as JSON.
        ASSERT_EQ (result.outcome, manuscript::CallResult::Outcome::failed) << mstest::json (result.value);
        // The name is wrapped in a juce::String so that the text is compared, since == on two char
        // pointers would compare addresses.
        const int firstLine = juce::String (c.method) == "Test" ? testLine : 2;
        mstest::expectError (result.error, "T", c.method, firstLine + c.line - 1, c.error);
    }
}

// A stop is an outcome of its own, neither a return nor a failure, and it ends the whole chain of
// calls rather than just the method that asked for it.
TEST (ManuScriptInterpreter, StopsAsExitPluginAndStopPluginSay)
{
    Session session;
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Exit", "() {\n\tSibelius.MessageBox('before');\n\tExitPlugin();\n\tSibelius.MessageBox('after');\n\treturn 1;\n}" },
                                                        { "Stop", "() {\n\tStopPlugin('stopped here');\n\treturn 1;\n}" },
                                                        { "Outer", "() {\n\tExit();\n\treturn 2;\n}" } }));

    // Outer calls Exit, which calls ExitPlugin. Had the stop ended only Exit, Outer would have
    // gone on to return 2, so the null value below shows that it unwound both methods.
    const auto exit = session.call ("T", "Outer");
    EXPECT_EQ (exit.outcome, manuscript::CallResult::Outcome::stopped);
    EXPECT_TRUE (exit.value.isNull());
    // The box shown before the stop stays in the record, and the one after it must never appear.
    EXPECT_EQ (session.getRecord().messageBoxes, std::vector<juce::String> { "before" });

    // Uses the same session again, so this also shows that a stopped call does not keep the next
    // one from running.
    const auto stop = session.call ("T", "Stop");
    EXPECT_EQ (stop.outcome, manuscript::CallResult::Outcome::stopped);
    EXPECT_EQ (stop.stopMessage, "stopped here");
}

// Each script would run without end or grow too far, and must fail with a message that names the
// limit it hit, not just any error.
TEST (ManuScriptInterpreter, RunawayPluginsEndWithTheNamedLimit)
{
    struct LimitCase
    {
        const char* body;
        const char* limit;
    };
    // The scripts are built to reach their own limit first. Doubling 'x' gives 4096 characters
    // after 12 turns and passes the limit on the 13th, long before the steps run out. The last
    // script hits the element limit with a single write, because setting index 5000 of an Array
    // would make it 5001 elements long.
    const LimitCase cases[] = {
        { "() {\n\twhile (true) {\n\t}\n\treturn 0;\n}", "limit maxSteps" },
        { "() {\n\treturn Test();\n}", "limit maxCallDepth" },
        { "() {\n\ts = 'x';\n\twhile (true) {\n\t\ts = s & s;\n\t}\n\treturn s;\n}", "limit maxTextLength" },
        { "() {\n\ta = CreateSparseArray();\n\twhile (true) {\n\t\ta.Push(1);\n\t}\n\treturn a;\n}", "limit maxElements" },
        { "() {\n\ta = CreateArray();\n\ta[5000] = 1;\n\treturn a;\n}", "limit maxElements" },
    };

    manuscript::HostOptions options;
    // Low enough to end the empty loop quickly, yet it must stay high enough for the recursion and
    // the pushes to reach their own limits first. The call depth is left at its default.
    options.limits.maxSteps = 200000;
    options.limits.maxTextLength = 4096;
    options.limits.maxElements = 1000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        Session session (options);
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", c.body } }));
        const auto result = session.call ("T", "Test");
        ASSERT_EQ (result.outcome, manuscript::CallResult::Outcome::failed);
        EXPECT_TRUE (result.error.message.contains (c.limit)) << result.error.toString();
        // The limit error carries the place of the running script like any other fault, so it
        // names the method.
        EXPECT_EQ (result.error.method, "Test");
    }
}

// Deep has no end condition, and each call sits inside three nested additions, so the depth of
// evaluation grows several times faster than the depth of calls.
TEST (ManuScriptInterpreter, DeepRecursionThroughExpressionsStaysOnTheStack)
{
    // Each level nests a call inside an expression inside a call: the
    // interpreter's own depth limit must end it before the C++ stack does.
    manuscript::HostOptions options;
    // Raised far out of the way so that the call limit cannot end the recursion first and hide
    // whether maxEvalDepth works. The evaluation limit itself keeps its default, which is the
    // value under test.
    options.limits.maxCallDepth = 100000;
    Session session (options);
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Deep", "(n) {\n\treturn 1 + (1 + (1 + Deep(n + 1)));\n}" } }));
    const auto result = session.call ("T", "Deep", { manuscript::Value::integer (0) });
    // Reaching this line already matters: an overflow of the C++ stack would end the test program
    // instead of giving a failed result.
    ASSERT_EQ (result.outcome, manuscript::CallResult::Outcome::failed);
    EXPECT_TRUE (result.error.message.contains ("limit maxEvalDepth")) << result.error.toString();
}
} // namespace
