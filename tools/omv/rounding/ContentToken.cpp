/*
 * Copies, builds and writes the tokens of a content stream. A composite's items sit behind a
 * pointer that stays null until there is something to hold, and iteration reads null as an empty
 * range. An array or dictionary carries its text beside its items, and only the text is written,
 * so changing the items alone leaves the output as it was.
 */
#include "tools/omv/rounding/ContentToken.h"

#include "tools/omv/pdf/PdfValue.h"

namespace omv::rounding
{
TokenItems::TokenItems (const TokenItems& other) : list (other.list == nullptr ? nullptr : std::make_unique<std::vector<Token>> (*other.list)) {}

TokenItems& TokenItems::operator= (const TokenItems& other)
{
    // The copy is complete before the old list is released, so assigning an object to itself keeps
    // its items.
    list = other.list == nullptr ? nullptr : std::make_unique<std::vector<Token>> (*other.list);
    return *this;
}

TokenItems& TokenItems::operator= (const std::vector<Token>& items)
{
    list = items.empty() ? nullptr : std::make_unique<std::vector<Token>> (items);
    return *this;
}

TokenItems::~TokenItems() = default;

void TokenItems::push_back (Token item)
{
    if (list == nullptr)
        list = std::make_unique<std::vector<Token>>();
    list->push_back (std::move (item));
}

// Needs i < size(): without items there is no list to index.
const Token& TokenItems::operator[] (std::size_t i) const { return (*list)[i]; }
Token& TokenItems::operator[] (std::size_t i) { return (*list)[i]; }
const Token* TokenItems::begin() const { return list == nullptr ? nullptr : list->data(); }
const Token* TokenItems::end() const { return list == nullptr ? nullptr : list->data() + list->size(); }
Token* TokenItems::begin() { return list == nullptr ? nullptr : list->data(); }
Token* TokenItems::end() { return list == nullptr ? nullptr : list->data() + list->size(); }

Token numToken (double value)
{
    Token token;
    token.kind = Token::Number;
    pdf::appendShortestNumber (token.text, value);
    token.number = value;
    return token;
}

void appendTokenText (std::string& out, const Token& token)
{
    if (token.kind == Token::Number && token.text.empty())
        pdf::appendShortestNumber (out, token.number);
    else
        out += token.text;
}

Token rawToken (std::string text)
{
    Token token;
    token.kind = Token::Raw;
    token.text = std::move (text);
    return token;
}

Token makeArrayToken (const std::vector<Token>& items)
{
    Token token;
    token.kind = Token::Array;
    token.items = items;
    token.text.push_back ('[');
    for (const auto& item : items)
    {
        token.text += ' ';
        // A Number without text is formatted into the array's text here, while its copy in items
        // stays without text.
        appendTokenText (token.text, item);
    }
    token.text += " ]";
    return token;
}
} // namespace omv::rounding
