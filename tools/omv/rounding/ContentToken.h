#pragma once

#include <optional>
#include <string>
#include <vector>

// The model of a decoded content stream: a flat list of operations, each an
// operator with its operand tokens. Scalars keep their source text, so what
// the rounding walk copies unchanged is written back byte for byte.
namespace omv::rounding
{
/** One operand, or one item of an array or dictionary operand. */
struct Token
{
    /** The numbers are stored and compared by the content walk. */
    enum Kind : int
    {
        Number = 0,
        Name = 1, // with its "/", escapes as written
        String = 2, // "(" ... ")" as written
        HexString = 3, // "<" ... ">" as written
        Keyword = 4, // true, false, null
        Operator = 5,
        Array = 6, // text rebuilt: "[ a b ]"
        Dict = 7, // text rebuilt: "<< /K v >>"
        Raw = 8 // written out verbatim (a stray "]" or ">>", built text)
    };

    int kind = Raw;
    /** Empty for a Number that holds its value alone (makeOp): it is
        formatted as numToken formats it when the content is written. */
    std::string text;
    double number = 0.0;
    /** An array's elements, or a dictionary's keys and values in source
        order (key, value, key, value ...). */
    std::vector<Token> items;
};

/** One operator with the operands that preceded it. */
struct ContentOp
{
    /** Empty for the operands left over at the end of a stream. */
    std::string op;
    std::vector<Token> operands;
    /** The whole serialized form but its last LF, when set: an inline
        image's source from "BI" through "EI", or the lines of a shape made
        only to be drawn (its operator and operands then empty). */
    std::optional<std::string> raw;
};

/** A Number token: text in the PDF number form (four decimals at most),
    number the value as given. */
Token numToken (double value);

/** Appends the token's text to `out`; a Number without text is written as
    the PDF number form of its value. */
void appendTokenText (std::string& out, const Token& token);

/** A Raw token written out exactly as `text`. */
Token rawToken (std::string text);

/** An Array token of copies of the items, text "[ a b ]" ("[ ]" when empty). */
Token makeArrayToken (const std::vector<Token>& items);
} // namespace omv::rounding
