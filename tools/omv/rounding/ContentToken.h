#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The model of a decoded content stream: a flat list of operations, each an
// operator with its operand tokens. Scalars keep their source text, so what
// the rounding walk copies unchanged is written back byte for byte.
namespace omv::rounding
{
struct Token;

/** A composite token's items, held apart: most tokens have none, and a page
    holds some ten thousand tokens, so each costs a pointer rather than an
    empty list. Copies copy the items. */
class TokenItems
{
public:
    TokenItems() = default;
    TokenItems (const TokenItems& other);
    TokenItems (TokenItems&&) noexcept = default;
    TokenItems& operator= (const TokenItems& other);
    TokenItems& operator= (TokenItems&&) noexcept = default;
    TokenItems& operator= (const std::vector<Token>& items);
    ~TokenItems();

    bool empty() const;
    std::size_t size() const;
    void push_back (Token item);
    const Token& operator[] (std::size_t i) const;
    Token& operator[] (std::size_t i);
    const Token* begin() const;
    const Token* end() const;
    Token* begin();
    Token* end();

private:
    std::unique_ptr<std::vector<Token>> list;
};

/** A text that most operations lack (ContentOp::raw), held apart for the
    same reason; used as a std::optional of a string is. */
class OptionalText
{
public:
    OptionalText() = default;
    OptionalText (std::nullopt_t) {}
    OptionalText (std::string text) : held (std::make_unique<std::string> (std::move (text))) {}
    OptionalText (const OptionalText& other) : held (other.held == nullptr ? nullptr : std::make_unique<std::string> (*other.held)) {}
    OptionalText (OptionalText&&) noexcept = default;
    OptionalText& operator= (const OptionalText& other)
    {
        held = other.held == nullptr ? nullptr : std::make_unique<std::string> (*other.held);
        return *this;
    }
    OptionalText& operator= (OptionalText&&) noexcept = default;

    bool has_value() const { return held != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *held; }
    std::string& operator*() { return *held; }
    const std::string* operator->() const { return held.get(); }

private:
    std::unique_ptr<std::string> held;
};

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
        Array = 6, // "[" ... "]" as written; built: "[ a b ]"
        Dict = 7, // "<<" ... ">>" as written
        Raw = 8 // written out verbatim (a stray "]" or ">>", built text)
    };

    int kind = Raw;
    /** Empty for a Number that holds its value alone (makeOp): it is
        formatted as numToken formats it when the content is written. */
    std::string text;
    double number = 0.0;
    /** An array's elements, or a dictionary's keys and values in source
        order (key, value, key, value ...). */
    TokenItems items;
};

// Defined once Token is whole: a vector's size needs the size of its element.
inline bool TokenItems::empty() const { return list == nullptr || list->empty(); }
inline std::size_t TokenItems::size() const { return list == nullptr ? 0 : list->size(); }

/** One operator with the operands that preceded it. */
struct ContentOp
{
    /** Empty for the operands left over at the end of a stream. */
    std::string op;
    std::vector<Token> operands;
    /** The whole serialized form but its last LF, when set: an inline
        image's source from "BI" through "EI", or the lines of a shape made
        only to be drawn (its operator and operands then empty). */
    OptionalText raw;
};

/** A Number token: text in the PDF number form (four decimals at most) in
    its shortest text (pdf::appendShortestNumber), number the value as given. */
Token numToken (double value);

/** Appends the token's text to `out`; a Number without text is written as
    numToken writes its value. */
void appendTokenText (std::string& out, const Token& token);

/** A Raw token written out exactly as `text`. */
Token rawToken (std::string text);

/** An Array token of copies of the items, text "[ a b ]" ("[ ]" when empty). */
Token makeArrayToken (const std::vector<Token>& items);
} // namespace omv::rounding
