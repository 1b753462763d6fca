/*
 * Finishes a parsed script tree in place. One walk keys the arguments of the script's own calls by
 * parameter; a second writes on for...of loops how a collection of known type is walked. The
 * second walk follows the statements in source order with a table of the variable types inferred
 * so far; nested scopes work on copies of it, and what they learn about list elements is merged
 * back. Nodes are shared handles, so a change made through a const var reaches the caller's tree.
 * The argument walk covers the whole tree first, so its faults are reported ahead of loop faults.
 */
#include "tools/cvt/script/ScriptLowering.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/script/ScriptTree.h"

#include <map>
#include <string>

namespace cvt::lowering
{
namespace
{
using juce::var;
using script::isOp;
using script::opOf;

/** A fault the lowering finds in a node, placed at the node's first token. */
lang::Diagnostic faultAt (const var& node, const juce::String& sentence)
{
    lang::Diagnostic diagnostic;
    const auto& line = node[script::id ("_line")];
    diagnostic.line = line.isVoid() ? 1 : (int) line;
    diagnostic.column = (int) node[script::id ("_col")];
    diagnostic.message = sentence;
    return diagnostic;
}

using ParameterTable = std::map<juce::String, juce::StringArray>;

/** A pass over a node: done, or the first fault (the tree is then left
    lowered in part). */
using Done = lang::Outcome<bool>;

// Works from the leaves up: in f(g(1)) a wrong count for g is reported before one for f. Calls to
// names missing from the table keep their argument array.
Done lowerPositionalCalls (const var& node, const ParameterTable& table)
{
    if (auto* array = node.getArray())
    {
        for (const auto& item : *array)
            if (auto done = lowerPositionalCalls (item, table); ! done.ok())
                return done;
        return true;
    }
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return true;
    for (const auto& property : object->getProperties())
        if (auto done = lowerPositionalCalls (property.value, table); ! done.ok())
            return done;

    // The parser gives a call without arguments an empty object, and a finished call holds an
    // object too, so both are passed over here.
    if (! isOp (node, "call") || ! node[script::id ("args")].isArray())
        return true;
    const auto found = table.find (node[script::id ("name")].toString());
    if (found == table.end())
        return true;

    // Refers into the array that the call node still owns. Setting the new args property releases
    // that array, so the named object has to be complete by then.
    const auto& args = *node[script::id ("args")].getArray();
    const auto& params = found->second;
    if (args.size() != params.size())
        return Done::failure (faultAt (node, "\"" + found->first + "\" takes " + juce::String (params.size()) + " argument(s), got " + juce::String (args.size()) + ". Pass exactly " + juce::String (params.size()) + " value(s)."));
    // With function f(a, b), the call f(1, 2) turns from args [1, 2] into { a: 1, b: 2 }. The size
    // check above is what makes index i valid in both lists.
    auto named = script::object();
    for (int i = 0; i < params.size(); ++i)
        script::put (named, params[i], args[i]);
    object->setProperty (script::id ("args"), named);
    return true;
}

// What the lowering knows of a value's type. It serves to choose how a for...of walks, so "any" is
// a proper answer wherever the type cannot be told.
struct ForOfType
{
    std::string kind;
    // True for a catalogue list whose items are of type kind. A script's own list has kind
    // SparseArray and false here.
    bool isCollection = false;
    // Item type of a SparseArray, empty while it is not known.
    std::string element;
};

ForOfType forOfAny() { return { "any", false, {} }; }

// "Tuplet[]" becomes a SparseArray with element Tuplet, "Tuplet" stays a plain kind. The size test
// keeps the subtraction from wrapping round on a very short text.
ForOfType forOfTypeFromAnnotation (const std::string& text)
{
    if (text.size() >= 2 && text.compare (text.size() - 2, 2, "[]") == 0)
        return { "SparseArray", false, text.substr (0, text.size() - 2) };
    return { text, false, {} };
}

using TypeTable = std::map<std::string, ForOfType>;

std::string str (const var& v) { return v.toString().toStdString(); }

ForOfType typeOfProp (const ForOfType& t, const std::string& prop)
{
    if (t.isCollection || t.kind.empty() || t.kind == "any" || ObjectCatalog::findProperty (t.kind, prop) != nullptr)
        return forOfAny();
    if (const auto* property = ObjectCatalog::findScoreProperty (t.kind, prop))
        return { property->type, property->collection, {} };
    return forOfAny();
}

// Learns the element type of a script list from one item stored in it. Unknown, null and
// dictionary items and catalogue lists say nothing usable and leave the element as it was.
void recordSparseElement (ForOfType& list, const ForOfType& item)
{
    if (list.kind != "SparseArray" || list.isCollection || item.isCollection || item.kind.empty() || item.kind == "any"
        || item.kind == "null" || item.kind == "Dictionary")
        return;
    if (list.element.empty())
        list.element = item.kind;
    else if (list.element != item.kind)
        list.element.clear();
}

// Infers a type without changing the tree, recursing down the object side of a chain: for a.b[0]
// it types a, then the property, then the item. Ops not handled here, such as arithmetic and
// script calls, give "any".
ForOfType typeOfExpr (const var& e, const TypeTable& types)
{
    if (e.isInt() || e.isInt64() || e.isDouble())
        return { "number" };
    if (e.isBool())
        return { "boolean" };
    if (e.isString())
        return { "string" };
    if (e.getDynamicObject() == nullptr)
        return forOfAny();

    const auto op = opOf (e);
    if (op == "var")
    {
        // These two names are settled before the table is searched, so a script variable of the
        // same name does not change the answer.
        const auto name = str (e[script::id ("name")]);
        if (name == "Sibelius" || name == "Helpers")
            return { name };
        const auto found = types.find (name);
        return found != types.end() ? found->second : forOfAny();
    }
    if (op == "getProp")
        return typeOfProp (typeOfExpr (e[script::id ("obj")], types), str (e[script::id ("prop")]));
    if (op == "callMethod")
    {
        const auto t = typeOfExpr (e[script::id ("obj")], types);
        if (t.isCollection || t.kind.empty() || t.kind == "any")
            return forOfAny();
        const auto* method = ObjectCatalog::findMethod (t.kind, str (e[script::id ("method")]));
        if (method != nullptr && ! method->returns.empty())
            return { method->returns, method->returnsCollection, {} };
        return forOfAny();
    }
    if (op == "arrayOf")
    {
        ForOfType list { "SparseArray" };
        if (auto* items = e[script::id ("items")].getArray())
            for (const auto& item : *items)
                recordSparseElement (list, typeOfExpr (item, types));
        return list;
    }
    if (op == "dictOf")
        return { "Dictionary" };
    if (op == "index")
    {
        // Indexing takes one layer off: a script list gives its element, a catalogue list a single
        // value of its kind. The isCollection tests matter because a list of strings also has kind
        // "string".
        const auto t = typeOfExpr (e[script::id ("a")], types);
        if (t.kind == "string" && ! t.isCollection)
            return { "string" };
        if (t.kind == "SparseArray" && ! t.isCollection)
            return t.element.empty() ? forOfAny() : ForOfType { t.element };
        if (t.isCollection)
            return { t.kind };
        return forOfAny();
    }
    return forOfAny();
}

// Nested scopes work on a copy of the table, so without this step a push inside one would be
// forgotten after it. Names the outer table does not hold are left behind.
void mergeSparseElementTypes (TypeTable& outer, const TypeTable& inner)
{
    for (auto& [name, type] : outer)
    {
        if (type.kind != "SparseArray" || type.isCollection)
            continue;
        const auto found = inner.find (name);
        if (found == inner.end())
            continue;
        const auto& innerElement = found->second.element;
        if (type.element.empty())
            type.element = innerElement;
        else if (! innerElement.empty() && innerElement != type.element)
            type.element.clear();
    }
}

Done lowerForOfLoops (const var& node, TypeTable& types);

// The table must reflect the statements before a loop, not those after it. In let found = [];
// found.push(t); for (const x of found) { } the let enters a list, the push adds the type of t,
// and the loop gives x that type.
Done lowerForOfBlock (const var& block, TypeTable& types)
{
    auto* statements = block.getArray();
    if (statements == nullptr)
        return true;
    for (const auto& statement : *statements)
    {
        if (auto done = lowerForOfLoops (statement, types); ! done.ok())
            return done;

        if (isOp (statement, "callMethod") && statement[script::id ("method")].toString() == "push" && isOp (statement[script::id ("obj")], "var"))
        {
            const auto found = types.find (str (statement[script::id ("obj")][script::id ("name")]));
            if (found != types.end())
                if (auto* args = statement[script::id ("args")].getArray())
                    for (const auto& arg : *args)
                        recordSparseElement (found->second, typeOfExpr (arg, types));
        }
        else if (isOp (statement, "setIndex") && isOp (statement[script::id ("a")], "var"))
        {
            const auto found = types.find (str (statement[script::id ("a")][script::id ("name")]));
            if (found != types.end())
                recordSparseElement (found->second, typeOfExpr (statement[script::id ("value")], types));
        }
        else if (isOp (statement, "let"))
        {
            // A written annotation outranks the initial value. That is how let found: Tuplet[] =
            // []; gets an element type, which the empty literal cannot supply.
            const auto& annotation = statement[script::id ("type")];
            auto type = annotation.isString() && annotation.toString().isNotEmpty() ? forOfTypeFromAnnotation (str (annotation))
                                                                                    : typeOfExpr (statement[script::id ("value")], types);
            if (type.kind.empty() || type.kind == "null")
                type = forOfAny();
            types[str (statement[script::id ("name")])] = type;
        }
    }
    return true;
}

// Called once for each order of the operands, since the string may stand on either side. After
// x.Type == "Tuplet", with Tuplet known to the catalogue, x counts as a Tuplet in the then branch
// only.
void narrow (const var& x, const var& y, TypeTable& child)
{
    if (isOp (x, "getProp") && x[script::id ("prop")].toString() == "Type" && isOp (x[script::id ("obj")], "var") && y.isString()
        && ObjectCatalog::isKnownType (str (y)))
        child[str (x[script::id ("obj")][script::id ("name")])] = { str (y) };
}

Done lowerForOf (const var& node, TypeTable& types)
{
    node.getDynamicObject()->removeProperty (script::id ("_forOf"));
    if (auto done = lowerForOfLoops (node[script::id ("in")], types); ! done.ok())
        return done;

    const auto t = typeOfExpr (node[script::id ("in")], types);
    const auto& kind = t.kind;
    ForOfType item = forOfAny();
    juce::String inKind;

    if (kind == "SparseArray" && ! t.isCollection)
    {
        inKind = "SparseArray";
        item = t.element.empty() ? forOfAny() : ForOfType { t.element };
    }
    else if (t.isCollection)
    {
        inKind = "SparseArray";
        item = { kind };
    }
    else if (ObjectCatalog::allowsForOf (kind))
    {
        // The loop is marked with the type's own name, and the catalogue says what one step
        // yields. Without that entry the item could not be typed, so the loop is refused.
        const auto* yielded = ObjectCatalog::iterableYield (kind);
        if (yielded == nullptr || yielded->empty())
            return Done::failure (faultAt (node, "for...of on " + juce::String (kind) + " needs iterableYield in the catalog."));
        inKind = juce::String (kind);
        item = { *yielded };
    }
    else if (! kind.empty() && kind != "any")
    {
        const auto hint = ObjectCatalog::walkTeachingHint (kind);
        return Done::failure (hint.empty() ? faultAt (node, "for...of needs Selection, Folder, SparseArray, or a typed list, not " + juce::String (kind) + ".")
                                           : faultAt (node, "no for...of on " + juce::String (kind) + ". " + juce::String (hint)));
    }

    // For an unknown collection type nothing is written: the loop passes without inKind and its
    // item counts as "any".
    if (inKind.isNotEmpty())
        script::put (node, script::id ("inKind"), inKind);

    // The item variable lives in a copy, so it hides an outer variable of the same name in the
    // body and is gone after the loop.
    auto child = types;
    child[str (node[script::id ("item")])] = item;
    if (auto done = lowerForOfLoops (node[script::id ("do")], child); ! done.ok())
        return done;
    mergeSparseElementTypes (types, child);
    return true;
}

// Ops that open a scope get a copy of the table; other nodes pass the same table on to their
// properties. A void var, as for an omitted part of a for, counts as done.
Done lowerForOfLoops (const var& node, TypeTable& types)
{
    if (node.isArray())
        return lowerForOfBlock (node, types);
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return true;

    const auto op = opOf (node);
    if (op == "forEach" && (bool) node[script::id ("_forOf")])
        return lowerForOf (node, types);
    if (op == "let")
        return lowerForOfLoops (node[script::id ("value")], types);
    if (op == "for")
    {
        // Copied before the init part, so that a variable declared there reaches the condition,
        // update and body but not the code after the loop.
        auto child = types;
        const auto& init = node[script::id ("init")];
        if (! init.isVoid())
        {
            if (auto done = lowerForOfLoops (init, child); ! done.ok())
                return done;
            if (isOp (init, "let"))
            {
                const auto& annotation = init[script::id ("type")];
                child[str (init[script::id ("name")])] = annotation.isString() && annotation.toString().isNotEmpty()
                                                ? ForOfType { str (annotation) }
                                                : typeOfExpr (init[script::id ("value")], child);
            }
        }
        for (const auto* key : { "cond", "update", "do" })
            if (auto done = lowerForOfLoops (node[script::id (key)], child); ! done.ok())
                return done;
        mergeSparseElementTypes (types, child);
        return true;
    }
    if (op == "if")
    {
        if (auto done = lowerForOfLoops (node[script::id ("cond")], types); ! done.ok())
            return done;
        // Narrowing goes into the copy, and only when the whole condition is one equality: x.Type
        // == "Tuplet" && y narrows nothing.
        auto child = types;
        const auto& cond = node[script::id ("cond")];
        if (isOp (cond, "eq"))
        {
            narrow (cond[script::id ("a")], cond[script::id ("b")], child);
            narrow (cond[script::id ("b")], cond[script::id ("a")], child);
        }
        if (auto done = lowerForOfLoops (node[script::id ("then")], child); ! done.ok())
            return done;
        // Merged before the copy for else is taken, so the else branch sees element types learnt
        // in the then branch, but not the narrowing.
        mergeSparseElementTypes (types, child);
        const auto& elseBlock = node[script::id ("else")];
        if (! elseBlock.isVoid())
        {
            auto elseChild = types;
            if (auto done = lowerForOfLoops (elseBlock, elseChild); ! done.ok())
                return done;
            mergeSparseElementTypes (types, elseChild);
        }
        return true;
    }
    if (op == "while")
    {
        if (auto done = lowerForOfLoops (node[script::id ("cond")], types); ! done.ok())
            return done;
        auto child = types;
        if (auto done = lowerForOfLoops (node[script::id ("do")], child); ! done.ok())
            return done;
        mergeSparseElementTypes (types, child);
        return true;
    }

    const auto properties = object->getProperties();
    for (const auto& property : properties)
        if (auto done = lowerForOfLoops (property.value, types); ! done.ok())
            return done;
    return true;
}
} // namespace

lang::Outcome<var> lower (var script)
{
    ParameterTable parameters;
    // The tree must come from parseScript, which always sets this array; it is dereferenced
    // unchecked.
    const auto& functions = *script[script::id ("functions")].getArray();
    // All functions are collected before any call is lowered, so a call may stand before the
    // function it names. A function without params gets an empty list, which makes f(1) fail with
    // "takes 0 argument(s), got 1".
    for (const auto& function : functions)
    {
        const auto name = function[script::id ("name")].toString();
        if (name.isEmpty())
            continue;
        juce::StringArray names;
        if (auto* params = function[script::id ("params")].getArray())
            for (const auto& param : *params)
                names.add (param[script::id ("name")].toString());
        parameters[name] = names;
    }

    if (const auto done = lowerPositionalCalls (script, parameters); ! done.ok())
        return done.failedAs<var>();

    // Each function starts from a table that holds its parameters and nothing else, so a variable
    // of the main script counts as "any" inside it.
    for (const auto& function : functions)
    {
        TypeTable types;
        if (auto* params = function[script::id ("params")].getArray())
            for (const auto& param : *params)
            {
                const auto& type = param[script::id ("type")];
                types[str (param[script::id ("name")])] = type.isString() && type.toString().isNotEmpty() ? forOfTypeFromAnnotation (str (type)) : forOfAny();
            }
        if (const auto done = lowerForOfBlock (function[script::id ("body")], types); ! done.ok())
            return done.failedAs<var>();
    }
    TypeTable topLevel;
    if (const auto done = lowerForOfBlock (script[script::id ("body")], topLevel); ! done.ok())
        return done.failedAs<var>();
    return script;
}
} // namespace cvt::lowering
