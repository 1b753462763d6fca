/*
 * Finds the include directives of a C++ text in one forward walk, without running a preprocessor.
 * scanIncludes builds a Scanner over the caller's text, and run looks at one character at a time,
 * handing each comment, literal, number, identifier or directive to a helper that moves the shared
 * position past it. The line count is shared too, so whichever code steps over a newline has to
 * count it. A flag saying whether only blanks and comments came before on the line decides if a
 * "#" opens a directive.
 */
#include "tests/layers/IncludeScanner.h"

#include <algorithm>

namespace layers
{
namespace
{
    bool isIdentifierChar (char c)
    {
        // ASCII ranges only, so the answer does not depend on the locale; a byte of a multi-byte
        // character is no identifier character and is stepped over singly by skipToken.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    bool isBlank (char c)
    {
        // The newline is left out on purpose: run must see it to count the line and to set
        // atLineStart again.
        return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
    }

    // A single pass over the text, with one character of look-ahead; literals
    // and comments are stepped over whole, so that nothing inside them can look
    // like a directive.
    class Scanner
    {
    public:
        explicit Scanner (std::string_view textToScan) : text (textToScan) {}

        // Good for one call per Scanner: it leaves pos at the end of the text and moves the
        // results out.
        std::vector<IncludeLine> run()
        {
            while (pos < text.size())
            {
                const auto c = text[pos];

                if (c == '\n')
                {
                    ++line;
                    atLineStart = true;
                    ++pos;
                }
                else if (isBlank (c))
                {
                    ++pos;
                }
                else if (c == '\\' && peek (1) == '\n')
                {
                    // atLineStart stays as it was, since the splice joins two physical lines into
                    // one logical line; only the count goes up.
                    pos += 2; // a spliced line goes on the same logical line
                    ++line;
                }
                else if (c == '/' && peek (1) == '/')
                {
                    skipLineComment();
                }
                else if (c == '/' && peek (1) == '*')
                {
                    skipBlockComment(); // a comment counts as a blank
                }
                else if (c == '#' && atLineStart)
                {
                    // Cleared before the directive is read, so a second "#" on the same line is an
                    // ordinary token.
                    atLineStart = false;
                    ++pos;
                    readDirective();
                }
                else
                {
                    atLineStart = false;
                    skipToken();
                }
            }

            return std::move (found);
        }

    private:
        char peek (std::size_t ahead) const
        {
            // Past the end it gives '\0', which equals none of the characters compared with it, so
            // callers need no bounds check of their own.
            return pos + ahead < text.size() ? text[pos + ahead] : '\0';
        }

        void skipBlanks()
        {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
                ++pos;
        }

        // Stops on the newline without taking it, so that run counts it and starts a fresh line.
        void skipLineComment()
        {
            while (pos < text.size() && text[pos] != '\n')
            {
                // A backslash before the newline carries the comment on to the next line, so an
                // include written there is still commented out.
                if (text[pos] == '\\' && peek (1) == '\n')
                {
                    ++line;
                    ++pos;
                }

                ++pos;
            }
        }

        void skipBlockComment()
        {
            pos += 2;

            while (pos < text.size() && ! (text[pos] == '*' && peek (1) == '/'))
            {
                if (text[pos] == '\n')
                    ++line;

                ++pos;
            }

            // When the comment is never closed, pos is already at the end and adding 2 would
            // overshoot, hence the clamp.
            pos = std::min (pos + 2, text.size());
        }

        // Starts just after the "#". Each early return leaves pos where reading stopped, and run
        // steps over the rest of the line as plain tokens.
        void readDirective()
        {
            skipBlanks();
            const auto start = pos;

            while (pos < text.size() && isIdentifierChar (text[pos]))
                ++pos;

            if (text.substr (start, pos - start) != "include")
                return;

            skipBlanks();

            const auto open = peek (0);

            if (open != '"' && open != '<')
                return;

            const auto close = open == '"' ? '"' : '>';
            // Searching for the newline as well keeps the name on its own line: for an unclosed
            // "a.h the newline is found first, the test below fails and nothing is recorded.
            const auto end = text.find_first_of (std::string { close, '\n' }, pos + 1);

            if (end == std::string_view::npos || text[end] != close)
                return;

            found.push_back ({ line, open == '"', std::string (text.substr (pos + 1, end - pos - 1)) });
            pos = end + 1;
        }

        void skipToken()
        {
            const auto c = text[pos];

            // Digits are tested before identifier characters because isIdentifierChar accepts them
            // too.
            if (isDigit (c))
                skipNumber();
            else if (isIdentifierChar (c))
                skipIdentifier();
            else if (c == '"' || c == '\'')
                skipLiteral (c);
            else
                ++pos;
        }

        // pp-number: digit { digit | letter | "_" | "." | "'" digit-or-letter | [eEpP] [+-] }
        // Read whole, so that a digit separator (1'000) opens no character literal.
        void skipNumber()
        {
            ++pos;

            while (pos < text.size())
            {
                const auto c = text[pos];

                // Takes letters as well, so suffixes, hex digits and exponents stay in the number;
                // in 1e+5 the sign is accepted because the character before it is an e.
                if (isIdentifierChar (c) || c == '.')
                    ++pos;
                else if (c == '\'' && isIdentifierChar (peek (1)))
                    pos += 2;
                else if ((c == '+' || c == '-') && std::string_view ("eEpP").find (text[pos - 1]) != std::string_view::npos)
                    ++pos;
                else
                    break;
            }
        }

        void skipIdentifier()
        {
            const auto start = pos;

            while (pos < text.size() && isIdentifierChar (text[pos]))
                ++pos;

            const auto word = text.substr (start, pos - start);

            // The whole word must be a raw prefix, so a macro name that merely ends in R is not
            // mistaken for one. After other prefixes, such as L, run meets the quote next and
            // skipLiteral takes it.
            if (peek (0) == '"' && (word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R"))
                skipRawString();
        }

        // raw-string := 'R"' delimiter "(" anything ")" delimiter '"'
        void skipRawString()
        {
            const auto open = text.find ('(', pos + 1);

            if (open == std::string_view::npos)
            {
                pos = text.size();
                return;
            }

            // For R"ab(x)ab" the delimiter is ab and the terminator )ab", so a lone quote or
            // bracket inside does not end the string.
            const auto terminator = ")" + std::string (text.substr (pos + 1, open - pos - 1)) + "\"";
            const auto end = text.find (terminator, open + 1);
            const auto stop = end == std::string_view::npos ? text.size() : end + terminator.size();

            // Walks instead of jumping to stop, because newlines inside the raw string count
            // towards later line numbers.
            for (; pos < stop; ++pos)
                if (text[pos] == '\n')
                    ++line;
        }

        // A string or character literal; one left open ends with its line, so a
        // stray quote cannot swallow the rest of the file.
        void skipLiteral (char quote)
        {
            ++pos;

            while (pos < text.size() && text[pos] != quote && text[pos] != '\n')
            {
                // Steps over the backslash here and the escaped character below, so \" does not
                // close the string; an escaped newline continues the literal and is counted.
                if (text[pos] == '\\' && pos + 1 < text.size())
                {
                    if (text[pos + 1] == '\n')
                        ++line;

                    ++pos;
                }

                ++pos;
            }

            // A literal cut off by its line leaves the newline for run to count.
            if (pos < text.size() && text[pos] == quote)
                ++pos;
        }

        // A view, not a copy: the source has to outlive the Scanner, while the paths found are
        // copied out as strings.
        std::string_view text;
        std::size_t pos = 0;
        int line = 1;
        bool atLineStart = true; // only blanks and comments so far on this line
        std::vector<IncludeLine> found;
    };
} // namespace

std::string IncludeLine::text() const
{
    return quoted ? "\"" + path + "\"" : "<" + path + ">";
}

std::vector<IncludeLine> scanIncludes (std::string_view source)
{
    return Scanner (source).run();
}
} // namespace layers
