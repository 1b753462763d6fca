// A refused script's diagnostic: the line and column where the faulty text
// begins, for the lexer, the parser, the lowering and the limits, and the
// one Orvex sentence the user and the assistant read.

#include "tools/cvt/script/ScriptLexer.h"
#include "tools/cvt/script/ScriptParser.h"

#include <gtest/gtest.h>

namespace
{
using cvt::ScriptParser;

/** The text of `source` from a line and column as the lexer counts them:
    only a line feed ends a line, and a column counts code points. */
juce::String textAt (const juce::String& source, int line, int column)
{
    int atLine = 1, atColumn = 1;
    for (auto p = source.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (atLine == line && atColumn == column)
            return juce::String (p);
        if (*p == '\n')
            ++atLine, atColumn = 1;
        else
            ++atColumn;
    }
    return "(no place)";
}

struct Case
{
    const char* source;
    int line;
    int column;
    /** What the source holds at that place: the start of the faulty text. */
    const char* at;
    const char* sentence;
};

void expectPlaces (const Case* begin, const Case* end, const cvt::ScriptLimits& limits = {})
{
    for (const auto* c = begin; c != end; ++c)
    {
        const auto source = juce::String::fromUTF8 (c->source);
        SCOPED_TRACE (source);
        const auto parsed = ScriptParser::parse (source, limits);
        ASSERT_FALSE (parsed.ok());
        ASSERT_EQ (parsed.getDiagnostics().size(), 1u);
        const auto& fault = parsed.getDiagnostics().front();
        EXPECT_EQ (fault.line, c->line);
        EXPECT_EQ (fault.column, c->column);
        EXPECT_TRUE (fault.file.isEmpty());
        EXPECT_TRUE (textAt (source, fault.line, fault.column).startsWith (juce::String::fromUTF8 (c->at)))
            << textAt (source, fault.line, fault.column);
        EXPECT_EQ (ScriptParser::errorSentence (parsed), juce::String::fromUTF8 (c->sentence));
    }
}
} // namespace

TEST (OrvexDiagnostic, TheLexersFaultIsPlacedWhereItsTextBegins)
{
    const Case cases[] = {
        { "let x = undefined;", 1, 9, "undefined", "Orvex: line 1: no 'undefined'. Declare the name with let." },
        { "a;\n  /* b */", 2, 3, "/*", "Orvex: line 2: unexpected '/*'" },
        { "let s = \"a\\x\";", 1, 11, "\\x", "Orvex: line 1: unexpected '\\'. Only \\\\, \\\", \\', \\n, and \\t are escapes." },
        { "let s = \"abc\nd\";", 1, 9, "\"abc", "Orvex: line 1: unexpected '\"'" },
        { "\n\nreturn a & b", 3, 10, "& b", "Orvex: line 3: unexpected '&'" },
        { "f(a, ...b);", 1, 6, "...b", "Orvex: line 1: no '...'. Spread is not supported." },
        // A carriage return is one more column; only a line feed ends a line.
        { "a;\r\nb;\rc ? d", 2, 6, "? d", "Orvex: line 2: no '?'. Ternary is not supported. Write if (cond) { } else { }." },
        // Columns count code points, not UTF-8 bytes.
        { "let s = \"\xc3\xa9\xc3\xa9\" # 1;", 1, 14, "#", "Orvex: line 1: unexpected '#'" },
        { "let s = `a ${`b`} c`;", 1, 14, "`b`", "Orvex: line 1: no '`'. Nested templates are not supported. Write \"...\" + expr." },
    };
    expectPlaces (std::begin (cases), std::end (cases));
}

TEST (OrvexDiagnostic, TheParsersFaultIsPlacedAtItsToken)
{
    const Case cases[] = {
        { "function t() {\n  return 1\n\n}", 4, 1, "}", "Orvex: line 4: unexpected '}'" },
        { "let n = 1;\nlet m = n +* 2;", 2, 12, "* 2", "Orvex: line 2: unexpected '*'" },
        { "let n = 2147483648;", 1, 9, "2147483648", "Orvex: line 1: the number 2147483648 is too large. A whole number lies between -2147483647 and 2147483647." },
        { "let list = [];\n  list.Push(1);", 2, 8, "Push", "Orvex: line 2: no method \"Push\". Use list.push(item)." },
        { "if (a) {\n    console.log(x);\n}", 2, 5, "console", "Orvex: line 2: no console.log. Write print(x);" },
        // The lowering places a fault at the node's first token.
        { "function sum(a, b) {\n  return a + b;\n}\nlet c = 1 + sum(3);", 4, 13, "sum(3)", "Orvex: line 4: \"sum\" takes 2 argument(s), got 1. Pass exactly 2 value(s)." },
        { "let n = 1;\n  for (const x of n) { }", 2, 3, "for", "Orvex: line 2: for...of needs Selection, Folder, SparseArray, or a typed list, not number." },
    };
    expectPlaces (std::begin (cases), std::end (cases));
}

TEST (OrvexDiagnostic, NestingPastTheLimitIsPlacedWhereItGoesTooDeep)
{
    cvt::ScriptLimits limits;
    limits.maxParseDepth = 3;
    const Case cases[] = {
        { "let x = (1);\nlet y = (((1)));", 2, 12, "1)))", "Orvex: line 2: nesting deeper than 3 levels (limit maxParseDepth)" },
    };
    expectPlaces (std::begin (cases), std::end (cases), limits);
}

// A script over its size is refused before it is read, so its fault has no
// place in it; the sentence still names line 1, as it always has.
TEST (OrvexDiagnostic, AScriptOverItsSizeHasNoPlace)
{
    cvt::ScriptLimits limits;
    limits.maxSourceBytes = 10;
    const auto parsed = ScriptParser::parse ("let x = 1;\n", limits);
    ASSERT_FALSE (parsed.ok());
    ASSERT_EQ (parsed.getDiagnostics().size(), 1u);
    EXPECT_EQ (parsed.getDiagnostics().front().line, 0);
    EXPECT_EQ (ScriptParser::errorSentence (parsed), "Orvex: line 1: the script is larger than 10 bytes (limit maxSourceBytes)");
    EXPECT_TRUE (ScriptParser::parse ("let x = 1;", limits).ok());
}
