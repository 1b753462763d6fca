/*
 * Turns one method's text into a syntax tree by recursive descent. parseMethod reads the
 * parameters and hands over to parseBlock, which calls parseStatement until its '}'. Statements
 * call parseExpression, and control goes on through parseUnary and parsePostfix to parsePrimary,
 * which comes back to parseExpression for a bracket. The functions decide by peeking at the lexer
 * and share its position, so each must leave it just after what it has read. They also share
 * depth, which bounds both the recursion and the height of operator chains. A fault leaves by an
 * exception, so no caller has to handle a partial tree.
 */
#include "tests/hosts/manuscript/Parser.h"

#include "tests/hosts/manuscript/Diagnostic.h"

#include <optional>

namespace manuscript
{
namespace ast
{
// negate and subtract have the same spelling, so a message built from it cannot tell them apart.
// The switch has no default, which lets a compiler point out an enumerator without a case; "?"
// remains for a value outside the enum.
const char* spell (Operator op)
{
    switch (op)
    {
        case Operator::negate: return "-";
        case Operator::logicalNot: return "not";
        case Operator::orOp: return "or";
        case Operator::andOp: return "and";
        case Operator::equal: return "=";
        case Operator::notEqual: return "!=";
        case Operator::less: return "<";
        case Operator::greater: return ">";
        case Operator::lessEqual: return "<=";
        case Operator::greaterEqual: return ">=";
        case Operator::concat: return "&";
        case Operator::add: return "+";
        case Operator::subtract: return "-";
        case Operator::multiply: return "*";
        case Operator::divide: return "/";
        case Operator::remainder: return "%";
    }
    return "?";
}
} // namespace ast

namespace
{
// Pairs the tree's operator with the rank that parseExpression and parseUnary compare; a higher
// number binds tighter.
struct BinaryOperator
{
    ast::Operator op;
    int precedence; // the usual one of other languages, used only to find ambiguous chains
};

// The operator table. ManuScript itself evaluates a chain left to right; the
// precedences say where another reading would differ.
std::optional<BinaryOperator> binaryOperator (TokenKind kind)
{
    // Scanned in order until a token kind matches. A prefix '-' does not arrive here as subtract,
    // because parseUnary has taken it before an operator is looked for. 'not' has no row, so it
    // ends a chain just as ')' or ';' does.
    static const std::pair<TokenKind, BinaryOperator> table[] = {
        { TokenKind::kwOr, { ast::Operator::orOp, 1 } },
        { TokenKind::kwAnd, { ast::Operator::andOp, 2 } },
        { TokenKind::equals, { ast::Operator::equal, 3 } },
        { TokenKind::notEquals, { ast::Operator::notEqual, 3 } },
        { TokenKind::less, { ast::Operator::less, 3 } },
        { TokenKind::greater, { ast::Operator::greater, 3 } },
        { TokenKind::lessEqual, { ast::Operator::lessEqual, 3 } },
        { TokenKind::greaterEqual, { ast::Operator::greaterEqual, 3 } },
        { TokenKind::ampersand, { ast::Operator::concat, 4 } },
        { TokenKind::plus, { ast::Operator::add, 5 } },
        { TokenKind::minus, { ast::Operator::subtract, 5 } },
        { TokenKind::star, { ast::Operator::multiply, 6 } },
        { TokenKind::slash, { ast::Operator::divide, 6 } },
        { TokenKind::percent, { ast::Operator::remainder, 6 } },
    };
    for (const auto& [token, op] : table)
        if (token == kind)
            return op;
    return std::nullopt;
}

// Makes a node that carries a token's position. Which token stands for the node is the caller's
// choice: a Binary takes its operator's place, a call on an object the method name's, an
// assignment that of the statement's first token.
template <typename Node>
std::unique_ptr<Node> at (const Token& token)
{
    auto node = std::make_unique<Node>();
    node->line = token.line;
    node->column = token.column;
    return node;
}
} // namespace

// Too deep is reported at the token the next level would have started with.
lang::DepthGuard Parser::nest()
{
    // The caller must keep the result in a named variable: a discarded one would give its level
    // back at the end of the same statement.
    return { depth, limits.maxNesting, "nesting", [this] (const juce::String& message) { failHere (message); } };
}

// Positions count from firstLine and firstColumn, so the text of a method inside a larger file can
// be reported by its place in that file. The limits are held by reference and must outlive the
// parser.
Parser::Parser (const juce::String& text, int firstLine, int firstColumn, const Limits& l)
    : lexer (text, firstLine, firstColumn), limits (l)
{
}

void Parser::fail (const juce::String& message, const Token& token)
{
    Diagnostic where;
    where.line = token.line;
    where.column = token.column;
    throw ScriptError (message, where);
}

// Blames the next unread token. When the fault lies in something already consumed, keep a copy of
// its token and call fail instead.
void Parser::failHere (const juce::String& message)
{
    fail (message, lexer.peek());
}

// Consumes the token only on a match, so it serves both for optional parts and as the end test of
// loops: a failed accept leaves the token for the next rule.
bool Parser::accept (TokenKind kind)
{
    if (lexer.peek().kind != kind)
        return false;
    lexer.next();
    return true;
}

// Returns the consumed token, so that a caller can use its position, as parseMethod does with the
// '('. The context completes the message, as in "expected ';' after the assignment but found '}'".
Token Parser::expect (TokenKind kind, const juce::String& context)
{
    const auto& found = lexer.peek();
    if (found.kind != kind)
    {
        // The end of the text is named by its kind; other tokens are quoted as they were written.
        const auto what = found.kind == TokenKind::end ? describeTokenKind (found.kind) : "'" + found.raw + "'";
        failHere ("expected " + describeTokenKind (kind) + " " + context + " but found " + what);
    }
    return lexer.next();
}

juce::String Parser::expectName (const juce::String& context)
{
    const auto& found = lexer.peek();
    if (found.kind != TokenKind::identifier)
    {
        // Relies on the order of TokenKind: what is declared from kwIf on is taken for a keyword.
        // An enumerator added after kwIf that is no keyword would get this message too.
        if (found.kind >= TokenKind::kwIf)
            failHere ("'" + found.raw + "' is a keyword and cannot be used as a name " + context);
        // The kind is already known to be wrong, so this call throws and the return below is not
        // reached.
        expect (TokenKind::identifier, context);
    }
    return lexer.next().text;
}

ast::Method Parser::parseMethod (const juce::String& name)
{
    ast::Method method;
    method.name = name;
    // The name comes from outside the parsed text, so the method's position is that of its '('.
    const auto open = expect (TokenKind::leftParen, "to open the parameter list");
    method.line = open.line;
    method.column = open.column;

    if (! accept (TokenKind::rightParen))
    {
        // A name is demanded after each comma, so "(a,)" is refused; the empty list has been dealt
        // with by the accept above.
        do
        {
            const auto& token = lexer.peek();
            const auto parameter = expectName ("for a parameter");
            if (method.parameters.contains (parameter))
                fail ("the parameter '" + parameter + "' is named twice", token);
            method.parameters.add (parameter);
        } while (accept (TokenKind::comma));
        expect (TokenKind::rightParen, "to close the parameter list");
    }

    method.body = parseBlock();

    // parseBlock stops at its own '}', so text behind it would go unnoticed without this check.
    if (lexer.peek().kind != TokenKind::end)
        failHere ("text after the method's closing '}': '" + lexer.peek().raw + "'");
    return method;
}

// block := '{' { statement } '}'
ast::Block Parser::parseBlock()
{
    // Held until the block is closed, so blocks inside blocks add up while blocks that follow one
    // another do not.
    const auto guard = nest();
    expect (TokenKind::leftBrace, "to open a block");
    ast::Block block;
    while (! accept (TokenKind::rightBrace))
    {
        // Without this the end of the text would reach parseSimple and be reported as a bad
        // statement instead of an unclosed block.
        if (lexer.peek().kind == TokenKind::end)
            failHere ("the method ends before its block is closed with '}'");
        block.push_back (parseStatement());
    }
    return block;
}

// statement := if | while | for | switch | return | simple
ast::StmtPtr Parser::parseStatement()
{
    const auto& token = lexer.peek();
    const auto kind = token.kind;
    if (kind == TokenKind::kwIf)
        return parseIf();
    if (kind == TokenKind::kwWhile)
        return parseWhile();
    if (kind == TokenKind::kwFor)
        return parseFor();
    if (kind == TokenKind::kwSwitch)
        return parseSwitch();
    if (kind == TokenKind::kwReturn)
        return parseReturn();
    // From here on come tokens that cannot start a statement but are likely slips. parseSimple
    // would refuse them as well, with a message that says less about the cause.
    if (kind == TokenKind::semicolon)
        failHere ("a ';' with no statement before it");
    if (kind == TokenKind::leftBrace)
        failHere ("a block may not stand alone: it must follow if, else, while, for, switch or case");
    if (kind == TokenKind::kwElse)
        failHere ("'else' without an 'if' block just before it");
    if (kind == TokenKind::kwCase || kind == TokenKind::kwDefault)
        failHere ("'" + token.raw + "' outside a switch block");
    return parseSimple();
}

// if := 'if' '(' expression ')' block [ 'else' block ]
ast::StmtPtr Parser::parseIf()
{
    auto node = at<ast::If> (lexer.next());
    node->condition = parseBracketed ("after 'if'", "to close the condition");
    node->then = parseBlock();
    if (accept (TokenKind::kwElse))
    {
        // parseBlock would refuse this 'if' for the lack of a '{'; the check is here to name the
        // accepted form.
        if (lexer.peek().kind == TokenKind::kwIf)
            failHere ("'else if' is refused: write else { if (...) { ... } }");
        // Tells an empty else block from no else at all.
        node->hasElse = true;
        node->otherwise = parseBlock();
    }
    return node;
}

// while := 'while' '(' expression ')' block
ast::StmtPtr Parser::parseWhile()
{
    auto node = at<ast::While> (lexer.next());
    node->condition = parseBracketed ("after 'while'", "to close the condition");
    node->body = parseBlock();
    return node;
}

// for := 'for' 'each' [ type ] name 'in' expression block
//      | 'for' name '=' expression 'to' expression block
ast::StmtPtr Parser::parseFor()
{
    // Both loop forms start with this token, and the form is known only after the next one, so it
    // is kept for the node's position.
    const auto forToken = lexer.next();
    if (accept (TokenKind::kwEach))
    {
        auto node = at<ast::ForEach> (forToken);
        auto first = expectName ("after 'for each'");
        // One name or two is settled by what follows the first. In "for each A b in c" another
        // name follows, so A becomes the filter and b the variable; in "for each b in c" the 'in'
        // follows, so b is the variable and typeFilter stays as constructed.
        if (lexer.peek().kind == TokenKind::identifier)
        {
            node->typeFilter = first;
            first = lexer.next().text;
        }
        node->variable = first;
        expect (TokenKind::kwIn, "after the loop variable");
        node->collection = parseExpression();
        node->body = parseBlock();
        return node;
    }

    auto node = at<ast::For> (forToken);
    node->variable = expectName ("after 'for'");
    expect (TokenKind::equals, "after the loop variable");
    node->from = parseExpression();
    expect (TokenKind::kwTo, "in the counted loop");
    node->limit = parseExpression();
    // "step" is an ordinary name to the lexer, not a keyword. A name cannot continue an
    // expression, so the limit has ended before it and the word can be recognised here.
    if (lexer.peek().kind == TokenKind::identifier && lexer.peek().text == "step")
        failHere ("'step' is refused: count with a while loop instead");
    node->body = parseBlock();
    return node;
}

// switch := 'switch' '(' expression ')' '{' { 'case' '(' expression ')' block } [ 'default' block ] '}'
ast::StmtPtr Parser::parseSwitch()
{
    auto node = at<ast::Switch> (lexer.next());
    node->subject = parseBracketed ("after 'switch'", "to close the switch value");
    // The switch reads its own braces instead of calling parseBlock, so it has to count their
    // level itself.
    const auto guard = nest();
    expect (TokenKind::leftBrace, "to open the switch block");

    while (! accept (TokenKind::rightBrace))
    {
        const auto& token = lexer.peek();
        // Tested before the kind of token, so a second default is refused as well as a case; the
        // closing '}' has already been accepted by the loop condition.
        if (node->hasDefault)
            failHere ("nothing may follow the default block of a switch");

        if (token.kind == TokenKind::kwCase)
        {
            ast::Case c;
            c.line = lexer.next().line;
            expect (TokenKind::leftParen, "after 'case'");
            c.value = parseExpression();
            // A comma is no operator, so parseExpression stops in front of it and the list can be
            // named as the fault.
            if (lexer.peek().kind == TokenKind::comma)
                failHere ("a case takes one value: write one case for each value");
            expect (TokenKind::rightParen, "to close the case value");
            c.body = parseBlock();
            node->cases.push_back (std::move (c));
        }
        else if (token.kind == TokenKind::kwDefault)
        {
            lexer.next();
            node->hasDefault = true;
            node->fallback = parseBlock();
        }
        else
        {
            failHere ("expected 'case', 'default' or '}' in the switch block");
        }
    }
    return node;
}

// return := 'return' expression ';'
ast::StmtPtr Parser::parseReturn()
{
    auto node = at<ast::Return> (lexer.next());
    if (lexer.peek().kind == TokenKind::semicolon)
        failHere ("return needs a value: write return null;");
    node->value = parseExpression();
    expect (TokenKind::semicolon, "after the returned value");
    return node;
}

// simple := target '=' expression ';' | call ';'
ast::StmtPtr Parser::parseSimple()
{
    // A copy, because parsePostfix moves the lexer on and the position is needed afterwards for
    // the node.
    const auto first = lexer.peek();
    if (first.kind != TokenKind::identifier && first.kind != TokenKind::at)
        failHere ("a statement must be an assignment or a call, not " + (first.kind == TokenKind::end ? describeTokenKind (first.kind) : "'" + first.raw + "'"));

    // The target must not be read by parseExpression: '=' is also the equality operator, so "x =
    // 1" would be swallowed whole as a comparison.
    auto target = parsePostfix();

    if (lexer.peek().kind == TokenKind::equals)
    {
        const auto equalsToken = lexer.next();
        switch (target->kind)
        {
            case ast::ExprKind::name:
                if (static_cast<ast::Name&> (*target).indirect)
                    fail ("assigning through @name is refused", first);
                break;
            case ast::ExprKind::member:
            case ast::ExprKind::userProperty:
            case ast::ExprKind::index:
                break;
            case ast::ExprKind::call:
                fail ("a call cannot be assigned to", equalsToken);
            case ast::ExprKind::literal:
            case ast::ExprKind::unary:
            case ast::ExprKind::binary:
                fail ("this cannot be assigned to", equalsToken);
        }
        auto node = at<ast::Assign> (first);
        node->target = std::move (target);
        // From here on '=' means equality again: "x = y = 1" assigns to x the result of comparing
        // y with 1.
        node->value = parseExpression();
        expect (TokenKind::semicolon, "after the assignment");
        return node;
    }

    // Reached by "x + 1;": parsePostfix returns x and stops at the '+', which is then the token
    // reported.
    if (target->kind != ast::ExprKind::call)
        failHere ("a statement must be an assignment or a call");

    auto node = at<ast::CallStmt> (first);
    node->call = std::move (target);
    expect (TokenKind::semicolon, "after the call");
    return node;
}

// expression := unary { operator unary }, evaluated left to right.
ast::ExprPtr Parser::parseExpression()
{
    // Brackets, indexes and arguments all come back through here, so this guard counts a level for
    // each expression inside another.
    const auto guard = nest();
    auto left = parseUnary();

    int lastPrecedence = 0;
    const char* lastSpelling = nullptr;
    int extraLevels = 0; // a chain's tree grows one level for each operator after the first
    while (auto op = binaryOperator (lexer.peek().kind))
    {
        const auto opToken = lexer.next();
        if (lastSpelling != nullptr)
        {
            // The previous operator is enough to compare with: ranks in an accepted chain never
            // rise, so it is the loosest so far. "1 * 2 + 3" goes from 6 to 5 and is read as (1 *
            // 2) + 3, "1 + 2 * 3" goes from 5 to 6 and is refused. A bracketed part starts a chain
            // of its own in a nested call.
            if (op->precedence > lastPrecedence)
                fail (juce::String ("'") + lastSpelling + "' and then '" + ast::spell (op->op)
                          + "' without brackets: ManuScript evaluates left to right, which other languages do not; bracket the part meant to come first",
                      opToken);
            // The loop builds a deep tree without recursing, so no guard sees it. "a & b & c & d"
            // has three operators and counts two extra levels, held while the later operands are
            // parsed.
            ++extraLevels;
            if (++depth > limits.maxNesting.value)
                fail (lang::tooDeep ("nesting", limits.maxNesting), opToken);
        }

        auto node = at<ast::Binary> (opToken);
        node->op = op->op;
        node->left = std::move (left);
        // Reading a unary, not an expression, keeps the chain left to right: the tree so far
        // becomes the left side and just one operand the right.
        node->right = parseUnary();
        left = std::move (node);

        lastPrecedence = op->precedence;
        lastSpelling = ast::spell (op->op);
    }
    // Gives back the levels counted by hand, which no guard does; otherwise a later expression
    // would start too deep.
    depth -= extraLevels;
    return left;
}

// unary := '-' unary | 'not' unary | postfix
ast::ExprPtr Parser::parseUnary()
{
    const auto& token = lexer.peek();
    if (token.kind != TokenKind::minus && token.kind != TokenKind::kwNot)
        return parsePostfix();

    // A run such as "- - - x" recurses here without passing through parseExpression, so it needs
    // its own level.
    const auto guard = nest();
    auto node = at<ast::Unary> (lexer.next());
    node->op = token.kind == TokenKind::minus ? ast::Operator::negate : ast::Operator::logicalNot;
    node->operand = parseUnary();

    // The operand is a single unary, so "not a = 1" would mean (not a) = 1, where other languages
    // read not (a = 1). Ranks 1 and 2, 'or' and 'and', are let through, since "not a and b" is
    // (not a) and b in both readings.
    if (node->op == ast::Operator::logicalNot)
        if (auto op = binaryOperator (lexer.peek().kind); op && op->precedence > 2)
            failHere (juce::String ("'not' followed by '") + ast::spell (op->op) + "' without brackets: write not (a " + ast::spell (op->op) + " b) or (not a) " + ast::spell (op->op) + " b");
    return node;
}

// postfix := primary { '.' member | '.' '_property' ':' name | '[' expression ']' | call arguments }
ast::ExprPtr Parser::parsePostfix()
{
    auto expr = parsePrimary();

    // Each suffix wraps what has been read so far, so "a.b[1]" becomes an Index whose object is
    // the Member b of a. Every branch that moves expr away must store a new node in it before the
    // next turn.
    for (;;)
    {
        const auto& token = lexer.peek();
        if (token.kind == TokenKind::dot)
        {
            lexer.next();
            const bool indirect = accept (TokenKind::at);
            const auto nameToken = lexer.peek();
            const auto name = expectName (indirect ? "after '.@'" : "after '.'");
            // The special form needs the plain '.'; after '.@' the name _property is treated like
            // any other name.
            if (name == "_property" && ! indirect)
            {
                expect (TokenKind::colon, "after '_property'");
                auto property = at<ast::UserProperty> (nameToken);
                property->object = std::move (expr);
                property->property = expectName ("after '_property:'");
                expr = std::move (property);
                // The property is complete and may take further suffixes; going on below would
                // wrap it a second time as a member.
                continue;
            }

            // A '(' right after a member name is taken here, and after a plain name in
            // parsePrimary. One met at the top of the loop therefore follows something that is no
            // method name, as in "(1)(2)" or "f()()".
            if (lexer.peek().kind == TokenKind::leftParen)
            {
                auto call = at<ast::Call> (nameToken);
                call->object = std::move (expr);
                call->method = name;
                call->indirect = indirect;
                call->arguments = parseArguments();
                expr = std::move (call);
            }
            else
            {
                auto member = at<ast::Member> (nameToken);
                member->object = std::move (expr);
                member->member = name;
                member->indirect = indirect;
                expr = std::move (member);
            }
        }
        else if (token.kind == TokenKind::leftBracket)
        {
            const auto guard = nest();
            auto index = at<ast::Index> (lexer.next());
            index->object = std::move (expr);
            index->index = parseExpression();
            expect (TokenKind::rightBracket, "to close the index");
            expr = std::move (index);
        }
        else if (token.kind == TokenKind::leftParen)
        {
            failHere ("only a method name may be called: '(' cannot follow this");
        }
        else if (token.kind == TokenKind::colon)
        {
            failHere ("':' stands only in Self._property:name");
        }
        else
        {
            return expr;
        }
    }
}

// primary := number | text | 'true' | 'false' | 'null' | name [ arguments ]
//          | '@' name ( arguments | '.' ... ) | '(' expression ')'
ast::ExprPtr Parser::parsePrimary()
{
    // A copy, since its text, number and position are used after the lexer has moved on.
    const auto token = lexer.peek();
    const auto kind = token.kind;

    if (kind == TokenKind::integer || kind == TokenKind::real || kind == TokenKind::text
        || kind == TokenKind::kwTrue || kind == TokenKind::kwFalse || kind == TokenKind::kwNull)
    {
        lexer.next();
        auto literal = at<ast::Literal> (token);
        // 'null' matches none of these branches, so its node keeps the value a new Literal has.
        if (kind == TokenKind::integer)
            literal->value = Value::integer (token.integer);
        else if (kind == TokenKind::real)
            literal->value = Value::real (token.real);
        else if (kind == TokenKind::text)
            literal->value = Value::text (token.text);
        else if (kind != TokenKind::kwNull)
            literal->value = Value::boolean (kind == TokenKind::kwTrue);
        return literal;
    }

    if (kind == TokenKind::identifier)
    {
        lexer.next();
        // A call without an object in front leaves the node's object unset; parsePostfix fills it
        // for calls after a '.'.
        if (lexer.peek().kind == TokenKind::leftParen)
        {
            auto call = at<ast::Call> (token);
            call->method = token.text;
            call->arguments = parseArguments();
            return call;
        }
        auto name = at<ast::Name> (token);
        name->identifier = token.text;
        return name;
    }

    if (kind == TokenKind::at)
    {
        lexer.next();
        const auto nameToken = lexer.peek();
        const auto name = expectName ("after '@'");
        if (lexer.peek().kind == TokenKind::leftParen)
        {
            auto call = at<ast::Call> (token);
            call->method = name;
            call->indirect = true;
            call->arguments = parseArguments();
            return call;
        }
        // Checked at once, while the name's token is at hand, so "return @name;" is reported at
        // the name and not at the ';'.
        if (lexer.peek().kind != TokenKind::dot)
            fail ("@" + name + " stands only before '(' (a call by name) or '.' (a plug-in by name)", nameToken);
        auto node = at<ast::Name> (token);
        node->identifier = name;
        node->indirect = true;
        return node;
    }

    if (kind == TokenKind::leftParen)
    {
        lexer.next();
        // Brackets leave no node of their own: the inner tree is returned as it is, and the
        // grouping shows in the tree's shape alone.
        auto inner = parseExpression();
        expect (TokenKind::rightParen, "to close the bracket");
        return inner;
    }

    const auto what = kind == TokenKind::end ? describeTokenKind (kind) : "'" + token.raw + "'";
    // failHere does not return, which is why the function may end without a value.
    failHere ("expected a value but found " + what);
}

// bracketed := '(' expression ')'
ast::ExprPtr Parser::parseBracketed (const juce::String& openContext, const juce::String& closeContext)
{
    expect (TokenKind::leftParen, openContext);
    auto expression = parseExpression();
    expect (TokenKind::rightParen, closeContext);
    return expression;
}

// arguments := '(' [ expression { ',' expression } ] ')'
std::vector<ast::ExprPtr> Parser::parseArguments()
{
    // A call inside a call's arguments costs two levels: this one and that of the expression which
    // holds it.
    const auto guard = nest();
    expect (TokenKind::leftParen, "to open the arguments");
    std::vector<ast::ExprPtr> arguments;
    if (accept (TokenKind::rightParen))
        return arguments;

    do
    {
        // Catches both "(, a)" and "(a, )" before parseExpression would complain about a missing
        // value in general terms.
        if (lexer.peek().kind == TokenKind::rightParen || lexer.peek().kind == TokenKind::comma)
            failHere ("an argument is missing");
        arguments.push_back (parseExpression());
    } while (accept (TokenKind::comma));
    expect (TokenKind::rightParen, "to close the arguments");
    return arguments;
}
} // namespace manuscript
