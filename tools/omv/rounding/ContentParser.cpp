#include "tools/omv/rounding/ContentParser.h"

#include "tools/omv/pdf/PdfValue.h"

#include <algorithm>
#include <limits>

namespace omv::rounding
{
namespace
{
    using pdf::isDelimiter;
    using pdf::isWhiteSpace;

    enum class Mark
    {
        None,
        DictOpen,
        DictClose,
        ArrayOpen,
        ArrayClose
    };

    struct LexToken
    {
        Mark mark = Mark::None;
        Token token;
        size_t start = 0; // offset of the token's first byte
    };

    /** Text that ran to the end of the data without its closing byte. The
        serializer ends every stream with LF, which such a text would take in
        when read again; its trailing white space is dropped so that reading the
        serialization again gives the same text. */
    std::string openEnded (std::string_view text)
    {
        while (! text.empty() && isWhiteSpace (static_cast<unsigned char> (text.back())))
            text.remove_suffix (1);
        return std::string (text);
    }

    class Lexer
    {
    public:
        Lexer (std::string_view textToRead, size_t maxTokensToRead) : text (textToRead), maxTokens (maxTokensToRead) {}

        /** Thrown when a stream holds more tokens than the reader allows. */
        struct TooManyTokens
        {
        };

        bool next (LexToken& out)
        {
            skipWhiteSpaceAndComments();
            if (pos >= text.size())
                return false;
            if (++count > maxTokens)
                throw TooManyTokens {};

            out = LexToken();
            out.start = pos;
            auto& token = out.token;
            const auto c = byte (pos);

            if (c == '(')
            {
                int depth = 0;
                size_t i = pos;
                bool closed = false;
                while (i < text.size())
                {
                    const auto b = byte (i);
                    if (b == '\\')
                    {
                        i = std::min (i + 2, text.size());
                        continue;
                    }
                    ++i;
                    if (b == '(')
                        ++depth;
                    else if (b == ')' && depth-- == 1)
                    {
                        closed = true;
                        break;
                    }
                }
                return scalar (out, Token::String, i, closed);
            }
            if (c == '/')
            {
                size_t i = pos + 1;
                while (i < text.size() && ! isWhiteSpace (byte (i)) && ! isDelimiter (byte (i)))
                    ++i;
                return scalar (out, Token::Name, i, true);
            }
            if (c == '<' && pos + 1 < text.size() && byte (pos + 1) == '<')
                return structural (out, Mark::DictOpen, "<<");
            if (c == '<')
            {
                const auto close = text.find ('>', pos + 1);
                const bool closed = close != std::string_view::npos;
                return scalar (out, Token::HexString, closed ? close + 1 : text.size(), closed);
            }
            if (c == '>' && pos + 1 < text.size() && byte (pos + 1) == '>')
                return structural (out, Mark::DictClose, ">>");
            if (c == '>' || c == ')' || c == '{' || c == '}')
                return scalar (out, Token::Operator, pos + 1, true);
            if (c == '[')
                return structural (out, Mark::ArrayOpen, "[");
            if (c == ']')
                return structural (out, Mark::ArrayClose, "]");

            size_t i = pos;
            while (i < text.size() && ! isWhiteSpace (byte (i)) && ! isDelimiter (byte (i)))
                ++i;
            const auto word = text.substr (pos, i - pos);
            double value = 0.0;
            if (pdf::parseNumber (word, value))
            {
                token.number = value;
                return scalar (out, Token::Number, i, true);
            }
            const bool keyword = word == "true" || word == "false" || word == "null";
            return scalar (out, keyword ? Token::Keyword : Token::Operator, i, true);
        }

        std::string_view text;
        size_t pos = 0;

    private:
        size_t maxTokens;
        size_t count = 0;

        unsigned char byte (size_t i) const { return static_cast<unsigned char> (text[i]); }

        void skipWhiteSpaceAndComments()
        {
            while (pos < text.size())
            {
                if (isWhiteSpace (byte (pos)))
                    ++pos;
                else if (byte (pos) == '%')
                    while (pos < text.size() && byte (pos) != '\r' && byte (pos) != '\n')
                        ++pos;
                else
                    break;
            }
        }

        bool scalar (LexToken& out, int kind, size_t end, bool closed)
        {
            out.token.kind = kind;
            const auto source = text.substr (pos, end - pos);
            out.token.text = closed ? std::string (source) : openEnded (source);
            pos = end;
            return true;
        }

        bool structural (LexToken& out, Mark mark, const char* markText)
        {
            out.mark = mark;
            out.token.kind = Token::Raw;
            out.token.text = markText;
            pos += out.token.text.size();
            return true;
        }
    };

    bool isOpening (const LexToken& t) { return t.mark == Mark::ArrayOpen || t.mark == Mark::DictOpen; }

    /** composite := "[" { item } "]" | "<<" { item } ">>"; an item is any token
        or a nested composite, a closer of the other kind included. */
    Token readComposite (Lexer& lexer, const LexToken& opening, int depth)
    {
        Token result;
        const bool isArray = opening.mark == Mark::ArrayOpen;
        result.kind = isArray ? Token::Array : Token::Dict;
        result.text = opening.token.text;
        const auto closing = isArray ? Mark::ArrayClose : Mark::DictClose;

        LexToken t;
        while (lexer.next (t))
        {
            if (t.mark == closing)
            {
                result.text += ' ';
                result.text += t.token.text;
                break;
            }
            Token item = isOpening (t) && depth < maxCompositeNesting ? readComposite (lexer, t, depth + 1)
                                                                      : std::move (t.token);
            result.text += ' ';
            result.text += item.text;
            result.items.push_back (std::move (item));
        }
        return result;
    }

    /** Passes the inline image whose "BI" starts at `start`; returns its source
        through "EI", or through the end of the data when it has no end. */
    std::string readInlineImage (Lexer& lexer, size_t start)
    {
        const auto text = lexer.text;
        LexToken t;
        bool sawId = false;
        while (lexer.next (t))
        {
            if (isOpening (t))
            {
                readComposite (lexer, t, 1);
                continue;
            }
            if (t.mark == Mark::None && t.token.kind == Token::Operator && t.token.text == "ID")
            {
                sawId = true;
                break;
            }
        }

        if (sawId)
        {
            const size_t dataStart = lexer.pos + 1;
            for (auto e = text.find ("EI", dataStart < text.size() ? dataStart : text.size()); e != std::string_view::npos;
                 e = text.find ("EI", e + 1))
            {
                const bool before = e > 0 && isWhiteSpace (static_cast<unsigned char> (text[e - 1]));
                const bool after = e + 2 >= text.size() || isWhiteSpace (static_cast<unsigned char> (text[e + 2]))
                                   || isDelimiter (static_cast<unsigned char> (text[e + 2]));
                if (before && after)
                {
                    lexer.pos = e + 2;
                    return std::string (text.substr (start, e + 2 - start));
                }
            }
        }

        lexer.pos = text.size();
        return openEnded (text.substr (start));
    }

    void parseAll (std::string_view text, size_t maxTokens, std::vector<ContentOp>& result)
    {
        // An engraved page takes about 13 bytes an operation (measured on the
        // benchmark score: 12.9 to 13.0 on every page), so 12 leaves room; a
        // text of comments or blanks reserves no more than a large page needs.
        result.reserve (std::min<size_t> (text.size() / 12, size_t (1) << 16));
        std::vector<Token> pending;
        Lexer lexer (text, maxTokens);
        LexToken t;

        while (lexer.next (t))
        {
            if (isOpening (t))
            {
                pending.push_back (readComposite (lexer, t, 1));
            }
            else if (t.mark != Mark::None || t.token.kind != Token::Operator)
            {
                pending.push_back (std::move (t.token));
            }
            else if (t.token.text == "BI")
            {
                pending.clear();
                ContentOp image;
                image.op = "BI";
                image.raw = readInlineImage (lexer, t.start);
                result.push_back (std::move (image));
            }
            else
            {
                // The operands move into a vector of their own size; the
                // pending list keeps its room for the next operation.
                ContentOp op;
                op.op = std::move (t.token.text);
                op.operands.assign (std::make_move_iterator (pending.begin()), std::make_move_iterator (pending.end()));
                result.push_back (std::move (op));
                pending.clear();
            }
        }

        if (! pending.empty())
            result.push_back ({ std::string(), std::move (pending), std::nullopt });
    }
} // namespace

std::vector<ContentOp> parseContent (std::string_view text)
{
    std::vector<ContentOp> result;
    parseContentWithin (text, std::numeric_limits<size_t>::max(), result);
    return result;
}

bool parseContentWithin (std::string_view text, size_t maxTokens, std::vector<ContentOp>& result)
{
    result.clear();
    try
    {
        parseAll (text, maxTokens, result);
        return true;
    }
    catch (const Lexer::TooManyTokens&)
    {
        result.clear();
        result.shrink_to_fit();
        return false;
    }
}
} // namespace omv::rounding
