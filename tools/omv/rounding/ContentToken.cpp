#include "tools/omv/rounding/ContentToken.h"

#include "tools/omv/pdf/PdfValue.h"

namespace omv::rounding
{
Token numToken (double value)
{
    Token token;
    token.kind = Token::Number;
    token.text = pdf::formatNumber (value);
    token.number = value;
    return token;
}

void appendTokenText (std::string& out, const Token& token)
{
    if (token.kind == Token::Number && token.text.empty())
        pdf::appendNumber (out, token.number);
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
        appendTokenText (token.text, item);
    }
    token.text += " ]";
    return token;
}
} // namespace omv::rounding
