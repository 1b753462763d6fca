/*
 * Tests the static check that a Session runs over its loaded plug-ins, covering both what it must
 * report and what it must let through. A table pairs small plug-in texts with the fault expected
 * from each, and one test walks it, loading a helper plug-in Lib and then the row's text as T
 * before calling check(). Two further tests load valid plug-ins and expect no faults. Plug-ins are
 * loaded before check() because calls and names are judged against the whole loaded set.
 */
#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
// Two gives the argument count tests a method with two parameters, and Make returns a dictionary
// whose one attached method is 'tick'. So d.tick(1) is accepted further down, while d.tock() and
// d.push(1) are faults.
const auto library = mstest::pluginText ({ { "Two", "(a, b) {\n\treturn a & b;\n}" },
                                           { "Make", "() {\n\td = CreateDictionary();\n\td.SetMethod('tick', Self, 'Two');\n\treturn d;\n}" } });

// Rows fill these fields by position, so a new field belongs after method, or the existing rows
// would shift.
struct CheckCase
{
    const char* entries; // the entries of plug-in T after "{", method Test first (line 2)
    const char* message;
    int line;
    // Only a fault outside Test needs to set this, as the row for Trace does.
    const char* method = "Test";
};

const CheckCase checkCases[] = {
    { "\tTest \"() {\n\tx = 1;\n\treturn y;\n}\"\n", "unknown name 'y'", 4 },
    { "\tTest \"() {\n\treturn Missing(1);\n}\"\n", "call to Missing, which neither the plug-in T nor the language defines", 3 },
    { "\tTest \"() {\n\treturn Lib.Three();\n}\"\n", "call to Lib.Three, which the plug-in Lib does not define", 3 },
    { "\tTest \"() {\n\treturn Gone.Run();\n}\"\n", "unknown name 'Gone'", 3 },
    { "\tTest \"() {\n\treturn Helper(1, 2);\n}\"\n\tHelper \"(a) {\n\treturn a;\n}\"\n", "T.Helper takes 1 argument but is given 2", 3 },
    { "\tTest \"() {\n\treturn Lib.Two(1);\n}\"\n", "Lib.Two takes 2 arguments but is given 1", 3 },
    { "\tTest \"() {\n\treturn Substring('a');\n}\"\n", "Substring takes 2 to 3 arguments but is given 1", 3 },
    { "\tTest \"() {\n\treturn utils.Pos('a');\n}\"\n", "utils.Pos takes 2 arguments but is given 1", 3 },
    { "\tTest \"() {\n\treturn utils.Trim('a');\n}\"\n", "utils.Trim, which the runner's utils plug-in does not define", 3 },
    { "\tTest \"() {\n\tSibelius.MessageBox();\n\treturn 1;\n}\"\n", "Sibelius.MessageBox takes 1 argument but is given 0", 3 },
    { "\tTest \"() {\n\tSibelius.MesageBox('x');\n\treturn 1;\n}\"\n", "Sibelius has no method 'MesageBox'", 3 },
    { "\tTest \"() {\n\treturn Sibelius.ProgramVersionString;\n}\"\n", "Sibelius has no member 'ProgramVersionString'", 3 },
    { "\tTest \"() {\n\treturn Self.Helper();\n}\"\n\tHelper \"() {\n\treturn 1;\n}\"\n", "call the plug-in's own methods without Self.", 3 },
    { "\tTest \"() {\n\td = CreateDictionary();\n\treturn d._property:x;\n}\"\n", "_property:x is refused on anything but Self", 4 },
    { "\tTest \"() {\n\td = CreateDictionary();\n\td.SetMethod('go', Self, 'Gone');\n\treturn d;\n}\"\n", "SetMethod attaches 'Gone', which the plug-in T does not define", 4 },
    { "\tTest \"() {\n\tAddToPluginsMenu('T', 'Nope');\n\treturn 1;\n}\"\n", "AddToPluginsMenu names 'Nope'", 3 },
    { "\tTest \"() {\n\td = Lib.Make();\n\treturn d.tock();\n}\"\n", "call to .tock(), which no loaded plug-in attaches with SetMethod", 4 },
    { "\tTest \"() {\n\td = CreateSparseArray();\n\td.push(1);\n\treturn d;\n}\"\n", "call to .push(), which no loaded plug-in attaches", 4 },
    { "\tTest \"() {\n\tLib = 1;\n\treturn Lib;\n}\"\n", "a variable named 'Lib' hides the plug-in of that name", 3 },
    { "\tTest \"(Sibelius) {\n\treturn 1;\n}\"\n", "a parameter named 'Sibelius' hides the object", 2 },
    { "\tTest \"() {\n\tfor each utils in CreateArray() {\n\t}\n\treturn 1;\n}\"\n", "a loop variable named 'utils' hides the plug-in", 3 },
    { "\tTest \"() {\n\treturn 1;\n}\"\n\tTrace \"(x) {\n\treturn x;\n}\"\n", "the method 'Trace' hides the built-in function", 5, "Trace" },
    { "\tTest \"() {\n\tfor each NoteRests n in Sibelius.ActiveScore {\n\t}\n\treturn 1;\n}\"\n", "there is no object type 'NoteRests'", 3 },
    { "\tTest \"() {\n\treturn @name();\n}\"\n", "@name: 'name' must be a variable of this method", 3 },
    { "\tTest \"() {\n\treturn Lib.Value;\n}\"\n", "reading 'Value' of the plug-in Lib is refused", 3 },
    { "\tTest \"() {\n\tSelf.Value = 1;\n\treturn 1;\n}\"\n", "setting 'Value' of the plug-in Self is refused", 3 },
};

TEST (ManuScriptChecker, FindsEachFaultWithItsMethodAndLine)
{
    for (const auto& c : checkCases)
    {
        // All rows fail at the same source line, so the trace is what tells which plug-in text was
        // being checked.
        SCOPED_TRACE (c.entries);
        // A new session for each row keeps the previous row's T, and the methods it attached, out
        // of this check.
        Session session;
        mstest::loadOk (session, "Lib", library);
        // Every line end becomes CR LF, including those of the added braces, so the expected line
        // numbers hold only if each pair counts as one line.
        mstest::loadOk (session, "T", ("{\n" + juce::String (c.entries) + "}\n").replace ("\n", "\r\n"));
        mstest::expectOneError (session.check(), "T", c.method, c.line, c.message);
    }
}

// Holds the valid counterparts of several faulty rows: later2 is read before the line that assigns
// it, @p and @m name variables of the method, and _property:x is set on Self.
TEST (ManuScriptChecker, AcceptsWhatTheLanguageAllows)
{
    Session session;
    mstest::loadOk (session, "Lib", library);
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Title", "Untitled" },
                                                        { "Initialize", "() {\n\tAddToPluginsMenu('T', 'Run');\n}" },
                                                        { "Run", "() {\n\td = Lib.Make();\n\td.tick(1);\n\tTitle = Title & '!';\n\tm = 'Run';\n"
                                                                 "\tp = 'Lib';\n\tx = @p.@m();\n\tlater = later2;\n\tlater2 = 1;\n"
                                                                 "\tfor each Staff s in Sibelius.ActiveScore {\n\t}\n\tSelf._property:x = IntervalMajor;\n"
                                                                 "\tSibelius.Execute('undo');\n\treturn utils.min(1, 2);\n}" } }));
    // Looping reports the text of every unexpected fault, where a bare test for emptiness would
    // only say that there was one.
    for (const auto& error : session.check())
        ADD_FAILURE() << error.toString();
}

TEST (ManuScriptChecker, ANameFromAVariableMakesAnyLowerCaseMethodPossible)
{
    Session session;
    // The attached name is a parameter, unknown until the plug-in runs, so d.anything() can't be
    // ruled out. With only literal names, as in Lib, an unattached name such as tock is a fault.
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Run", "(name) {\n\td = CreateDictionary();\n\td.SetMethod(name, Self, 'Run');\n\treturn d.anything();\n}" } }));
    EXPECT_TRUE (session.check().empty());
}
} // namespace
