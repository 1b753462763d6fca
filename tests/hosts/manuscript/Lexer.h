#pragma once

#include "lang/TextCursor.h"
#include "tests/hosts/manuscript/Token.h"

namespace manuscript
{
/** Splits a method body into tokens, one token of look-ahead. The body is the
    raw text between the double quotes of its plug-in file entry, so a \" in
    it stands for a double quote. Lines and columns are those of the file.

    Refused, with an error: double-quoted strings, escapes other than \\ \' \n
    and \" inside single quotes, a line break inside a string, numbers written
    with a leading or trailing point or an exponent, and the operators of other
    languages (==, &&, ||, !, <>). */
class Lexer
{
public:
    /** The body text, and the file line and column of its first character. */
    Lexer (const juce::String& body, int firstLine, int firstColumn);

    /** The next token, without taking it. Throws ScriptError on bad input. */
    const Token& peek();

    /** Takes the next token. Throws ScriptError on bad input. */
    Token next();

private:
    Token scan();
    juce::juce_wchar current() const { return cursor.ahead(); }
    juce::juce_wchar ahead (int n) const { return cursor.ahead (n); }
    void advance() { cursor.advance(); }
    void skipBlanksAndComments();
    Token scanNumber();
    Token scanText();
    Token scanWord();
    [[noreturn]] void fail (const juce::String& message, int line, int column) const;

    lang::TextCursor cursor;
    Token lookahead;
    bool hasLookahead = false;
};
} // namespace manuscript
