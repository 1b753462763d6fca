/*
 * Turns script source into a tree of juce::var nodes by recursive descent. The entry point checks
 * the source size, has the lexer make the tokens, runs one Parser over them and hands its tree to
 * the lowering passes. Inside the Parser, a function for each grammar rule moves a shared cursor
 * forward, chooses by the current token or by looking ahead, and returns the node it built. The
 * rules also share counters for nesting, operator chains and distinct names, which hold the script
 * to its limits. The first fault is stored and thrown past all of them, so no rule has an error
 * result to pass on.
 */
#include "tools/cvt/script/ScriptParser.h"

#include "tools/cvt/script/ScriptLexer.h"
#include "tools/cvt/script/ScriptLowering.h"
#include "tools/cvt/script/ScriptTree.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

namespace cvt
{
namespace
{
using Kind = ScriptToken::Kind;
using juce::var;
using script::isOp;
using script::opOf;

/** Thrown once the first fault is recorded: the fault ends the parse, and
    unwinding is the shortest way back to the entry. Never leaves this file. */
struct Abort
{
};

// These names are refused only when called: let index = 0; is accepted, index(x, 0) is not. A name
// added here also needs its own hint in failRetiredBuiltin, whose last arm answers for whatever is
// not listed before it.
bool isRetiredBuiltinName (const juce::String& name)
{
    return name == "len" || name == "index" || name == "substr" || name == "concat" || name == "arrayOf" || name == "dictOf";
}

// Tells whether evaluating an expression twice could matter, as it does for the target of a
// compound assignment. A script or method call counts whatever it does, and one anywhere below the
// node is enough.
bool exprHasSideEffects (const var& node)
{
    if (auto* array = node.getArray())
    {
        for (const auto& item : *array)
            if (exprHasSideEffects (item))
                return true;
        return false;
    }
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return false;
    if (isOp (node, "callMethod") || isOp (node, "call"))
        return true;
    for (const auto& property : object->getProperties())
        if (exprHasSideEffects (property.value))
            return true;
    return false;
}

/** One binary level of the expression grammar, loosest first. */
struct BinaryOperator
{
    Kind kind;
    const char* op;
};

// The row number is the level that parseBinary takes, and later rows bind tighter: a + b * c
// becomes add(a, mul(b, c)). parseBinary compares its level with the number of rows, so a new row
// needs no change there.
const std::vector<std::vector<BinaryOperator>>& precedenceTable()
{
    static const std::vector<std::vector<BinaryOperator>> table = {
        { { Kind::OrOr, "or" } },
        { { Kind::AndAnd, "and" } },
        { { Kind::EqEq, "eq" }, { Kind::NotEq, "ne" } },
        { { Kind::Less, "lt" }, { Kind::LessEq, "le" }, { Kind::Greater, "gt" }, { Kind::GreaterEq, "ge" } },
        { { Kind::Plus, "add" }, { Kind::Minus, "sub" } },
        { { Kind::Star, "mul" }, { Kind::Slash, "div" }, { Kind::Percent, "mod" } },
    };
    return table;
}

// Relies on the order of ScriptToken::Kind: the five compound operators must stay next to each
// other, from PlusAssign to PercentAssign.
bool isCompoundAssign (Kind kind) { return kind >= Kind::PlusAssign && kind <= Kind::PercentAssign; }

// To be called only with a kind that isCompoundAssign accepts; whatever is not one of the first
// four comes out as "mod".
const char* compoundOp (Kind kind)
{
    return kind == Kind::PlusAssign    ? "add"
           : kind == Kind::MinusAssign ? "sub"
           : kind == Kind::StarAssign  ? "mul"
           : kind == Kind::SlashAssign ? "div"
                                       : "mod";
}

// Serves one script: the cursor only moves forward, and after a fault neither it nor the counters
// are of further use. A rule called past its first token is handed that token, because the node
// records its place.
class Parser
{
public:
    // The token list must not be empty, since cur() indexes it unchecked, and its last token must
    // be End, where the cursor comes to rest. The limits are kept by reference and have to outlive
    // the parser.
    Parser (std::vector<ScriptToken> toks, const ScriptLimits& lim) : tokens (std::move (toks)), limits (lim) {}

    /** The fault that ended the parse, once parseScript() has thrown Abort. */
    std::optional<lang::Diagnostic> fault;

    /** script := { function | statement terminator }
        terminator := ";", absent after an if, while or for
        At least one token. Rules read [x] as optional, { x } as repeated. */
    var parseScript()
    {
        // A script without tokens is refused at the End token, whose text is "end", so the message
        // reads: unexpected 'end'.
        if (cur().kind == Kind::End)
            fail (cur());

        juce::Array<var> functions, body;
        while (cur().kind != Kind::End)
        {
            // Functions may stand between statements, and each of the two lists keeps source
            // order. A function takes no terminator, so a semicolon after its closing brace is
            // read as a statement and refused.
            if (cur().kind == Kind::KwFunction)
                functions.add (parseFunction());
            else
            {
                auto statement = parseStatement();
                body.add (statement);
                finishStatement (statement);
            }
        }
        auto script = script::object();
        script::put (script, script::id ("functions"), functions);
        script::put (script, script::id ("body"), body);
        return script;
    }

private:
    std::vector<ScriptToken> tokens;
    const ScriptLimits& limits;
    // Stays below tokens.size() throughout, as advance() stops at the last token.
    size_t pos = 0;
    // A flag is enough, because parseStatement refuses the function keyword and functions
    // therefore cannot nest.
    bool inFunction = false;
    // Levels held at this moment by the guards from level() and by ChainLevels together, so
    // recursion and chains draw on one allowance.
    int depth = 0;
    int chainedOperators = 0; // turns continuing an operator chain, on the way down
    // Object keys and parameter names of the whole script, not emptied between functions; a
    // repeated name costs nothing.
    std::unordered_set<std::string> names;

    // ---- cursor -----------------------------------------------------------

    const ScriptToken& cur() const { return tokens[pos]; }
    // Past the end this yields the last token, End, so a look ahead needs no bounds check of its
    // own.
    const ScriptToken& peek (size_t n) const { return tokens[std::min (pos + n, tokens.size() - 1)]; }
    bool at (Kind kind) const { return cur().kind == kind; }

    // Returns a copy, so a caller can keep the token while the cursor moves on. At the last token
    // the cursor stays where it is, and repeated calls return End again.
    ScriptToken advance()
    {
        auto token = cur();
        if (pos + 1 < tokens.size())
            ++pos;
        return token;
    }

    bool match (Kind kind)
    {
        if (! at (kind))
            return false;
        advance();
        return true;
    }

    // The fault is placed at the token found and quotes its text; the kind that was wanted is not
    // named.
    void expect (Kind kind)
    {
        if (! match (kind))
            fail (cur());
    }

    // ---- errors: the first one is recorded and ends the parse -------------

    [[noreturn]] void failAt (const ScriptToken& token, const juce::String& sentence)
    {
        if (! fault.has_value())
        {
            lang::Diagnostic diagnostic;
            diagnostic.line = token.line;
            diagnostic.column = token.col;
            diagnostic.message = sentence;
            fault = std::move (diagnostic);
        }
        // ScriptParser::parse reads the fault without a check when it catches Abort, so it has to
        // be filled before this throw.
        throw Abort {};
    }

    /** Counts the name of an object key or a parameter, failing at its
        token past maxNames. */
    void countName (const ScriptToken& token)
    {
        // At the limit a name already seen still passes: with a limit of 2 and a and b counted,
        // another a is accepted and c is refused.
        if ((int) names.size() < limits.maxNames.value)
            names.insert (token.text.toStdString());
        else if (names.count (token.text.toStdString()) == 0)
            failAt (token, limits.maxNames.errorText ("more than " + juce::String (limits.maxNames.value) + " distinct object keys and parameter names"));
    }

    [[noreturn]] void fail (const ScriptToken& token)
    {
        // A misplaced ++ or -- ends up here from whichever rule meets it. In let x = i++; the let
        // is complete after i, the terminator check finds ++, and the writer is told how steps are
        // written.
        if (token.kind == Kind::PlusPlus || token.kind == Kind::MinusMinus)
            failIncDec (token);
        failAt (token, "unexpected '" + token.text + "'");
    }

    [[noreturn]] void failTeach (const ScriptToken& token, const juce::String& sentence) { failAt (token, sentence); }

    [[noreturn]] void failIncDec (const ScriptToken& token)
    {
        const auto& op = token.text;
        failAt (token, "'" + op + "' is only a statement on a bare name, as in name" + op + "; or for (...; ...; name" + op + "). Write name = name + 1 or name = name - 1.");
    }

    [[noreturn]] void failConsoleLog (const ScriptToken& token) { failAt (token, "no console.log. Write print(x);"); }

    [[noreturn]] void failObjectLiteralStatement (const ScriptToken& token)
    {
        failAt (token, "an object literal is a value, as in let dict = { a: 1 };. A bare { } is not a statement.");
    }

    [[noreturn]] void failRetiredBuiltin (const ScriptToken& token)
    {
        const auto& name = token.text;
        const char* hint = name == "len"      ? "Write x.length."
                           : name == "concat" ? "Write a + b."
                           : name == "substr" ? "Write text.slice(start, end) (exclusive end)."
                           : name == "index"  ? "Write x[i]. Score uses NthStaff; NumChildren lists and NoteRest allow [i]."
                           : name == "arrayOf" ? "Write [] or [a, b]."
                                               : "Write { k: v }.";
        failAt (token, "no '" + name + "'. " + hint);
    }

    [[noreturn]] void failCompoundAssign (const ScriptToken& token)
    {
        failAt (token, "'" + token.text + "' target must be a bare name, list[i], or obj.Prop with no calls. Write name = name + expr.");
    }

    // ---- depth: recursion and chains, bounded by the limit that applies ---

    /** Holds one level for as long as it lives; past the limit the parse
        fails at the current token with the limit's sentence. */
    lang::DepthGuard level()
    {
        // The guard has to be kept in a named local while the rule runs, or the level is given
        // back at once. The callback leaves by throwing Abort, so the rest of the rule does not
        // run past the limit.
        return lang::DepthGuard (depth, limits.maxParseDepth, "nesting", [this] (const juce::String& message)
                                 { failAt (cur(), message); });
    }

    /** Levels a loop adds one by one (each turn of a chain deepens the tree
        by one), all given back when the loop ends. A turn that continues a
        chain of one operator (a + b + c) nests no deeper to the validator but
        is a node of the script: such turns, of every chain open on the way
        down together, are bounded by the node limit and refused naming it,
        so that a long join is not refused as nesting. */
    struct ChainLevels
    {
        Parser& parser;
        // What this object alone has added, so that an inner chain gives back its own share and
        // leaves that of the outer one.
        int levels = 0, operators = 0;

        void add()
        {
            // Checked before counting: when failAt throws, the parser's counter and this object's
            // share still agree, and the destructor subtracts the right amount.
            if (const auto refused = lang::DepthGuard::refusal (parser.depth, parser.limits.maxParseDepth, "nesting"))
                parser.failAt (parser.cur(), *refused);
            ++parser.depth;
            ++levels;
        }

        void addOperator()
        {
            // The counter spans all open chains: with two of them at 10 and 5 turns it stands at
            // 15. A further turn is refused once it has reached maxScriptNodes.
            if (parser.chainedOperators >= ScriptValidator::maxScriptNodes)
                parser.failAt (parser.cur(), ScriptValidator::tooManyNodes());
            ++parser.chainedOperators;
            ++operators;
        }

        // Runs on a normal return and during the unwinding after Abort alike.
        ~ChainLevels()
        {
            parser.depth -= levels;
            parser.chainedOperators -= operators;
        }
    };

    // ---- nodes ------------------------------------------------------------

    static var makeNode (const ScriptToken& token, const char* op)
    {
        // The place is that of the token the caller picks; lowering uses it for its own faults and
        // stripSpans takes it off again. Strings, numbers and booleans are stored as bare values
        // and so carry no place.
        auto node = script::object();
        script::put (node, script::id ("_line"), token.line);
        script::put (node, script::id ("_col"), token.col);
        script::put (node, script::id ("op"), op);
        return node;
    }

    static var makeBinary (const ScriptToken& token, const char* op, const var& a, const var& b)
    {
        auto node = makeNode (token, op);
        script::put (node, script::id ("a"), a);
        script::put (node, script::id ("b"), b);
        return node;
    }

    // ---- functions and statements ------------------------------------------

    /** function := "function" name "(" [ param { "," param } ] ")" [ string ] block
        param := name [ ":" type ] */
    var parseFunction()
    {
        inFunction = true;
        const auto functionToken = advance();
        if (! at (Kind::Identifier))
            fail (cur());
        const auto nameToken = advance();
        // A return type may turn up before the parameter list or after it; both places are met
        // with the same sentence.
        if (at (Kind::Colon))
            failTeach (cur(), "no return type on the function header. Infer it from return statements.");
        if (! at (Kind::LParen))
            failTeach (nameToken, "Write function " + nameToken.text + "() { ... }");
        advance();

        juce::Array<var> params;
        if (! match (Kind::RParen))
        {
            for (;;)
            {
                // Also met after a comma, so a trailing comma, as in (a, ), is refused.
                if (! at (Kind::Identifier))
                    fail (cur());
                const auto paramToken = advance();
                // Tested before the parameter is added, so exactly maxParameters of them are
                // accepted and the fault lies on the first one too many.
                if (params.size() >= limits.maxParameters.value)
                    failAt (paramToken, limits.maxParameters.errorText ("more than " + juce::String (limits.maxParameters.value) + " parameters"));
                countName (paramToken);
                juce::String type;
                if (match (Kind::Colon))
                    type = parseTypeAnnotation();
                auto param = script::object();
                script::put (param, script::id ("_line"), paramToken.line);
                script::put (param, script::id ("_col"), paramToken.col);
                script::put (param, script::id ("name"), paramToken.text);
                // Left out when no type was written; lowering then treats the parameter's type as
                // unknown.
                if (type.isNotEmpty())
                    script::put (param, script::id ("type"), type);
                params.add (param);
                if (match (Kind::RParen))
                    break;
                if (! match (Kind::Comma))
                    fail (cur());
            }
        }
        if (at (Kind::Colon))
            failTeach (cur(), "no return type on the function header. Infer it from return statements.");

        juce::String description;
        // Keeps an empty description apart from none at all, which the text alone could not tell.
        bool hasDescription = false;
        if (at (Kind::String))
        {
            description = advance().text;
            hasDescription = true;
        }
        auto body = parseBlock();

        auto function = script::object();
        script::put (function, script::id ("_line"), functionToken.line);
        script::put (function, script::id ("_col"), functionToken.col);
        script::put (function, script::id ("name"), nameToken.text);
        if (hasDescription)
            script::put (function, script::id ("description"), description);
        // Lowering reads a function without params as one that takes no arguments.
        if (! params.isEmpty())
            script::put (function, script::id ("params"), params);
        script::put (function, script::id ("locals"), script::object());
        script::put (function, script::id ("body"), body);
        // Cleared after the body, so that a return in the main script that follows is refused
        // again. A fault leaves it set, but then the parse is over.
        inFunction = false;
        return function;
    }

    /** type := name [ "[" "]" ]        (not SparseArray) */
    juce::String parseTypeAnnotation()
    {
        if (! at (Kind::Identifier))
            fail (cur());
        const auto nameToken = advance();
        // The bare list type does not say what the list holds, which lowering uses to type the
        // item of a for...of. A suffixed type goes into the tree as text, and lowering splits it
        // again: "Tuplet[]" gives the element Tuplet.
        if (nameToken.text == "SparseArray")
            failTeach (nameToken, "Write the element type: let found: Tuplet[] = [];");
        if (match (Kind::LBracket))
        {
            if (! match (Kind::RBracket))
                fail (cur());
            return nameToken.text + "[]";
        }
        return nameToken.text;
    }

    /** block := "{" { statement terminator } "}" */
    var parseBlock()
    {
        const auto guard = level();
        if (! match (Kind::LBrace))
            fail (cur());
        juce::Array<var> statements;
        // End also stops the loop, so a missing closing brace is reported by the expect below as
        // unexpected 'end'.
        while (! at (Kind::RBrace) && ! at (Kind::End))
        {
            auto statement = parseStatement();
            statements.add (statement);
            finishStatement (statement);
        }
        expect (Kind::RBrace);
        return statements;
    }

    void finishStatement (const var& statement)
    {
        // The node's op tells which terminator applies, so a new statement that ends in a block
        // has to be listed here. After a block a semicolon is refused: if (x) { }; fails at the
        // semicolon. Other statements need one even before a closing brace.
        if (isOp (statement, "if") || isOp (statement, "while") || isOp (statement, "for") || isOp (statement, "forEach"))
        {
            if (at (Kind::Semicolon))
                fail (cur());
            return;
        }
        if (! match (Kind::Semicolon))
            fail (cur());
    }

    bool lookingAtConsoleLog() const
    {
        // Moves nothing, so the caller can still choose another rule. No parenthesis is required:
        // console.log alone is recognised too.
        return at (Kind::Identifier) && cur().text == "console" && peek (1).kind == Kind::Dot
               && peek (2).kind == Kind::Identifier && peek (2).text == "log";
    }

    bool lookingAtScriptCall() const
    {
        // A retired name is sent the other way, to the expression rules, where parsePrimary
        // refuses it with its hint.
        if (! at (Kind::Identifier) || isRetiredBuiltinName (cur().text) || peek (1).kind != Kind::LParen)
            return false;
        int open = 0;
        // Finds the parenthesis that closes the call and judges by the token after it. In f(g(1));
        // the count goes 1, 2, 1, 0 and a semicolon follows, so it is a plain call. In f(1).Name =
        // 2; a dot follows, so it must be read as an expression. An unclosed call gives true,
        // which leaves the fault to the argument rule.
        for (auto i = pos + 1; i < tokens.size(); ++i)
        {
            const auto kind = tokens[i].kind;
            if (kind == Kind::End)
                return true;
            if (kind == Kind::LParen)
                ++open;
            else if (kind == Kind::RParen && --open == 0)
            {
                if (i + 1 >= tokens.size())
                    return true;
                const auto after = tokens[i + 1].kind;
                return ! (after == Kind::LBracket || after == Kind::Dot || after == Kind::PlusPlus
                          || after == Kind::MinusMinus || isCompoundAssign (after));
            }
        }
        return true;
    }

    /** statement := let | if | while | for | "break" | "continue" | return
                   | print | exit | step | scriptCall | expressionStatement
        while := "while" "(" expr ")" block
        step := ( "++" | "--" ) name
        "return" only inside a function. */
    var parseStatement()
    {
        const auto kind = cur().kind;
        if (kind == Kind::KwLet)
            return parseLet (advance());
        if (kind == Kind::KwIf)
            return parseIf (advance());
        if (kind == Kind::KwWhile)
        {
            const auto whileToken = advance();
            if (! match (Kind::LParen))
                fail (cur());
            auto cond = parseOr();
            expect (Kind::RParen);
            auto body = parseBlock();
            auto node = makeNode (whileToken, "while");
            script::put (node, script::id ("cond"), cond);
            script::put (node, script::id ("do"), body);
            return node;
        }
        if (kind == Kind::KwFor)
            return parseFor (advance());
        if (kind == Kind::KwBreak)
            return makeNode (advance(), "break");
        if (kind == Kind::KwContinue)
            return makeNode (advance(), "continue");
        if (kind == Kind::KwReturn)
        {
            const auto returnToken = advance();
            // The keyword is already consumed, so the fault is placed at the saved token rather
            // than at the one after it.
            if (! inFunction)
                fail (returnToken);
            return parseReturn (returnToken);
        }
        if (kind == Kind::KwPrint)
            return parsePrint (advance(), "print");
        if (kind == Kind::KwPrintWarning)
            return parsePrint (advance(), "printWarning");
        if (kind == Kind::KwPrintError)
            return parsePrint (advance(), "printError");
        if (kind == Kind::KwExit)
            return parseExit (advance());
        if (kind == Kind::PlusPlus || kind == Kind::MinusMinus)
            return parsePrefixIncDec (advance());
        // A brace opens an object literal only where an expression is expected; at the start of a
        // statement it gets a sentence of its own.
        if (kind == Kind::LBrace)
            failObjectLiteralStatement (cur());
        // From here on a statement has to begin with a name, so one that starts with a literal, a
        // parenthesis or a minus is refused.
        if (kind != Kind::Identifier)
            fail (cur());
        // Tested before anything is consumed, so the hint comes ahead of any fault inside the
        // arguments.
        if (lookingAtConsoleLog())
            failConsoleLog (advance());
        if (lookingAtScriptCall())
        {
            const auto nameToken = advance();
            // The empty into means that no variable receives the result.
            return parseScriptCall (nameToken, {});
        }
        return parseExpressionStatement();
    }

    /** let := ( "let" | "const" | "var" ) name [ ":" type ] "=" expr
        Called past the keyword. */
    var parseLet (const ScriptToken& keywordToken)
    {
        if (! at (Kind::Identifier))
            fail (cur());
        const auto nameToken = advance();
        juce::String type;
        if (match (Kind::Colon))
            type = parseTypeAnnotation();
        // Placed at the name that lacks a value, whatever token follows it.
        if (! match (Kind::Assign))
            failTeach (nameToken, "Give an initial value, for example let best = 0;");
        // A script call stays nested in value here, whereas parseAssignment turns one into a call
        // node that names its receiver in into.
        auto value = parseOr();
        auto node = makeNode (keywordToken, "let");
        script::put (node, script::id ("name"), nameToken.text);
        if (type.isNotEmpty())
            script::put (node, script::id ("type"), type);
        script::put (node, script::id ("value"), value);
        return node;
    }

    /** if := "if" "(" expr ")" block [ "else" ( if | block ) ]
        Called past "if". */
    var parseIf (const ScriptToken& ifToken)
    {
        // An else-if is parsed by recursion inside the first if, so each step of a long ladder
        // holds one more level until the whole ladder ends.
        const auto guard = level();
        if (! match (Kind::LParen))
            fail (cur());
        auto cond = parseOr();
        if (! match (Kind::RParen))
            fail (cur());
        auto thenBlock = parseBlock();
        auto node = makeNode (ifToken, "if");
        script::put (node, script::id ("cond"), cond);
        script::put (node, script::id ("then"), thenBlock);
        if (match (Kind::KwElse))
        {
            if (at (Kind::KwIf))
            {
                const auto innerIf = advance();
                // Wrapped in an array of one, so that else holds a list of statements in both
                // cases and lowering can walk it like any block.
                script::put (node, script::id ("else"), juce::Array<var> { parseIf (innerIf) });
            }
            else
                script::put (node, script::id ("else"), parseBlock());
        }
        return node;
    }

    /** for := "for" "(" ( forOf | [ let | clause ] ";" [ expr ] ";" [ clause ] ")" block )
        Called past "for". */
    var parseFor (const ScriptToken& forToken)
    {
        if (at (Kind::Identifier) && cur().text == "each")
            fail (cur());
        expect (Kind::LParen);
        // Three tokens settle it before anything is consumed: for (const x of starts a walk over a
        // collection, for (let i = a counting loop.
        if (at (Kind::KwLet) && peek (1).kind == Kind::Identifier && (peek (2).kind == Kind::KwIn || peek (2).kind == Kind::KwOf))
            return parseForOfOrIn (forToken);

        auto node = makeNode (forToken, "for");
        // A part that is not written gets no property, so for (;;) { } yields a node without init,
        // cond and update.
        if (! at (Kind::Semicolon))
            script::put (node, script::id ("init"), at (Kind::KwLet) ? parseLet (advance()) : parseForClauseStatement());
        expect (Kind::Semicolon);
        if (! at (Kind::Semicolon))
            script::put (node, script::id ("cond"), parseOr());
        expect (Kind::Semicolon);
        if (! at (Kind::RParen))
            script::put (node, script::id ("update"), parseForClauseStatement());
        expect (Kind::RParen);
        script::put (node, script::id ("do"), parseBlock());
        return node;
    }

    /** forOf := let-keyword name "of" expr ")" block     ("in" is refused)
        Called on the let keyword. */
    var parseForOfOrIn (const ScriptToken& forToken)
    {
        // The advances in this rule need no checks of their own: parseFor has already seen the
        // keyword, the name and either in or of.
        advance();
        const auto itemToken = advance();
        if (at (Kind::KwIn))
            failAt (cur(), "no for...in. Write for (const item of expr).");
        advance(); // "of"
        auto collection = parseOr();
        if (! match (Kind::RParen))
            fail (cur());
        auto body = parseBlock();
        auto node = makeNode (forToken, "forEach");
        script::put (node, script::id ("item"), itemToken.text);
        script::put (node, script::id ("in"), collection);
        script::put (node, script::id ("do"), body);
        // Tells lowerForOfLoops to work out how the collection is walked; the mark is removed
        // there.
        script::put (node, script::id ("_forOf"), true);
        return node;
    }

    /** return := "return" [ expr ]
        Called past "return". */
    var parseReturn (const ScriptToken& returnToken)
    {
        auto node = makeNode (returnToken, "return");
        // A bare return gets no value property, which sets it apart from return null;, whose value
        // is a null node.
        if (! at (Kind::End) && ! at (Kind::RBrace) && ! at (Kind::Semicolon))
            script::put (node, script::id ("value"), parseOr());
        return node;
    }

    /** print := ( "print" | "printWarning" | "printError" ) "(" expr ")"
        Called past the keyword. */
    var parsePrint (const ScriptToken& keywordToken, const char* op)
    {
        if (! match (Kind::LParen))
            fail (cur());
        auto value = parseOr();
        if (! match (Kind::RParen))
            fail (cur());
        auto node = makeNode (keywordToken, op);
        script::put (node, script::id ("value"), value);
        return node;
    }

    /** exit := "exit" "(" ")"
        Called past "exit". */
    var parseExit (const ScriptToken& exitToken)
    {
        if (! match (Kind::LParen))
            fail (cur());
        if (! match (Kind::RParen))
            fail (cur());
        return makeNode (exitToken, "exit");
    }

    /** step := ( "++" | "--" ) name
        Called past the operator; becomes name = name +/- 1. */
    var parsePrefixIncDec (const ScriptToken& opToken)
    {
        if (! at (Kind::Identifier))
            failIncDec (opToken);
        // Only the name is taken, so in ++a.b; the step ends after a and the terminator check
        // refuses the dot.
        return makeIncDecSet (opToken, advance().text, opToken.kind == Kind::PlusPlus);
    }

    /** postfixStep := name ( "++" | "--" )
        Called with the name read and past the operator. */
    var parsePostfixIncDec (const ScriptToken& opToken, const var& target)
    {
        // The target has been parsed as a whole expression by now, so list[0]++ and a + b++ arrive
        // here as other nodes and are refused.
        if (! isOp (target, "var"))
            failIncDec (opToken);
        return makeIncDecSet (opToken, target[script::id ("name")].toString(), opToken.kind == Kind::PlusPlus);
    }

    static var makeIncDecSet (const ScriptToken& opToken, const juce::String& name, bool isIncrement)
    {
        // i++ becomes a set of i to add(i, 1), with the var, add and set nodes all placed at the
        // operator.
        auto variable = makeNode (opToken, "var");
        script::put (variable, script::id ("name"), name);
        auto node = makeNode (opToken, "set");
        script::put (node, script::id ("name"), name);
        script::put (node, script::id ("value"), makeBinary (opToken, isIncrement ? "add" : "sub", variable, 1));
        return node;
    }

    /** expressionStatement := postfix ( "++" | "--" )
                             | target compoundOp expr
                             | target "=" ( scriptCall | expr )
                             | postfix "." name "(" [ expr { "," expr } ] ")" */
    var parseExpressionStatement()
    {
        // Kept because a plain assignment is placed where the statement begins, while a compound
        // one is placed at its operator.
        const auto firstToken = cur();
        // Read as a full expression before it is known to be a target; the next token decides, and
        // the rule it leads to checks that the node can be assigned.
        auto target = parseOr();
        if (at (Kind::PlusPlus) || at (Kind::MinusMinus))
        {
            const auto opToken = advance();
            return parsePostfixIncDec (opToken, target);
        }
        if (isCompoundAssign (cur().kind))
        {
            const auto opToken = advance();
            return parseCompoundAssign (opToken, target);
        }
        if (at (Kind::Assign))
        {
            const auto assignToken = advance();
            return parseAssignment (firstToken, assignToken, target);
        }
        // A method call is the one expression accepted here on its own; a.b; and a + b; are
        // refused at the semicolon.
        if (isOp (target, "callMethod"))
            return target;
        fail (cur());
    }

    static bool isBracketIndex (const var& node) { return isOp (node, "index") && (bool) node[script::id ("brackets")]; }

    /** compoundAssign := target ( "+=" | "-=" | "*=" | "/=" | "%=" ) expr
        target := name | postfix "." name | postfix "[" expr "]"   (with no call in it)
        Called with the target read and past the operator. */
    var parseCompoundAssign (const ScriptToken& opToken, const var& target)
    {
        // The target is both read and written, so a call in it would run twice; f().x += 1 is
        // refused for that reason.
        const bool assignable = isOp (target, "var") || isOp (target, "getProp") || isBracketIndex (target);
        if (! assignable || exprHasSideEffects (target))
            failCompoundAssign (opToken);
        // list[i] += 2 becomes a setIndex on list and i with the value add(index(list, i), 2). The
        // right side is parsed whole, so x -= a + b takes away the sum. The target's nodes now
        // hang in the tree at two places as the same objects; as the check above keeps calls out,
        // lowerPositionalCalls finds nothing to rewrite in that shared part.
        auto value = makeBinary (opToken, compoundOp (opToken.kind), target, parseOr());
        if (isOp (target, "var"))
        {
            auto node = makeNode (opToken, "set");
            script::put (node, script::id ("name"), target[script::id ("name")]);
            script::put (node, script::id ("value"), value);
            return node;
        }
        if (isOp (target, "getProp"))
        {
            auto node = makeNode (opToken, "setProp");
            script::put (node, script::id ("obj"), target[script::id ("obj")]);
            script::put (node, script::id ("prop"), target[script::id ("prop")]);
            script::put (node, script::id ("value"), value);
            return node;
        }
        auto node = makeNode (opToken, "setIndex");
        script::put (node, script::id ("a"), target[script::id ("a")]);
        script::put (node, script::id ("i"), target[script::id ("i")]);
        script::put (node, script::id ("value"), value);
        return node;
    }

    /** assignment := target "=" ( scriptCall | expr )
        A script call only into a bare name. Called past "=". */
    var parseAssignment (const ScriptToken& firstToken, const ScriptToken& assignToken, const var& target)
    {
        if (isOp (target, "var"))
        {
            const auto name = target[script::id ("name")].toString();
            // The receiving name goes into the call node itself: x = f(1); is a call with into
            // "x", not a set node that holds a call.
            if (lookingAtScriptCall())
            {
                const auto nameToken = advance();
                return parseScriptCall (nameToken, name);
            }
            auto value = parseOr();
            // A method call takes the receiving name in the same way, but only if it is the whole
            // right side: x = a.b() + 1; yields an add node and becomes a set.
            if (isOp (value, "callMethod"))
            {
                script::put (value, script::id ("into"), name);
                return value;
            }
            auto node = makeNode (firstToken, "set");
            script::put (node, script::id ("name"), name);
            script::put (node, script::id ("value"), value);
            return node;
        }
        if (isOp (target, "getProp"))
        {
            // An into can only be a bare name, so a call on the right stays inside value here, and
            // likewise for list[i].
            auto value = parseOr();
            auto node = makeNode (firstToken, "setProp");
            script::put (node, script::id ("obj"), target[script::id ("obj")]);
            script::put (node, script::id ("prop"), target[script::id ("prop")]);
            script::put (node, script::id ("value"), value);
            return node;
        }
        if (isBracketIndex (target))
        {
            auto value = parseOr();
            auto node = makeNode (firstToken, "setIndex");
            script::put (node, script::id ("a"), target[script::id ("a")]);
            script::put (node, script::id ("i"), target[script::id ("i")]);
            script::put (node, script::id ("value"), value);
            return node;
        }
        // Reached by targets such as a + b, which parse as expressions but name nothing that can
        // be assigned; the fault lies on the equals sign.
        fail (assignToken);
    }

    /** scriptCall := name "(" arguments
        Called past the name. */
    var parseScriptCall (const ScriptToken& nameToken, const juce::String& into)
    {
        if (! match (Kind::LParen))
            fail (cur());
        return parseCallArguments (nameToken, into);
    }

    /** clause := step | scriptCall | expressionStatement */
    var parseForClauseStatement()
    {
        // Takes the same path as parseStatement for the forms a clause may have, but leaves what
        // follows to parseFor, which expects a semicolon or the closing parenthesis.
        if (at (Kind::PlusPlus) || at (Kind::MinusMinus))
            return parsePrefixIncDec (advance());
        if (lookingAtConsoleLog())
            failConsoleLog (advance());
        if (at (Kind::LBrace))
            failObjectLiteralStatement (cur());
        if (! at (Kind::Identifier))
            fail (cur());
        if (lookingAtScriptCall())
        {
            const auto nameToken = advance();
            return parseScriptCall (nameToken, {});
        }
        return parseExpressionStatement();
    }

    // ---- expressions --------------------------------------------------------

    /** expr := binary(0)
        One nesting level for the whole expression. */
    var parseOr()
    {
        // Parentheses, indexes, arguments and literal items come back through here, so each such
        // layer costs a level: ((x)) takes three.
        const auto guard = level();
        return parseBinary (0);
    }

    /** binary(n) := binary(n + 1) { operator(n) binary(n + 1) }
        binary(6) := unary
        operator(0..5): "||"; "&&"; "==" "!="; "<" "<=" ">" ">="; "+" "-"; "*" "/" "%"
        (left-associative; the operator table above). */
    var parseBinary (size_t levelIndex)
    {
        const auto& table = precedenceTable();
        if (levelIndex == table.size())
            return parseUnary();

        auto left = parseBinary (levelIndex + 1);
        ChainLevels chain { *this };
        // The first operator has nothing to continue and takes a nesting level; in a + b + c the
        // second one is counted as a chained operator instead.
        const BinaryOperator* previous = nullptr;
        for (;;)
        {
            const BinaryOperator* found = nullptr;
            for (const auto& candidate : table[levelIndex])
                if (at (candidate.kind))
                    found = &candidate;
            if (found == nullptr)
                return left;
            if (previous != nullptr && ScriptValidator::continuesChain (found->op, previous->op, true))
                chain.addOperator();
            else
                chain.add();
            // The pointer leads into the static table, so it stays valid from one turn to the
            // next.
            previous = found;
            const auto opToken = advance();
            // The right operand is read one level tighter, which leaves an equal operator to this
            // loop and groups to the left: 10 - 4 - 3 is sub(sub(10, 4), 3), giving 3 and not 9.
            auto right = parseBinary (levelIndex + 1);
            left = makeBinary (opToken, found->op, left, right);
        }
    }

    /** unary := ( "!" | "-" ) unary | postfix */
    var parseUnary()
    {
        if (at (Kind::Bang) || at (Kind::Minus))
        {
            // Each prefix recurses, so a run such as !!!!x is held to the nesting limit too.
            const auto guard = level();
            const auto opToken = advance();
            // Postfix parts bind first: -a.b is neg over the property. The minus is a node of its
            // own, so -5 is neg over the literal 5, and the limit in parseNumber applies to the
            // digits alone.
            auto operand = parseUnary();
            auto node = makeNode (opToken, opToken.kind == Kind::Bang ? "not" : "neg");
            script::put (node, script::id ("a"), operand);
            return node;
        }
        return parsePostfix (parsePrimary());
    }

    /** number := digits | digits "." digits      (as the lexer reads them)
        A whole number above 2147483647 is refused. Called past the number. */
    var parseNumber (const ScriptToken& token)
    {
        if (! token.isInteger)
            return token.text.getDoubleValue();
        // Never wrapped: a number the runner cannot hold is refused here.
        juce::int64 value = 0;
        // Testing after each digit also keeps value itself in range: it is at most 2147483647
        // before a step and so at most 21474836479 after it, far within 64 bits. For 2147483648
        // the last step gives 214748364 * 10 + 8, one above the limit.
        for (auto c : token.text)
        {
            value = value * 10 + (c - '0');
            if (value > std::numeric_limits<int>::max())
                failAt (token, "the number " + token.text + " is too large. A whole number lies between -2147483647 and 2147483647.");
        }
        return (int) value;
    }

    /** primary := number | string | "true" | "false" | "null" | template
                 | "(" expr ")" | name [ "(" arguments ] | array | object */
    var parsePrimary()
    {
        const auto kind = cur().kind;
        if (kind == Kind::Number)
            return parseNumber (advance());
        if (kind == Kind::String)
            return advance().text;
        if (kind == Kind::KwTrue || kind == Kind::KwFalse)
            return advance().kind == Kind::KwTrue;
        // A null is a node with an op, which keeps it apart from a void var, the sign of a missing
        // property.
        if (kind == Kind::KwNull)
            return makeNode (advance(), "null");
        if (kind == Kind::TemplateHead)
            return parseTemplate (advance());
        if (kind == Kind::LParen)
        {
            advance();
            // Parentheses leave no node; they only shape the tree, as in (a + b) * c, where mul
            // holds the add node.
            auto inner = parseOr();
            expect (Kind::RParen);
            return inner;
        }
        if (kind == Kind::Identifier)
        {
            const auto nameToken = advance();
            if (match (Kind::LParen))
            {
                if (isRetiredBuiltinName (nameToken.text))
                    failRetiredBuiltin (nameToken);
                return parseCallArguments (nameToken, {});
            }
            auto node = makeNode (nameToken, "var");
            script::put (node, script::id ("name"), nameToken.text);
            return node;
        }
        if (kind == Kind::LBracket)
            return parseArrayLiteral (advance());
        if (kind == Kind::LBrace)
            return parseObjectLiteralEntries (advance());
        fail (cur());
    }

    static bool isAssignmentKind (Kind kind) { return kind == Kind::Assign || isCompoundAssign (kind); }

    /** postfix := primary { "[" expr "]" | "." name [ "(" [ expr { "," expr } ] ")" ] }
        A string index and a few absent methods are refused with a hint;
        ".length" not being assigned reads the length. */
    var parsePostfix (var value)
    {
        // Each turn wraps what has been read so far, so a.b[0] is an index node around the
        // property a.b. The loop deepens the tree without recursing, which is why its levels are
        // counted by hand and kept until it returns.
        ChainLevels chain { *this };
        for (;;)
        {
            if (at (Kind::LBracket))
            {
                chain.add();
                const auto bracketToken = advance();
                // Catches a string literal right after the bracket; a string held in a variable is
                // not seen here.
                if (at (Kind::String))
                    failAt (cur(), "brackets index an array, as in list[i]. Properties are obj.Prop.");
                auto index = parseOr();
                expect (Kind::RBracket);
                auto node = makeNode (bracketToken, "index");
                script::put (node, script::id ("a"), value);
                script::put (node, script::id ("i"), index);
                // Marks an index that may be assigned; isBracketIndex asks for it before a
                // setIndex is built.
                script::put (node, script::id ("brackets"), true);
                value = node;
                continue;
            }
            if (! at (Kind::Dot))
                return value;

            chain.add();
            advance();
            if (! at (Kind::Identifier))
                fail (cur());
            const auto nameToken = advance();
            const auto& name = nameToken.text;
            // This name and the four below are refused as soon as they follow a dot, called or
            // not.
            if (name == "Push")
                failAt (nameToken, "no method \"" + name + "\". Use list.push(item).");
            if (name == "pop" || name == "map" || name == "filter" || name == "forEach")
                failAt (nameToken, "no method \"" + name + "\". This method does not exist.");

            if (match (Kind::LParen))
            {
                juce::Array<var> args;
                if (! match (Kind::RParen))
                {
                    for (;;)
                    {
                        // A name followed by a colon is a named argument, which is refused at the
                        // name.
                        if (at (Kind::Identifier) && peek (1).kind == Kind::Colon)
                            fail (cur());
                        args.add (parseOr());
                        if (match (Kind::RParen))
                            break;
                        if (! match (Kind::Comma))
                            fail (cur());
                    }
                }
                auto node = makeNode (nameToken, "callMethod");
                script::put (node, script::id ("obj"), value);
                script::put (node, script::id ("method"), name);
                // The arguments remain an array even when there are none; lowering keys only those
                // of script calls by name.
                script::put (node, script::id ("args"), args);
                // parseStatement catches console.log at the start of a statement; this covers it
                // inside an expression, as in let x = console.log(1);.
                if (name == "log" && isOp (value, "var") && value[script::id ("name")].toString() == "console")
                    failConsoleLog (nameToken);
                value = node;
            }
            else if (name == "length" && ! isAssignmentKind (cur().kind))
            {
                auto node = makeNode (nameToken, "len");
                script::put (node, script::id ("a"), value);
                value = node;
            }
            else
            {
                auto node = makeNode (nameToken, "getProp");
                script::put (node, script::id ("obj"), value);
                script::put (node, script::id ("prop"), name);
                value = node;
            }
        }
    }

    /** template := templateHead expr { templateMiddle expr } templateTail
        Called past the head; an empty "${}" is refused. */
    var parseTemplate (const ScriptToken& headToken)
    {
        var accumulator;
        bool empty = true;
        ChainLevels chain { *this };
        // Folds the pieces to the left into add nodes: text a, expression x and text b become
        // add(add("a", x), "b"), each add placed at the template's head.
        auto join = [&] (const var& piece)
        {
            if (empty)
                accumulator = piece;
            else
            {
                // In that example the text a costs nothing, x makes the first add and takes a
                // nesting level, and b extends the add and counts as a chained operator.
                if (accumulator.getDynamicObject() != nullptr && opOf (accumulator) == "add")
                    chain.addOperator();
                else
                    chain.add();
                accumulator = makeBinary (headToken, "add", accumulator, piece);
            }
            empty = false;
        };

        if (headToken.text.isNotEmpty())
            join (headToken.text);
        for (;;)
        {
            // An expression has to follow the head and each middle part, so meeting the next
            // template part at once means that nothing stood between the braces.
            if (at (Kind::TemplateMiddle) || at (Kind::TemplateTail))
                failAt (cur(), "empty '${}'. Put an expression inside the template.");
            join (parseOr());
            if (at (Kind::TemplateMiddle))
            {
                const auto middle = advance();
                if (middle.text.isNotEmpty())
                    join (middle.text);
                continue;
            }
            if (at (Kind::TemplateTail))
            {
                const auto tail = advance();
                if (tail.text.isNotEmpty())
                    join (tail.text);
                break;
            }
            fail (cur());
        }
        return empty ? var (juce::String()) : accumulator;
    }

    /** array := "[" [ expr { "," expr } ] "]"
        Called past "[". */
    var parseArrayLiteral (const ScriptToken& bracketToken)
    {
        juce::Array<var> items;
        if (! match (Kind::RBracket))
        {
            for (;;)
            {
                // After a comma another item is required, so [a, ] is refused at the bracket.
                items.add (parseOr());
                if (match (Kind::RBracket))
                    break;
                if (! match (Kind::Comma))
                    fail (cur());
            }
        }
        auto node = makeNode (bracketToken, "arrayOf");
        script::put (node, script::id ("items"), items);
        return node;
    }

    /** object := "{" [ name ":" expr { "," name ":" expr } ] "}"
        Called past "{"; string, computed and shorthand keys are refused. */
    var parseObjectLiteralEntries (const ScriptToken& braceToken)
    {
        auto entries = script::object();
        int keys = 0;
        if (! match (Kind::RBrace))
        {
            for (;;)
            {
                // Also met after a comma, so { a: 1, } is refused with the last of these
                // sentences.
                if (! at (Kind::Identifier))
                {
                    const auto& token = cur();
                    if (token.kind == Kind::LBracket)
                        failAt (token, "computed keys are not supported. Write { name: value } with an identifier key.");
                    if (token.kind == Kind::String)
                        failAt (token, "object keys must be identifiers, not strings. Write { a: 1 }.");
                    failAt (token, "object keys must be identifiers. Write { name: value }.");
                }
                const auto keyToken = advance();
                if (! at (Kind::Colon))
                {
                    // Both faults lie on the key, which has already been read, and not on the
                    // token after it.
                    if (at (Kind::LParen))
                        failAt (keyToken, "object methods are not supported. Write { name: value }.");
                    failAt (keyToken, "object shorthand is not supported. Write { " + keyToken.text + ": " + keyToken.text + " }.");
                }
                advance();
                // Counts keys as written, a repeated one included, and fails before the value of
                // the first excess key is parsed. The limit in countName is separate: it covers
                // distinct names over the whole script.
                if (++keys > limits.maxObjectKeys.value)
                    failAt (keyToken, limits.maxObjectKeys.errorText ("more than " + juce::String (limits.maxObjectKeys.value) + " keys in an object literal"));
                countName (keyToken);
                script::put (entries, keyToken.text, parseOr());
                if (match (Kind::RBrace))
                    break;
                if (! match (Kind::Comma))
                    fail (cur());
            }
        }
        auto node = makeNode (braceToken, "dictOf");
        // The entries have an object of their own, so a key called op does not overwrite the
        // node's own property.
        script::put (node, script::id ("entries"), entries);
        return node;
    }

    /** arguments := ")" | expr { "," expr } ")"      (positional only)
        Called past "(". */
    var parseCallArguments (const ScriptToken& nameToken, const juce::String& into)
    {
        // An empty list becomes an empty object at once, the form that lowering gives to the
        // argument lists it rewrites. A list with items stays an array until the parameter names
        // are known.
        var args;
        if (match (Kind::RParen))
            args = script::object();
        else
        {
            juce::Array<var> list;
            for (;;)
            {
                // Lowering pairs values with parameters by position alone, so a named argument is
                // refused here, with the fault on the function's name.
                if (at (Kind::Identifier) && peek (1).kind == Kind::Colon)
                    failAt (nameToken, "Call user functions positionally: " + nameToken.text + "(...). Write " + nameToken.text + "(expr, ...) without parameter names.");
                list.add (parseOr());
                if (match (Kind::RParen))
                    break;
                if (! match (Kind::Comma))
                    fail (cur());
            }
            args = list;
        }
        auto node = makeNode (nameToken, "call");
        script::put (node, script::id ("name"), nameToken.text);
        script::put (node, script::id ("args"), args);
        if (into.isNotEmpty())
            script::put (node, script::id ("into"), into);
        return node;
    }
};
} // namespace

lang::Outcome<var> ScriptParser::parse (const juce::String& source, const ScriptLimits& limits)
{
    using Parsed = lang::Outcome<var>;
    // Measured in UTF-8 bytes, not characters, and before the lexer runs, so an oversized script
    // is not split into tokens at all.
    if (static_cast<juce::int64> (source.getNumBytesAsUTF8()) > limits.maxSourceBytes.value)
        return Parsed::failure (limits.maxSourceBytes.errorText ("the script is larger than " + juce::String (limits.maxSourceBytes.value) + " bytes"));

    auto lexed = ScriptLexer::tokenize (source);
    if (! lexed.ok())
        return lexed.failedAs<var>();

    Parser parser (std::move (lexed.get()), limits);
    var script;
    try
    {
        script = parser.parseScript();
    }
    catch (const Abort&)
    {
        return Parsed::failure (std::move (*parser.fault));
    }

    // Lowering can fail as well, so a wrong argument count is reported only once the whole script
    // has parsed.
    return lowering::lower (std::move (script));
}

juce::String ScriptParser::errorSentence (const lang::Diagnostic& fault)
{
    return "Orvex: line " + juce::String (juce::jmax (1, fault.line)) + ": " + fault.message;
}

var ScriptParser::stripSpans (const var& tree)
{
    // Builds a second tree and leaves the given one as it was, so its spans remain available for
    // placing faults.
    if (auto* array = tree.getArray())
    {
        juce::Array<var> copy;
        for (const auto& item : *array)
            copy.add (stripSpans (item));
        return copy;
    }
    if (auto* object = tree.getDynamicObject())
    {
        auto copy = script::object();
        for (const auto& property : object->getProperties())
            if (property.name.toString() != "_line" && property.name.toString() != "_col")
                script::put (copy, property.name, stripSpans (property.value));
        return copy;
    }
    // Only plain values get this far, since arrays and objects have returned above.
    return tree.clone();
}
} // namespace cvt
