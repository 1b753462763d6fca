// Types, annotations and the relations between types.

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
bool isCatalogKind (const String& name) { return ObjectCatalog::findObject (utf8 (name)) != nullptr; }
} // namespace

// The element is shared and const, so copies of a list type point at the same element. To change
// it, assign a new list type, as noteListPush does.
Type Checker::sparseOf (const Type& elementType)
{
    Type list ("SparseArray");
    list.element = std::make_shared<const Type> (elementType);
    return list;
}

// Turns text into a type without consulting the catalog and cannot fail. Text from a script's
// annotation goes through parseAnnotation, which can refuse it. One pair of brackets is removed.
Type Checker::annotatedType (const String& text)
{
    return text.endsWith ("[]") ? sparseOf (Type (text.dropLastCharacters (2))) : Type (text);
}

// annotation := "SparseArray" (refused: say the element) | Element "[]" | known type name
bool Checker::parseAnnotation (const String& text, Type& out, const String& path, const var& node)
{
    if (text == "SparseArray")
    {
        fail (path, "Write the element type: let found: Tuplet[] = [];", node);
        return false;
    }
    if (text.endsWith ("[]"))
    {
        const auto element = text.dropLastCharacters (2);
        const bool plain = element == "number" || element == "string" || element == "boolean";
        // The three plain words are accepted without asking the catalog. Lists of lists and lists
        // of records have no annotation, so they end here. On failure out is left untouched.
        if (element == "SparseArray" || element == "Dictionary" || (! plain && ! ObjectCatalog::isKnownType (utf8 (element))))
        {
            fail (path, "unknown type \"" + text + "\"", node);
            return false;
        }
        out = sparseOf (Type (element));
        return true;
    }
    if (ObjectCatalog::isKnownType (utf8 (text)))
    {
        out = Type (text);
        return true;
    }
    fail (path, "unknown type \"" + text + "\"", node);
    return false;
}

bool Checker::isIntervalName (const String& text)
{
    return ! ObjectCatalog::canonicalIntervalType (utf8 (text)).empty();
}

// An array becomes a collection typed by its first element, so ["a", 3] is typed by "a" alone; an
// empty one counts as a collection of numbers. A text that names an interval gets IntervalType,
// which assignable still accepts as a string.
Type Checker::inferLiteral (const var& value)
{
    if (isNothing (value))
        return Type ("null");
    if (value.isBool())
        return Type ("boolean");
    if (isNumber (value))
        return Type ("number");
    if (value.isString())
        return Type (isIntervalName (value.toString()) ? "IntervalType" : "string");
    if (auto* array = value.getArray())
    {
        auto first = array->isEmpty() ? Type ("number") : inferLiteral (array->getReference (0));
        first.collection = true;
        return first;
    }
    return Type ("dict");
}

// A collection of any is not itself any: its shape is known even though its members are not.
bool Checker::isAny (const Type& t) { return t.name == "any" && ! t.collection && ! t.hasElementOrFields(); }

// Includes any, so an untyped value passes as an index; callers that need a real number exclude
// it, as commonType does.
bool Checker::isNumberLike (const Type& t)
{
    return ! t.collection && ! t.hasElementOrFields()
           && (t.name == "number" || t.name == "midi" || t.name == "ticks" || t.name == "any");
}

bool Checker::isTextJoinable (const Type& t)
{
    static const char* const joinable[] = { "string", "number", "midi", "ticks", "boolean", "any", "null" };
    if (t.collection)
        return false;
    for (const auto* name : joinable)
        if (t.name == name)
            return true;
    return false;
}

// Decides what may share a variable with null. Lists, records and collections are out; plain
// values and catalog objects are in.
bool Checker::isNullHoldableType (const Type& t)
{
    if (t.collection || t.hasElementOrFields())
        return false;
    for (const auto* name : { "string", "number", "boolean", "midi", "ticks" })
        if (t.name == name)
            return true;
    return isCatalogKind (t.name);
}

bool Checker::isInformative (const Type& t) { return ! isAny (t) && t.name.isNotEmpty() && t.name != "null"; }

// Tells whether a value of fromType may go where toType is expected; it is not symmetric. The loop
// peels matching list layers, so number[] into midi[] comes down to number into midi. The
// permissive cases come first and apply at each layer.
bool Checker::assignable (const Type& fromType, const Type& toType)
{
    const Type* from = &fromType;
    const Type* to = &toType;
    for (;;)
    {
        if (to->name.isEmpty() || to->name == "void" || to->name == "null")
            return true;
        if (isAny (*to) || isAny (*from))
            return true;
        if (from->name == "null")
            return isNullHoldableType (*to);
        if (from->name == "SparseArray" && to->name == "SparseArray")
        {
            // A list without an element type accepts other lists, but does not fit one whose
            // element is known; checkLet makes its exception for [] because of this.
            if (to->element == nullptr)
                return true;
            if (from->element == nullptr)
                return false;
            from = from->element.get();
            to = to->element.get();
            continue;
        }
        break;
    }
    if (from->name == "Dictionary" && to->name == "Dictionary")
    {
        if (to->fields.empty())
            return true;
        // Equal counts together with a match for each target key rule out both missing and extra
        // keys.
        if (from->fields.size() != to->fields.size())
            return false;
        for (const auto& [key, type] : to->fields)
        {
            const auto* mine = from->field (key);
            if (mine == nullptr || ! assignable (*mine, type))
                return false;
        }
        return true;
    }
    if (from->collection != to->collection)
        return false;
    if (from->name == to->name && ! from->hasElementOrFields() && ! to->hasElementOrFields())
        return true;
    // number, midi and ticks mix freely in both directions.
    if (isNumberLike (*from) && isNumberLike (*to))
        return true;
    if ((from->name == "string" && to->name == "IntervalType") || (from->name == "IntervalType" && to->name == "string"))
        return true;
    // Members are compared as single values; dropping the flag makes the recursion end after one
    // step.
    if (from->collection && to->collection)
        return assignable (Type (from->name), Type (to->name));
    if (from->hasElementOrFields() || to->hasElementOrFields())
        return false;
    return ObjectCatalog::typeExtends (utf8 (from->name), utf8 (to->name));
}

// Strict equality without conversions: number and midi differ, and any equals just any. For lists
// the elements decide, for records the keys and their types.
bool Checker::sameType (const Type& a, const Type& b)
{
    if (a.name != b.name || a.collection != b.collection)
        return false;
    if (a.element != nullptr)
        return b.element != nullptr && sameType (*a.element, *b.element);
    if (b.element != nullptr || a.fields.size() != b.fields.size())
        return false;
    for (const auto& [key, type] : a.fields)
    {
        const auto* other = b.field (key);
        if (other == nullptr || ! sameType (type, *other))
            return false;
    }
    return true;
}

// Finds one type that covers both, trying the closest relation first. ok tells whether it
// succeeded; the null type that comes with a failure is a placeholder. For example, midi and ticks
// give number, while number and string fail.
Type Checker::commonType (const Type& a, const Type& b, bool& ok)
{
    ok = true;
    if (a.collection == b.collection && a.name == b.name)
        return a;
    if (isNumberLike (a) && isNumberLike (b) && ! isAny (a) && ! isAny (b))
        return Type ("number");
    ok = false;
    if (a.collection || b.collection)
        return Type ("null");
    const auto* kindA = ObjectCatalog::findObject (utf8 (a.name));
    const auto* kindB = ObjectCatalog::findObject (utf8 (b.name));
    if (kindA == nullptr || kindB == nullptr)
        return Type ("null");

    // Both are catalog kinds from here on. If one fits the other, the wider one is the answer.
    ok = true;
    if (assignable (a, b))
        return b;
    if (assignable (b, a))
        return a;
    if (text (kindA->parent) == b.name)
        return b;
    if (text (kindB->parent) == a.name)
        return a;
    // Siblings meet at their parent, provided the catalog has an entry for it.
    if (! kindA->parent.empty() && kindA->parent == kindB->parent && ObjectCatalog::findObject (kindA->parent) != nullptr)
        return Type (text (kindA->parent));
    // Last attempt: the first entry on a's chain, other than a itself, that is also on b's chain.
    const auto chainB = ObjectCatalog::extendsChain (kindB->id);
    for (const auto& ancestor : ObjectCatalog::extendsChain (kindA->id))
        if (text (ancestor) != a.name && std::find (chainB.begin(), chainB.end(), ancestor) != chainB.end())
            return Type (text (ancestor));
    ok = false;
    return Type ("null");
}
} // namespace cvt
