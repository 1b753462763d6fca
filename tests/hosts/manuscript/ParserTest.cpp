/*
 * Checks the ManuScript parser through Session, from plug-in text to load errors or the result of
 * a call, so the file form, the lexer and the parser are tested together. Tables of broken texts
 * pin the message and line of each fault. Further tests cover decoding, the limits on nesting and
 * size, cut-off texts and random damage. Tests that go through several texts make a new Session
 * for each, so nothing loaded earlier can affect the outcome.
 */
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/support/TestSupport.h"

using manuscript::Session;

namespace
{
// One faulty method body and the error it must give.
struct SyntaxCase
{
    const char* body; // the text of the method "Test"
    // A part of the expected message, enough to tell it from the other refusals.
    const char* message;
    int line;         // counted from the body's first line as 1
};

// Each body holds one fault; the first (only) error must name it, the method
// and the line.
const SyntaxCase syntaxCases[] = {
    { "() {\n\tx = 1\n}", "expected ';' after the assignment", 3 },
    { "() {\n\tif (true) {\n\t} else if (false) {\n\t}\n}", "'else if' is refused", 3 },
    { "() {\n\tif true {\n\t}\n}", "expected '(' after 'if'", 2 },
    { "() {\n\tif (true) x = 1;\n}", "expected '{' to open a block", 2 },
    { "() {\n\tx = \\\"text\\\";\n}", "double-quoted strings are refused", 2 },
    { "() {\n\tif (1 == 1) {\n\t}\n}", "'==' is refused", 2 },
    { "() {\n\tif (true && false) {\n\t}\n}", "'&&' is refused: write 'and'", 2 },
    { "() {\n\tif (!true) {\n\t}\n}", "'!' is refused", 2 },
    { "() {\n\tx = 0;\n\tx += 1;\n}", "'+=' is refused", 3 },
    { "() {\n\treturn 1 + 2 * 3;\n}", "'+' and then '*' without brackets", 2 },
    { "() {\n\ty = 1;\n\tif (y = 1 + 1) {\n\t}\n}", "'=' and then '+' without brackets", 3 },
    { "() {\n\ta = 1;\n\tb = 2;\n\tif (a = 1 and b = 2) {\n\t}\n}", "'and' and then '=' without brackets", 4 },
    { "() {\n\ta = 1;\n\treturn not a = 1;\n}", "'not' followed by '=' without brackets", 3 },
    { "() {\n\treturn 'a' & 1 + 2;\n}", "'&' and then '+' without brackets", 2 },
    { "() {\n\treturn;\n}", "return needs a value: write return null;", 2 },
    { "() {\n\tx = 1;;\n}", "a ';' with no statement", 2 },
    { "() {\n\t{\n\t}\n}", "a block may not stand alone", 2 },
    { "() {\n\tx = 1;\n", "the method ends before its block is closed", 3 },
    { "() {\n\tx = 'open;\n}", "a text may not run over a line break", 2 },
    { "() {\n\tx = 'tab\\t';\n}", "the escape \\t is refused", 2 },
    { "() {\n\tfor i = 1 to 10 step 2 {\n\t}\n}", "'step' is refused", 2 },
    { "() {\n\tswitch (1) {\n\t\tcase (1, 2) {\n\t\t}\n\t}\n}", "a case takes one value", 3 },
    { "() {\n\tswitch (1) {\n\t\tdefault {\n\t\t}\n\t\tcase (1) {\n\t\t}\n\t}\n}", "nothing may follow the default block", 5 },
    { "() {\n\tx = 1.;\n}", "a number may not end with '.'", 2 },
    { "() {\n\tx = 1e5;\n}", "a number runs into letters", 2 },
    { "() {\n\tin = 1;\n}", "a statement must be an assignment or a call", 2 },
    { "() {\n\tx = 1;\n\tx + 1;\n}", "a statement must be an assignment or a call", 3 },
    { "() {\n\tTrace('x') = 1;\n}", "a call cannot be assigned to", 2 },
    { "() {\n\tx = (1)(2);\n}", "only a method name may be called", 2 },
    { "() {\n\tname = 'x';\n\treturn @name;\n}", "@name stands only before '(' (a call by name) or '.'", 3 },
    { "(a, a) {\n\treturn a;\n}", "the parameter 'a' is named twice", 1 },
    { "(in) {\n\treturn 1;\n}", "'in' is a keyword and cannot be used as a name", 1 },
    { "() {\n\treturn 1;\n} extra", "text after the method's closing '}'", 3 },
    { "() {\n\t/* never closed\n}", "the comment that starts here is not closed", 2 },
    { "() {\n\tx = Trace('a',);\n}", "an argument is missing", 2 },
    { "() {\n\tx = Self._property;\n}", "expected ':' after '_property'", 2 },
    { "() {\n\treturn 123456789012345678901;\n}", "too large", 2 },
};

// A correct method stands before the faulty one, so the test also shows that the error is given to
// the right method and that lines are counted through the whole plug-in.
TEST (ManuScriptParser, RefusesEachFaultWithItsMethodAndLine)
{
    for (const auto& c : syntaxCases)
    {
        SCOPED_TRACE (c.body);
        Session session;
        const auto errors = session.load ("T", mstest::pluginText ({ { "Fine", "() {\n\treturn 1;\n}" }, { "Test", c.body } }));
        mstest::expectOneError (errors, "T", "Test", c.line + 4, c.message); // "Fine" takes lines 2 to 4
        EXPECT_FALSE (session.isLoaded ("T")); // one error keeps the plug-in out, as in Sibelius
    }
}

// A fault ends the parse of its own method but not the load: the next method is still read and
// reports its own first fault.
TEST (ManuScriptParser, ReportsTheFirstFaultOfEveryMethod)
{
    Session session;
    const auto errors = session.load ("T", mstest::pluginText ({ { "A", "() {\n\tx = 1\n}" }, { "B", "() {\n\treturn;\n}" } }));
    ASSERT_EQ (errors.size(), 2u);
    EXPECT_EQ (errors[0].method, "A");
    EXPECT_EQ (errors[0].line, 4);
    EXPECT_EQ (errors[1].method, "B");
    EXPECT_EQ (errors[1].line, 6);
    EXPECT_EQ (errors[0].toString(), "T.plg:4:1: A: expected ';' after the assignment but found '}'");
}

// A whole plug-in text, not just a body, so line counts from the start of the file. The faults lie
// outside any method's code.
struct FileCase
{
    const char* text;
    const char* message;
    int line;
};

const FileCase fileCases[] = {
    { "Run \"() {\n}\"\n}\n", "starts with a line '{'", 1 },
    { "{\n\tRun \"() {\n}\"\n", "ends without its closing line '}'", 4 },
    { "{\n\tRun () {\n}\n}\n", "expected a blank and a double-quoted text after the name 'Run'", 2 },
    { "{\n\tRun \"() {\n}\n}\n", "the text of 'Run' is not closed", 2 },
    { "{\n\tRun \"() {\n}\"\n\tRun \"() {\n}\"\n}\n", "'Run' is defined twice", 4 },
    { "{\n\tDlg \"Dialog\" {\n\t}\n}\n", "dialog definition", 2 },
    { "{\n\tRun \"() {\n}\"\n}\nmore\n", "text after the plug-in's closing '}'", 5 },
    { "{\n\t\"() {\n}\"\n}\n", "expected the name of a method or datum", 2 },
};

// The line breaks are turned into CR LF, so the expected lines hold only if such a pair counts as
// one break. The empty method name says that the error belongs to no method.
TEST (ManuScriptParser, RefusesABrokenFileForm)
{
    for (const auto& c : fileCases)
    {
        SCOPED_TRACE (c.text);
        Session session;
        mstest::expectOneError (session.load ("F", juce::String (c.text).replace ("\n", "\r\n")), "F", {}, c.line, c.message);
    }
}

TEST (ManuScriptParser, ReadsTheFileFormWithDataEscapesAndAnyLineBreaks)
{
    const juce::String body = "{\n\tTitle \"Say \\\"hi\\\"\"\n\tRun \"() {\n\treturn Title & ' \\\"x\\\" \\\\ \\'';\n}\"\n}\n";
    for (const auto* lineBreak : { "\n", "\r\n", "\r" })
    {
        // Spells the line break out, since the raw characters would not be visible in a failure's
        // trace.
        SCOPED_TRACE (juce::String (lineBreak).replace ("\r", "CR").replace ("\n", "LF"));
        Session session;
        mstest::loadOk (session, "P", body.replace ("\n", lineBreak));
        const auto result = session.call ("P", "Run");
        ASSERT_TRUE (result.returned()) << result.error.toString();
        EXPECT_EQ (result.value.getText(), "Say \"hi\" \"x\" \\ '");
    }
}

// The same text is stored as UTF-8 without and with a mark and as UTF-16, and must decode alike.
// The fourth file holds bytes that are not valid UTF-8 and must still load.
TEST (ManuScriptParser, DecodesMarkedAndUnmarkedPluginFiles)
{
    const auto utf8 = juce::String::fromUTF8 ("{\n\tRun \"() {\n\treturn '\xc3\xa9t\xc3\xa9';\n}\"\n}\n");
    const auto ete = juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9");

    // The last argument of writeText is null so that JUCE leaves the line breaks as they are. The
    // UTF-8 mark is written by hand, as three raw bytes.
    juce::MemoryOutputStream plain, withMark, utf16, malformed;
    plain.writeText (utf8, false, false, nullptr);
    withMark.write ("\xef\xbb\xbf", 3);
    withMark.writeText (utf8, false, false, nullptr);
    utf16.writeText (utf8, true, true, nullptr); // UTF-16 with its mark
    malformed.writeText ("{\n\tRun \"() {\n\treturn 'ok", false, false, nullptr);
    malformed.write ("\xc3\xff", 2); // a cut sequence and a byte no UTF-8 has
    malformed.writeText ("';\n}\"\n}\n", false, false, nullptr);

    struct Case
    {
        // A reference, so the streams must not be written to until the loop is done; malformed is
        // extended only after it.
        const juce::MemoryOutputStream& bytes;
        juce::String text;
    };
    // Each of the two bad bytes becomes one replacement character, U+FFFD, and the apostrophe
    // behind them must survive to close the text.
    const Case cases[] = {
        { plain, ete },
        { withMark, ete },
        { utf16, ete },
        { malformed, juce::String ("ok") + juce::juce_wchar (0xfffd) + juce::juce_wchar (0xfffd) },
    };
    qvtest::TempFolder folder;
    const auto file = folder / "P.plg";
    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getDataSize()));
        Session session;
        // Errors are reported with their text instead of just counted, so a failure says what the
        // loader disliked.
        for (const auto& error : session.loadFile (file))
            ADD_FAILURE() << error.toString();
        EXPECT_EQ (session.call ("P", "Run").value.getText(), c.text);
    }

    // A sequence cut by the end of the file is a character of its own, not a
    // read past the end.
    malformed.write ("\xe2\x82", 2);
    ASSERT_TRUE (file.replaceWithData (malformed.getData(), malformed.getDataSize()));
    Session session;
    const auto errors = session.loadFile (file);
    // The bad bytes inside the method still cause no error; the single one comes from the
    // character left behind the closing '}'.
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].message.contains ("text after the plug-in's closing '}'")) << errors[0].toString();
}

// Two ways to a deep tree: 150 brackets make the parser recurse, while 150 '&' operators are read
// in a loop and only make the tree grow. Both must end at the same limit, with one error each.
TEST (ManuScriptParser, DeepNestingEndsWithTheNamedLimit)
{
    juce::String deep;
    for (int i = 0; i < 150; ++i)
        deep << "(";
    deep << "1";
    for (int i = 0; i < 150; ++i)
        deep << ")";

    juce::String chain = "1";
    for (int i = 0; i < 150; ++i)
        chain << " & 1";

    for (const auto& expression : { deep, chain })
    {
        Session session;
        const auto errors = session.load ("D", mstest::pluginText ({ { "Run", "() {\n\treturn " + expression + ";\n}" } }));
        ASSERT_EQ (errors.size(), 1u);
        EXPECT_TRUE (errors[0].message.contains ("limit maxNesting")) << errors[0].toString();
    }

    // With room for 400 levels the same brackets load and evaluate, which shows that the refusal
    // came from the limit and not from the form of the text.
    manuscript::HostOptions roomy;
    roomy.limits.maxNesting = 400;
    Session session (roomy);
    mstest::loadOk (session, "D", mstest::pluginText ({ { "Run", "() {\n\treturn " + deep + ";\n}" } }));
    EXPECT_EQ (session.call ("D", "Run").value.getInteger(), 1);
}

// Cuts the plug-in at each length from the empty text on, so the end falls inside names, texts,
// blocks and operators in turn.
TEST (ManuScriptParser, TruncatedTextsNeverLoad)
{
    const auto text = mstest::pluginText ({ { "Run", "(a, b) {\n\tif (a = b) {\n\t\treturn 'same';\n\t}\n\treturn a & b;\n}" } });
    // The longest text tried lacks the last four characters. With less cut off, the closing '}'
    // could already be there and the text could rightly load.
    for (int length = 0; length < text.length() - 3; ++length)
    {
        Session session;
        EXPECT_FALSE (session.load ("T", text.substring (0, length)).empty()) << length;
    }
}

// The text of 100 letters alone is longer than the 64 bytes allowed, so the outcome does not
// depend on how the rest of the plug-in is laid out.
TEST (ManuScriptParser, OversizedPluginIsRefusedByItsLimit)
{
    manuscript::HostOptions small;
    small.limits.maxPluginBytes = 64;
    Session session (small);
    const auto errors = session.load ("Big", mstest::pluginText ({ { "Run", "() {\n\treturn '" + juce::String::repeatedString ("x", 100) + "';\n}" } }));
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].message.contains ("limit maxPluginBytes"));
}
} // namespace

namespace
{
// Random damage to a real plug-in text must end in errors, never in a crash
// or a hang, whether the damaged text still loads or not.
TEST (ManuScriptParser, SurvivesRandomlyDamagedPlugins)
{
    const auto samples = juce::File (QV_MANUSCRIPT_DIR).getChildFile ("samples");
    const auto original = samples.getChildFile ("Sample.plg").loadFileAsString();
    const auto library = samples.getChildFile ("SampleLibrary.plg").loadFileAsString();
    // loadFileAsString gives an empty string for a file it cannot read; the damage below also
    // needs a text with at least one character.
    ASSERT_TRUE (original.isNotEmpty());

    // Mostly characters that mean something to the file form or the language, so an edit is likely
    // to hit the grammar and not just change a name.
    const juce::String alphabet = "{}()[]'\"\\;,.:@=<>!&+-*/%_ \t\r\nabcXYZ019";
    // A fixed seed repeats the same damage in each run, so a failing round can be reproduced.
    juce::Random random (20261120);
    for (int round = 0; round < 2000; ++round)
    {
        auto text = original;
        // nextInt (4) gives 0 to 3, so a round makes one to four edits: with 1 the condition
        // counts down to 0, the body runs once, and the next test ends the loop.
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
        {
            const int at = random.nextInt (text.length());
            // Removes, inserts or replaces one character at the chosen place.
            switch (random.nextInt (3))
            {
                case 0: text = text.substring (0, at) + text.substring (at + 1); break;
                case 1: text = text.substring (0, at) + alphabet[random.nextInt (alphabet.length())] + text.substring (at); break;
                default: text = text.substring (0, at) + alphabet[random.nextInt (alphabet.length())] + text.substring (at + 1); break;
            }
        }

        Session session;
        // The library is loaded undamaged, so errors from the load that follows must all name
        // Sample.
        mstest::loadOk (session, "SampleLibrary", library);
        const auto errors = session.load ("Sample", text);
        for (const auto& error : errors)
            EXPECT_EQ (error.plugin, "Sample") << error.toString();
        // Holds in both directions: an error keeps the plug-in out, and a text without errors must
        // be in.
        EXPECT_EQ (session.isLoaded ("Sample"), errors.empty());
        if (! errors.empty())
            continue;

        // Damage that still parses may leave calls that no longer fit, so errors are allowed here
        // as long as they name one of the two plug-ins.
        for (const auto& error : session.check())
            EXPECT_TRUE (error.plugin == "Sample" || error.plugin == "SampleLibrary") << error.toString();
        for (const auto* method : { "Quote", "Recall" })
        {
            const auto result = session.call ("Sample", method);
            // A call may succeed or fail after the damage; what is required of a failure is a
            // message and the name of the plug-in it happened in.
            if (result.outcome == manuscript::CallResult::Outcome::failed)
            {
                EXPECT_TRUE (result.error.message.isNotEmpty() && result.error.plugin.isNotEmpty()) << result.error.toString();
            }
        }
    }
}
} // namespace
