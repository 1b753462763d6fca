/*
 * Turns the text of a method into tokens on demand. A caller asks for a token, blanks and comments
 * are skipped, and the first character left decides whether a number, a text, a word or an
 * operator is read. All the scanners move the same cursor, so each must leave it just past its own
 * token for the next scan to start right. At most one scanned token is held back between calls.
 * Bad input ends in a ScriptError that carries the position of the fault.
 */
#include "tests/hosts/manuscript/Lexer.h"

#include "tests/hosts/manuscript/Diagnostic.h"

#include <map>

namespace manuscript
{
// Gives the wording of a token kind for messages. Integers and reals share one wording. The switch
// has no default, so a compiler can warn when a new kind is left out; the return after it serves a
// value outside the listed kinds.
juce::String describeTokenKind (TokenKind kind)
{
    switch (kind)
    {
        case TokenKind::end: return "the end of the method";
        case TokenKind::identifier: return "a name";
        case TokenKind::integer:
        case TokenKind::real: return "a number";
        case TokenKind::text: return "a text";
        case TokenKind::leftParen: return "'('";
        case TokenKind::rightParen: return "')'";
        case TokenKind::leftBrace: return "'{'";
        case TokenKind::rightBrace: return "'}'";
        case TokenKind::leftBracket: return "'['";
        case TokenKind::rightBracket: return "']'";
        case TokenKind::comma: return "','";
        case TokenKind::semicolon: return "';'";
        case TokenKind::dot: return "'.'";
        case TokenKind::colon: return "':'";
        case TokenKind::at: return "'@'";
        case TokenKind::equals: return "'='";
        case TokenKind::notEquals: return "'!='";
        case TokenKind::less: return "'<'";
        case TokenKind::greater: return "'>'";
        case TokenKind::lessEqual: return "'<='";
        case TokenKind::greaterEqual: return "'>='";
        case TokenKind::plus: return "'+'";
        case TokenKind::minus: return "'-'";
        case TokenKind::star: return "'*'";
        case TokenKind::slash: return "'/'";
        case TokenKind::percent: return "'%'";
        case TokenKind::ampersand: return "'&'";
        case TokenKind::kwIf: return "'if'";
        case TokenKind::kwElse: return "'else'";
        case TokenKind::kwWhile: return "'while'";
        case TokenKind::kwFor: return "'for'";
        case TokenKind::kwEach: return "'each'";
        case TokenKind::kwIn: return "'in'";
        case TokenKind::kwTo: return "'to'";
        case TokenKind::kwSwitch: return "'switch'";
        case TokenKind::kwCase: return "'case'";
        case TokenKind::kwDefault: return "'default'";
        case TokenKind::kwReturn: return "'return'";
        case TokenKind::kwAnd: return "'and'";
        case TokenKind::kwOr: return "'or'";
        case TokenKind::kwNot: return "'not'";
        case TokenKind::kwTrue: return "'true'";
        case TokenKind::kwFalse: return "'false'";
        case TokenKind::kwNull: return "'null'";
    }
    return "a token";
}

Lexer::Lexer (const juce::String& body, int firstLine, int firstColumn)
    : cursor (body, firstLine, firstColumn)
{
}

// Scans only when no token is held, so repeated calls give the same token and leave the cursor
// alone. The flag is set after the scan, so a scan that throws leaves no token marked as held. The
// reference points at the lexer's own member: the next call of next() moves its contents away.
const Token& Lexer::peek()
{
    if (! hasLookahead)
    {
        lookahead = scan();
        hasLookahead = true;
    }
    return lookahead;
}

Token Lexer::next()
{
    // Fills the look-ahead if it is empty, so the move below always has a freshly scanned token to
    // take. Clearing the flag makes the following call scan again.
    peek();
    hasLookahead = false;
    return std::move (lookahead);
}

// Never returns, which lets the scanners call it where a value would otherwise be needed.
void Lexer::fail (const juce::String& message, int atLine, int atColumn) const
{
    Diagnostic where;
    where.line = atLine;
    where.column = atColumn;
    throw ScriptError (message, where);
}

// Loops until neither a blank nor a comment stands at the cursor, since the two may follow each
// other in any order. A single slash is left in place for the operator table.
void Lexer::skipBlanksAndComments()
{
    for (;;)
    {
        const auto c = current();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        {
            advance();
        }
        else if (c == '/' && ahead (1) == '/')
        {
            // Stops in front of the line break, which the outer loop then takes as a blank. A
            // comment on the last line ends with the body instead.
            while (current() != 0 && current() != '\n' && current() != '\r')
                advance();
        }
        else if (c == '/' && ahead (1) == '*')
        {
            // Kept because the cursor will be at the end of the body when a missing close is
            // noticed, while the error should point at the opening.
            const int startLine = cursor.getLine(), startColumn = cursor.getColumn();
            advance();
            advance();
            while (! (current() == '*' && ahead (1) == '/'))
            {
                if (current() == 0)
                    fail ("the comment that starts here is not closed with */", startLine, startColumn);
                advance();
            }
            advance();
            advance();
        }
        else
        {
            return;
        }
    }
}

Token Lexer::scan()
{
    skipBlanksAndComments();

    Token token;
    // Taken after the skipping, so the position is that of the token itself and not of the blanks
    // before it.
    token.line = cursor.getLine();
    token.column = cursor.getColumn();

    const auto c = current();
    // The cursor stays where it is, so asking again at the end gives another end token.
    if (c == 0)
    {
        token.kind = TokenKind::end;
        return token;
    }

    // Digits are tested before words, so no name can start with one. A minus is not part of a
    // number: -5 gives a minus and then the integer 5.
    if (juce::CharacterFunctions::isDigit (c))
        return scanNumber();
    if (c == '\'')
        return scanText();
    // JUCE's letter test also accepts letters beyond ASCII, so the bound of 128 keeps those out of
    // names. Outside a text or comment they end as an unexpected character.
    if (c == '_' || (c < 128 && juce::CharacterFunctions::isLetter (c)))
        return scanWord();

    // The raw body may hold the quote with its backslash, so both spellings are caught here, ahead
    // of the general error for unknown characters.
    if (c == '"' || (c == '\\' && ahead (1) == '"'))
        fail ("double-quoted strings are refused: write texts in single quotes", token.line, token.column);

    struct Operator
    {
        const char* spelling;
        TokenKind kind;
        const char* refusal; // why another language's operator is refused
    };
    // The first match wins, so a longer spelling must stand before any shorter one it begins with.
    // With "<" above "<=", the input <= would come out as two tokens, less and equals. A refused
    // entry carries the kind end only as a filler, as its error is thrown before the kind is used.
    // Refusals go by adjacent characters: a--b is refused, while a - -b gives two minus tokens.
    static const Operator operators[] = {
        { "==", TokenKind::end, "'==' is refused: ManuScript compares with '='" },
        { "!=", TokenKind::notEquals, nullptr },
        { "<>", TokenKind::end, "'<>' is refused: write '!='" },
        { "<=", TokenKind::lessEqual, nullptr },
        { ">=", TokenKind::greaterEqual, nullptr },
        { "&&", TokenKind::end, "'&&' is refused: write 'and'" },
        { "||", TokenKind::end, "'||' is refused: write 'or'" },
        { "+=", TokenKind::end, "'+=' is refused: write x = x + y" },
        { "-=", TokenKind::end, "'-=' is refused: write x = x - y" },
        { "++", TokenKind::end, "'++' is refused: write x = x + 1" },
        { "--", TokenKind::end, "'--' is refused: write x = x - 1" },
        { "!", TokenKind::end, "'!' is refused: write 'not' or '!='" },
        { "(", TokenKind::leftParen, nullptr },
        { ")", TokenKind::rightParen, nullptr },
        { "{", TokenKind::leftBrace, nullptr },
        { "}", TokenKind::rightBrace, nullptr },
        { "[", TokenKind::leftBracket, nullptr },
        { "]", TokenKind::rightBracket, nullptr },
        { ",", TokenKind::comma, nullptr },
        { ";", TokenKind::semicolon, nullptr },
        { ".", TokenKind::dot, nullptr },
        { ":", TokenKind::colon, nullptr },
        { "@", TokenKind::at, nullptr },
        { "=", TokenKind::equals, nullptr },
        { "<", TokenKind::less, nullptr },
        { ">", TokenKind::greater, nullptr },
        { "+", TokenKind::plus, nullptr },
        { "-", TokenKind::minus, nullptr },
        { "*", TokenKind::star, nullptr },
        { "/", TokenKind::slash, nullptr },
        { "%", TokenKind::percent, nullptr },
        { "&", TokenKind::ampersand, nullptr },
    };

    for (const auto& op : operators)
    {
        const int length = (int) std::strlen (op.spelling);
        bool matches = true;
        for (int i = 0; i < length && matches; ++i)
            matches = ahead (i) == (juce::juce_wchar) op.spelling[i];
        if (! matches)
            continue;

        if (op.refusal != nullptr)
            fail (op.refusal, token.line, token.column);

        token.kind = op.kind;
        token.raw = op.spelling;
        for (int i = 0; i < length; ++i)
            advance();
        return token;
    }

    fail ("unexpected character '" + juce::String::charToString (c) + "'", token.line, token.column);
}

Token Lexer::scanNumber()
{
    Token token;
    token.line = cursor.getLine();
    token.column = cursor.getColumn();

    juce::String digits;
    while (juce::CharacterFunctions::isDigit (current()))
    {
        digits += current();
        advance();
    }

    bool isReal = false;
    // A point belongs to the number only when a digit follows: 2.5 is one real. Before a letter or
    // underscore the point is left for the next scan, so 2.x gives the integer 2, a dot and a
    // name. Anything else after the point, as in "2.;", is refused.
    if (current() == '.' && juce::CharacterFunctions::isDigit (ahead (1)))
    {
        isReal = true;
        digits += '.';
        advance();
        while (juce::CharacterFunctions::isDigit (current()))
        {
            digits += current();
            advance();
        }
    }
    else if (current() == '.' && ! (ahead (1) == '_' || juce::CharacterFunctions::isLetter (ahead (1))))
    {
        fail ("a number may not end with '.': write " + digits + ".0 or " + digits, token.line, token.column);
    }

    // Without this, 12ab would split silently into the number 12 and the name ab. It also turns
    // away exponents such as 1e5, after whole numbers and fractions alike.
    if (current() == 'e' || current() == 'E' || current() == '_' || juce::CharacterFunctions::isLetter (current()))
        fail ("a number runs into letters here ('" + digits + juce::String::charToString (current()) + "')", token.line, token.column);

    token.raw = digits;
    if (isReal)
    {
        token.kind = TokenKind::real;
        token.real = digits.getDoubleValue();
    }
    else
    {
        // Eighteen digits always fit an int64; more are refused rather than wrapped.
        if (digits.length() > 18)
            fail ("the number " + digits + " is too large", token.line, token.column);
        token.kind = TokenKind::integer;
        token.integer = digits.getLargeIntValue();
    }
    return token;
}

// Builds two forms of the text: the value with its escapes resolved, and the raw spelling with
// quotes and backslashes. For 'a\'b' the value is a'b, while raw keeps all six characters.
Token Lexer::scanText()
{
    Token token;
    token.kind = TokenKind::text;
    token.line = cursor.getLine();
    token.column = cursor.getColumn();

    const int start = cursor.getPosition();
    advance(); // the opening quote
    juce::String value;

    for (;;)
    {
        const auto c = current();
        // Reported at the opening quote, as the end of the body says little about which text was
        // left open.
        if (c == 0)
            fail ("the text that starts here is not closed with '", token.line, token.column);
        if (c == '\n' || c == '\r')
            fail ("a text may not run over a line break: write '\\n' for one", token.line, token.column);

        // Only an unescaped quote gets here, because the escape branch below consumes the
        // backslash and the character after it together.
        if (c == '\'')
        {
            advance();
            break;
        }

        if (c == '\\')
        {
            const auto escaped = ahead (1);
            // Read before the two advances, so an error points at the backslash.
            const int escapeLine = cursor.getLine(), escapeColumn = cursor.getColumn();
            advance();
            advance();
            switch (escaped)
            {
                case '\\': value += '\\'; break;
                case '\'': value += '\''; break;
                case '"': value += '"'; break;
                case 'n': value += '\n'; break;
                default:
                    fail ("the escape \\" + juce::String::charToString (escaped) + " is refused: only \\\\, \\', \\\" and \\n are known", escapeLine, escapeColumn);
            }
            continue;
        }

        value += c;
        advance();
    }

    token.text = value;
    token.raw = cursor.since (start);
    return token;
}

// The caller has already checked the first character, so the word is never empty. Digits are
// allowed from the second character on.
Token Lexer::scanWord()
{
    Token token;
    token.line = cursor.getLine();
    token.column = cursor.getColumn();

    juce::String word;
    for (;;)
    {
        const auto c = current();
        if (c == '_' || (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)))
        {
            word += c;
            advance();
        }
        else
        {
            break;
        }
    }

    // Built once, on the first call. The whole word must match, including its case, so "iffy" and
    // "If" are both plain names.
    static const std::map<juce::String, TokenKind> keywords = {
        { "if", TokenKind::kwIf },
        { "else", TokenKind::kwElse },
        { "while", TokenKind::kwWhile },
        { "for", TokenKind::kwFor },
        { "each", TokenKind::kwEach },
        { "in", TokenKind::kwIn },
        { "to", TokenKind::kwTo },
        { "switch", TokenKind::kwSwitch },
        { "case", TokenKind::kwCase },
        { "default", TokenKind::kwDefault },
        { "return", TokenKind::kwReturn },
        { "and", TokenKind::kwAnd },
        { "or", TokenKind::kwOr },
        { "not", TokenKind::kwNot },
        { "true", TokenKind::kwTrue },
        { "false", TokenKind::kwFalse },
        { "null", TokenKind::kwNull },
    };

    token.raw = word;
    // Filled for keywords as well as names, so the spelling stays available whatever kind is
    // chosen below.
    token.text = word;
    const auto keyword = keywords.find (word);
    token.kind = keyword != keywords.end() ? keyword->second : TokenKind::identifier;
    return token;
}
} // namespace manuscript
