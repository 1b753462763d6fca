/*
 * Turns a script tree into source text by walking it recursively and joining the pieces. print()
 * makes one Printer, which writes the functions first and then the top-level body. Statements hand
 * their operands to the expression printer, which adds parentheses from operator ranks, so the
 * tree's grouping survives in flat text. Failure travels through one shared error string: the
 * first message stays, the text built so far is dropped, and print() returns the message as the
 * outcome. The escaping and identifier rules are public statics that the Printer also uses.
 */
#include "tools/cvt/script/ScriptPrinter.h"

#include "tools/cvt/script/ScriptTree.h"

#include <cmath>
#include <cstdio>

namespace cvt
{
namespace
{
using juce::var;
using script::opOf;

juce::String indentText (int indent) { return juce::String::repeatedString ("  ", indent); }

// True when the member is present and its text is not empty, so a missing key, an empty string and
// a node that is no object all count as absent. The key must be a string literal, because
// script::id caches Identifiers by the pointer and not by the characters.
bool hasText (const var& node, const char* key)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty (script::id (key)) && object->getProperty (script::id (key)).toString().isNotEmpty();
}

// Tests presence alone: a member that holds null still counts. This keeps "return null;" (a value
// member that is void) apart from "return;" (no value member).
bool has (const var& node, const char* key)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty (script::id (key));
}

/** Six significant digits in the general notation, with a point, whatever
    the process locale. */
juce::String formatDecimal (double value)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%g", value);
    return juce::String (buffer).replaceCharacter (',', '.');
}

// Good for one tree: the error is never cleared, and once it is set printExpr returns empty text
// for everything.
class Printer
{
public:
    // The first fault met, or empty while all has gone well. Callers test it after each function
    // or statement, since the returned text alone does not show a failure.
    juce::String error;

    juce::String printScript (const var& tree)
    {
        // setError returns nothing, so the comma expression records the message and then yields
        // the empty string that is returned. The same form is used throughout the class.
        if (tree.getDynamicObject() == nullptr)
            return setError ("expected an object"), juce::String();
        // Both members must be arrays even when they hold nothing: a script without functions
        // still needs an empty list.
        if (! tree[script::id ("functions")].isArray() || ! has (tree, "body") || ! tree[script::id ("body")].isArray())
            return setError ("expected a script { functions, body }"), juce::String();

        // Streams, here and in printBlock: a juce::String grows to the exact
        // size asked, so a script of many statements was copied whole once
        // a statement.
        juce::MemoryOutputStream out;
        for (const auto& function : *tree[script::id ("functions")].getArray())
        {
            // The separator goes before each function but the first, so the text neither starts
            // nor ends with blank lines when there is no body.
            if (out.getDataSize() > 0)
                out << "\n\n";
            out << printFunction (function);
            if (error.isNotEmpty())
                return {};
        }
        const auto& body = *tree[script::id ("body")].getArray();
        if (! body.isEmpty())
        {
            // A blank line parts the body from the last function; with no functions the body
            // starts at the top of the text.
            if (out.getDataSize() > 0)
                out << "\n\n";
            for (const auto& statement : body)
            {
                out << printStmt (statement, 0) << "\n";
                if (error.isNotEmpty())
                    return {};
            }
        }
        return out.toUTF8();
    }

private:
    // Keeps the earliest message. Faults recorded later, while the callers unwind, do not replace
    // it.
    void setError (const juce::String& message)
    {
        if (error.isEmpty())
            error = message;
    }

    // Writes the header line, then the description as an indented string literal on its own line,
    // then the body block. The description stands before the opening brace and is not one of the
    // statements.
    juce::String printFunction (const var& function)
    {
        if (function.getDynamicObject() == nullptr)
            return setError ("expected a function object"), juce::String();
        const auto name = function[script::id ("name")].toString();
        if (name.isEmpty())
            return setError ("function missing name"), juce::String();

        // A parameter without a type prints as its bare name, so a typed a and an untyped b give
        // "(a: T, b)", where T is the text of the type member.
        juce::StringArray params;
        if (auto* list = function[script::id ("params")].getArray())
            for (const auto& param : *list)
                params.add (param[script::id ("name")].toString() + (hasText (param, "type") ? ": " + param[script::id ("type")].toString() : juce::String()));

        juce::String out = "function " + name + "(" + params.joinIntoString (", ") + ")\n";
        if (hasText (function, "description"))
            out << "    \"" << ScriptPrinter::escapeString (function[script::id ("description")].toString()) << "\"\n";

        // A fresh list takes the locals and then the body, so the tree's own array is left as it
        // was.
        juce::Array<var> statements;
        if (auto* locals = function[script::id ("locals")].getDynamicObject())
            for (const auto& local : locals->getProperties())
            {
                // Each local, a name with its start value, becomes a new let node ahead of the
                // body. A local n of 0 prints as "let n = 0;" at the top of the function.
                auto let = script::object();
                script::put (let, script::id ("op"), "let");
                script::put (let, script::id ("name"), local.name.toString());
                script::put (let, script::id ("value"), local.value);
                statements.add (let);
            }
        if (! function[script::id ("body")].isArray())
            return setError ("function missing body"), juce::String();
        statements.addArray (*function[script::id ("body")].getArray());
        return out + printBlock (statements, 0);
    }

    // The opening brace follows the caller's header on the same line, and the closing one lines up
    // with `indent`, the caller's own level. No newline follows it, so that " else " can be added
    // directly.
    juce::String printBlock (const var& list, int indent)
    {
        auto* statements = list.getArray();
        if (statements == nullptr)
            return setError ("expected a statement list"), juce::String();
        juce::MemoryOutputStream out;
        out << "{\n";
        for (const auto& statement : *statements)
        {
            out << printStmt (statement, indent + 1) << "\n";
            // The block is still closed after a fault, but this text is thrown away in print().
            if (error.isNotEmpty())
                break;
        }
        out << indentText (indent) << "}";
        return out.toUTF8();
    }

    /** +1 for name++, -1 for name--, 0 otherwise. */
    static int incDecOf (const var& node)
    {
        // The node must have the exact shape of x = x + 1 or x = x - 1, with the variable on the
        // left. 1 + x gives 0 here and prints in full.
        if (opOf (node) != "set" || ! hasText (node, "name"))
            return 0;
        const auto& value = node[script::id ("value")];
        const auto op = opOf (value);
        if (op != "add" && op != "sub")
            return 0;
        const auto& b = value[script::id ("b")];
        // The step must be a whole number: a double 1.0 or the string "1" is written out as an
        // ordinary assignment.
        if (! (b.isInt() || b.isInt64()) || (juce::int64) b != 1)
            return 0;
        // The variable read must be the one assigned, otherwise x = y + 1 would shrink to x++.
        if (opOf (value[script::id ("a")]) != "var" || value[script::id ("a")][script::id ("name")].toString() != node[script::id ("name")].toString())
            return 0;
        return op == "add" ? 1 : -1;
    }

    // An expression standing alone, as between brackets or after "=". The minimum of 0 lies below
    // every operator's rank, so it gets no outer parentheses.
    juce::String value (const var& node) { return printExpr (node, 0, false); }

    // Gives the statement with its leading indent and without a final newline, which the caller
    // adds. Simple statements end in a semicolon, those with a block end in its brace.
    juce::String printStmt (const var& node, int indent)
    {
        if (! has (node, "op"))
            return setError ("expected a statement op"), juce::String();
        const auto op = opOf (node);
        const auto pad = indentText (indent);
        // Optional target for the result of a call. With into "r", a call of f on 1 prints as "r =
        // f(1);"; without it, as "f(1);". Only the two call forms below use it.
        const auto into = hasText (node, "into") ? node[script::id ("into")].toString() + " = " : juce::String();

        if (op == "let")
            return pad + "let " + node[script::id ("name")].toString() + (hasText (node, "type") ? ": " + node[script::id ("type")].toString() : juce::String())
                   + " = " + value (node[script::id ("value")]) + ";";
        if (op == "set")
        {
            if (const auto step = incDecOf (node))
                return pad + node[script::id ("name")].toString() + (step > 0 ? "++;" : "--;");
            return pad + node[script::id ("name")].toString() + " = " + value (node[script::id ("value")]) + ";";
        }
        if (op == "setProp")
            return pad + printMemberAccess (node[script::id ("obj")], node[script::id ("prop")].toString()) + " = " + value (node[script::id ("value")]) + ";";
        if (op == "setIndex")
            return pad + printSetIndex (node) + ";";
        if (op == "callMethod")
            return pad + into + printCallMethodExpr (node) + ";";
        if (op == "call")
            return pad + into + printCallExpr (node) + ";";
        if (op == "if")
        {
            auto out = pad + "if (" + value (node[script::id ("cond")]) + ") " + printBlock (node[script::id ("then")], indent);
            // Presence decides, not content: an empty else list still prints an else with an empty
            // block. An if nested in the else list is printed inside that block, not as "else if".
            if (has (node, "else"))
                out << " else " << printBlock (node[script::id ("else")], indent);
            return out;
        }
        if (op == "while")
            return pad + "while (" + value (node[script::id ("cond")]) + ") " + printBlock (node[script::id ("do")], indent);
        if (op == "for")
        {
            // Any of the three clauses may be missing and then leaves its place empty; with none
            // of them the header reads "for (; ; )".
            auto clause = [&] (const char* key, bool isExpression)
            {
                const auto& part = node[script::id (key)];
                if (part.isVoid())
                    return juce::String();
                return isExpression ? value (part) : printForClause (part);
            };
            // Separate locals fix the order init, cond, update, so the error kept is that of the
            // leftmost bad clause. The operands of one long + could be evaluated in another order.
            const auto init = clause ("init", false);
            const auto cond = clause ("cond", true);
            const auto update = clause ("update", false);
            return pad + "for (" + init + "; " + cond + "; " + update + ") " + printBlock (node[script::id ("do")], indent);
        }
        if (op == "forEach")
            return pad + "for (const " + node[script::id ("item")].toString() + " of " + value (node[script::id ("in")]) + ") " + printBlock (node[script::id ("do")], indent);
        if (op == "break")
            return pad + "break;";
        if (op == "continue")
            return pad + "continue;";
        if (op == "return")
            return pad + (has (node, "value") ? "return " + value (node[script::id ("value")]) + ";" : juce::String ("return;"));
        // These ops are spelled exactly like the statements they print, so the op itself serves as
        // the text.
        if (op == "print" || op == "printWarning" || op == "printError")
            return pad + op + "(" + value (node[script::id ("value")]) + ");";
        if (op == "exit")
            return pad + "exit();";
        setError ("unknown statement op '" + op + "'");
        return {};
    }

    // The statement forms allowed in a for header, without indent or semicolon, as the header
    // supplies its own separators. Blocks, jumps and output statements end in an error.
    juce::String printForClause (const var& node)
    {
        if (! has (node, "op"))
            return setError ("expected a for clause"), juce::String();
        // Tested before the general "set" below, which would otherwise print i++ as "i = i + 1".
        if (const auto step = incDecOf (node))
            return node[script::id ("name")].toString() + (step > 0 ? "++" : "--");
        const auto op = opOf (node);
        const auto into = hasText (node, "into") ? node[script::id ("into")].toString() + " = " : juce::String();
        if (op == "let")
            return "let " + node[script::id ("name")].toString() + (hasText (node, "type") ? ": " + node[script::id ("type")].toString() : juce::String())
                   + " = " + value (node[script::id ("value")]);
        if (op == "set")
            return node[script::id ("name")].toString() + " = " + value (node[script::id ("value")]);
        if (op == "setProp")
            return printMemberAccess (node[script::id ("obj")], node[script::id ("prop")].toString()) + " = " + value (node[script::id ("value")]);
        if (op == "setIndex")
            return printSetIndex (node);
        if (op == "callMethod")
            return into + printCallMethodExpr (node);
        if (op == "call")
            return into + printCallExpr (node);
        setError ("unsupported for clause op '" + op + "'");
        return {};
    }

    // Handles values that carry no op. A raw array or an object without an op is refused: list and
    // object literals must come as arrayOf and dictOf nodes.
    juce::String printLiteral (const var& v)
    {
        if (v.isVoid() || v.isUndefined())
            return "null";
        if (v.isBool())
            return (bool) v ? "true" : "false";
        if (v.isInt() || v.isInt64())
            return juce::String ((juce::int64) v);
        if (v.isDouble())
            return formatDecimal ((double) v);
        if (v.isString())
            return "\"" + ScriptPrinter::escapeString (v.toString()) + "\"";
        setError ("unsupported literal");
        return {};
    }

    // Prints a node for a place that needs at least minPrecedence. Looser operators get
    // parentheses; with parenthesesOnEqual, so do those of the same rank, which is how right
    // operands keep their grouping. For example sub(a, sub(b, c)) gives "a - (b - c)", while
    // sub(sub(a, b), c) gives "a - b - c".
    juce::String printExpr (const var& node, int minPrecedence, bool parenthesesOnEqual)
    {
        // After a fault the text is lost anyway, so the walk stops descending here.
        if (error.isNotEmpty())
            return {};
        if (! has (node, "op"))
            return printLiteral (node);

        const auto op = opOf (node);
        juce::String text;
        // The rank of forms that hold together by themselves, such as names, calls and bracketed
        // lists. No caller asks for more than 100, nor for 100 with parenthesesOnEqual, so these
        // never get parentheses.
        int precedence = 100;

        bool known = true;
        if (op == "null")
            text = "null";
        else if (op == "var")
        {
            text = node[script::id ("name")].toString();
            if (! ScriptPrinter::isPlainIdentifier (text))
                setError ("var name is not an identifier");
        }
        else if (op == "getProp")
            text = printMemberAccess (node[script::id ("obj")], node[script::id ("prop")].toString());
        else if (op == "callMethod")
            text = printCallMethodExpr (node);
        else if (op == "call")
            text = printCallExpr (node);
        else if (op == "neg" || op == "not")
        {
            // Above every binary operator and below member access: neg(add(a, b)) gives "-(a +
            // b)", and a property read from neg(a) gives "(-a).x". Passing true for the operand
            // turns neg(neg(a)) into "-(-a)", where "--a" would run the signs together.
            precedence = 90;
            if (! has (node, "a"))
                setError ("unary op missing a");
            else
                text = (op == "neg" ? "-" : "!") + printExpr (node[script::id ("a")], 90, true);
        }
        else if (op == "len")
            text = printMemberAccess (node[script::id ("a")], "length");
        else if (op == "index")
            text = printExpr (node[script::id ("a")], 100, false) + "[" + value (node[script::id ("i")]) + "]";
        else if (op == "substr")
            text = "substr(" + value (node[script::id ("a")]) + ", " + value (node[script::id ("start")]) + (has (node, "length") ? ", " + value (node[script::id ("length")]) : juce::String()) + ")";
        else if (op == "arrayOf")
            text = printArrayOf (node);
        else if (op == "dictOf")
            text = printDictOf (node);
        else
            known = printBinary (node, op, text, precedence);
        if (! known)
        {
            setError ("unknown expression op '" + op + "'");
            return {};
        }
        // With mul (80) as the parent, an add (70) inside it becomes "(a + b) * c". With add as
        // the parent, a mul inside it stays bare: "a + b * c".
        if (precedence < minPrecedence || (parenthesesOnEqual && precedence == minPrecedence))
            return "(" + text + ")";
        return text;
    }

    // A missing items list prints as "[]", whereas printDictOf treats missing entries as an error.
    juce::String printArrayOf (const var& node)
    {
        juce::StringArray items;
        if (auto* list = node[script::id ("items")].getArray())
            for (const auto& item : *list)
                items.add (value (item));
        return "[" + items.joinIntoString (", ") + "]";
    }

    // Entries come out in the object's insertion order. Keys are written without quotes, so each
    // must pass isPlainIdentifier.
    juce::String printDictOf (const var& node)
    {
        auto* entries = node[script::id ("entries")].getDynamicObject();
        if (entries == nullptr)
        {
            setError ("dictOf missing entries");
            return {};
        }
        if (entries->getProperties().isEmpty())
            return "{}";
        juce::StringArray parts;
        for (const auto& entry : entries->getProperties())
        {
            if (! ScriptPrinter::isPlainIdentifier (entry.name.toString()))
                setError ("dictOf key is not an identifier");
            parts.add (entry.name.toString() + ": " + value (entry.value));
        }
        return "{ " + parts.joinIntoString (", ") + " }";
    }

    // A binary operation into `text`, with its precedence; false when `op`
    // names none.
    bool printBinary (const var& node, const juce::String& op, juce::String& text, int& precedence)
    {
        // Operator text and rank per op; a higher rank binds tighter, and only the order of the
        // ranks matters. add, join and concat share "+", so the text alone does not tell them
        // apart.
        static const std::pair<const char*, std::pair<const char*, int>> binaries[] = {
            { "mul", { "*", 80 } }, { "div", { "/", 80 } }, { "mod", { "%", 80 } }, { "add", { "+", 70 } },
            { "join", { "+", 70 } }, { "sub", { "-", 70 } }, { "concat", { "+", 70 } }, { "lt", { "<", 60 } },
            { "le", { "<=", 60 } }, { "gt", { ">", 60 } }, { "ge", { ">=", 60 } }, { "eq", { "==", 50 } },
            { "ne", { "!=", 50 } }, { "and", { "&&", 40 } }, { "or", { "||", 30 } },
        };

        bool known = false;
        for (const auto& [name, form] : binaries)
            if (op == name)
            {
                known = true;
                precedence = form.second;
                // Checked here because a missing operand would otherwise reach printLiteral as
                // void and appear as "null".
                if (! has (node, "a") || ! has (node, "b"))
                    setError ("binary op missing a/b");
                else
                    text = printExpr (node[script::id ("a")], precedence, false) + " " + form.first + " " + printExpr (node[script::id ("b")], precedence, true);
            }
        return known;
    }

    // The object is printed at rank 100, so an operator expression is wrapped: "(a + b).x". The
    // property is checked afterwards, so a fault inside the object is the one reported.
    juce::String printMemberAccess (const var& object, const juce::String& property)
    {
        auto text = printExpr (object, 100, false) + "." + property;
        if (! ScriptPrinter::isPlainIdentifier (property))
            setError ("property name is not an identifier");
        return text;
    }

    // Has neither indent nor semicolon, so statements and for clauses can share it.
    juce::String printSetIndex (const var& node)
    {
        return printExpr (node[script::id ("a")], 100, false) + "[" + value (node[script::id ("i")]) + "] = " + value (node[script::id ("value")]);
    }

    // Arguments are a plain list here, printed by position; no list gives "()". Compare
    // printCallExpr, whose arguments are keyed by name.
    juce::String printCallMethodExpr (const var& node)
    {
        const auto method = node[script::id ("method")].toString();
        if (! ScriptPrinter::isPlainIdentifier (method))
            return setError ("callMethod method is not an identifier"), juce::String();
        juce::StringArray args;
        if (auto* list = node[script::id ("args")].getArray())
            for (const auto& arg : *list)
                args.add (value (arg));
        return printExpr (node[script::id ("obj")], 100, false) + "." + method + "(" + args.joinIntoString (", ") + ")";
    }

    // Prefers the name member and falls back to the retired routine key when name is missing or
    // empty.
    static juce::String callName (const var& node)
    {
        return hasText (node, "name") ? node[script::id ("name")].toString() : node[script::id ("routine")].toString();
    }

    // Arguments are an object keyed by parameter name, but only the values are written: { a: 1, b:
    // 2 } for f gives "f(1, 2)". Their insertion order therefore has to be the parameters' order,
    // or values would land on the wrong parameters when the text is parsed.
    juce::String printCallExpr (const var& node)
    {
        auto* args = node[script::id ("args")].getDynamicObject();
        if (args == nullptr)
            return setError ("call missing args"), juce::String();
        juce::StringArray values;
        for (const auto& arg : args->getProperties())
            values.add (value (arg.value));
        return callName (node) + "(" + values.joinIntoString (", ") + ")";
    }
};
} // namespace

// The error must be tested before the text is used, because a failed run can leave partial source
// behind.
lang::Outcome<juce::String> ScriptPrinter::print (const var& tree)
{
    Printer printer;
    auto source = printer.printScript (tree);
    if (printer.error.isNotEmpty())
        return lang::Outcome<juce::String>::failure (printer.error);
    return source;
}

// Gives the inside of a string literal; the caller adds the quotes. Tab, line feed and carriage
// return become two-character escapes, and other characters pass through as UTF-8.
juce::String ScriptPrinter::escapeString (const juce::String& text)
{
    // One growing buffer: a juce::String grows to the exact size asked, so
    // adding to it a character at a time copies it whole every time.
    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 16);
    for (auto c : text)
    {
        if (c == '\t')
            out << "\\t";
        else if (c == '\n')
            out << "\\n";
        else if (c == '\r')
            out << "\\r";
        else
        {
            // Without the extra backslash a quote would end the literal early, and a backslash
            // would join with the character after it. The text a"b becomes a\"b.
            if (c == '"' || c == '\\')
                out << "\\";
            out.appendUTF8Char (c);
        }
    }
    return out.toUTF8();
}

// Decides whether a name can stand in source unquoted: ASCII letters, digits and underscores, no
// leading digit, and no reserved word. So "_tmp" and "x1" pass, while "1x", "for" and the empty
// string fail. The reserved words are matched with case, so "For" passes.
bool ScriptPrinter::isPlainIdentifier (const juce::String& text)
{
    static const juce::StringArray reserved { "function", "routine", "if", "else", "while", "for", "let", "const", "var", "of", "in", "as", "return",
                                              "break", "continue", "print", "printWarning", "printError", "exit", "true", "false" };
    if (text.isEmpty() || reserved.contains (text))
        return false;
    auto isLetter = [] (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (! isLetter (text[0]))
        return false;
    for (auto c : text)
        if (! isLetter (c) && ! (c >= '0' && c <= '9'))
            return false;
    return true;
}
} // namespace cvt
