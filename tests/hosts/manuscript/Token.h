#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace manuscript
{
/** The kinds of token a method body is made of. */
enum class TokenKind
{
    end,
    identifier,
    integer,
    real,
    text,
    // punctuation
    leftParen,
    rightParen,
    leftBrace,
    rightBrace,
    leftBracket,
    rightBracket,
    comma,
    semicolon,
    dot,
    colon,
    at,
    // operators
    equals,
    notEquals,
    less,
    greater,
    lessEqual,
    greaterEqual,
    plus,
    minus,
    star,
    slash,
    percent,
    ampersand,
    // keywords
    kwIf,
    kwElse,
    kwWhile,
    kwFor,
    kwEach,
    kwIn,
    kwTo,
    kwSwitch,
    kwCase,
    kwDefault,
    kwReturn,
    kwAnd,
    kwOr,
    kwNot,
    kwTrue,
    kwFalse,
    kwNull
};

/** One token with its place in the plug-in file and the text it was read from. */
struct Token
{
    TokenKind kind = TokenKind::end;
    juce::String raw;   // as written, for messages
    juce::String text;  // identifier name or the text of a string literal, escapes applied
    int64_t integer = 0;
    double real = 0.0;
    int line = 0;
    int column = 0;
};

/** How a token kind reads in a message: "'{'", "a name", "the end of the method". */
juce::String describeTokenKind (TokenKind kind);
} // namespace manuscript
