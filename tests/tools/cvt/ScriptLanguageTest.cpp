// The Orvex front end: tokens, trees, every teaching sentence with its line,
// the lowering against the shipped catalogue, and the printer.

#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/script/ExampleScripts.h"
#include "tools/cvt/script/ScriptLexer.h"
#include "tools/cvt/script/ScriptParser.h"
#include "tools/cvt/script/ScriptPrinter.h"
#include "tools/cvt/script/SelfTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using cvt::ScriptLexer;
using cvt::ScriptParser;
using cvt::ScriptPrinter;
using Kind = cvt::ScriptToken::Kind;

// Parses a source and returns its whole tree, spans removed, as one line of JSON, so two scripts
// can be compared as strings. A refusal comes back as text starting with "error: ". Two refused
// sources with the same sentence therefore compare equal, and a caller comparing two results must
// also check for that prefix.
juce::String stripped (const juce::String& source)
{
    const auto result = ScriptParser::parse (source);
    // A refused parse has no tree to strip, so the sentence takes its place and shows up in the
    // failing comparison instead of an empty string.
    if (! result.ok())
        return "error: " + ScriptParser::errorSentence (result);
    return juce::JSON::toString (ScriptParser::stripSpans (result.get()), true);
}

// Like stripped, but keeps just the top-level statements. Functions declared in the source still
// take part in parsing and lowering, yet do not appear in the result, so a test can declare sum
// and compare nothing but the call to it.
juce::String bodyOf (const juce::String& source)
{
    const auto result = ScriptParser::parse (source);
    if (! result.ok())
        return "error: " + ScriptParser::errorSentence (result);
    // The order of keys in this text is the order in which the parser set them, so the comparisons
    // built on it also pin the key order.
    return juce::JSON::toString (ScriptParser::stripSpans (result.get())["body"], true);
}

// ---- lexer ---------------------------------------------------------------

TEST (OrvexLexer, KeepsPlacesAndRawText)
{
    // Counted from zero, the second line starts at offset 8 and its backtick stands at offset 10,
    // column 3. From there on, column is offset minus 7: the semicolon at offset 20 is column 13,
    // and the end at offset 34 is column 27.
    const auto lexed = ScriptLexer::tokenize ("let a =\n  `x ${b} y`;\r\t1.5 007 1.e");
    ASSERT_TRUE (lexed.ok()) << ScriptParser::errorSentence (lexed);
    // One expected token. Line and column count from 1, the offset from 0. The length covers the
    // source text including delimiters, so it can exceed the length of the token's text.
    struct Expected
    {
        Kind kind;
        // For template parts this is the inner text without delimiters: the head is "x " although
        // its length is 5, because the length also counts the backtick and the "${".
        const char* text;
        int line, col, offset, length;
        // False here just for 1.5. Tokens that are not numbers carry true as well, so the flag
        // means something only together with the Number kind.
        bool isInteger;
    };
    // The "}" that closes the placeholder, at offset 16, belongs to no token: the name b ends
    // before it and the tail begins at 17. A dot joins a number only when a digit follows, so
    // "1.e" is a number, a dot and a name, while 007 keeps its leading zeros in the text.
    const Expected expected[] = {
        { Kind::KwLet, "let", 1, 1, 0, 3, true },
        { Kind::Identifier, "a", 1, 5, 4, 1, true },
        { Kind::Assign, "=", 1, 7, 6, 1, true },
        { Kind::TemplateHead, "x ", 2, 3, 10, 5, true },
        { Kind::Identifier, "b", 2, 8, 15, 1, true },
        { Kind::TemplateTail, " y", 2, 10, 17, 3, true },
        { Kind::Semicolon, ";", 2, 13, 20, 1, true },
        // A carriage return and a tab are one column each; no new line.
        { Kind::Number, "1.5", 2, 16, 23, 3, false },
        { Kind::Number, "007", 2, 20, 27, 3, true },
        { Kind::Number, "1", 2, 24, 31, 1, true },
        { Kind::Dot, ".", 2, 25, 32, 1, true },
        { Kind::Identifier, "e", 2, 26, 33, 1, true },
        { Kind::End, "end", 2, 27, 34, 0, true },
    };
    // Must be an ASSERT: the loop below indexes the expected array by the token's position, and an
    // extra token would read past its end.
    ASSERT_EQ (lexed.get().size(), std::size (expected));
    for (size_t i = 0; i < lexed.get().size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& t = lexed.get()[i];
        EXPECT_EQ (t.kind, expected[i].kind);
        EXPECT_EQ (t.text, expected[i].text);
        EXPECT_EQ (t.line, expected[i].line);
        EXPECT_EQ (t.col, expected[i].col);
        EXPECT_EQ (t.offset, expected[i].offset);
        EXPECT_EQ (t.length, expected[i].length);
        EXPECT_EQ (t.isInteger, expected[i].isInteger);
    }
}

// Later stages can rely on a closing End token even when the source holds nothing. The parser test
// has the same empty source refused with "unexpected 'end'", so the refusal comes from the parser
// and not from here.
TEST (OrvexLexer, EmptySourceIsOneEndToken)
{
    for (const auto* source : { "", "  // only a comment\n" })
    {
        const auto lexed = ScriptLexer::tokenize (source);
        ASSERT_TRUE (lexed.ok());
        ASSERT_EQ (lexed.get().size(), 1u);
        EXPECT_EQ (lexed.get()[0].kind, Kind::End);
    }
    // End stands one past the last character, which in an empty source is column 1.
    EXPECT_EQ (ScriptLexer::tokenize ("").get()[0].col, 1);
    EXPECT_EQ (ScriptLexer::tokenize ("a\n").get()[1].line, 2);
}

TEST (OrvexLexer, TemplatesAndEqualityForms)
{
    // Writes a token list as "kind:text" joined by single spaces. Text that itself ends or begins
    // with a space gives a double space, as in "templateHead:a  identifier:x", where the head's
    // text is "a ".
    auto kinds = [] (const char* source)
    {
        juce::StringArray out;
        const auto lexed = ScriptLexer::tokenize (source);
        for (const auto& t : lexed.get())
            out.add (juce::String (ScriptLexer::kindName (t.kind)) + ":" + t.text);
        return out.joinIntoString (" ");
    };
    // Without a placeholder a template is an ordinary string token, so the parser needs no extra
    // case for it.
    EXPECT_EQ (kinds ("`plain`"), "string:plain end:end");
    // Head and tail are produced even when their text is empty, which keeps the sequence regular:
    // a head, then expression tokens, then a tail.
    EXPECT_EQ (kinds ("`${x}`"), "templateHead: identifier:x templateTail: end:end");
    EXPECT_EQ (kinds ("`a ${x} b ${y} c`"), "templateHead:a  identifier:x templateMiddle: b  identifier:y templateTail: c end:end");
    // Braces inside a placeholder must be counted. The first "}" closes the object literal and
    // stays a token; the second one closes the placeholder and lets the template text resume.
    EXPECT_EQ (kinds ("`${ {a: 1} }`"), "templateHead: {:{ identifier:a ::: number:1 }:} templateTail: end:end");
    // The strict and the loose form share one kind and differ in text alone. The parser can thus
    // treat them alike, while a message can still quote what was written.
    EXPECT_EQ (kinds ("a === b == c !== d"), "identifier:a ==:=== identifier:b ==:== identifier:c !=:!== identifier:d end:end");
    // Escapes are already resolved in the token's text, so it's holds a plain quote. After a dot
    // forEach is a name, whereas at the start of a statement the same word is refused, as the next
    // test shows.
    EXPECT_EQ (kinds ("'it\\'s' x.forEach"), "string:it's identifier:x .:. identifier:forEach end:end");
}

// These faults are found by tokenizing alone, before any grammar is applied. The sentence comes
// from ScriptParser::errorSentence, which accepts the lexer's result as well as the parser's, so
// both stages speak in the same form.
TEST (OrvexLexer, EverySentenceWithItsLine)
{
    struct Case
    {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        { "a\n/* b */", "Orvex: line 2: unexpected '/*'" },
        { "let x = undefined;", "Orvex: line 1: no 'undefined'. Declare the name with let." },
        { "\nforeach (n in x) {}", "Orvex: line 2: no 'foreach'. Write for (const item of collection). For Bar or Selection filter with if (obj.Type == \"NoteRest\")." },
        { "forEach (n in x) {}", "Orvex: line 1: unexpected 'forEach'" },
        { "routine t", "Orvex: line 1: unexpected 'routine'" },
        { "try", "Orvex: line 1: unexpected 'try'" },
        { "catch", "Orvex: line 1: unexpected 'catch'" },
        { "throw", "Orvex: line 1: unexpected 'throw'" },
        { "let s = \"a\\x\";", "Orvex: line 1: unexpected '\\'. Only \\\\, \\\", \\', \\n, and \\t are escapes." },
        { "let s = \"abc", "Orvex: line 1: unexpected '\"'" },
        { "let s = 'ab\nc';", "Orvex: line 1: unexpected '''" },
        { "let s = `a ${`b`} c`;", "Orvex: line 1: no '`'. Nested templates are not supported. Write \"...\" + expr." },
        { "let s = `a\\q`;", "Orvex: line 1: unexpected '\\'. Only \\\\, \\`, \\n, and \\t are escapes in a template." },
        { "\nlet s = `abc", "Orvex: line 2: unexpected '`'" },
        { "let s = `a ${x\n", "Orvex: line 2: unexpected end of template. Close '${...}' before the end of the script." },
        { "f(...a);", "Orvex: line 1: no '...'. Spread is not supported." },
        { "a..b", "Orvex: line 1: unexpected '..'" },
        { "a?.b", "Orvex: line 1: no '?.'. Optional chaining is not supported. Write obj.Prop." },
        { "a ?? b", "Orvex: line 1: no '?\?'. Nullish coalescing is not supported. Write if (a) { } else { }." },
        { "a ? b : c", "Orvex: line 1: no '?'. Ternary is not supported. Write if (cond) { } else { }." },
        { "x => 1", "Orvex: line 1: unexpected '=>'" },
        { "\n\nreturn a & b", "Orvex: line 3: unexpected '&'" },
        { "a | b", "Orvex: line 1: unexpected '|'" },
        { "let x = #1;", "Orvex: line 1: unexpected '#'" },
        { "let \xc3\xa9 = 1;", "Orvex: line 1: unexpected '\xc3\xa9'" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        // One case holds a letter outside ASCII, so source and expected sentence both go through
        // fromUTF8. The plain juce::String constructor expects ASCII in a char pointer.
        const auto lexed = ScriptLexer::tokenize (juce::String::fromUTF8 (c.source));
        EXPECT_FALSE (lexed.ok());
        // Compared in full, so changing a word in a sentence means changing it here too.
        EXPECT_EQ (ScriptParser::errorSentence (lexed), juce::String::fromUTF8 (c.error));
    }
}

// ---- parser ----------------------------------------------------------------

TEST (OrvexParser, TreesOfTheEdgeCases)
{
    // A source and the JSON of its statement list, without spans.
    struct Case
    {
        const char* source;
        const char* body;
    };
    // Several spellings are decided here. A repeated key keeps its first position and takes the
    // last value, so { a: { b: 1 }, c: 2, a: 3 } gives a: 3, c: 2. Reading x.length becomes len,
    // while x.length() stays a method call and x.length = 3 sets a property. A template becomes a
    // left-leaning chain of add without its empty parts, so `${x}` is just the variable. Clauses
    // left out of a for are absent from its node.
    const Case cases[] = {
        { "let pianoStaffs: Staff[] = [];", R"([{"op": "let", "name": "pianoStaffs", "type": "Staff[]", "value": {"op": "arrayOf", "items": []}}])" },
        { "let x = 1 + 2 * 3;", R"([{"op": "let", "name": "x", "value": {"op": "add", "a": 1, "b": {"op": "mul", "a": 2, "b": 3}}}])" },
        { "let x = 1 < 2 && 3 < 4 || !false;", R"([{"op": "let", "name": "x", "value": {"op": "or", "a": {"op": "and", "a": {"op": "lt", "a": 1, "b": 2}, "b": {"op": "lt", "a": 3, "b": 4}}, "b": {"op": "not", "a": false}}}])" },
        { "list[i] = 1;", R"([{"op": "setIndex", "a": {"op": "var", "name": "list"}, "i": {"op": "var", "name": "i"}, "value": 1}])" },
        { "list.push(1);", R"([{"op": "callMethod", "obj": {"op": "var", "name": "list"}, "method": "push", "args": [1]}])" },
        { "let n = name.length + text[i] + x.length();", R"([{"op": "let", "name": "n", "value": {"op": "add", "a": {"op": "add", "a": {"op": "len", "a": {"op": "var", "name": "name"}}, "b": {"op": "index", "a": {"op": "var", "name": "text"}, "i": {"op": "var", "name": "i"}, "brackets": true}}, "b": {"op": "callMethod", "obj": {"op": "var", "name": "x"}, "method": "length", "args": []}}}])" },
        { "let s = `a ${x} b ${y} c`;", R"([{"op": "let", "name": "s", "value": {"op": "add", "a": {"op": "add", "a": {"op": "add", "a": {"op": "add", "a": "a ", "b": {"op": "var", "name": "x"}}, "b": " b "}, "b": {"op": "var", "name": "y"}}, "b": " c"}}])" },
        { "let s = `${x}`;\nlet t = `hello`;", R"([{"op": "let", "name": "s", "value": {"op": "var", "name": "x"}}, {"op": "let", "name": "t", "value": "hello"}])" },
        { "let d = { a: { b: 1 }, c: 2, a: 3 };", R"([{"op": "let", "name": "d", "value": {"op": "dictOf", "entries": {"a": 3, "c": 2}}}])" },
        { "let x = null;\nlet y = -1.5;", R"([{"op": "let", "name": "x", "value": {"op": "null"}}, {"op": "let", "name": "y", "value": {"op": "neg", "a": 1.5}}])" },
        { "n = note.Pitch.Max(1);", R"([{"op": "callMethod", "obj": {"op": "getProp", "obj": {"op": "var", "name": "note"}, "prop": "Pitch"}, "method": "Max", "args": [1], "into": "n"}])" },
        { "x.length = 3;", R"([{"op": "setProp", "obj": {"op": "var", "name": "x"}, "prop": "length", "value": 3}])" },
        { "for (;;) { break; }", R"([{"op": "for", "do": [{"op": "break"}]}])" },
        { "for (let i = 0; i < 3; i++) { continue; }", R"([{"op": "for", "init": {"op": "let", "name": "i", "value": 0}, "cond": {"op": "lt", "a": {"op": "var", "name": "i"}, "b": 3}, "update": {"op": "set", "name": "i", "value": {"op": "add", "a": {"op": "var", "name": "i"}, "b": 1}}, "do": [{"op": "continue"}]}])" },
        { "while (a) { exit(); }", R"([{"op": "while", "cond": {"op": "var", "name": "a"}, "do": [{"op": "exit"}]}])" },
        { "printWarning(1);\nprintError(\"e\");", R"([{"op": "printWarning", "value": 1}, {"op": "printError", "value": "e"}])" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        // The expected JSON is parsed and written again, so its spacing need not match the printer
        // of JSON. Key order does survive that round trip and has to match.
        EXPECT_EQ (bodyOf (c.source), juce::JSON::toString (juce::JSON::parse (c.body), true));
    }
}

// The call to sum stands before the function in the source. Functions are gathered in their own
// list, in source order, so where a declaration stands does not matter to its callers.
TEST (OrvexParser, FunctionObjectsKeepTheirOrderAndSpans)
{
    const auto parsed = ScriptParser::parse ("let c = sum(1, 2);\nfunction sum(a: number, b)\n    \"Adds.\"\n{\n  return a + b;\n}\nfunction t() {\n  return -1;\n}");
    ASSERT_TRUE (parsed.ok()) << ScriptParser::errorSentence (parsed);
    // An operator node is placed at its operator: in "  return a + b;" the add is at column 12,
    // its operands at 10 and 14. Plain literals are bare values in the tree and have no room for a
    // span. A parameter without a type has no type key.
    EXPECT_EQ (juce::JSON::toString (parsed.get()["functions"][0], true),
               R"({"_line": 2, "_col": 1, "name": "sum", "description": "Adds.", "params": [{"_line": 2, "_col": 14, "name": "a", "type": "number"}, {"_line": 2, "_col": 25, "name": "b"}], "locals": {}, "body": [{"_line": 5, "_col": 3, "op": "return", "value": {"_line": 5, "_col": 12, "op": "add", "a": {"_line": 5, "_col": 10, "op": "var", "name": "a"}, "b": {"_line": 5, "_col": 14, "op": "var", "name": "b"}}}]})");
    const auto stripped = ScriptParser::stripSpans (parsed.get());
    // Without parameters or a description those keys are missing rather than empty. The literal -1
    // is the op neg around 1, since the lexer and the tree know unsigned numbers.
    EXPECT_EQ (juce::JSON::toString (stripped["functions"][1], true), R"({"name": "t", "locals": {}, "body": [{"op": "return", "value": {"op": "neg", "a": 1}}]})");
    // Named in parameter order once lowered.
    EXPECT_EQ (juce::JSON::toString (stripped["body"], true), R"([{"op": "let", "name": "c", "value": {"op": "call", "name": "sum", "args": {"a": 1, "b": 2}}}])");
    // Searches the whole tree, functions and nested nodes included, so a span left at some depth
    // would be found here although the two comparisons above cover just parts of it.
    EXPECT_FALSE (juce::JSON::toString (stripped).contains ("_line"));
}

// Short forms leave no trace in the tree, which is why the printer and whatever else reads it need
// to handle one form instead of several.
TEST (OrvexParser, SameTrees)
{
    struct Case
    {
        const char* left;
        const char* right;
    };
    // A compound assignment repeats its target: list[0] += 1 becomes a write to list[0] of list[0]
    // + 1. A call inside the target would appear twice in that tree, and the sentence test below
    // has such targets refused. An else-if becomes an else block holding a single if.
    const Case cases[] = {
        { "count++;", "count += 1;" },
        { "++count;", "count = count + 1;" },
        { "count--;", "--count;" },
        { "n += 2;", "n = n + 2;" },
        { "note.Pitch += 1;", "note.Pitch = note.Pitch + 1;" },
        { "list[0] += 1;", "list[0] = list[0] + 1;" },
        { "const n = 1;", "let n = 1;" },
        { "var n = 1;", "let n = 1;" },
        { "let b = a === 1;", "let b = a == 1;" },
        { "let b = a !== 1;", "let b = a != 1;" },
        { "if (a) { print(1); } else if (b) { print(2); } else { print(3); }",
          "if (a) { print(1); } else { if (b) { print(2); } else { print(3); } }" },
        { "let s = `n=${n}`;", "let s = \"n=\" + n;" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.left);
        EXPECT_EQ (stripped (c.left), stripped (c.right));
        // Guards the comparison above: were both sides refused with the same sentence, their texts
        // would be equal and the case would pass without a tree.
        EXPECT_FALSE (stripped (c.left).startsWith ("error"));
    }
}

// Faults that the lexer lets through and the statement grammar, the expression grammar or the name
// checks refuse.
TEST (OrvexParser, EverySentenceWithItsLine)
{
    struct Case
    {
        const char* source;
        // The start of the expected sentence, which may stop early: the cases for ++ in an
        // expression give no more than "'++".
        const char* error;
    };
    const juce::String incDec = "' is only a statement on a bare name, as in name";
    const Case cases[] = {
        { "", "Orvex: line 1: unexpected 'end'" },
        { "\n\n\n", "Orvex: line 4: unexpected 'end'" },
        { "return 1;", "Orvex: line 1: unexpected 'return'" },
        { "function t() {\n  return 1\n\n}", "Orvex: line 4: unexpected '}'" },
        { "function t() {\n  if (a) {\n  }\n\n  ;\n}", "Orvex: line 5: unexpected ';'" },
        { ";", "Orvex: line 1: unexpected ';'" },
        { "else { }", "Orvex: line 1: unexpected 'else'" },
        { "function t() {\n  function u() {}\n}", "Orvex: line 2: unexpected 'function'" },
        { "exit(1);", "Orvex: line 1: unexpected '1'" },
        { "print(1, 2);", "Orvex: line 1: unexpected ','" },
        { "if (a) {\n", "Orvex: line 2: unexpected 'end'" },
        { "if (a) print(1);", "Orvex: line 1: unexpected 'print'" },
        { "for each (n in x) {}", "Orvex: line 1: unexpected 'each'" },
        { "for (i = 0) {}", "Orvex: line 1: unexpected ')'" },
        { "function t: number {}", "Orvex: line 1: no return type on the function header. Infer it from return statements." },
        { "function t(): number {}", "Orvex: line 1: no return type on the function header. Infer it from return statements." },
        { "function hide {}", "Orvex: line 1: Write function hide() { ... }" },
        { "let list: SparseArray = [];", "Orvex: line 1: Write the element type: let found: Tuplet[] = [];" },
        { "let best;", "Orvex: line 1: Give an initial value, for example let best = 0;" },
        { "\nfor (const key in dict) {}", "Orvex: line 2: no for...in. Write for (const item of expr)." },
        { "{ \"op\": \"return\" }", "Orvex: line 1: an object literal is a value, as in let dict = { a: 1 };. A bare { } is not a statement." },
        { "for ({};;) {}", "Orvex: line 1: an object literal is a value, as in let dict = { a: 1 };. A bare { } is not a statement." },
        { "console.log(\"hi\");", "Orvex: line 1: no console.log. Write print(x);" },
        { "let x =\n console.log(1);", "Orvex: line 2: no console.log. Write print(x);" },
        { "let y = x++;", "Orvex: line 1: '++" },
        { "let x = a[i++];", "Orvex: line 1: '++" },
        { "f().x++;", "Orvex: line 1: '++" },
        { "f().x += 1;", "Orvex: line 1: '+=' target must be a bare name, list[i], or obj.Prop with no calls. Write name = name + expr." },
        { "a[f()] -= 1;", "Orvex: line 1: '-=' target must be a bare name, list[i], or obj.Prop with no calls. Write name = name + expr." },
        { "n = inc(n) + 1;", "Orvex: line 1: unexpected '+'" },
        { "a + b;", "Orvex: line 1: unexpected ';'" },
        { "1 = 2;", "Orvex: line 1: unexpected '1'" },
        { "a + b = 2;", "Orvex: line 1: unexpected '='" },
        { "let x = print(\"hi\");", "Orvex: line 1: unexpected 'print'" },
        { "return len(\"ab\");", "Orvex: line 1: unexpected 'return'" },
        { "let x = len(\"ab\");", "Orvex: line 1: no 'len'. Write x.length." },
        { "let x = concat(a, b);", "Orvex: line 1: no 'concat'. Write a + b." },
        { "let x = substr(a, 1);", "Orvex: line 1: no 'substr'. Write text.slice(start, end) (exclusive end)." },
        { "let x = index(a, 1);", "Orvex: line 1: no 'index'. Write x[i]. Score uses NthStaff; NumChildren lists and NoteRest allow [i]." },
        { "let x = arrayOf(1);", "Orvex: line 1: no 'arrayOf'. Write [] or [a, b]." },
        { "let x = dictOf({ a: 1 });", "Orvex: line 1: no 'dictOf'. Write { k: v }." },
        { "function t()\n{\n  note[\"_property:foo\"] = 1;\n}\n", "Orvex: line 3: brackets index an array, as in list[i]. Properties are obj.Prop." },
        { "list.Push(1);", "Orvex: line 1: no method \"Push\". Use list.push(item)." },
        { "let x = list.map(item);", "Orvex: line 1: no method \"map\". This method does not exist." },
        { "let x = list.filter;", "Orvex: line 1: no method \"filter\". This method does not exist." },
        { "list.pop();", "Orvex: line 1: no method \"pop\". This method does not exist." },
        { "list.forEach(item);", "Orvex: line 1: no method \"forEach\". This method does not exist." },
        { "let s = `a ${} b`;", "Orvex: line 1: empty '${}'. Put an expression inside the template." },
        { "let d = { [k]: 1 };", "Orvex: line 1: computed keys are not supported. Write { name: value } with an identifier key." },
        { "let d = { \"a\": 1 };", "Orvex: line 1: object keys must be identifiers, not strings. Write { a: 1 }." },
        { "let d = { 1: \"a\" };", "Orvex: line 1: object keys must be identifiers. Write { name: value }." },
        { "let d = { a: 1, };", "Orvex: line 1: object keys must be identifiers. Write { name: value }." },
        { "let d = { a() { return 1; } };", "Orvex: line 1: object methods are not supported. Write { name: value }." },
        { "let d = { a };", "Orvex: line 1: object shorthand is not supported. Write { a: a }." },
        { "let l = [1, 2,];", "Orvex: line 1: unexpected ']'" },
        { "let c = sum(a: 3, b: 4);", "Orvex: line 1: Call user functions positionally: sum(...). Write sum(expr, ...) without parameter names." },
        { "sum(3, b: 4);", "Orvex: line 1: Call user functions positionally: sum(...). Write sum(expr, ...) without parameter names." },
        { "x.f(a: 1);", "Orvex: line 1: unexpected 'a'" },
        { "let x = a.print;", "Orvex: line 1: unexpected 'print'" },
        { "let n = 2147483648;", "Orvex: line 1: the number 2147483648 is too large. A whole number lies between -2147483647 and 2147483647." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        const auto parsed = ScriptParser::parse (c.source);
        EXPECT_FALSE (parsed.ok());
        const auto refusal = ScriptParser::errorSentence (parsed);
        // Compares the beginning alone, and prints the whole sentence on failure so that the
        // difference can be read.
        EXPECT_TRUE (refusal.startsWith (c.error)) << refusal;
    }
}

// The counterpart of the refusals above, marking where the border lies. Widening a refusal by
// accident breaks a source here.
TEST (OrvexParser, AcceptsWhatTheStatementLayerAllows)
{
    // 2147483647 is the largest whole number taken, one less than the number refused above. A
    // break or continue outside a loop passes at this stage when it stands in a function. A let
    // may use a call inside a larger expression, as in sum(1, 2) + 1, which a plain assignment may
    // not.
    for (const auto* source : { "function t() {\n  return 1;\n}", "let found: Tuplet[] = [];", "let found = [];", "let x = null;",
                                "let c = sum(1, 2) + 1;\nfunction sum(a: number, b: number) {\n  return a + b;\n}",
                                "function t() {\n  if (a) {\n    break;\n  }\n  continue;\n}", "let n = 2147483647;",
                                "function f() { return; }", "for (let i = 0; i < 3; i += 1) { f(i); }\nfunction f(x) { print(x); }" })
    {
        SCOPED_TRACE (source);
        const auto parsed = ScriptParser::parse (source);
        EXPECT_TRUE (parsed.ok()) << ScriptParser::errorSentence (parsed);
    }
    // No function inc is declared here, so there are no parameter names to lower to and the
    // arguments stay a positional array. The assigned name is stored as "into" on the call instead
    // of a set around it.
    EXPECT_EQ (bodyOf ("n = inc(n);"), R"([{"op": "call", "name": "inc", "args": [{"op": "var", "name": "n"}], "into": "n"}])");
}

// ---- lowering ----------------------------------------------------------------

TEST (OrvexLowering, ArityAndNamedArguments)
{
    const juce::String sum = "function sum(a: number, b: number) {\n  return a + b;\n}\n";
    EXPECT_EQ (ScriptParser::errorSentence (ScriptParser::parse (sum + "let c = sum(3);")),
               "Orvex: line 4: \"sum\" takes 2 argument(s), got 1. Pass exactly 2 value(s).");
    EXPECT_EQ (ScriptParser::errorSentence (ScriptParser::parse (sum + "\nlet c = sum(3, 4, 5);")),
               "Orvex: line 5: \"sum\" takes 2 argument(s), got 3. Pass exactly 2 value(s).");
    // Children first: the inner call is the one reported.
    EXPECT_EQ (ScriptParser::errorSentence (ScriptParser::parse (sum + "let c = sum(sum(1),\n 2, 3);")),
               "Orvex: line 4: \"sum\" takes 2 argument(s), got 1. Pass exactly 2 value(s).");
    // A call without any arguments is not held to the count. It lowers to an empty object, unlike
    // sum(3), which is refused.
    EXPECT_EQ (bodyOf (sum + "let c = sum();"), R"([{"op": "let", "name": "c", "value": {"op": "call", "name": "sum", "args": {}}}])");
    // A call to a name that is not declared is no fault at this stage: with no parameters to
    // match, its arguments remain an array rather than an object keyed by parameter.
    EXPECT_EQ (bodyOf ("let c = missing(1, 2);"), R"([{"op": "let", "name": "c", "value": {"op": "call", "name": "missing", "args": [1, 2]}}])");
}

// Returns the forEach node visited last in a walk over the whole tree. A refused source yields its
// sentence as a string value, in which looking up "inKind" finds nothing, so the caller's
// comparison fails.
juce::var lastLoop (const juce::String& source)
{
    const auto parsed = ScriptParser::parse (source);
    if (! parsed.ok())
        return ScriptParser::errorSentence (parsed);
    juce::var loop;
    // Held in a std::function because the lambda has to call itself by name. It captures by
    // reference, which is fine as it does not outlive this function.
    std::function<void (const juce::var&)> walk = [&] (const juce::var& v)
    {
        if (auto* a = v.getArray())
            for (const auto& x : *a)
                walk (x);
        if (auto* o = v.getDynamicObject())
        {
            // Overwrites the earlier find, and a node is tested before its children, so of two
            // nested loops the inner one is returned.
            if (o->getProperty ("op") == "forEach")
                loop = v;
            for (const auto& p : o->getProperties())
                walk (p.value);
        }
    };
    walk (parsed.get());
    return loop;
}

TEST (OrvexLowering, ForOfKinds)
{
    // The kind of the walked expression is worked out through a chain of properties, from Sibelius
    // to its score to the selection, and is stored on the loop node.
    EXPECT_EQ (lastLoop ("for (const obj of Sibelius.ActiveScore.Selection) { }")["inKind"], "Selection");
    EXPECT_EQ (lastLoop ("let list: number[] = [];\nfor (const item of list) { }")["inKind"], "SparseArray");
    // A list that starts as a bare [] is still known to be a list, even though nothing says what
    // its elements are.
    EXPECT_EQ (lastLoop ("let found = [];\nfor (const tup of found) { }")["inKind"], "SparseArray");
    const auto untyped = lastLoop ("for (const x of nothing) { }");
    // An unknown kind is accepted, not refused. The missing inKind is how the tree says that the
    // kind was not settled.
    EXPECT_FALSE (untyped.getDynamicObject()->hasProperty ("inKind"));
    EXPECT_FALSE (untyped.getDynamicObject()->hasProperty ("_forOf"));

    // The narrowed kind, pushed inside two blocks, flows back out: the
    // element of found is Tuplet, so walking it is a list walk whose item is
    // a Tuplet, and Tuplet walked with for...of is refused with its hint.
    const auto flows = ScriptParser::parse ("let found = [];\nfor (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"Tuplet\") {\n    found.push(obj);\n  }\n}\n"
                                            "for (const tup of found) {\n  for (const x of tup) { }\n}");
    EXPECT_FALSE (flows.ok());
    const auto refusal = ScriptParser::errorSentence (flows);
    EXPECT_TRUE (refusal.startsWith ("Orvex: line 8: ")) << refusal;
    EXPECT_TRUE (refusal.contains ("Tuplet")) << refusal;

    // Just the opening is fixed, since the rest of the sentence is a hint that depends on the
    // type.
    EXPECT_TRUE (ScriptParser::errorSentence (ScriptParser::parse ("let score = Sibelius.ActiveScore;\nfor (const staff of score) { }")).startsWith ("Orvex: line 2: no for...of on Score. "));
    // A kind that is known and cannot be walked is refused, in contrast to the unknown name above,
    // which passes.
    EXPECT_EQ (ScriptParser::errorSentence (ScriptParser::parse ("let n = 1;\nfor (const x of n) { }")),
               "Orvex: line 2: for...of needs Selection, Folder, SparseArray, or a typed list, not number.");
    EXPECT_EQ (ScriptParser::errorSentence (ScriptParser::parse ("for (const x of \"ab\") { }")),
               "Orvex: line 1: for...of needs Selection, Folder, SparseArray, or a typed list, not string.");
    // The comparison with obj.Type narrows the kind with the literal on the left as well. Without
    // that narrowing obj would not be known as a NoteRest inside the block.
    EXPECT_TRUE (ScriptParser::errorSentence (ScriptParser::parse ("let bar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\nlet obj = bar.NthBarObject(0);\nif (\"NoteRest\" == obj.Type) {\n  for (const n of obj) { }\n}"))
                     .startsWith ("Orvex: line 4: no for...of on NoteRest. "));
}

// ---- limits ------------------------------------------------------------------------

TEST (OrvexParser, DeepInputMeetsTheNamedLimit)
{
    // 200 is the default of maxParseDepth, as parse is called here without limits. Changing the
    // default means changing this text.
    const auto limitSentence = juce::String ("nesting deeper than 200 levels (limit maxParseDepth)");
    // Far more levels than the limit. Were a construct to recurse without counting its depth,
    // input like this could exhaust the stack and end the test run instead of failing one case.
    const int deep = 100000;
    // Every case nests a different construct, because each may recurse along its own path through
    // the parser. The chain " + 1 - 1" alternates two operators, which deepens the tree with every
    // step, unlike the chains of a single operator tested further down.
    const juce::String cases[] = {
        "let x = " + juce::String::repeatedString ("(", deep) + "1" + juce::String::repeatedString (")", deep) + ";",
        "let x = " + juce::String::repeatedString ("- ", deep) + "1;",
        "let x = " + juce::String::repeatedString ("!", deep) + "1;",
        "let x = " + juce::String::repeatedString ("[", deep) + juce::String::repeatedString ("]", deep) + ";",
        "let x = " + juce::String::repeatedString ("{a:", deep) + "1" + juce::String::repeatedString ("}", deep) + ";",
        "let x = " + juce::String::repeatedString ("f(", deep) + juce::String::repeatedString (")", deep) + ";",
        "let x = 1" + juce::String::repeatedString (" + 1 - 1", deep) + ";",
        "let x = a" + juce::String::repeatedString (".b", deep) + ";",
        "let x = a" + juce::String::repeatedString ("[0]", deep) + ";",
        juce::String::repeatedString ("if (a) {", deep) + juce::String::repeatedString ("}", deep),
    };
    for (const auto& source : cases)
    {
        // The first case alone is 200010 characters long, so the trace keeps just the start,
        // enough to tell the cases apart.
        SCOPED_TRACE (source.substring (0, 20));
        const auto parsed = ScriptParser::parse (source);
        EXPECT_FALSE (parsed.ok());
        const auto refusal = ScriptParser::errorSentence (parsed);
        // Start and end are checked apart, so a case passes with the line and the limit right
        // whatever construct reached it.
        EXPECT_TRUE (refusal.startsWith ("Orvex: line 1: ")) << refusal;
        EXPECT_TRUE (refusal.endsWith (limitSentence)) << refusal;
    }
    // A chain of one operator is one level of nesting, whatever its length,
    // but each operator a node: it meets the node limit, and says so.
    for (const auto& source : { "let x = 1" + juce::String::repeatedString (" + 1", deep) + ";",
                                "let x = `" + juce::String::repeatedString ("${a}", deep) + "`;",
                                // chains open on the way down count together
                                "let x = " + juce::String::repeatedString ("1 * 1 * (", 20) + "1" + juce::String::repeatedString (" * 1", 190) + juce::String::repeatedString (")", 20) + ";" })
    {
        // In the third source the 20 opened groups bring two operators each and the inner chain
        // 190, together 230. Neither part alone passes 200, so the refusal depends on one count
        // running across the chains that are still open.
        SCOPED_TRACE (source.substring (0, 20));
        const auto refusal = ScriptParser::errorSentence (ScriptParser::parse (source));
        // The node limit must answer here and not the depth limit. A sentence about maxParseDepth
        // would mean that a flat chain was being counted as nesting.
        EXPECT_TRUE (refusal.startsWith ("Orvex: line 1: script exceeds 200 nodes")) << refusal;
    }
    // Far below the bound, ordinary nesting parses.
    EXPECT_TRUE (ScriptParser::parse ("let x = " + juce::String::repeatedString ("(", 50) + "1" + juce::String::repeatedString (")", 50) + ";").ok());
}

// ---- printer -------------------------------------------------------------------------

juce::String printed (const juce::String& source)
{
    const auto parsed = ScriptParser::parse (source);
    if (! parsed.ok())
        return "parse: " + ScriptParser::errorSentence (parsed);
    // Spans are removed first, as the printer lays the text out anew and takes nothing from the
    // old positions.
    const auto result = ScriptPrinter::print (ScriptParser::stripSpans (parsed.get()));
    return result.ok() ? result.get() : "print: " + result.errorText();
}

TEST (OrvexPrinter, PrintedForms)
{
    struct Case
    {
        const char* source;
        const char* text;
    };
    // Functions come first, whatever the source order, then a blank line and the statements.
    // Parentheses follow the tree: a - (b - c) keeps them, a - b - c has none. A double minus is
    // printed as -(-a), since "--a" would read as a decrement. Adding or subtracting exactly 1
    // prints as ++ or --, other amounts in full. An else-if comes out nested, because the tree no
    // longer knows the short form.
    const Case cases[] = {
        { "function t() { return \"ab\".length; }", "function t()\n{\n  return \"ab\".length;\n}" },
        { "let c = sum(1, 2);\nfunction sum(a: number, b: number) {\n  return a + b;\n}",
          "function sum(a: number, b: number)\n{\n  return a + b;\n}\n\nlet c = sum(1, 2);\n" },
        { "function a()\n \"Say \\\"hi\\\".\" { exit(); }\nfunction b() { }", "function a()\n    \"Say \\\"hi\\\".\"\n{\n  exit();\n}\n\nfunction b()\n{\n}" },
        { "if (a) { } else if (b) { } else { }", "if (a) {\n} else {\n  if (b) {\n  } else {\n  }\n}\n" },
        { "let b = a === 1 && c !== 2;", "let b = a == 1 && c != 2;\n" },
        { "let s = `n=${n}!`;", "let s = \"n=\" + n + \"!\";\n" },
        { "count += 1;\nn = n - 1;\nn = n - 2;", "count++;\nn--;\nn = n - 2;\n" },
        { "let x = a - b - c;\nlet y = a - (b - c);\nlet z = (1 + 2) * 3 + 1 + 2 * 3;", "let x = a - b - c;\nlet y = a - (b - c);\nlet z = (1 + 2) * 3 + 1 + 2 * 3;\n" },
        { "let x = - -a;\nlet y = !!b;\nlet z = -a.b;", "let x = -(-a);\nlet y = !(!b);\nlet z = -a.b;\n" },
        { "let x = (a + b).c;\nlet l = [1, 0.5, 2.25];\nlet d = { a: [], b: {} };", "let x = (a + b).c;\nlet l = [1, 0.5, 2.25];\nlet d = { a: [], b: {} };\n" },
        { "for (let i = 0; i < n; i++) { }\nfor (;;) { break; }", "for (let i = 0; i < n; i++) {\n}\nfor (; ; ) {\n  break;\n}\n" },
        { "for (const x of list) { continue; }\nwhile (a) { }", "for (const x of list) {\n  continue;\n}\nwhile (a) {\n}\n" },
        { "x = a.b(1, 2);\nl[0] = \"a\\tb\\n\\\\\";\na.b = null;", "x = a.b(1, 2);\nl[0] = \"a\\tb\\n\\\\\";\na.b = null;\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        EXPECT_EQ (printed (c.source), c.text);
        // Printed text parses back to the same tree.
        EXPECT_EQ (stripped (printed (c.source)), stripped (c.source));
    }
}

// Trees written by hand, to reach ops, shapes and errors that parsed source does not lead to.
TEST (OrvexPrinter, TreesTheParserDoesNotMake)
{
    auto print = [] (const char* json)
    {
        const auto result = ScriptPrinter::print (juce::JSON::parse (json));
        // Pins the contract that success and an empty error text go together, for every tree
        // printed in this test.
        EXPECT_EQ (result.ok(), result.errorText().isEmpty());
        return result.ok() ? result.get() : "error: " + result.errorText();
    };
    // An empty script is valid for the printer, although the parser refuses an empty source.
    EXPECT_EQ (print (R"({"functions": [], "body": []})"), "");
    // The op substr is printed as a call, a spelling the parser refuses in the sentence test, so
    // this text is not meant to be read back.
    EXPECT_EQ (print (R"({"functions": [], "body": [{"op": "let", "name": "x", "value": {"op": "substr", "a": "abc", "start": 1, "length": 2}}]})"),
               "let x = substr(\"abc\", 1, 2);\n");
    // concat and join are written with "+", just like add, and bind like it too: under mul both
    // sides need parentheses. The double 2.0 is printed as 2.
    EXPECT_EQ (print (R"({"functions": [], "body": [{"op": "let", "name": "x", "value": {"op": "mul", "a": {"op": "concat", "a": 1, "b": 2}, "b": {"op": "join", "a": "a", "b": 2.0}}}]})"),
               "let x = (1 + 2) * (\"a\" + 2);\n");
    // Entries in locals are printed as let lines at the top of the body. A call may name its
    // function under "routine" instead of "name", and a function without params gets empty
    // parentheses.
    EXPECT_EQ (print (R"({"functions": [{"name": "f", "locals": {"n": 1}, "body": [{"op": "call", "routine": "g", "args": {}}]}], "body": []})"),
               "function f()\n{\n  let n = 1;\n  g();\n}");
    // An array may not stand directly as a value; a list has to be an arrayOf node. The refusal
    // concerns the array itself, as similar numbers and the same string are printed on their own
    // below.
    EXPECT_EQ (print (R"({"functions": [], "body": [{"op": "let", "name": "x", "value": [1234567.0, 0.00001, "a\rb"]}]})"), "error: unsupported literal");
    // Fractions are written with six significant digits and may switch to an exponent: 1234567.5
    // becomes 1.23457e+06. A carriage return is written as an escape, which keeps the statement on
    // one line.
    EXPECT_EQ (print (R"({"functions": [], "body": [{"op": "print", "value": 1234567.5}, {"op": "print", "value": 0.00001}, {"op": "print", "value": "a\rb"}]})"),
               "print(1.23457e+06);\nprint(1e-05);\nprint(\"a\\rb\");\n");

    struct Case
    {
        const char* tree;
        const char* error;
    };
    // Keywords do not count as identifiers, so a variable named "if" or a key named "let" is
    // refused just like "a b"; printing them would give text with another meaning. A call
    // statement needs args as an object keyed by parameter, so the positional array left by an
    // undeclared function is reported as missing.
    const Case cases[] = {
        { "[]", "expected an object" },
        { R"({"functions": []})", "expected a script { functions, body }" },
        { R"({"functions": [1], "body": []})", "expected a function object" },
        { R"({"functions": [{"body": []}], "body": []})", "function missing name" },
        { R"({"functions": [{"name": "f"}], "body": []})", "function missing body" },
        { R"({"functions": [], "body": [{"op": "if", "cond": true, "then": 1}]})", "expected a statement list" },
        { R"({"functions": [], "body": [{"name": "x"}]})", "expected a statement op" },
        { R"({"functions": [{"name": "t", "body": [{"op": "noSuchOp"}]}], "body": []})", "unknown statement op 'noSuchOp'" },
        { R"({"functions": [], "body": [{"op": "call", "name": "f", "args": [1]}]})", "call missing args" },
        { R"({"functions": [], "body": [{"op": "for", "init": 1, "do": []}]})", "expected a for clause" },
        { R"({"functions": [], "body": [{"op": "for", "init": {"op": "print", "value": 1}, "do": []}]})", "unsupported for clause op 'print'" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "var", "name": "if"}}]})", "var name is not an identifier" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "pow"}}]})", "unknown expression op 'pow'" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "neg"}}]})", "unary op missing a" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "add", "a": 1}}]})", "binary op missing a/b" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "getProp", "obj": 1, "prop": "a:b"}}]})", "property name is not an identifier" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "callMethod", "obj": 1, "method": "a b"}}]})", "callMethod method is not an identifier" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "dictOf"}}]})", "dictOf missing entries" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "dictOf", "entries": {"let": 1}}}]})", "dictOf key is not an identifier" },
        { R"({"functions": [], "body": [{"op": "print", "value": {"op": "dictOf", "entries": {"a b": 1}}}]})", "dictOf key is not an identifier" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tree);
        // Compared in full. The printer's errors carry neither a line nor the "Orvex:" prefix,
        // since a tree has no source to point into.
        EXPECT_EQ (print (c.tree), "error: " + juce::String (c.error));
    }
}
} // namespace

namespace
{
TEST (OrvexPrinter, SelfTestsPassAndExamplesPrintAsLaidOut)
{
    // The whole report is compared as text, so adding or removing one of the printer's self-tests
    // means changing the 45.
    EXPECT_EQ (ScriptPrinter::runSelfTests(), R"({"ok": true, "passed": 45, "failed": 0})");

    // These three are laid out exactly as the printer prints them.
    for (const auto* name : { "call", "flip", "collect-then-delete" })
        for (const auto& example : cvt::script::examples::fixtures)
            if (juce::String (example.name) == name)
            {
                // Fixtures are found by name, so a fixture that is renamed has to be renamed in
                // the list above as well, or its check no longer runs.
                SCOPED_TRACE (name);
                const juce::String source (example.source);
                // The fixture's first and last characters are left out of the comparison, while
                // the parser receives the source whole.
                EXPECT_EQ (printed (source), source.substring (1, source.length() - 1));
            }
}
} // namespace

namespace
{
// Every case of the parser's own report passes; a failure names its case.
TEST (OrvexParser, SelfTestsPass)
{
    // The self-tests are handed the tool's prompt section, so a change to that text can change
    // their result.
    const auto report = juce::JSON::parse (ScriptParser::runSelfTests (cvt::ScriptTool::promptSection()));
    // The sum pins how many cases ran: a case that silently drops out is noticed even if the
    // others pass. Adding a case means raising 215.
    EXPECT_EQ ((int) report["passed"] + (int) report["failed"], 215);
    EXPECT_EQ ((int) report["failed"], 0);
    // Gives each failing case a failure of its own with its text; the counts above would say
    // merely that something failed.
    if (auto* failures = report["failures"].getArray())
        for (const auto& failure : *failures)
            ADD_FAILURE() << failure.toString();
}

// firstDifference takes the actual value, the expected value and a path to start from, and returns
// an empty string when the two agree. Mixing up the first two arguments would swap "expected" and
// "got" in its message.
TEST (OrvexSelfTests, TreeComparisonAndSpans)
{
    using cvt::script::firstDifference;
    auto json = [] (const char* text) { return juce::JSON::parse (text); };
    // Key order does not matter here, unlike in the tests above that compare trees as JSON text.
    EXPECT_EQ (firstDifference (json (R"({"b": 1, "a": [1]})"), json (R"({"a": [1], "b": 1})"), "x"), "");
    // An int and a double of equal value count as different, so a tree that turns 1 into 1.0 is
    // caught. The path gains the index, giving x[0].
    EXPECT_EQ (firstDifference (json ("[1.0]"), json ("[1]"), "x"), "x[0]: expected int 1, got double 1.0");
    EXPECT_EQ (firstDifference (json ("[1, 2, 3]"), json ("[1, 2]"), "x"), "x: expected 2 items, got 3");
    // A key on the actual side alone is "unexpected", one on the expected side alone is "missing".
    // Checking in a single direction would overlook one of the two.
    EXPECT_EQ (firstDifference (json (R"({"a": 1, "d": 2})"), json (R"({"a": 1})"), "x"), "x: unexpected \"d\"");
    EXPECT_EQ (firstDifference (json (R"({"a": 1})"), json (R"({"a": 1, "d": 2})"), "x"), "x: missing \"d\"");
    // Inside an object the path gains a dot and the key, and values are shown as JSON, so the
    // string "s" keeps its quotes and cannot be mistaken for a keyword.
    EXPECT_EQ (firstDifference (json (R"({"a": "s"})"), json (R"({"a": true})"), "x"), "x.a: expected true, got \"s\"");
}
} // namespace
