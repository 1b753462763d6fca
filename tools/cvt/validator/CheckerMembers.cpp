// Members of host objects and of text, checked against the teaching catalogue.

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
// Checks the property reads and method calls in a script's expression tree against ObjectCatalog
// and works out the type each one yields. checkGetProp and checkCallMethod follow one path:
// validate the node's fields, guard a local receiver, type the receiver with checkExpr, then look
// the member up by the receiver's type name. A refusal goes through fail, and the caller then
// stops with a null type or false. Since a null type is also a valid result, error tells the two
// apart. When silent is set, an untyped receiver yields "any" and score changes are not noted.
const char* const lookupHint = ". Call findTechnique with the user's job words (or describeObject for this type); copy a matching fence. Do not invent members.";

// A catalogue method that names no return type yields the null type, so its result can still be
// tested against an "into" target.
Type returnOf (const ObjectMethodSpec& method)
{
    return method.returns.empty() ? Type::null() : Type (text (method.returns), method.returnsCollection);
}

/** The call of a method as a script writes it: "NthBar(…)" for one that
    takes values, "Select()" for one that takes none. */
String callForm (const ObjectMethodSpec& method)
{
    // The test is on maxArgs, so a method whose arguments are optional still shows the ellipsis.
    // fromUTF8 is needed because the ellipsis is not ASCII, which a plain String literal expects.
    return text (method.name) + (method.maxArgs > 0 ? String::fromUTF8 ("(\u2026)") : String ("()"));
}

/** " The nearest taught property (method) of Kind is X." for a member
    spelt close to one the kind has; nothing otherwise. */
String nearestHint (const String& kind, const String& name, bool method)
{
    const auto nearest = ObjectCatalog::nearestMember (utf8 (kind), utf8 (name), method);
    return nearest.empty() ? String() : " The nearest taught " + String (method ? "method" : "property") + " of " + kind + " is " + text (nearest) + ".";
}

// The range is spelt out only when the limits differ: limits 1 and 3 with 4 given read "takes 1 to
// 3 argument(s), got 4", while limits 2 and 2 read "takes 2 argument(s)".
String arityMessage (const ObjectMethodSpec& method, int count)
{
    const auto range = method.minArgs == method.maxArgs ? String() : " to " + String (method.maxArgs);
    return "\"" + text (method.name) + "\" takes " + String (method.minArgs) + range + " argument(s), got " + String (count);
}
} // namespace

// Rebuilds the script text of a receiver from the inside out, for use in messages. A call f with
// arguments on the local a, followed by the property B, gives "a.f(...).B". The result is empty
// when a link is anything but a local, a property or a method call.
String Checker::chainText (const var& expr)
{
    const auto op = opOf (expr);
    if (op == "var")
        return bareLocalName (expr);
    const auto object = op == "getProp" || op == "callMethod" ? chainText (get (expr, key::obj)) : String();
    // An unnameable inner link empties the whole chain, so a message never quotes half an
    // expression.
    if (object.isEmpty())
        return {};
    if (op == "getProp" && get (expr, key::prop).isString())
        return object + "." + get (expr, key::prop).toString();
    if (op == "callMethod" && get (expr, key::method).isString())
    {
        const auto* args = get (expr, key::args).getArray();
        // Arguments are elided and not rebuilt; the dots only show that the call has some.
        return object + "." + get (expr, key::method).toString() + (args == nullptr || args->isEmpty() ? "()" : "(...)");
    }
    return {};
}

// Records which kind each local is compared with in a condition. Only "and" is descended into,
// because both of its sides must hold; an "or" or a negation proves no kind and adds nothing.
void Checker::collectTypeTests (const var& cond, std::map<String, String>& tested)
{
    const auto op = opOf (cond);
    if (op == "and")
    {
        // The map keeps one kind per name, so when both sides test the same local, the right
        // side's kind replaces the left's.
        collectTypeTests (get (cond, key::a), tested);
        collectTypeTests (get (cond, key::b), tested);
        return;
    }
    if (op != "eq")
        return;
    const auto test = [&tested] (const var& typeRead, const var& kind)
    {
        if (opOf (typeRead) != "getProp" || get (typeRead, key::prop).toString() != "Type" || ! kind.isString())
            return;
        // Only a plain local can be recorded, since the map is keyed by name, and a kind the
        // catalogue does not know is ignored.
        if (const auto name = bareLocalName (get (typeRead, key::obj)); name.isNotEmpty() && ObjectCatalog::isKnownType (utf8 (kind.toString())))
            tested[name] = kind.toString();
    };
    // The equality may be written either way round, so both orders are tried; the order that does
    // not fit adds nothing.
    test (get (cond, key::a), get (cond, key::b));
    test (get (cond, key::b), get (cond, key::a));
}

// Catches a member that exists only on the kind a local is being tested for. True means the
// refusal was made and the caller must stop; false means the ordinary lookup should go on.
bool Checker::refuseUntestedMember (const var& receiverExpr, const Type& receiver, const String& member, const String& path, const var& node)
{
    const auto name = bareLocalName (receiverExpr);
    // An expression that is not a plain local has no name to look up and is treated like a local
    // without a test.
    const auto tested = name.isEmpty() ? testedKinds.end() : testedKinds.find (name);
    if (silent || tested == testedKinds.end() || receiver.collection)
        return false;
    const auto has = [&member] (const String& kind)
    { return ObjectCatalog::findScoreProperty (utf8 (kind), utf8 (member)) != nullptr || ObjectCatalog::findMethod (utf8 (kind), utf8 (member)) != nullptr; };
    const auto& kind = tested->second;
    // Refuses only when the type test explains the mistake: the present type lacks the member and
    // the tested kind has it. If both have it the read is fine, and if neither has it the ordinary
    // lookup gives a better message. An "any" receiver counts as lacking it.
    if ((! isAny (receiver) && has (receiver.name)) || ! has (kind))
        return false;
    fail (path, "both sides of && are evaluated, so " + name + ".Type == \"" + kind + "\" narrows " + name + " to " + kind + " only inside an if, "
                    "never on the other side of &&, where " + name + " is a " + receiver.label() + " without " + member + ". Test the kind in an if "
                    "of its own and the rest inside it: if (" + name + ".Type == \"" + kind + "\") { if (... " + name + "." + member + " ...) { ... } }",
          node);
    return true;
}

// Suggests a typed declaration for a receiver of no single type. isMethod selects which catalogue
// table is searched and whether the suggested use ends in brackets.
void Checker::refuseUntypedReceiver (const var& receiverExpr, const String& member, bool isMethod, const String& path, const var& node)
{
    // The kind to suggest: the first the catalogue lists with the member.
    String kind;
    const auto& tables = ObjectCatalog::tables();
    for (const auto& p : tables.scoreProperties)
        if (kind.isEmpty() && ! isMethod && p.name == utf8 (member))
            kind = text (p.owner);
    for (const auto& m : tables.methods)
        if (kind.isEmpty() && isMethod && m.name == utf8 (member))
            kind = text (m.owner);
    // The chain doubles as the initialiser in the suggested declaration; when it cannot be written
    // out, the message falls back to "the value" and "...".
    const auto chain = chainText (receiverExpr);
    const auto value = chain.isNotEmpty() ? chain : String ("the value");
    // With no kind to name there is no declaration to suggest, so the message points to the lookup
    // tools instead.
    if (kind.isEmpty())
    {
        fail (path, "member access needs a typed value: " + value + " has no one type, and no kind has a member " + member + lookupHint, node);
        return;
    }
    // The suggested local is the kind with a small first letter, so "Bar" gives "const bar: Bar =
    // ...".
    const auto local = kind.substring (0, 1).toLowerCase() + kind.substring (1);
    fail (path, "member access needs a typed value: " + value + " has no one type, so " + member + " cannot be checked on it. Declare it typed first, const "
                    + local + ": " + kind + " = " + (chain.isNotEmpty() ? chain : String ("...")) + ";, then use " + local + "." + member + (isMethod ? "(...)" : "") + ".",
          node);
}

// An empty result means the expression is not a plain local; callers use that to skip checks that
// need a name in scope.
String Checker::bareLocalName (const var& expr)
{
    if (opOf (expr) != "var" || ! get (expr, key::name).isString())
        return {};
    return get (expr, key::name).toString();
}

// Turns a catalogue list such as "string, number" into pieces that callers match to arguments by
// position. Empty pieces are dropped, so "string,,number" puts "number" at index 1; an argument
// without a type check needs the word "null" in its place.
juce::StringArray Checker::splitTypes (const String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");
    pieces.trim();
    pieces.removeEmptyStrings();
    return pieces;
}

// Searches the whole subtree, so a Pitch read buried in arithmetic counts as much as a bare one.
bool Checker::readsPitch (const var& expr)
{
    return anyNode (expr, [] (const var& node) { return opOf (node) == "getProp" && get (node, key::prop).toString() == "Pitch"; });
}

// Adds a catalogue note to a refusal already made and does nothing when there is none. A nested
// call of the same method may have quoted the note before the outer call gets here, so the
// contains test keeps it from appearing twice.
void Checker::quoteNote (const String& note)
{
    if (error.isEmpty() || note.isEmpty() || error.contains (note))
        return;
    if (! error.endsWithChar ('.'))
        error << ".";
    error << " " << note;
}

// Finds the variable that a call's result is stored in. The pointer refers to the entry inside
// scope, so it must not be used after that entry is removed; nullptr means the refusal was made.
Binding* Checker::intoTarget (const var& node, const String& path, Scope& scope)
{
    const auto into = get (node, key::into);
    if (! into.isString())
    {
        fail (path + ".into", "must be a string", node);
        return nullptr;
    }
    const auto found = scope.find (into.toString());
    // A name can be present in scope without being declared yet, and is then refused just like a
    // missing one.
    if (found == scope.end() || ! found->second.declared)
    {
        fail (path + ".into", "undeclared variable \"" + into.toString() + "\"", node);
        return nullptr;
    }
    return &found->second;
}

// Refuses a local that cannot serve as an object, before its type is worked out. True means carry
// on, which is also the answer for receivers that are not locals and for names not in scope.
bool Checker::guardReceiver (const var& receiverExpr, Scope& scope, const var& node)
{
    if (silent)
        return true;
    const auto name = bareLocalName (receiverExpr);
    const auto found = name.isEmpty() ? scope.end() : scope.find (name);
    if (found == scope.end())
        return true;
    // Tested before the parameter case, so a variable that is never assigned gets that reason
    // first. Both refusals here pass a fixed word to fail in place of the node's path.
    if (found->second.openNull)
    {
        fail ("null", name + " is used before it is assigned, and it is never assigned.", node);
        return false;
    }
    // Only a parameter still typed "any" is refused; one that has a type goes on to the ordinary
    // lookup.
    if (found->second.isParam && isAny (found->second.type))
    {
        const auto function = currentFunction.isNotEmpty() ? currentFunction : String ("function");
        fail ("param", "parameter \"" + name + "\" of \"" + function + "\" is used as an object and no call passes a typed value. Write function "
                           + function + "(" + name + ": Type).",
              node);
        return false;
    }
    return true;
}

// Types a property read. The null type comes back on refusal, but also for a key of a Dictionary
// whose fields are not known.
Type Checker::checkGetProp (const var& node, const String& path, Scope& scope, int depth)
{
    if (! expectFields (node, path, { "op", "obj", "prop" }) || ! requireField (node, path, "obj") || ! requireField (node, path, "prop"))
        return Type::null();
    const auto prop = get (node, key::prop);
    if (! prop.isString())
    {
        fail (path + ".prop", "must be a string", node);
        return Type::null();
    }
    // Comes before checkExpr so that the more specific message about an unassigned local or
    // untyped parameter wins.
    if (! guardReceiver (get (node, key::obj), scope, node))
        return Type::null();
    const auto receiver = checkExpr (get (node, key::obj), path + ".obj", scope, depth + 1);
    // The error test must come first: a receiver that already failed should not collect a second
    // refusal.
    if (error.isNotEmpty() || refuseUntestedMember (get (node, key::obj), receiver, prop.toString(), path, node))
        return Type::null();
    // Under silent an "any" receiver is let through here, and lookupProperty then answers "any".
    if (isAny (receiver) && ! silent)
    {
        refuseUntypedReceiver (get (node, key::obj), prop.toString(), false, path, node);
        return Type::null();
    }
    Type out;
    // lookupProperty reports this as well, but a read has no use for it.
    bool writable = false;
    return lookupProperty (receiver, prop.toString(), out, writable, path, node) ? out : Type::null();
}

// Resolves a property by trying the two catalogue tables, then Dictionary keys, then string
// properties. Read out and writable only when it returns true; on false the refusal has been made.
bool Checker::lookupProperty (const Type& receiver, const String& prop, Type& out, bool& writable, const String& path, const var& node)
{
    const auto kind = utf8 (receiver.name);
    const auto name = utf8 (prop);
    if (receiver.collection)
    {
        fail (path, "cannot read property \"" + prop + "\" on a collection", node);
        return false;
    }
    if (isAny (receiver))
    {
        if (! silent)
        {
            fail (path, "member access needs a typed value", node);
            return false;
        }
        out = Type ("any");
        writable = true;
        return true;
    }
    if (const auto* bag = ObjectCatalog::findProperty (kind, name))
    {
        // This table stores a kind of value and no type name: a flag becomes boolean, a choice
        // among named values becomes string, and the rest become number.
        out = Type (bag->kind == ObjectPropertyKind::booleanFlag ? "boolean" : bag->kind == ObjectPropertyKind::enumChoice ? "string"
                                                                                                                               : "number");
        writable = bag->writable;
        return true;
    }
    if (const auto* property = ObjectCatalog::findScoreProperty (kind, name))
    {
        out = Type (text (property->type), property->collection);
        writable = property->writable;
        return true;
    }
    // Reached only after the catalogue tables, so a property the catalogue gives Dictionary takes
    // precedence over a key of the same name.
    if (receiver.name == "Dictionary")
    {
        writable = true;
        // Without known fields a key cannot be called wrong, so it is accepted with the null type.
        // Once fields are known, a key outside them is refused.
        if (receiver.fields.empty())
        {
            out = Type::null();
            return true;
        }
        if (const auto* field = receiver.field (prop))
        {
            out = *field;
            return true;
        }
        fail (path, "unknown key \"" + prop + "\" on " + receiver.label(), node);
        return false;
    }
    // Strings have their own tables, and every path in this branch returns, so the length messages
    // below concern other types only.
    if (receiver.name == "string")
    {
        if (const auto* property = ObjectCatalog::findStringProperty (name))
        {
            out = Type (text (property->type), property->collection);
            writable = property->writable;
            return true;
        }
        // A method read without brackets gets the corrected form; other names get the list of
        // supported properties.
        if (ObjectCatalog::findStringMethod (name) != nullptr)
            fail (path, prop + " is a method. Write text." + prop + "().", node);
        else
            fail (path, "String property " + prop + " is not supported. Supported: " + text (ObjectCatalog::stringPropertyList()) + ".", node);
        return false;
    }
    // The cases run from the most specific advice to the most general: mixed-up length spellings,
    // then a method read as a property, then the nearest spelling. The last one drops the first
    // character of lookupHint because its sentence already ends in a full stop.
    if (prop == "Length" && receiver.name == "SparseArray")
        fail (path, "Use list.length.", node);
    else if (prop == "length")
        fail (path, receiver.name == "Score" ? "A score has StaffCount." : receiver.name == "Bar" ? "A bar has Length (capital L), the length in ticks." : ".length is only for a string or a list.", node);
    else if (const auto* method = ObjectCatalog::findMethod (kind, name))
        fail (path, "\"" + prop + "\" is a method of " + receiver.label() + ", read here as a property: call it: " + callForm (*method), node);
    else
        fail (path, "unknown property \"" + prop + "\" on " + receiver.label() + "." + nearestHint (receiver.name, prop, false) + String (lookupHint).substring (1), node);
    return false;
}

// Types a method call in a fixed order: node shape, receiver, catalogue entry, argument count,
// argument types, special rules, then the "into" target. Later steps rely on earlier ones, for
// instance on args being an array and spec not being null.
Type Checker::checkCallMethod (const var& node, const String& path, Scope& scope, int depth)
{
    if (! expectFields (node, path, { "op", "obj", "method", "args", "into" }))
        return Type::null();
    for (const auto* required : { "obj", "method", "args" })
        if (! requireField (node, path, required))
            return Type::null();
    const auto methodName = get (node, key::method);
    if (! methodName.isString())
    {
        fail (path + ".method", "must be a string", node);
        return Type::null();
    }
    const auto method = methodName.toString();
    const auto obj = get (node, key::obj);
    // Caught before the receiver is typed, so the script is told to use print and does not get a
    // message about console itself.
    if (method == "log" && bareLocalName (obj) == "console")
    {
        fail (path, "no console.log. Write print(x);", node);
        return Type::null();
    }
    auto* argList = get (node, key::args).getArray();
    if (argList == nullptr)
    {
        fail (path + ".args", "must be an array", node);
        return Type::null();
    }
    const auto args = *argList;
    if (! guardReceiver (obj, scope, node))
        return Type::null();
    const auto receiver = checkExpr (obj, path + ".obj", scope, depth + 1);
    if (error.isNotEmpty())
        return Type::null();
    if (receiver.collection)
    {
        fail (path + ".obj", "cannot call a method on a collection", node);
        return Type::null();
    }
    if (refuseUntestedMember (obj, receiver, method, path, node))
        return Type::null();
    // An "any" that carries an element type or fields is not turned away here and goes on to the
    // catalogue lookup. Under silent a plain "any" returns at once, so the call's arguments are
    // not visited.
    if (receiver.name == "any" && ! receiver.hasElementOrFields())
    {
        if (silent)
            return Type ("any");
        refuseUntypedReceiver (obj, method, true, path, node);
        return Type::null();
    }
    if (receiver.name == "string")
        return checkStringMethod (node, path, scope, depth, args);

    const auto* spec = catalogMethod (receiver, method, path, node);
    if (spec == nullptr)
        return Type::null();
    // The catalogue's note on the method is added to count and argument refusals, where it helps
    // to put the call right.
    const auto note = text (spec->note);
    const int count = args.size();
    // Both limits are inclusive: with limits 1 and 2, one or two arguments pass, and none or three
    // are refused.
    if (count < spec->minArgs || count > spec->maxArgs)
    {
        fail (path + ".args", arityMessage (*spec, count), node);
        quoteNote (note);
        return Type::null();
    }

    // An absent result means refused; a call without arguments gives an empty list that is
    // present, so the test must be on the optional and not on the size.
    const auto argTypes = checkMethodArguments (*spec, args, note, path, scope, depth, node);
    if (! argTypes)
        return Type::null();
    // The values of a push depend on the element type of this particular list, so they get a check
    // of their own after the catalogue's.
    if (spec->name == "push" && receiver.name == "SparseArray" && ! checkListPush (obj, receiver, *argTypes, path, scope, node))
        return Type::null();
    // The degree check stands on the left so that a call it refuses never reaches noteScoreChange
    // and is not marked as changing the score.
    if (! checkDegreeScale (*spec, args, path, node) || ! noteScoreChange (*spec, args, path, node))
        return Type::null();

    const auto result = returnOf (*spec);
    return intoTakes (node, path, scope, result) ? result : Type::null();
}

// The catalogue's method of that name on the receiver, or none with the
// refusal made.
const ObjectMethodSpec* Checker::catalogMethod (const Type& receiver, const String& method, const String& path, const var& node)
{
    const auto* spec = ObjectCatalog::findMethod (utf8 (receiver.name), utf8 (method));
    if (spec == nullptr)
    {
        // Reasons are tried in order of usefulness: a catalogue rule against the member, then a
        // property called as a method, then an unknown name with its nearest spelling.
        if (const auto* refused = ObjectCatalog::findRefusedMember (utf8 (receiver.name), utf8 (method)))
            fail (path, "\"" + method + "\" on " + receiver.label() + " is refused: " + text (refused->rule) + ".", node);
        else if (ObjectCatalog::findScoreProperty (utf8 (receiver.name), utf8 (method)) != nullptr || ObjectCatalog::findProperty (utf8 (receiver.name), utf8 (method)) != nullptr)
            fail (path, "\"" + method + "\" is a property of " + receiver.label() + ", called here as a method: read it without brackets: " + method, node);
        else
            fail (path, "unknown method \"" + method + "\" on " + receiver.label() + "." + nearestHint (receiver.name, method, true) + String (lookupHint).substring (1), node);
    }
    return spec;
}

// True when the call has no "into" target, or one that takes the value;
// else false with the refusal made.
bool Checker::intoTakes (const var& node, const String& path, Scope& scope, const Type& value)
{
    if (! present (node, key::into))
        return true;
    const auto* target = intoTarget (node, path, scope);
    if (target == nullptr)
        return false;
    // The value is the method's return type, so a method that returns nothing is tested as the
    // null type.
    if (! assignable (value, target->type))
    {
        fail (path + ".into", "expected " + target->type.label() + ", got " + value.label(), node);
        return false;
    }
    return true;
}

// Each argument of a catalogue method: no constant written as a quoted
// text, and a type the method declares for it. The argument types, or none
// with the refusal made.
std::optional<std::vector<Type>> Checker::checkMethodArguments (const ObjectMethodSpec& spec, const juce::Array<var>& args, const String& note, const String& path, Scope& scope, int depth, const var& node)
{
    const int count = args.size();
    // Runs over the arguments before any is typed, so a constant written in quotes gets its own
    // hint ahead of a type mismatch.
    if (! spec.vocab.empty())
        for (int i = 0; i < count; ++i)
            if (const auto hint = quotedConstantHint (args[i], spec.vocab); hint.isNotEmpty())
            {
                fail (path + ".args[" + String (i) + "]", hint, node);
                return std::nullopt;
            }
    // The host's named values of another vocabulary where the method takes
    // its own, written there or held by a variable.
    if (spec.vocabArg >= 0 && spec.vocabArg < count)
        if (! checkVocabulary (originOf (node, "args", spec.vocabArg, args[spec.vocabArg], scope), spec.vocab,
                               text (spec.owner + "." + spec.name) + "'s argument " + String (spec.vocabArg + 1), path + ".args[" + String (spec.vocabArg) + "]", node))
            return std::nullopt;

    // Matched to the arguments by index. An argument past the end of this list is still typed but
    // has no declared type to meet.
    const auto declared = splitTypes (text (spec.args));
    std::vector<Type> argTypes;
    for (int i = 0; i < count; ++i)
    {
        const auto argPath = path + ".args[" + String (i) + "]";
        // Each argument is typed even when its declared type is "null", so mistakes inside it
        // surface and checkListPush has its type.
        argTypes.push_back (checkExpr (args[i], argPath, scope, depth + 1));
        if (error.isNotEmpty())
        {
            quoteNote (note);
            return std::nullopt;
        }
        // Helpers.removeInstrument takes an instrument name or a staff number.
        const bool staffNumber = spec.owner == "Helpers" && spec.name == "removeInstrument" && i == 1 && argTypes.back().name == "number";
        // The written argument is passed along so that a refusal can name the constant nearest to
        // a literal.
        if (i < declared.size() && declared[i] != "null" && ! staffNumber && ! checkArgType (argTypes.back(), declared[i], argPath, node, args[i]))
        {
            quoteNote (note);
            return std::nullopt;
        }
    }
    return argTypes;
}

// A push onto a list: onto a local list, each value as the list's element
// type is inferred; onto any other list, values of its element type.
bool Checker::checkListPush (const var& obj, const Type& receiver, const std::vector<Type>& argTypes, const String& path, Scope& scope, const var& node)
{
    const auto list = bareLocalName (obj);
    for (size_t i = 0; i < argTypes.size(); ++i)
    {
        // A named list goes through noteListPush, which can refuse a value. For any other list the
        // element type is compared directly, and a list without one accepts any value.
        if (list.isNotEmpty())
        {
            if (! noteListPush (scope, list, argTypes[i], node))
                return false;
        }
        else if (receiver.element != nullptr && ! assignable (argTypes[i], *receiver.element))
        {
            fail (path + ".args[" + String ((int) i) + "]", "expected " + receiver.element->label() + ", got " + argTypes[i].label(), node);
            return false;
        }
    }
    return true;
}

// Whether the call changes the score, noted unless silent; for Execute, a
// command id that is a literal on the allowlist, or the refusal made.
bool Checker::noteScoreChange (const ObjectMethodSpec& spec, const juce::Array<var>& args, const String& path, const var& node)
{
    // An Execute call without arguments skips this branch and is judged by the catalogue's
    // changesScore flag like other methods.
    if (spec.name == "Execute" && args.size() > 0)
    {
        // Only a literal id can be held to the allowlist; an id computed at run
        // time could name any host command.
        if (! args[0].isString())
        {
            fail (path + ".args[0]", "the command id must be an allowlisted id written as a string literal, such as Sibelius.Execute(\"copy\"), "
                                     "not a variable or an expression. Call findCommand with the job words to find the id.",
                  node);
            return false;
        }
        const auto id = args[0].toString();
        const auto* command = ObjectCatalog::findAllowedCommand (utf8 (id));
        if (command == nullptr)
        {
            // A command refused on purpose is reported with its rule; an id the catalogue does not
            // know gets spelling suggestions instead.
            if (const auto* refused = ObjectCatalog::findRefusedCommand (utf8 (id)))
                fail (path + ".args[0]", "\"" + id + "\" is refused: " + text (refused->rule) + ".", node);
            else
                fail (path + ".args[0]", "\"" + id + "\" is not an allowlisted command id" + text (ObjectCatalog::formatCommandDidYouMean (utf8 (id))), node);
            return false;
        }
        // A command that opens a dialog leaves the score to the user there.
        if (! silent && ! command->opensDialog)
            changesScore = true;
    }
    else if (! silent && spec.changesScore)
    {
        changesScore = true;
    }
    return true;
}

// The counterpart of the catalogue path for strings: the method is looked up by name alone, and
// the argument count is settled before any argument is typed.
Type Checker::checkStringMethod (const var& node, const String& path, Scope& scope, int depth, const juce::Array<var>& args)
{
    const auto method = get (node, key::method).toString();
    // Looked up first so that a property called with brackets is told to drop them, and is not
    // reported as unsupported.
    if (ObjectCatalog::findStringProperty (utf8 (method)) != nullptr)
    {
        fail (path, method + " is a property. Write text." + method + ".", node);
        return Type::null();
    }
    const auto* spec = ObjectCatalog::findStringMethod (utf8 (method));
    if (spec == nullptr)
    {
        fail (path, "String method " + method + " is not supported. Supported: " + text (ObjectCatalog::stringSupportedList()) + ".", node);
        return Type::null();
    }
    if (args.size() < spec->minArgs || args.size() > spec->maxArgs)
    {
        fail (path + ".args", arityMessage (*spec, args.size()), node);
        return Type::null();
    }
    const auto declared = splitTypes (text (spec->args));
    for (int i = 0; i < args.size(); ++i)
    {
        const auto argPath = path + ".args[" + String (i) + "]";
        const auto type = checkExpr (args[i], argPath, scope, depth + 1);
        // The error test comes first because a failed argument has no meaningful type to compare.
        if (error.isNotEmpty() || (i < declared.size() && ! checkArgType (type, declared[i], argPath, node)))
            return Type::null();
    }
    return returnOf (*spec);
}

// Checks one argument against a declared type name. written is the argument's own expression and
// serves only to suggest a nearby constant.
bool Checker::checkArgType (const Type& actual, const String& expectedName, const String& path, const var& node, const var& written)
{
    const Type expected (expectedName);
    if (! assignable (actual, expected))
    {
        fail (path, "expected " + expected.label() + ", got " + actual.label(), node);
        return false;
    }
    // Being assignable is not enough here: a string that passed the test above is still refused
    // for IntervalType, with the accepted names listed.
    if (expectedName == "IntervalType" && actual.name == "string")
    {
        juce::StringArray names;
        for (const auto& n : ObjectCatalog::intervalTypeNames())
            names.add (text (n));
        // Joins the last name with "or": three names read "A, B or C". The size test keeps a lone
        // name from gaining a stray "or".
        auto list = names.size() > 1 ? names.joinIntoString (", ", 0, names.size() - 1) + " or " + names[names.size() - 1] : names.joinIntoString ("");
        // Only a literal has text to compare; a variable or computed value gets the list without a
        // suggestion.
        const auto nearest = written.isString() ? ObjectCatalog::nearestHostConstant (utf8 (written.toString())) : std::string();
        fail (path, "IntervalType must be " + list + (nearest.empty() ? String() : ": the nearest to what is written is " + text (nearest)), node);
        return false;
    }
    return true;
}

// Checks the degree argument, and its quality where both are literals. True means no objection,
// which covers methods without a degree scale and degrees known only at run time.
bool Checker::checkDegreeScale (const ObjectMethodSpec& method, const juce::Array<var>& args, const String& path, const var& node)
{
    if (! method.hasDegreeScale)
        return true;
    const auto& scale = method.degreeScale;
    const int d = scale.degreeArg;
    const int q = scale.qualityArg;
    // A negative index or one past the arguments given means there is no degree to check.
    if (d < 0 || d >= args.size())
        return true;
    const auto where = path + ".args[" + String (d) + "]";
    const auto& degree = args[d];
    // Stays empty when the degree is acceptable. A Pitch read is tested first, as it is wrong
    // whatever surrounds it; then 3 and 3.0 both count as whole, while 2.5 is refused.
    String message;
    if (readsPitch (degree))
        message = "Transpose degree must be a diatonic step on the degree scale, not a MIDI pitch";
    else if (degree.isInt() || degree.isInt64() || (degree.isDouble() && std::floor ((double) degree) == (double) degree))
    {
        // A degree far past any octave still lands on the scale by its residue;
        // clamping keeps the conversion defined.
        const auto whole = (int) juce::jlimit (-1.0e9, 1.0e9, (double) degree);
        // The degree and quality are compared only when the quality is a literal too. The clamp
        // above turns a degree of 5e9 into 1000000000 before the conversion to int.
        if (q >= 0 && q < args.size() && args[q].isString())
            message = text (ObjectCatalog::degreeScaleMismatch (scale, whole, utf8 (args[q].toString())));
    }
    else if (degree.isDouble())
        message = "Transpose degree must be a whole number on the degree scale";
    if (message.isEmpty())
        return true;
    fail (where, message, node);
    quoteNote (text (method.note));
    return false;
}
} // namespace cvt
