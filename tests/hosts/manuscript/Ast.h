#pragma once

#include "tests/hosts/manuscript/Value.h"

#include <memory>
#include <type_traits>
#include <vector>

// The syntax tree of one method body. Nodes keep the file line and column of
// their first token, which is where errors about them are reported.
namespace manuscript::ast
{
struct Node
{
    int line = 0;
    int column = 0;
};

enum class ExprKind
{
    literal,      // 1, 2.5, 'text', true, false, null
    name,         // x
    member,       // object.Name, object.@name
    userProperty, // Self._property:name
    index,        // object[index]
    call,         // Name(args), @name(args), object.Name(args), object.@name(args)
    unary,        // -x, not x
    binary        // x op y
};

enum class Operator
{
    negate,
    logicalNot,
    orOp,
    andOp,
    equal,
    notEqual,
    less,
    greater,
    lessEqual,
    greaterEqual,
    concat,
    add,
    subtract,
    multiply,
    divide,
    remainder
};

/** The spelling of an operator, for messages. */
const char* spell (Operator op);

struct Expr : Node
{
    explicit Expr (ExprKind k) : kind (k) {}
    virtual ~Expr() = default;
    const ExprKind kind;
};

using ExprPtr = std::unique_ptr<Expr>;

struct Literal : Expr
{
    Literal() : Expr (ExprKind::literal) {}
    Value value;
};

/** A name read as a value. `indirect` is set for @name, whose value names the thing meant. */
struct Name : Expr
{
    Name() : Expr (ExprKind::name) {}
    juce::String identifier;
    bool indirect = false;
    int slot = -1; // the local variable's slot, when the name is a local or parameter
};

/** object.Name, or object.@name where the value of the local `name` is the member's name. */
struct Member : Expr
{
    Member() : Expr (ExprKind::member) {}
    ExprPtr object;
    juce::String member;
    bool indirect = false;
    int indirectSlot = -1;
};

struct UserProperty : Expr
{
    UserProperty() : Expr (ExprKind::userProperty) {}
    ExprPtr object;
    juce::String property;
};

struct Index : Expr
{
    Index() : Expr (ExprKind::index) {}
    ExprPtr object;
    ExprPtr index;
};

/** A call. With no object it calls a method of the running plug-in or a
    built-in function; with an object it calls a member of it. */
struct Call : Expr
{
    Call() : Expr (ExprKind::call) {}
    ExprPtr object; // null for Name(args) and @name(args)
    juce::String method;
    bool indirect = false; // @name: the local's value is the method's name
    int indirectSlot = -1;
    std::vector<ExprPtr> arguments;
};

struct Unary : Expr
{
    Unary() : Expr (ExprKind::unary) {}
    Operator op = Operator::negate;
    ExprPtr operand;
};

struct Binary : Expr
{
    Binary() : Expr (ExprKind::binary) {}
    Operator op = Operator::add;
    ExprPtr left;
    ExprPtr right;
};

enum class StmtKind
{
    assign,
    call,
    ifElse,
    whileLoop,
    forLoop,
    forEach,
    switchCase,
    returnValue
};

struct Stmt : Node
{
    explicit Stmt (StmtKind k) : kind (k) {}
    virtual ~Stmt() = default;
    const StmtKind kind;
};

using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

/** target = value; the target is a Name, Member, UserProperty or Index. */
struct Assign : Stmt
{
    Assign() : Stmt (StmtKind::assign) {}
    ExprPtr target;
    ExprPtr value;
};

struct CallStmt : Stmt
{
    CallStmt() : Stmt (StmtKind::call) {}
    ExprPtr call;
};

struct If : Stmt
{
    If() : Stmt (StmtKind::ifElse) {}
    ExprPtr condition;
    Block then;
    Block otherwise;
    bool hasElse = false;
};

struct While : Stmt
{
    While() : Stmt (StmtKind::whileLoop) {}
    ExprPtr condition;
    Block body;
};

/** for name = from to limit { } : from up to limit - 1. */
struct For : Stmt
{
    For() : Stmt (StmtKind::forLoop) {}
    juce::String variable;
    int slot = -1;
    ExprPtr from;
    ExprPtr limit;
    Block body;
};

/** for each [Type] name in collection { } */
struct ForEach : Stmt
{
    ForEach() : Stmt (StmtKind::forEach) {}
    juce::String typeFilter;
    juce::String variable;
    int slot = -1;
    ExprPtr collection;
    Block body;
};

struct Case
{
    ExprPtr value;
    Block body;
    int line = 0;
};

struct Switch : Stmt
{
    Switch() : Stmt (StmtKind::switchCase) {}
    ExprPtr subject;
    std::vector<Case> cases;
    Block fallback;
    bool hasDefault = false;
};

struct Return : Stmt
{
    Return() : Stmt (StmtKind::returnValue) {}
    ExprPtr value;
};

/** To, const when From is. */
template <typename From, typename To>
using Like = std::conditional_t<std::is_const_v<From>, const To, To>;

/** Calls onExpr for each expression directly inside the expression, in source order. */
template <typename E, typename OnExpr>
void visitChildren (E& expr, OnExpr&& onExpr)
{
    switch (expr.kind)
    {
        case ExprKind::literal:
        case ExprKind::name:
            break;
        case ExprKind::member: onExpr (*static_cast<Like<E, Member>&> (expr).object); break;
        case ExprKind::userProperty: onExpr (*static_cast<Like<E, UserProperty>&> (expr).object); break;
        case ExprKind::index:
        {
            auto& node = static_cast<Like<E, Index>&> (expr);
            onExpr (*node.object);
            onExpr (*node.index);
            break;
        }
        case ExprKind::call:
        {
            auto& node = static_cast<Like<E, Call>&> (expr);
            if (node.object != nullptr)
                onExpr (*node.object);
            for (auto& argument : node.arguments)
                onExpr (*argument);
            break;
        }
        case ExprKind::unary: onExpr (*static_cast<Like<E, Unary>&> (expr).operand); break;
        case ExprKind::binary:
        {
            auto& node = static_cast<Like<E, Binary>&> (expr);
            onExpr (*node.left);
            onExpr (*node.right);
            break;
        }
    }
}

/** Calls onExpr for each expression and onBlock for each block directly
    inside the statement, in source order. */
template <typename S, typename OnExpr, typename OnBlock>
void visitParts (S& stmt, OnExpr&& onExpr, OnBlock&& onBlock)
{
    switch (stmt.kind)
    {
        case StmtKind::assign:
        {
            auto& node = static_cast<Like<S, Assign>&> (stmt);
            onExpr (*node.target);
            onExpr (*node.value);
            break;
        }
        case StmtKind::call: onExpr (*static_cast<Like<S, CallStmt>&> (stmt).call); break;
        case StmtKind::ifElse:
        {
            auto& node = static_cast<Like<S, If>&> (stmt);
            onExpr (*node.condition);
            onBlock (node.then);
            onBlock (node.otherwise);
            break;
        }
        case StmtKind::whileLoop:
        {
            auto& node = static_cast<Like<S, While>&> (stmt);
            onExpr (*node.condition);
            onBlock (node.body);
            break;
        }
        case StmtKind::forLoop:
        {
            auto& node = static_cast<Like<S, For>&> (stmt);
            onExpr (*node.from);
            onExpr (*node.limit);
            onBlock (node.body);
            break;
        }
        case StmtKind::forEach:
        {
            auto& node = static_cast<Like<S, ForEach>&> (stmt);
            onExpr (*node.collection);
            onBlock (node.body);
            break;
        }
        case StmtKind::switchCase:
        {
            auto& node = static_cast<Like<S, Switch>&> (stmt);
            onExpr (*node.subject);
            for (auto& c : node.cases)
            {
                onExpr (*c.value);
                onBlock (c.body);
            }
            onBlock (node.fallback);
            break;
        }
        case StmtKind::returnValue: onExpr (*static_cast<Like<S, Return>&> (stmt).value); break;
    }
}

/** One parsed method: its parameters, its body and the local slots it needs
    (parameters first, then every other name the body assigns). */
struct Method
{
    juce::String name;
    juce::StringArray parameters;
    Block body;
    juce::StringArray locals;
    int line = 0;
    int column = 0;
};
} // namespace manuscript::ast
