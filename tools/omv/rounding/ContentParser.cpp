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

    /** Where one token lies in the text and what it is; its Token is built
        only where it is kept. */
    struct Lexeme
    {
        Mark mark = Mark::None;
        int kind = Token::Raw;
        size_t start = 0; // offset of the token's first byte
        size_t end = 0; // offset past its last
        bool closed = true; // false: it ran to the end of the data unclosed
        double number = 0.0;
    };

    /** Text that ran to the end of the data without its closing byte. The
        serializer ends every stream with LF, which such a text would take in
        when read again; its trailing white space is dropped so that reading the
        serialization again gives the same text. */
    std::string_view openEnded (std::string_view text)
    {
        while (! text.empty() && isWhiteSpace (static_cast<unsigned char> (text.back())))
            text.remove_suffix (1);
        return text;
    }

    class Lexer
    {
    public:
        Lexer (std::string_view textToRead, size_t maxTokensToRead) : text (textToRead), maxTokens (maxTokensToRead) {}

        /** Thrown when a stream holds more tokens than the reader allows. */
        struct TooManyTokens
        {
        };

        bool next (Lexeme& out)
        {
            skipWhiteSpaceAndComments();
            if (pos >= text.size())
                return false;
            if (++count > maxTokens)
                throw TooManyTokens {};

            out.mark = Mark::None;
            out.start = pos;
            out.closed = true;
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
                return scalar (out, Token::Name, wordEnd (pos + 1), true);
            if (c == '<' && pos + 1 < text.size() && byte (pos + 1) == '<')
                return structural (out, Mark::DictOpen, 2);
            if (c == '<')
            {
                const auto close = text.find ('>', pos + 1);
                const bool closed = close != std::string_view::npos;
                return scalar (out, Token::HexString, closed ? close + 1 : text.size(), closed);
            }
            if (c == '>' && pos + 1 < text.size() && byte (pos + 1) == '>')
                return structural (out, Mark::DictClose, 2);
            if (c == '>' || c == ')' || c == '{' || c == '}')
                return scalar (out, Token::Operator, pos + 1, true);
            if (c == '[')
                return structural (out, Mark::ArrayOpen, 1);
            if (c == ']')
                return structural (out, Mark::ArrayClose, 1);

            const size_t i = wordEnd (pos);
            const auto word = text.substr (pos, i - pos);
            if (pdf::parseNumber (word, out.number))
                return scalar (out, Token::Number, i, true);
            const bool keyword = word == "true" || word == "false" || word == "null";
            return scalar (out, keyword ? Token::Keyword : Token::Operator, i, true);
        }

        /** The lexeme's text as it is kept: an unclosed one without its
            trailing white space. */
        std::string_view textOf (const Lexeme& l) const
        {
            const auto source = text.substr (l.start, l.end - l.start);
            return l.closed ? source : openEnded (source);
        }

        /** Makes `token` the lexeme's own token: a scalar, or a mark as a Raw
            token of its text. */
        void fill (const Lexeme& l, Token& token) const
        {
            token.kind = l.kind;
            token.text.assign (textOf (l));
            if (l.kind == Token::Number)
                token.number = l.number;
        }

        std::string_view text;
        size_t pos = 0;

    private:
        size_t maxTokens;
        size_t count = 0;

        unsigned char byte (size_t i) const { return static_cast<unsigned char> (text[i]); }

        // The end of a run of regular bytes (neither white space nor delimiters).
        size_t wordEnd (size_t i) const
        {
            while (i < text.size() && pdf::detail::byteClasses[byte (i)] == 0)
                ++i;
            return i;
        }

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

        bool scalar (Lexeme& out, int kind, size_t end, bool closed)
        {
            out.kind = kind;
            out.end = end;
            out.closed = closed;
            pos = end;
            return true;
        }

        bool structural (Lexeme& out, Mark mark, size_t length)
        {
            out.mark = mark;
            out.kind = Token::Raw;
            pos += length;
            out.end = pos;
            return true;
        }
    };

    bool isOpening (const Lexeme& t) { return t.mark == Mark::ArrayOpen || t.mark == Mark::DictOpen; }

    /** composite := "[" { item } "]" | "<<" { item } ">>"; an item is any token
        or a nested composite, a closer of the other kind included. Its text is
        its source, from the opening mark through the closing one. */
    Token readComposite (Lexer& lexer, const Lexeme& opening, int depth)
    {
        Token result;
        const bool isArray = opening.mark == Mark::ArrayOpen;
        result.kind = isArray ? Token::Array : Token::Dict;
        const auto closing = isArray ? Mark::ArrayClose : Mark::DictClose;

        Lexeme t;
        bool closed = false;
        while (lexer.next (t))
        {
            if (t.mark == closing)
            {
                closed = true;
                break;
            }
            // An opening mark past the bound is kept as it stands, a Raw
            // operand, so the stream is read on and nothing of it is lost.
            Token item;
            if (isOpening (t) && ! lang::DepthGuard::refusal (depth, maxCompositeNesting, "composites nested"))
                item = readComposite (lexer, t, depth + 1);
            else
                lexer.fill (t, item);
            result.items.push_back (std::move (item));
        }
        const auto source = lexer.text.substr (opening.start, lexer.pos - opening.start);
        result.text.assign (closed ? source : openEnded (source));
        return result;
    }

    /** Passes the inline image whose "BI" starts at `start`; returns its source
        through "EI", or through the end of the data when it has no end. */
    std::string readInlineImage (Lexer& lexer, size_t start)
    {
        const auto text = lexer.text;
        Lexeme t;
        bool sawId = false;
        while (lexer.next (t))
        {
            if (isOpening (t))
            {
                readComposite (lexer, t, 1);
                continue;
            }
            if (t.mark == Mark::None && t.kind == Token::Operator && lexer.textOf (t) == "ID")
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
        return std::string (openEnded (text.substr (start)));
    }

    /** The operands read since the last operator, as lexemes: each becomes
        a token only in the operation that takes it, built in place there.
        A composite is built as it is read and waits whole. */
    struct Pending
    {
        static constexpr size_t notComposite = static_cast<size_t> (-1);

        std::vector<std::pair<Lexeme, size_t>> operands; // with its composite's place, or notComposite
        std::vector<Token> composites;

        void clear()
        {
            operands.clear();
            composites.clear();
        }

        /** The operands as tokens of a vector of their own size; the
            lists keep their room for the next operation. */
        std::vector<Token> take (const Lexer& lexer)
        {
            std::vector<Token> tokens (operands.size());
            for (size_t k = 0; k < operands.size(); ++k)
            {
                if (operands[k].second != notComposite)
                    tokens[k] = std::move (composites[operands[k].second]);
                else
                    lexer.fill (operands[k].first, tokens[k]);
            }
            clear();
            return tokens;
        }
    };

    void parseAll (std::string_view text, size_t maxTokens, std::vector<ContentOp>& result)
    {
        // An engraved page takes 8 to 13 bytes an operation (LilyPond's
        // about 13, MuseScore's under 9), so 8 leaves room and the list is
        // never grown through a copy of itself; the room no operation takes
        // is never touched. A text of comments or blanks reserves no more
        // than a large page needs.
        result.reserve (std::min<size_t> (text.size() / 8, size_t (1) << 16));
        Pending pending;
        Lexer lexer (text, maxTokens);
        Lexeme t;

        while (lexer.next (t))
        {
            if (isOpening (t))
            {
                pending.composites.push_back (readComposite (lexer, t, 1));
                pending.operands.push_back ({ t, pending.composites.size() - 1 });
            }
            else if (t.mark != Mark::None || t.kind != Token::Operator)
            {
                pending.operands.push_back ({ t, Pending::notComposite });
            }
            else if (lexer.textOf (t) == "BI")
            {
                pending.clear();
                auto& image = result.emplace_back();
                image.op = "BI";
                image.raw = readInlineImage (lexer, t.start);
            }
            else
            {
                auto& op = result.emplace_back();
                op.op.assign (lexer.textOf (t));
                if (! pending.operands.empty())
                    op.operands = pending.take (lexer);
            }
        }

        if (! pending.operands.empty())
            result.push_back ({ std::string(), pending.take (lexer), std::nullopt });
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
