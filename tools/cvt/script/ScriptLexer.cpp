/*
 * Turns script text into a list of tokens, or into one diagnostic for the first thing it cannot
 * accept. A Scanner lives for a single tokenize call. Its run loop looks at the next character and
 * hands over to the scan method for words, strings, numbers, templates or operators, and that
 * method moves the position on and appends a token or records the fault. Templates link two of
 * these methods, since the brace that ends a substitution is found while scanning operators, which
 * then goes back to reading template text. Many faults are worded as advice on what to write
 * instead.
 */
#include "tools/cvt/script/ScriptLexer.h"

#include <optional>

namespace cvt
{
namespace
{
using Kind = ScriptToken::Kind;

// ASCII only, so an accented letter cannot be part of a name. It ends the word before it and is
// then refused by scanOperator.
bool isAsciiLetter (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
bool isWordChar (juce::juce_wchar c) { return isAsciiLetter (c) || isDigit (c) || c == '_'; }

// Case matters, and a word that is not listed becomes an identifier. let, const and var share one
// kind; only the token's text tells them apart.
const std::pair<const char*, Kind> keywords[] = {
    { "function", Kind::KwFunction }, { "if", Kind::KwIf }, { "else", Kind::KwElse }, { "while", Kind::KwWhile },
    { "for", Kind::KwFor }, { "let", Kind::KwLet }, { "const", Kind::KwLet }, { "var", Kind::KwLet },
    { "in", Kind::KwIn }, { "of", Kind::KwOf }, { "as", Kind::KwAs }, { "return", Kind::KwReturn },
    { "break", Kind::KwBreak }, { "continue", Kind::KwContinue }, { "print", Kind::KwPrint },
    { "printWarning", Kind::KwPrintWarning }, { "printError", Kind::KwPrintError }, { "exit", Kind::KwExit },
    { "true", Kind::KwTrue }, { "false", Kind::KwFalse }, { "null", Kind::KwNull },
};

// Longest first, so "===" wins over "==" and "+=" over "+".
const std::pair<const char*, Kind> operators[] = {
    { "===", Kind::EqEq }, { "!==", Kind::NotEq }, { "++", Kind::PlusPlus }, { "--", Kind::MinusMinus },
    { "+=", Kind::PlusAssign }, { "-=", Kind::MinusAssign }, { "*=", Kind::StarAssign }, { "/=", Kind::SlashAssign },
    { "%=", Kind::PercentAssign }, { "&&", Kind::AndAnd }, { "||", Kind::OrOr }, { "==", Kind::EqEq },
    { "!=", Kind::NotEq }, { "<=", Kind::LessEq }, { ">=", Kind::GreaterEq }, { "!", Kind::Bang },
    { "%", Kind::Percent }, { "(", Kind::LParen }, { ")", Kind::RParen }, { "*", Kind::Star }, { "+", Kind::Plus },
    { ",", Kind::Comma }, { "-", Kind::Minus }, { ".", Kind::Dot }, { "/", Kind::Slash }, { ":", Kind::Colon },
    { ";", Kind::Semicolon }, { "<", Kind::Less }, { "=", Kind::Assign }, { ">", Kind::Greater },
    { "[", Kind::LBracket }, { "]", Kind::RBracket }, { "{", Kind::LBrace }, { "}", Kind::RBrace },
};

// Good for one run, as nothing resets its state. pos, line and col must move together, so
// characters are consumed through step alone.
class Scanner
{
public:
    // Decodes the text into whole characters first. Token offsets and lengths therefore count
    // characters, not UTF-8 bytes.
    explicit Scanner (const juce::String& source)
    {
        for (auto p = source.getCharPointer(); ! p.isEmpty();)
            chars.push_back (p.getAndAdvance());
    }

    // Scans until the end or the first fault. On success the list closes with an End token, so a
    // reader of the tokens can look for that kind instead of checking the size.
    lang::Outcome<std::vector<ScriptToken>> run()
    {
        const auto size = (int) chars.size();
        while (pos < size)
        {
            while (pos < size && (at (0) == ' ' || at (0) == '\t' || at (0) == '\n' || at (0) == '\r'))
                step();
            // Trailing blanks can use up the text, in which case there is no token left to scan.
            if (pos >= size)
                break;

            const auto c = at (0);
            // Comments are tested before the operators, where a single slash would match as a
            // division sign.
            if (c == '/' && at (1) == '/')
            {
                // Stops in front of the line break, leaving it to the blank skipping above, where
                // step counts the new line.
                while (pos < size && at (0) != '\n' && at (0) != '\r')
                    step();
            }
            else if (c == '/' && at (1) == '*')
                reject ("/*");
            else if (isAsciiLetter (c) || c == '_')
                scanWord();
            else if (c == '"' || c == '\'')
                scanString (c);
            else if (isDigit (c))
                scanNumber();
            else if (c == '`')
            {
                // Depth 0 means a new template begins. Above 0 the scan is inside a substitution,
                // so this backquote would open a template within a template.
                if (templateDepth == 0)
                    scanTemplateChars (false);
                else
                    teach ("no '`'. Nested templates are not supported. Write \"...\" + expr.");
            }
            else
                scanOperator();

            // Without this check the loop could go on from a position that a failed scan did not
            // move, and would not end.
            if (failed())
                break;
        }

        // The text ran out inside a substitution, as in `a${n with no closing brace. The place
        // reported is the end of the script, not the start of the template.
        if (! failed() && templateDepth > 0)
            teach ("unexpected end of template. Close '${...}' before the end of the script.");
        if (failed())
            return lang::Outcome<std::vector<ScriptToken>>::failure (std::move (*fault));

        // Sits just past the last character with length 0, so a fault about a script that ends too
        // soon still has a line and a column.
        addToken (Kind::End, "end", line, col, true, (int) chars.size(), 0);
        // tokens is a member, so without the move the list would be copied. The scanner has no
        // further use for it.
        return std::move (tokens);
    }

private:
    std::vector<juce::juce_wchar> chars;
    // templateDepth is 0 outside a substitution. Inside one it is 1 plus the number of braces
    // opened there and not yet closed.
    int pos = 0, line = 1, col = 1, templateDepth = 0;
    std::vector<ScriptToken> tokens;
    // Empty while all is well. Once set it keeps its first value, and run stops.
    std::optional<lang::Diagnostic> fault;

    // Answers 0 beyond the end, so looking ahead needs no bounds check. The constructor stops at
    // the terminator, so no real character is 0.
    juce::juce_wchar at (int n) const { return pos + n < (int) chars.size() ? chars[(size_t) (pos + n)] : 0; }
    bool atEnd() const { return pos >= (int) chars.size(); }
    bool failed() const { return fault.has_value(); }

    // Only a line feed ends a line: a carriage return is one more column.
    void step()
    {
        if (atEnd())
            return;
        if (chars[(size_t) pos++] == '\n')
        {
            ++line;
            col = 1;
        }
        else
            ++col;
    }

    void steps (int count)
    {
        for (int i = 0; i < count; ++i)
            step();
    }

    // offset and length cover the token as written, while text is its meaning. The source "a\n" in
    // quotes has length 5, but its text is 2 characters. isInteger tells something only for
    // numbers; the other tokens pass true.
    void addToken (Kind kind, const juce::String& text, int tokenLine, int tokenCol, bool isInteger, int offset, int length)
    {
        tokens.push_back ({ kind, text, tokenLine, tokenCol, offset, length, isInteger });
    }

    // The first fault ends the scan; its place is where the faulty text begins.
    void teachAt (int atLine, int atCol, const juce::String& sentence)
    {
        if (failed())
            return;
        lang::Diagnostic diagnostic;
        diagnostic.line = atLine;
        diagnostic.column = atCol;
        diagnostic.message = sentence;
        fault = std::move (diagnostic);
    }

    void teach (const juce::String& sentence) { teachAt (line, col, sentence); }

    void reject (const juce::String& text) { teach ("unexpected '" + text + "'"); }

    static juce::String makeString (const juce::juce_wchar* begin, const juce::juce_wchar* end)
    {
        // An empty range is answered apart, because an empty vector's data() may be null and must
        // not be read through.
        return begin == end ? juce::String() : juce::String (juce::CharPointer_UTF32 (begin), juce::CharPointer_UTF32 (end));
    }

    static juce::String makeString (const std::vector<juce::juce_wchar>& text) { return makeString (text.data(), text.data() + text.size()); }

    juce::String since (int start) const { return makeString (chars.data() + start, chars.data() + pos); }

    // Takes letters, digits and underscores, and then refuses some words that other languages use.
    // The place is saved first, so both the token and a fault point at the start of the word.
    void scanWord()
    {
        const int start = pos, startLine = line, startCol = col;
        while (isWordChar (at (0)))
            step();
        const auto word = since (start);

        if (word == "undefined")
            return teachAt (startLine, startCol, "no 'undefined'. Declare the name with let.");
        if (word == "foreach")
            return teachAt (startLine, startCol, "no 'foreach'. Write for (const item of collection). For Bar or Selection filter with if (obj.Type == \"NoteRest\").");
        // After a dot forEach stays an ordinary identifier, so list.forEach gets through the lexer
        // and only a bare forEach is refused here.
        const bool afterDot = ! tokens.empty() && tokens.back().kind == Kind::Dot;
        if ((word == "forEach" && ! afterDot) || word == "routine" || word == "try" || word == "catch" || word == "throw")
            return teachAt (startLine, startCol, "unexpected '" + word + "'");

        auto kind = Kind::Identifier;
        for (const auto& [name, keywordKind] : keywords)
            if (word == name)
                kind = keywordKind;
        addToken (kind, word, startLine, startCol, true, start, pos - start);
    }

    // Reads digits with an optional fraction. A sign is not part of the number, so -1 gives a
    // Minus and a Number.
    void scanNumber()
    {
        const int start = pos, startLine = line, startCol = col;
        bool isInteger = true;
        while (isDigit (at (0)))
            step();
        // The dot belongs to the number only if a digit follows. So 1.5 is one token and no
        // integer, while 1.x gives 1, a dot and x.
        if (at (0) == '.' && isDigit (at (1)))
        {
            isInteger = false;
            step();
            while (isDigit (at (0)))
                step();
        }
        addToken (Kind::Number, since (start), startLine, startCol, isInteger, start, pos - start);
    }

    // The string ends at the kind of quote that opened it, so the other kind can stand inside
    // unescaped. The token's text has its escapes resolved and its quotes removed.
    void scanString (juce::juce_wchar quote)
    {
        const int start = pos, startLine = line, startCol = col;
        const auto unexpectedQuote = "unexpected '" + juce::String::charToString (quote) + "'";
        std::vector<juce::juce_wchar> text;
        step();
        for (;;)
        {
            if (atEnd())
                return teachAt (startLine, startCol, unexpectedQuote);
            const auto c = at (0);
            if (c == quote)
            {
                step();
                return addToken (Kind::String, makeString (text), startLine, startCol, true, start, pos - start);
            }
            // A string cannot run over a line end. The fault points at the opening quote, because
            // that is where the missing partner is easiest to find.
            if (c == '\n' || c == '\r')
                return teachAt (startLine, startCol, unexpectedQuote);
            if (c == '\\')
            {
                const auto e = at (1);
                // At the end of the text e is 0, which is no escape either, so a final backslash
                // is refused here. Unlike a missing quote, this fault is placed at the backslash
                // itself.
                if (! (e == '\\' || e == '"' || e == '\'' || e == 'n' || e == 't'))
                    return teach ("unexpected '\\'. Only \\\\, \\\", \\', \\n, and \\t are escapes.");
                // Only n and t stand for another character; a backslash or a quote stands for
                // itself.
                text.push_back (e == 'n' ? juce::juce_wchar ('\n') : e == 't' ? juce::juce_wchar ('\t') : e);
                steps (2);
                continue;
            }
            text.push_back (c);
            step();
        }
    }

    // One part of a template: from the backquote (a head) or from the
    // character after the "}" closing a substitution (a middle or a tail).
    void scanTemplateChars (bool continuing)
    {
        // Worked through for `a${ {k: 1} }b`: the head "a" sets the depth to 1, the inner brace
        // raises it to 2, its partner lowers it to 1, and the last brace brings it to 0, which
        // starts the tail "b".
        const int start = pos, startLine = line, startCol = col;
        std::vector<juce::juce_wchar> text;
        // A head begins at its backquote, which must be skipped. A continued part begins after the
        // closing brace, which scanOperator has already consumed.
        if (! continuing)
            step();
        for (;;)
        {
            if (atEnd())
                return teachAt (startLine, startCol, "unexpected '`'");
            const auto c = at (0);
            if (c == '`')
            {
                step();
                // A template without substitutions comes out as an ordinary String token, so it
                // needs no rule of its own later.
                return addToken (continuing ? Kind::TemplateTail : Kind::String, makeString (text), startLine, startCol, true, start, pos - start);
            }
            if (c == '$' && at (1) == '{')
            {
                steps (2);
                addToken (continuing ? Kind::TemplateMiddle : Kind::TemplateHead, makeString (text), startLine, startCol, true, start, pos - start);
                // The depth is 0 at each entry: run checks it before a head, and scanOperator has
                // just counted down to it before a continued part. Setting it to 1 marks the
                // substitution as open.
                templateDepth = 1;
                return;
            }
            if (c == '\\')
            {
                const auto e = at (1);
                // The escapes differ from those of a string: the backquote can be escaped here,
                // but single and double quotes cannot, and they need no escape.
                if (! (e == '\\' || e == '`' || e == 'n' || e == 't'))
                    return teach ("unexpected '\\'. Only \\\\, \\`, \\n, and \\t are escapes in a template.");
                text.push_back (e == 'n' ? juce::juce_wchar ('\n') : e == 't' ? juce::juce_wchar ('\t') : e);
                steps (2);
                continue;
            }
            // Line breaks are kept as text, so a template may span lines, and step keeps the line
            // count right.
            text.push_back (c);
            step();
        }
    }

    // Compares without moving the position. Beyond the end at answers 0, which matches no
    // character of the text, so the comparison simply fails there. The text must be ASCII.
    bool lookingAt (const char* text) const
    {
        for (int i = 0; text[i] != 0; ++i)
            if (at (i) != (juce::juce_wchar) (unsigned char) text[i])
                return false;
        return true;
    }

    // First refuses syntax the language leaves out, then looks in the operator table. The refusals
    // must come first, since the table would split some of them: => would turn into = and >.
    void scanOperator()
    {
        if (lookingAt ("..."))
            return teach ("no '...'. Spread is not supported.");
        if (lookingAt (".."))
            return reject ("..");
        if (lookingAt ("?."))
            return teach ("no '?.'. Optional chaining is not supported. Write obj.Prop.");
        if (lookingAt ("??"))
            return teach ("no '?\?'. Nullish coalescing is not supported. Write if (a) { } else { }.");
        if (lookingAt ("?"))
            return teach ("no '?'. Ternary is not supported. Write if (cond) { } else { }.");
        if (lookingAt ("=>"))
            return reject ("=>");
        // The table knows only the doubled form, so a single & is refused here, and a doubled one
        // is let through.
        if (lookingAt ("&") && ! lookingAt ("&&"))
            return reject ("&");
        if (lookingAt ("|") && ! lookingAt ("||"))
            return reject ("|");

        // The first match wins, so the order of the table decides how 'i+++1' splits: ++ and then
        // +.
        for (const auto& [text, kind] : operators)
        {
            if (! lookingAt (text))
                continue;
            const int start = pos, startLine = line, startCol = col;
            steps ((int) strlen (text));

            // Braces are counted only inside a substitution, so that an object literal there does
            // not end it early. The brace that brings the depth to 0 gets no token of its own; the
            // template part after it marks the place.
            if (kind == Kind::LBrace && templateDepth > 0)
                ++templateDepth;
            else if (kind == Kind::RBrace && templateDepth > 0 && --templateDepth == 0)
                return scanTemplateChars (true);

            return addToken (kind, text, startLine, startCol, true, start, pos - start);
        }

        // Reached by characters that no rule takes, such as @ or #. The position stays put, and
        // the recorded fault ends the scan.
        reject (juce::String::charToString (at (0)));
    }
};
} // namespace

// Each call makes its own scanner, so no state passes from one script to the next.
lang::Outcome<std::vector<ScriptToken>> ScriptLexer::tokenize (const juce::String& source)
{
    return Scanner (source).run();
}

// Names a kind for messages. It knows only the kind and not the token, so const and var read as
// let, and === reads as ==.
const char* ScriptLexer::kindName (ScriptToken::Kind kind)
{
    // Indexed by the enum's value, so the names must follow the order of ScriptToken::Kind
    // exactly. A kind added or moved there needs the same change here, or the names after it shift
    // and the last lookup runs past the array.
    static const char* const names[] = { "end", "identifier", "number", "string", "function", "if", "else", "while",
                                         "for", "let", "in", "of", "as", "return", "break", "continue", "print",
                                         "printWarning", "printError", "exit", "true", "false", "null", "(", ")", "{",
                                         "}", "[", "]", ":", ",", ".", ";", "=", "+=", "-=", "*=", "/=", "%=", "!", "+",
                                         "++", "-", "--", "*", "/", "%", "==", "!=", "<", "<=", ">", ">=", "&&", "||",
                                         "templateHead", "templateMiddle", "templateTail" };
    return names[(int) kind];
}
} // namespace cvt
