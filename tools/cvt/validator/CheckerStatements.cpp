// Statements, scopes and the flow typing of open bindings.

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
// One row per op for checkStmt: allowed goes to expectFields and the names in required to
// requireField, before the op's own method runs. The lists are views that own nothing, so write
// rows as braces inside the table instead of copying them from temporaries.
struct StatementFields
{
    const char* op;
    std::initializer_list<const char*> allowed, required;
};

// callMethod and call check their own fields.
const StatementFields statementFields[] = {
    { "let", { "op", "name", "value", "type" }, { "name", "value" } },
    { "set", { "op", "name", "value" }, { "name", "value" } },
    { "setProp", { "op", "obj", "prop", "value" }, { "obj", "prop", "value" } },
    { "setIndex", { "op", "a", "i", "value" }, { "a", "i", "value" } },
    { "if", { "op", "cond", "then", "else" }, { "cond", "then" } },
    { "while", { "op", "cond", "do" }, { "cond", "do" } },
    { "for", { "op", "init", "cond", "update", "do" }, { "do" } },
    { "forEach", { "op", "item", "in", "do", "inKind" }, { "item", "in", "do" } },
    { "break", { "op" }, {} },
    { "continue", { "op" }, {} },
    { "return", { "op", "value" }, {} },
    { "print", { "op", "value" }, { "value" } },
    { "printWarning", { "op", "value" }, { "value" } },
    { "printError", { "op", "value" }, { "value" } },
    { "exit", { "op" }, {} },
};

/** The words an enumerated property of a property bag takes. */
juce::StringArray choicesOf (const ObjectPropertySpec& property)
{
    // Commas separate the words, no quote character is recognised, and blanks are dropped, so "a,
    // b,,c" gives a, b and c.
    juce::StringArray words;
    words.addTokens (text (property.choices), ",", "");
    words.trim();
    words.removeEmptyStrings();
    return words;
}

/** "; the nearest is X" for a word spelt close to one of the choices. */
String nearestChoice (const String& word, const juce::StringArray& choices)
{
    // The catalog compares UTF-8 std::strings, hence the conversions both ways. With no near word
    // the result is an empty string, so callers append it without a test.
    std::vector<std::string> names;
    for (const auto& choice : choices)
        names.push_back (utf8 (choice));
    const auto nearest = ObjectCatalog::nearestName (utf8 (word), names);
    return nearest.empty() ? String() : "; the nearest is " + text (nearest);
}
} // namespace

// Null has two forms here, a value that is nothing and a node whose op is "null"; checkLet opens a
// binding for either.
bool Checker::isNullLiteral (const var& value) { return isNothing (value) || opOf (value) == "null"; }

// An arrayOf node whose items is missing or not an array does not count as empty, so checkLet will
// not open a list for it.
bool Checker::isEmptyArrayLiteral (const var& value)
{
    auto* items = get (value, key::items).getArray();
    return opOf (value) == "arrayOf" && items != nullptr && items->isEmpty();
}

// Wording for the "cannot infer type" message. The empty array must be tested before the general
// op case, or it would be described as "arrayOf".
String Checker::exprDescribe (const var& value)
{
    if (isNullLiteral (value))
        return "null";
    if (isEmptyArrayLiteral (value))
        return "[]";
    if (has (value, key::op))
        return opOf (value);
    if (value.isString())
        return "string";
    if (value.isBool())
        return "boolean";
    if (isNumber (value))
        return "number";
    return "expression";
}

// Blocks are checked on a copy of the scope, so what they learn about an open binding would be
// lost without this. After let xs = [] and a push inside an if, the outer xs takes over the
// element type. Names declared just in the block are not copied out.
void Checker::mergeOpenBindings (Scope& outer, const Scope& inner)
{
    for (auto& [name, binding] : outer)
    {
        // A binding already settled outside keeps its type, so narrowing by applyTypeGuard inside
        // a block does not overwrite it.
        if (! binding.isOpen())
            continue;
        const auto found = inner.find (name);
        if (found == inner.end())
            continue;
        binding.type = found->second.type;
        binding.openList = found->second.openList;
        binding.openNull = found->second.openNull;
        // The line travels with the type so that a later conflict can point at the push inside the
        // block.
        binding.line = found->second.line;
    }
}

// Narrows a local inside a then branch: for a condition such as x.Type == "Note", x is redeclared
// as that kind in the scope passed in. Callers must pass the branch's copy, since the declaration
// would otherwise outlast the branch. Only an eq at the top of the condition is examined.
void Checker::applyTypeGuard (const var& cond, Scope& scope)
{
    if (opOf (cond) != "eq")
        return;
    const auto guard = [&] (const var& typeRead, const var& kind)
    {
        if (opOf (typeRead) != "getProp" || get (typeRead, key::prop).toString() != "Type" || ! kind.isString())
            return;
        // The receiver must be a bare local, as there is no binding to retype otherwise. A text
        // that is no known type leaves the scope as it was, without an error.
        const auto name = bareLocalName (get (typeRead, key::obj));
        if (name.isNotEmpty() && ObjectCatalog::isKnownType (utf8 (kind.toString())))
            declare (scope, name, Type (kind.toString()));
    };
    // Both operand orders are tried, so a kind written on the left narrows as well.
    guard (get (cond, key::a), get (cond, key::b));
    guard (get (cond, key::b), get (cond, key::a));
}

// Matches on the method name alone and ignores the receiver's type, so a Delete on an unrelated
// object also counts.
bool Checker::blockCallsDelete (const var& tree)
{
    return anyNode (tree, [] (const var& node) { return opOf (node) == "callMethod" && get (node, key::method).toString() == "Delete"; });
}

// Learns or checks the element type of a named list. The first informative push settles an open
// list, and later ones must fit it. Returns false just for a conflict; a silent pass, an empty
// name or an unknown name yields true and changes nothing.
bool Checker::noteListPush (Scope& scope, const String& name, const Type& elementType, const var& node)
{
    if (silent || name.isEmpty())
        return true;
    const auto found = scope.find (name);
    if (found == scope.end())
        return true;
    auto& binding = found->second;
    if (binding.openList)
    {
        // A push of null or of an untyped value tells nothing about the element, so the list stays
        // open for a later push to settle.
        if (isInformative (elementType))
        {
            binding.type = sparseOf (elementType);
            binding.line = nodeLine (node);
            binding.openList = false;
        }
        return true;
    }
    // The test runs one way, from the new value to the settled element: the first push fixes the
    // type and later pushes do not widen it.
    if (binding.type.element == nullptr || assignable (elementType, *binding.type.element))
        return true;
    const auto& element = *binding.type.element;
    if (binding.line > 0)
    {
        const int line = nodeLine (node);
        fail ("list", name + " has both " + element.label() + " (pushed on line " + String (binding.line) + ") and " + elementType.label()
                          + (line > 0 ? " (pushed on line " + String (line) + ")." : String (".")),
              node);
    }
    else
        fail ("list", "expected " + element.label() + ", got " + elementType.label(), node);
    return false;
}

// Guards reads of a list that began as [] and has no element type yet. In a silent pass it lets
// the read through, matching noteListPush, which does not settle lists in that pass.
bool Checker::requireListElement (const Binding& binding, const String& name, const var& node)
{
    if (! binding.openList || silent)
        return true;
    fail ("list", name + " is read before any push, and nothing has been pushed yet. Push an element first, or write let " + name + ": Element[] = [];", node);
    return false;
}

// Entry point for a single statement. It tests the node's form, picks the method for its op and
// passes the scope on, so bindings made by a let are seen by the statements that follow. loopDepth
// is what makes break and continue legal; callDepth is handed down for checkCall.
bool Checker::checkStmt (const var& node, const String& path, Scope& scope, int depth, int loopDepth, int callDepth)
{
    // An error stays set once recorded, and the checks stop at it. This is why many methods here
    // return error.isEmpty() instead of keeping a result of their own.
    if (error.isNotEmpty())
        return false;
    if (! has (node, key::op))
    {
        fail (path, "statement must be an object with \"op\"", node);
        return false;
    }
    // Runs before dispatch because blocks lead back to this method; the depth has to be tested
    // before going further down.
    if (! checkDepth (path, depth, node) || ! touchNode (path, node))
        return false;
    const auto op = opOf (node);
    // These two ops leave before the table lookup; with no rows of their own they would otherwise
    // end as unknown ops.
    if (op == "callMethod")
    {
        checkCallMethod (node, path, scope, depth);
        return error.isEmpty();
    }
    if (op == "call")
        return checkCall (node, path, scope, depth, callDepth);

    // A new op needs a row here as well as a branch below: without the row it is refused, and
    // without the branch it falls through to the print case and has its value checked as an
    // expression.
    const StatementFields* row = nullptr;
    for (const auto& r : statementFields)
        if (op == r.op)
            row = &r;
    if (row == nullptr)
    {
        fail (path, "unknown op \"" + op + "\"", node);
        return false;
    }
    // From here on the op's method can rely on its required fields having passed requireField, but
    // it must still test their kind, for example that name is a string.
    if (! expectFields (node, path, row->allowed))
        return false;
    for (const auto* required : row->required)
        if (! requireField (node, path, required))
            return false;

    if (op == "let")
        return checkLet (node, path, scope, depth);
    if (op == "set")
        return checkSet (node, path, scope, depth);
    if (op == "setProp")
        return checkSetProp (node, path, scope, depth);
    if (op == "setIndex")
        return checkSetIndex (node, path, scope, depth);
    if (op == "if")
        return checkIf (node, path, scope, depth, loopDepth, callDepth);
    if (op == "while")
        return checkWhile (node, path, scope, depth, loopDepth, callDepth);
    if (op == "for")
        return checkFor (node, path, scope, depth, loopDepth, callDepth);
    if (op == "forEach")
        return checkForEach (node, path, scope, depth, loopDepth, callDepth);
    if (op == "return")
        return checkReturn (node, path, scope, depth);
    if (op == "break" || op == "continue")
    {
        // Zero means no enclosing loop. The loop checks pass loopDepth + 1 to their bodies, while
        // an if passes it on unchanged.
        if (loopDepth == 0)
            fail (path, op + " outside a loop", node);
        return error.isEmpty();
    }
    if (op == "exit")
        return true;
    checkExpr (get (node, key::value), path + ".value", scope, depth + 1); // print, printWarning, printError take any value
    return error.isEmpty();
}

// Declares a variable with the annotated type, an open type for null or [], or the type of its
// value, in that order of preference. The value is checked before the name is declared, so it is
// judged against the scope as it stood before this let.
bool Checker::checkLet (const var& node, const String& path, Scope& scope, int depth)
{
    const auto nameValue = get (node, key::name);
    if (! nameValue.isString())
    {
        fail (path + ".name", "must be a string", node);
        return false;
    }
    const auto name = nameValue.toString();
    // An entry whose declared flag is false does not block the name; checkSet applies the same
    // flag and refuses to assign to such an entry.
    if (const auto found = scope.find (name); found != scope.end() && found->second.declared)
    {
        fail (path, "\"" + name + "\" is already declared", node);
        return false;
    }
    const auto value = get (node, key::value);
    const auto type = checkExpr (value, path + ".value", scope, depth + 1);
    if (error.isNotEmpty())
        return false;
    // What it holds where the script wrote it: a named value of the host,
    // or a literal text.
    const auto origin = originOf (node, "value", -1, value, scope);
    // The origin is written after declare, onto the entry that declare made. Callers set openNull
    // or openList after this for the same reason.
    const auto declareHolding = [&] (const Type& declared)
    {
        declare (scope, name, declared);
        auto& binding = scope[name];
        binding.constant = origin.constant;
        binding.vocab = origin.vocab;
        binding.word = origin.word;
    };

    if (present (node, key::type))
    {
        const auto annotation = get (node, key::type);
        if (! annotation.isString())
        {
            fail (path + ".type", "must be a string", node);
            return false;
        }
        Type annotated;
        if (! parseAnnotation (annotation.toString(), annotated, path + ".type", node))
            return false;
        // null and an untyped [] are exempt because assignable would refuse them for a list
        // annotation: with let xs: Note[] = [] the source has no element type while the target has
        // one.
        const bool untypedStart = type.name == "null" || (type.name == "SparseArray" && ! type.collection && type.element == nullptr);
        if (! untypedStart && ! assignable (type, annotated))
        {
            fail (path + ".value", "annotation on \"" + name + "\" expected " + annotated.label() + ", got " + type.label(), node);
            return false;
        }
        // The annotation wins over the value's own type, and neither open flag is set, so later
        // pushes and sets are compared with what the script declared.
        declareHolding (annotated);
        return true;
    }

    // Stays open until checkSet sees the first informative value.
    if (isNullLiteral (value))
    {
        declareHolding (Type ("null"));
        scope[name].openNull = true;
        return true;
    }
    // Stays open until noteListPush sees the first informative element, by a push or by a write
    // with brackets.
    if (isEmptyArrayLiteral (value))
    {
        declareHolding (Type ("SparseArray"));
        scope[name].openList = true;
        return true;
    }
    // The literal forms have been dealt with above, so this catches other expressions that come
    // out as null or without a type, which give later uses nothing to check against.
    if (type.name.isEmpty() || type.name == "null")
    {
        fail (path, "cannot infer type of " + exprDescribe (value), node);
        return false;
    }
    declareHolding (type);
    return true;
}

// Assigns to a declared variable. While the binding is open from null, the first informative value
// sets its type; after that values must be assignable to it. With let x = null, then x = 5, x is a
// number from that line on.
bool Checker::checkSet (const var& node, const String& path, Scope& scope, int depth)
{
    const auto nameValue = get (node, key::name);
    if (! nameValue.isString())
    {
        fail (path + ".name", "must be a string", node);
        return false;
    }
    const auto name = nameValue.toString();
    if (const auto found = scope.find (name); found == scope.end() || ! found->second.declared)
    {
        fail (path, "undeclared variable \"" + name + "\"", node);
        return false;
    }
    const auto type = checkExpr (get (node, key::value), path + ".value", scope, depth + 1);
    if (error.isNotEmpty())
        return false;
    const auto origin = originOf (node, "value", -1, get (node, key::value), scope);
    // The origin is replaced on each assignment, so checkSetProp sees the word or constant the
    // variable holds now and not the one from its let.
    auto& binding = scope[name];
    binding.constant = origin.constant;
    binding.vocab = origin.vocab;
    binding.word = origin.word;
    if (binding.openNull)
    {
        // Another null or an untyped value is accepted and leaves the type undecided.
        if (! isInformative (type))
            return true;
        // Lists, records and collections cannot follow null: such a variable has to start as [] or
        // with its real value.
        if (! isNullHoldableType (type))
        {
            fail ("null", "null only holds a score object, string, number, or boolean. " + name + " is assigned a " + type.label()
                              + atLine (nodeLine (node), "assigned") + ".",
                  node);
            return false;
        }
        binding.type = type;
        binding.line = nodeLine (node);
        binding.openNull = false;
        return true;
    }
    if (! assignable (type, binding.type))
        fail (path + ".value", "expected " + binding.type.label() + ", got " + type.label(), node);
    return error.isEmpty();
}

// Checks in the order receiver, property, writability, value, so a wrong property is reported
// before anything about the value. The value then passes through one chain of tests that stops at
// the first one that applies.
bool Checker::checkSetProp (const var& node, const String& path, Scope& scope, int depth)
{
    const auto propValue = get (node, key::prop);
    if (! propValue.isString())
    {
        fail (path + ".prop", "must be a string", node);
        return false;
    }
    const auto prop = propValue.toString();
    const auto receiver = checkExpr (get (node, key::obj), path + ".obj", scope, depth + 1);
    if (error.isNotEmpty())
        return false;
    // Without a receiver type the property cannot be looked up. The silent pass goes on, since
    // types may still be undecided there.
    if (isAny (receiver) && ! silent)
    {
        refuseUntypedReceiver (get (node, key::obj), prop, false, path, node);
        return false;
    }
    Type propertyType;
    bool writable = false;
    if (! lookupProperty (receiver, prop, propertyType, writable, path, node))
        return false;
    if (! writable)
    {
        // A note from the catalog replaces the generic read-only message when the property has
        // one.
        const auto* property = ObjectCatalog::findScoreProperty (utf8 (receiver.name), utf8 (prop));
        const auto note = property != nullptr ? text (property->note) : String();
        fail (path, note.isNotEmpty() ? note : prop + " is read-only", node);
        return false;
    }
    const auto value = checkExpr (get (node, key::value), path + ".value", scope, depth + 1);
    if (error.isNotEmpty())
        return false;
    const auto written = get (node, key::value);
    // Two catalog lookups feed the chain below: this one gives the fixed words of an enumerated
    // property, and findScoreProperty gives the vocabulary of a score property. Either may be
    // null.
    const auto* bag = ObjectCatalog::findProperty (utf8 (receiver.name), utf8 (prop));
    // What the value holds where the script wrote it: a literal text, a
    // named value of the host, or a variable holding one.
    const auto origin = originOf (node, "value", -1, written, scope);
    const auto* scoreProperty = ObjectCatalog::findScoreProperty (utf8 (receiver.name), utf8 (prop));
    // A record with known fields has a fixed set of keys; one without known fields skips this
    // test. Further down, the vocabulary branch has an empty body because the test in its
    // condition does the work, and its false merely keeps the assignability test from running too.
    if (receiver.name == "Dictionary" && ! receiver.fields.empty() && receiver.field (prop) == nullptr)
        fail (path, "cannot add key \"" + prop + "\" to " + receiver.label(), node);
    else if (bag != nullptr && bag->kind == ObjectPropertyKind::enumChoice && origin.word.isNotEmpty() && ! choicesOf (*bag).contains (origin.word))
    {
        // The host takes none but its own words; another would reach it unchanged.
        const auto choices = choicesOf (*bag);
        // When the word came through a variable the message names it, as the text itself does not
        // appear on the reported line.
        fail (path + ".value", "\"" + origin.word + "\" " + (written.isString() ? String() : "(held by " + get (written, key::name).toString() + ") ") + "is not one of the words "
                                   + receiver.label() + "." + prop + " takes: " + choices.joinIntoString (", ") + nearestChoice (origin.word, choices),
              node);
    }
    else if (scoreProperty != nullptr && ! checkVocabulary (origin, scoreProperty->vocab, receiver.label() + "." + prop, path + ".value", node))
    {
    }
    else if (! assignable (value, propertyType))
    {
        // A quoted constant gets a hint in place of the bare type mismatch, which would not tell
        // the script's author what to write.
        const auto* property = ObjectCatalog::findScoreProperty (utf8 (receiver.name), utf8 (prop));
        const auto hint = quotedConstantHint (get (node, key::value), property != nullptr ? property->vocab : std::string());
        fail (path + ".value", hint.isNotEmpty() ? hint : "expected " + propertyType.label() + ", got " + value.label(), node);
    }
    // A script's own record or list is not the score; a host object is.
    if (error.isEmpty() && ! silent && receiver.name != "Dictionary" && receiver.name != "SparseArray")
        changesScore = true;
    return error.isEmpty();
}

// Checks an assignment with brackets. For a named list it counts as a push, so xs[0] = 5 on an
// open list settles its element as number.
bool Checker::checkSetIndex (const var& node, const String& path, Scope& scope, int depth)
{
    const auto listExpr = get (node, key::a);
    const auto list = checkExpr (listExpr, path + ".a", scope, depth + 1);
    const auto index = checkExpr (get (node, key::i), path + ".i", scope, depth + 1);
    const auto value = checkExpr (get (node, key::value), path + ".value", scope, depth + 1);
    if (error.isNotEmpty())
        return false;
    if (! isNumberLike (index))
        fail (path + ".i", "must be a number", node);
    // A catalog collection is refused along with other kinds, even if its name were SparseArray:
    // the target must be a list of the script's own.
    if (list.name != "SparseArray" || list.collection)
    {
        fail (path + ".a", "Assignment with brackets only writes a SparseArray. A score uses StaffCount and NthStaff.", node);
        return false;
    }
    // A list reached by another expression has no binding to update, so its element type, if
    // known, is compared directly. The result of noteListPush can be dropped because a conflict is
    // recorded in error.
    if (const auto name = bareLocalName (listExpr); name.isNotEmpty())
        noteListPush (scope, name, value, node);
    else if (list.element != nullptr && ! assignable (value, *list.element))
        fail (path + ".value", "expected " + list.element->label() + ", got " + value.label(), node);
    return error.isEmpty();
}

// The type must be named boolean. There is no truthiness: a number, null or an untyped value is
// refused.
bool Checker::checkCondition (const var& node, const String& path, Scope& scope, int depth)
{
    const auto type = checkExpr (get (node, key::cond), path + ".cond", scope, depth + 1);
    if (error.isEmpty() && type.name != "boolean")
        fail (path + ".cond", "must be a boolean", node);
    return error.isEmpty();
}

// Each branch works on a copy of the scope, so its declarations end with it and just the open
// bindings flow back.
bool Checker::checkIf (const var& node, const String& path, Scope& scope, int depth, int loopDepth, int callDepth)
{
    if (! checkCondition (node, path, scope, depth))
        return false;
    auto thenScope = scope;
    applyTypeGuard (get (node, key::cond), thenScope);
    if (! checkBlock (get (node, key::then), path + ".then", thenScope, depth + 1, loopDepth, callDepth))
        return false;
    // Merging before the else copy is made ties the branches together: if then pushes a number
    // onto an open list, a push of a string in else is reported as a conflict.
    mergeOpenBindings (scope, thenScope);
    if (present (node, key::otherwise))
    {
        auto elseScope = scope;
        if (! checkBlock (get (node, key::otherwise), path + ".else", elseScope, depth + 1, loopDepth, callDepth))
            return false;
        mergeOpenBindings (scope, elseScope);
    }
    return true;
}

// The condition is checked in the outer scope and the body once on a copy. What the body settles
// about open bindings holds after the loop, as if it had run.
bool Checker::checkWhile (const var& node, const String& path, Scope& scope, int depth, int loopDepth, int callDepth)
{
    if (! checkCondition (node, path, scope, depth))
        return false;
    auto inner = scope;
    if (! checkBlock (get (node, key::loopBody), path + ".do", inner, depth + 1, loopDepth + 1, callDepth))
        return false;
    mergeOpenBindings (scope, inner);
    return true;
}

// Init, condition, update and body share one copy of the scope, so a variable declared in init is
// visible to the other three and gone after the loop. Absent header parts are skipped.
bool Checker::checkFor (const var& node, const String& path, Scope& scope, int depth, int loopDepth, int callDepth)
{
    auto loop = scope;
    // Init runs before the loop begins and so gets the outer loopDepth; a break there is legal
    // only if another loop encloses this one.
    if (present (node, key::init) && ! checkStmt (get (node, key::init), path + ".init", loop, depth + 1, loopDepth, callDepth))
        return false;
    if (present (node, key::cond) && ! checkCondition (node, path, loop, depth))
        return false;
    // The update is checked before the body, so it sees open bindings as they stand before the
    // body has settled them.
    if (present (node, key::update) && ! checkStmt (get (node, key::update), path + ".update", loop, depth + 1, loopDepth + 1, callDepth))
        return false;
    if (! checkBlock (get (node, key::loopBody), path + ".do", loop, depth + 1, loopDepth + 1, callDepth))
        return false;
    mergeOpenBindings (scope, loop);
    return true;
}

// Works out the item type from what is walked, then checks the body with the item declared in a
// copy of the scope.
bool Checker::checkForEach (const var& node, const String& path, Scope& scope, int depth, int loopDepth, int callDepth)
{
    const auto itemName = get (node, key::item);
    if (! itemName.isString())
    {
        fail (path + ".item", "must be a string", node);
        return false;
    }
    const auto in = get (node, key::in);
    const auto collection = checkExpr (in, path + ".in", scope, depth + 1);
    if (error.isNotEmpty())
        return false;
    // Walking an open list counts as a read, and the item would have no type, so a named list
    // needs a push first.
    if (const auto name = bareLocalName (in); name.isNotEmpty())
        if (const auto found = scope.find (name); found != scope.end() && ! requireListElement (found->second, name, node))
            return false;

    const auto inKind = get (node, key::inKind);
    // A collection yields its own kind and a list its element; records and untyped values yield
    // any. Other kinds depend on what the catalog says they yield.
    Type item ("any");
    if (collection.collection)
        item = Type (collection.name);
    else if (collection.name == "SparseArray")
        item = collection.element != nullptr ? *collection.element : Type ("any");
    else if (collection.name == "Dictionary" || isAny (collection))
        item = Type ("any");
    else
    {
        const auto kind = collection.name;
        const auto* yield = ObjectCatalog::iterableYield (utf8 (kind));
        if (yield == nullptr || yield->empty())
        {
            fail (path + ".in", "forEach needs a collection", node);
            return false;
        }
        // A non-empty inKind lets the script walk a kind that for...of does not accept by itself;
        // without it the catalog has to allow the kind. Otherwise the message carries the
        // catalog's hint on how to walk it.
        if ((inKind.isString() && inKind.toString().isNotEmpty()) || ObjectCatalog::allowsForOf (utf8 (kind)))
            item = Type (text (*yield));
        else
        {
            const auto hint = text (ObjectCatalog::walkTeachingHint (utf8 (kind)));
            fail (path + ".in", hint.isNotEmpty() ? "no for...of on " + kind + ". " + hint : "for...of needs Selection, Folder, SparseArray, or a typed list, not " + kind, node);
            return false;
        }
    }
    if (present (node, key::inKind) && ! inKind.isString())
    {
        fail (path + ".inKind", "must be a string", node);
        return false;
    }

    auto inner = scope;
    declare (inner, itemName.toString(), item);
    const auto body = get (node, key::loopBody);
    // Tested before the body so that this explanation comes ahead of whatever error the body might
    // raise. It looks at the collection's type and not at what is being deleted.
    if (collection.name == "Selection" && blockCallsDelete (body))
    {
        fail (path, "Deleting inside for...of on Selection aborts the plug-in. Collect into a list, leave the loop, then Delete.", node);
        return false;
    }
    if (! checkBlock (body, path + ".do", inner, depth + 1, loopDepth + 1, callDepth))
        return false;
    mergeOpenBindings (scope, inner);
    return true;
}

// A return without a value counts as null. In script form the types are also gathered per
// function, and the return that brings in a conflict is the one reported.
bool Checker::checkReturn (const var& node, const String& path, Scope& scope, int depth)
{
    if (! insideFunction)
    {
        fail (path, "return is only legal inside a function", node);
        return false;
    }
    const auto type = present (node, key::value) ? checkExpr (get (node, key::value), path + ".value", scope, depth + 1) : Type ("null");
    if (error.isNotEmpty())
        return false;
    if (scriptForm && currentFunction.isNotEmpty())
    {
        noteReturn (currentFunction, type);
        if (returnsConflict (currentFunction))
        {
            fail (path, "function \"" + currentFunction + "\" returns more than one type", node);
            return false;
        }
    }
    // An empty, void or null declaration sets no demand on the value. For the rest null passes
    // where assignable lets the type hold it, so a function declared as number may return null.
    if (declaredReturnType.isNotEmpty() && declaredReturnType != "void" && declaredReturnType != "null" && ! assignable (type, Type (declaredReturnType)))
        fail (path, "return expected " + declaredReturnType + ", got " + type.label(), node);
    return error.isEmpty();
}
} // namespace cvt
