#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace cvt
{
/** One token of an Orvex script, with the place of its first character
    (line and column from 1, offset from 0, all in code points). */
struct ScriptToken
{
    // The order is relied upon: the parser tests groups of kinds by range.
    enum class Kind
    {
        End,
        Identifier,
        Number,
        String,
        KwFunction,
        KwIf,
        KwElse,
        KwWhile,
        KwFor,
        KwLet, // also "const" and "var"
        KwIn,
        KwOf,
        KwAs,
        KwReturn,
        KwBreak,
        KwContinue,
        KwPrint,
        KwPrintWarning,
        KwPrintError,
        KwExit,
        KwTrue,
        KwFalse,
        KwNull,
        LParen,
        RParen,
        LBrace,
        RBrace,
        LBracket,
        RBracket,
        Colon,
        Comma,
        Dot,
        Semicolon,
        Assign,
        PlusAssign,
        MinusAssign,
        StarAssign,
        SlashAssign,
        PercentAssign,
        Bang,
        Plus,
        PlusPlus,
        Minus,
        MinusMinus,
        Star,
        Slash,
        Percent,
        EqEq, // "==" and "==="
        NotEq, // "!=" and "!=="
        Less,
        LessEq,
        Greater,
        GreaterEq,
        AndAnd,
        OrOr,
        TemplateHead,
        TemplateMiddle,
        TemplateTail
    };

    Kind kind = Kind::End;
    /** The word, the digits, a literal's content after escapes, or the
        operator's characters; "end" for the end token. */
    juce::String text;
    int line = 1;
    int col = 1;
    int offset = 0;
    /** Source characters covered, quotes and "${" included. */
    int length = 0;
    /** False only for a number with a fraction. */
    bool isInteger = true;
};

/** Splits an Orvex script into tokens, or stops at the first fault with one
    diagnostic: a teaching sentence and the line and column where the fault
    begins (counted as the tokens' are). JavaScript constructs the language
    lacks are refused with a sentence saying what to write instead. The tokens
    end with an End token. */
class ScriptLexer
{
public:
    static lang::Outcome<std::vector<ScriptToken>> tokenize (const juce::String& source);

    /** The kind's name for drivers and tests ("identifier", "(" ...). */
    static const char* kindName (ScriptToken::Kind kind);
};
} // namespace cvt
