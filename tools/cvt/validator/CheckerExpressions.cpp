// Expression typing and the inference walker.

#include "tools/cvt/validator/Checker.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/TreeAccess.h"

namespace cvt
{
using namespace tree;
using juce::String;
using juce::var;

namespace
{
// The collection flag has to be tested along with the name, since a collection carries the name of
// its items: a collection named "string" is not itself a text.
bool isPlainString (const Type& t) { return t.name == "string" && ! t.collection; }
bool isList (const Type& t) { return t.name == "SparseArray" && ! t.collection; }
} // namespace

void Checker::declare (Scope& scope, const String& name, const Type& type)
{
    // The name gets a fresh Binding, so a second declaration drops whatever the first one carried,
    // such as isParam or a constant's vocabulary. Marks of that kind must be set after this call,
    // as checkParams does.
    Binding binding;
    binding.type = type;
    binding.declared = true;
    scope[name] = binding;
}

Type Checker::checkExpr (const var& node, const String& path, Scope& scope, int depth)
{
    // The first error ends the work: once it is set, each further call returns the null type at
    // once. Callers can therefore go on after a failed operand without piling up messages, but
    // must look at error before they trust a null type.
    if (error.isNotEmpty())
        return Type::null();
    // A node without "op" is a literal. It is typed before the depth and node checks, so it does
    // not pass through either of them.
    if (! has (node, key::op))
        return inferLiteral (node);
    if (! checkDepth (path, depth, node) || ! touchNode (path, node))
        return Type::null();

    const auto op = opOf (node);
    // Unknown fields are refused before missing ones are looked for. The operator methods called
    // below rely on this and read their required fields without asking whether they exist.
    // getProp, callMethod and call are passed on without it.
    const auto fields = [&] (std::initializer_list<const char*> allowed, std::initializer_list<const char*> required)
    {
        if (! expectFields (node, path, allowed))
            return false;
        for (const auto* name : required)
            if (! requireField (node, path, name))
                return false;
        return true;
    };
    const bool binary = op == "sub" || op == "mul" || op == "div" || op == "mod" || op == "eq" || op == "ne" || op == "lt"
                        || op == "le" || op == "gt" || op == "ge" || op == "and" || op == "or" || op == "concat";

    if (op == "var")
        return fields ({ "op", "name" }, { "name" }) ? checkVar (node, path, scope) : Type::null();
    if (op == "null")
    {
        // The result is dropped because the type is null either way; the call is there to report
        // stray fields.
        fields ({ "op" }, {});
        return Type::null();
    }
    if (op == "neg" || op == "not")
        return fields ({ "op", "a" }, { "a" }) ? checkNegOrNot (node, path, scope, depth) : Type::null();
    if (op == "len")
        return fields ({ "op", "a" }, { "a" }) ? checkLen (node, path, scope, depth) : Type::null();
    if (op == "add" || op == "join")
        return fields ({ "op", "a", "b" }, { "a", "b" }) ? checkAdd (node, path, scope, depth) : Type::null();
    if (binary)
        return fields ({ "op", "a", "b" }, { "a", "b" }) ? checkBinary (node, path, scope, depth) : Type::null();
    if (op == "substr")
        return fields ({ "op", "a", "start", "length" }, { "a", "start" }) ? checkSubstr (node, path, scope, depth) : Type::null();
    if (op == "index")
        return fields ({ "op", "a", "i", "brackets" }, { "a", "i" }) ? checkIndex (node, path, scope, depth) : Type::null();
    if (op == "arrayOf")
        return fields ({ "op", "items" }, { "items" }) ? checkArrayOf (node, path, scope, depth) : Type::null();
    if (op == "dictOf")
        return fields ({ "op", "entries" }, { "entries" }) ? checkDictOf (node, path, scope, depth) : Type::null();
    if (op == "getProp")
        return checkGetProp (node, path, scope, depth);
    if (op == "callMethod")
        return checkCallMethod (node, path, scope, depth);
    if (op == "call")
        return typeOfCall (node, path, scope, depth);

    fail (path, "unknown op \"" + op + "\"", node);
    return Type::null();
}

Type Checker::operandType (const var& node, const String& path, Scope& scope, int depth, const juce::Identifier& field)
{
    // The path grows with the field, so operand "a" of a node at "body[0].value" is reported at
    // "body[0].value.a". The depth comes from operandDepth, which sees the node and the field,
    // where checkLen and checkIndex simply add one.
    return checkExpr (get (node, field), path + "." + field.toString(), scope, operandDepth (node, field, depth));
}

// A variable: declared in the scope, of the type it was declared or
// inferred with.
Type Checker::checkVar (const var& node, const String& path, Scope& scope)
{
    const auto name = get (node, key::name);
    if (! name.isString())
    {
        fail (path + ".name", "must be a string", node);
        return Type::null();
    }
    const auto found = scope.find (name.toString());
    // Being in the scope is not enough: a binding whose declared flag is not set is treated like
    // an unknown name.
    if (found == scope.end() || ! found->second.declared)
    {
        // A misspelt constant of the host reads as an unknown name.
        const auto constant = silent ? std::string() : ObjectCatalog::nearestHostConstant (utf8 (name.toString()));
        // The nearest constant is looked up only when not silent, so the inference passes skip the
        // search.
        fail (path, "undeclared variable \"" + name.toString() + "\"" + (constant.empty() ? String() : ": the nearest taught constant is " + text (constant)), node);
        return Type::null();
    }
    return found->second.type;
}

Type Checker::checkNegOrNot (const var& node, const String& path, Scope& scope, int depth)
{
    const auto op = opOf (node);
    const auto a = operandType (node, path, scope, depth, key::a);
    if (op == "neg")
    {
        if (isNumberLike (a))
            return Type ("number");
        fail (path + ".a", "must be a number", node);
        return Type::null();
    }
    // The operand's type must be exactly boolean. Unlike the text operators, which let "any"
    // through, "not" turns it down.
    if (a.name == "boolean" && ! a.collection)
        return Type ("boolean");
    fail (path + ".a", "must be a boolean", node);
    return Type::null();
}

// The binary operators but add and join. The right side of "and" sees the
// type tests of its left side.
Type Checker::checkBinary (const var& node, const String& path, Scope& scope, int depth)
{
    const auto op = opOf (node);
    const auto a = operandType (node, path, scope, depth, key::a);
    auto tested = testedKinds;
    if (op == "and")
        collectTypeTests (get (node, key::a), tested);
    // The left side is typed before this, under the tests that held outside. The extended copy
    // then stays in force until the method returns, when Restore puts the old map back, so tests
    // made in one "and" do not reach the expressions after it. For the other operators the copy
    // equals the old map and changes nothing.
    Restore<std::map<String, String>> leftSideTests (testedKinds, std::move (tested));
    const auto b = operandType (node, path, scope, depth, key::b);
    // Values of any two types may be compared for equality. Both operands have been checked by
    // now, so errors inside them still count.
    if (op == "eq" || op == "ne")
        return Type ("boolean");
    if (op == "lt" || op == "le" || op == "gt" || op == "ge")
    {
        if (! isNumberLike (a) || ! isNumberLike (b))
            fail (path, "ordered comparison needs numbers", node);
        return Type ("boolean");
    }
    if (op == "and" || op == "or")
    {
        if (a.name != "boolean" || b.name != "boolean")
            fail (path, "logic ops need booleans", node);
        return Type ("boolean");
    }
    if (op == "concat")
    {
        // An operand of type "any" is accepted, since its type is simply not known yet. The else
        // leaves one message for the pair, the left operand's first.
        if (! isPlainString (a) && ! isAny (a))
            fail (path + ".a", "must be a string", node);
        else if (! isPlainString (b) && ! isAny (b))
            fail (path + ".b", "must be a string", node);
        return Type ("string");
    }
    return numericResult (a, b, path, node);
}

Type Checker::checkSubstr (const var& node, const String& path, Scope& scope, int depth)
{
    const auto a = operandType (node, path, scope, depth, key::a);
    const auto start = operandType (node, path, scope, depth, key::start);
    const bool withLength = present (node, key::length);
    // Without a length no operand is read, and "number" fills the variable. withLength keeps it
    // out of the test below.
    const auto length = withLength ? operandType (node, path, scope, depth, key::length) : Type ("number");
    if (! isPlainString (a) && ! isAny (a))
        fail (path + ".a", "must be a string", node);
    else if (! isNumberLike (start))
        fail (path + ".start", "must be a number", node);
    else if (withLength && ! isNumberLike (length))
        fail (path + ".length", "must be a number", node);
    return Type ("string");
}

Type Checker::checkAdd (const var& node, const String& path, Scope& scope, int depth)
{
    const auto a = operandType (node, path, scope, depth, key::a);
    const auto b = operandType (node, path, scope, depth, key::b);
    const bool join = opOf (node) == "join";
    // One text operand is enough to make "add" a join: a text plus a number gives a string, two
    // numbers go on to numericResult. A node already marked "join" stays on the text path, so
    // checking the same node again gives the same answer.
    if (isPlainString (a) || isPlainString (b) || join)
    {
        if (! isTextJoinable (a) || ! isTextJoinable (b))
        {
            fail (path, "text join needs text, a number, or a boolean", node);
            return Type ("string");
        }
        // The host runner adds numbers on "add" and concatenates on "join";
        // inference must leave the tree as it found it.
        if (! join && ! silent)
            node.getDynamicObject()->setProperty (key::op, "join");
        return Type ("string");
    }
    return numericResult (a, b, path, node);
}

Type Checker::numericResult (const Type& a, const Type& b, const String& path, const var& node)
{
    if (! isNumberLike (a))
        fail (path + ".a", "must be a number", node);
    else if (! isNumberLike (b))
        fail (path + ".b", "must be a number", node);
    return Type ("number");
}

Type Checker::checkLen (const var& node, const String& path, Scope& scope, int depth)
{
    const auto a = checkExpr (get (node, key::a), path + ".a", scope, depth + 1);
    // These are the kinds that have a length here. For the other types the message tells the
    // writer what to use instead; a collection gets the general text even if its name is one of
    // those below, because the hints speak of a single object.
    if (isAny (a) || isPlainString (a) || isList (a))
        return Type ("number");
    String message;
    if (! a.collection)
    {
        if (a.name == "Score")
            message = "A score has StaffCount.";
        else if (a.name == "Bar")
            message = "A bar has Length (capital L), the length in ticks.";
        else if (a.name == "Staff")
            message = "A staff has BarCount. Use NthBar(i) (1-based).";
        else if (a.name == "Selection")
            message = "Walk a selection with for (const obj of selection), then filter with if (obj.Type == \"NoteRest\").";
    }
    if (message.isNotEmpty())
        fail (path, message, node);
    else
        fail (path + ".a", "must be a string or SparseArray. A score has StaffCount.", node);
    return Type::null();
}

Type Checker::readListElement (const var& listExpr, const Type& list, Scope& scope, const var& node)
{
    // A list held in a plain local is checked against its binding as well as its type, and
    // requireListElement may refuse the read. A list that comes straight from another expression
    // has no binding and skips this. A list with no known element type yields the null type, which
    // exprType turns into "any" during inference.
    if (const auto name = bareLocalName (listExpr); name.isNotEmpty())
        if (const auto found = scope.find (name); found != scope.end() && ! requireListElement (found->second, name, node))
            return Type::null();
    return list.element != nullptr ? *list.element : Type::null();
}

Type Checker::checkIndex (const var& node, const String& path, Scope& scope, int depth)
{
    if (present (node, key::brackets) && ! get (node, key::brackets).isBool())
    {
        fail (path + ".brackets", "must be a boolean", node);
        return Type::null();
    }
    // A missing "brackets" counts as false, which is the more permissive form: it can also index a
    // collection.
    const bool brackets = present (node, key::brackets) && (bool) get (node, key::brackets);
    const auto listExpr = get (node, key::a);
    const auto a = checkExpr (listExpr, path + ".a", scope, depth + 1);
    const auto i = checkExpr (get (node, key::i), path + ".i", scope, depth + 1);
    if (! isNumberLike (i))
        fail (path + ".i", "must be a number", node);

    // Lists are handled before the two forms part, so they read the same with and without
    // brackets.
    if (isList (a))
        return readListElement (listExpr, a, scope, node);
    if (! brackets)
    {
        // One item of a collection has the collection's name without the flag: indexing a
        // collection of "Bar" gives a single "Bar".
        if (a.collection)
            return Type (a.name);
        if (a.name == "string")
            return Type ("string");
        fail (path + ".a", "must be a SparseArray, collection, or string", node);
        return Type::null();
    }
    if (isPlainString (a))
        return Type ("string");
    // The type of the item is what the catalogue says the object yields when walked. If it names
    // nothing, the element's type stays null.
    if (ObjectCatalog::allowsBracketIndex (utf8 (a.name)))
    {
        const auto* yield = ObjectCatalog::iterableYield (utf8 (a.name));
        return yield != nullptr && ! yield->empty() ? Type (text (*yield)) : Type::null();
    }
    if (a.collection)
    {
        fail (path + ".a", "brackets do not index a typed list property that way. Use NumChildren + list[i] on the list object, or StaffCount/NthStaff on a Score.", node);
        return Type::null();
    }
    const auto hint = text (ObjectCatalog::walkTeachingHint (utf8 (a.name)));
    if (hint.isNotEmpty())
        fail (path + ".a", "brackets do not index " + a.name + ". " + hint, node);
    else
        fail (path + ".a", "brackets index a SparseArray, a string, NoteRest, or a NumChildren list. A score uses StaffCount and NthStaff.", node);
    return Type::null();
}

Type Checker::checkArrayOf (const var& node, const String& path, Scope& scope, int depth)
{
    auto* items = get (node, key::items).getArray();
    if (items == nullptr)
    {
        fail (path + ".items", "must be an array", node);
        return Type::null();
    }
    // An empty list has no item to learn from, so it is a SparseArray without an element type.
    if (items->isEmpty())
        return Type ("SparseArray");
    const auto first = checkExpr (items->getReference (0), path + ".items[0]", scope, depth + 1);
    if (error.isNotEmpty())
        return Type::null();
    for (int i = 1; i < items->size(); ++i)
    {
        const auto item = checkExpr (items->getReference (i), path + ".items[" + String (i) + "]", scope, depth + 1);
        // Each item is compared with the first, and no common type is sought: a number followed by
        // a text is refused, even though commonType is used elsewhere to bring two types together.
        if (error.isEmpty() && ! sameType (first, item))
            fail (path + ".items", "mixed list element types " + first.label() + " and " + item.label(), node);
        if (error.isNotEmpty())
            return Type::null();
    }
    return sparseOf (first);
}

Type Checker::checkDictOf (const var& node, const String& path, Scope& scope, int depth)
{
    auto* entries = get (node, key::entries).getDynamicObject();
    if (entries == nullptr)
    {
        fail (path + ".entries", "must be an object", node);
        return Type::null();
    }
    Type record ("Dictionary");
    for (const auto& entry : entries->getProperties())
    {
        const auto name = entry.name.toString();
        auto type = checkExpr (entry.value, path + ".entries." + name, scope, depth + 1);
        if (error.isNotEmpty())
            return Type::null();
        // The type of each entry is kept under its name, so the record knows more than that it is
        // a Dictionary. The first entry that fails ends the walk and no partial record is
        // returned.
        record.setField (name, std::move (type));
    }
    return record;
}

Type Checker::typeOfCall (const var& node, const String& path, Scope& scope, int depth)
{
    const auto name = callCalleeName (node);
    // While silent, the arguments are typed but the callee's body is not entered. The result comes
    // from what the passes have noted, so a recursive function cannot send inference round in
    // circles.
    if (silent)
    {
        if (auto* args = get (node, key::args).getDynamicObject())
            for (const auto& arg : args->getProperties())
            {
                exprType (arg.value, scope);
                if (error.isNotEmpty())
                    return Type::null();
            }
        return silentCallType (name);
    }
    if (! checkCall (node, path, scope, depth, 0))
        return Type::null();
    const auto produced = producedReturn (name);
    // The conflict must be tested first. producedReturn gives the null type for a function with
    // conflicting returns, and the next test would report that as having no return value.
    if (returnsConflict (name))
        fail (path, "function \"" + name + "\" returns more than one type", node);
    else if (returns.hasReturn.count (name) == 0 || ! returns.hasReturn.at (name) || produced.name.isEmpty() || produced.name == "null")
        fail (path, "function \"" + name + "\" has no return value", node);
    else
        return produced;
    return Type::null();
}

Type Checker::exprType (const var& node, Scope& scope)
{
    const bool clean = error.isEmpty();
    Type type;
    {
        Restore<bool> quiet (silent, true);
        type = checkExpr (node, "infer", scope, 0);
    }
    // Null has two meanings for the caller: an error raised by this very call gives null, while a
    // type that is merely unknown becomes "any". If an error was already set on entry, checkExpr
    // returns at once and the answer is "any".
    if (clean && error.isNotEmpty())
        return Type::null();
    if (type.name.isEmpty() || type.name == "null")
        return Type ("any");
    return type;
}

void Checker::inferNode (const var& node, Scope& scope, const String& functionName)
{
    if (error.isNotEmpty())
        return;
    if (auto* array = node.getArray())
    {
        for (const auto& element : *array)
            inferNode (element, scope, functionName);
        return;
    }
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return;

    const auto op = opOf (node);
    if (op == "let")
    {
        const auto value = get (node, key::value);
        // The value is walked before the name is declared, so calls inside it are noted in the
        // scope as it stood before the statement. An annotation then wins over the type found, and
        // a value without a type is declared as "any" so that later uses still find the name.
        inferNode (value, scope, functionName);
        auto type = exprType (value, scope);
        const auto annotation = get (node, key::type);
        if (annotation.isString() && annotation.toString().isNotEmpty())
            type = annotatedType (annotation.toString());
        if (type.name.isEmpty() || type.name == "null")
            type = Type ("any");
        if (get (node, key::name).isString())
            declare (scope, get (node, key::name).toString(), type);
        return;
    }
    if (op == "forEach")
    {
        const auto in = get (node, key::in);
        inferNode (in, scope, functionName);
        const auto collection = exprType (in, scope);
        Type item ("any");
        const auto* yield = ObjectCatalog::iterableYield (utf8 (collection.name));
        // The sources are tried from the most exact to the least: the list's element type, the
        // collection's item, then what the catalogue says the object yields. If none applies the
        // item is "any", and the body is still walked.
        if (isList (collection) && collection.element != nullptr)
            item = *collection.element;
        else if (collection.collection)
            item = Type (collection.name);
        else if (! isAny (collection) && ObjectCatalog::allowsForOf (utf8 (collection.name)) && yield != nullptr && ! yield->empty())
            item = Type (text (*yield));
        // The loop works on a copy of the scope, so its item and the names declared in its body
        // are gone after it.
        auto inner = scope;
        if (get (node, key::item).isString())
            declare (inner, get (node, key::item).toString(), item);
        inferNode (get (node, key::loopBody), inner, functionName);
        return;
    }
    if (op == "call")
    {
        // The arguments come first, so in f(g(1)) the call of g is noted before the call of f.
        inferNode (get (node, key::args), scope, functionName);
        noteCall (node, scope);
        return;
    }
    if (op == "return")
    {
        if (! present (node, key::value))
        {
            // A return without a value is noted as null. One with a value goes through exprType,
            // which turns a null type into "any", so noteReturn can tell the two apart.
            noteReturn (functionName, Type::null());
            return;
        }
        const auto value = get (node, key::value);
        inferNode (value, scope, functionName);
        noteReturn (functionName, exprType (value, scope));
        return;
    }
    // Other nodes are walked in the same scope, not a copy. A name declared in the branch of a
    // condition therefore stays known to the statements that follow during inference.
    for (const auto& member : object->getProperties())
        inferNode (member.value, scope, functionName);
}
} // namespace cvt
