#pragma once

#include "lang/Limit.h"
#include "tests/hosts/manuscript/Ast.h"
#include "tests/hosts/manuscript/Lexer.h"
#include "tests/hosts/manuscript/Limits.h"

namespace manuscript
{
/** Parses one method entry's text, "(params) { body }", into a syntax tree.
    Throws ScriptError at the first fault, with its line and column.

    Expressions have no operator precedence that the runner can trust:
    ManuScript evaluates left to right, so a chain in which a later operator
    would bind tighter than an earlier one (a + b * c, x = y + 1,
    a = 1 and b = 2) is refused and must be bracketed. */
class Parser
{
public:
    Parser (const juce::String& text, int firstLine, int firstColumn, const Limits& limits);

    /** method := '(' [ name { ',' name } ] ')' block  -- then nothing but blanks. */
    ast::Method parseMethod (const juce::String& name);

private:
    ast::Block parseBlock();
    ast::StmtPtr parseStatement();
    ast::StmtPtr parseIf();
    ast::StmtPtr parseWhile();
    ast::StmtPtr parseFor();
    ast::StmtPtr parseSwitch();
    ast::StmtPtr parseReturn();
    ast::StmtPtr parseSimple();
    ast::ExprPtr parseExpression();
    ast::ExprPtr parseUnary();
    ast::ExprPtr parsePostfix();
    ast::ExprPtr parsePrimary();
    ast::ExprPtr parseBracketed (const juce::String& openContext, const juce::String& closeContext);
    std::vector<ast::ExprPtr> parseArguments();

    bool accept (TokenKind kind);
    Token expect (TokenKind kind, const juce::String& context);
    juce::String expectName (const juce::String& context);
    [[noreturn]] void fail (const juce::String& message, const Token& at);
    [[noreturn]] void failHere (const juce::String& message);

    /** Holds one level of nesting against maxNesting while the result lives. */
    lang::DepthGuard nest();

    Lexer lexer;
    const Limits& limits;
    int depth = 0;
};
} // namespace manuscript
