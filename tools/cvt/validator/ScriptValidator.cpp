#include "tools/cvt/validator/ScriptValidator.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/Checker.h"
#include "tools/cvt/validator/TreeAccess.h"

namespace cvt
{
using namespace tree;
using juce::String;
using juce::var;

namespace
{
bool isScript (const var& value)
{
    return isObject (value) && get (value, key::functions).isArray() && has (value, key::body);
}

/** {"routine": {...}} without a body of its own stands for the inner object. */
var unwrapScript (const var& value)
{
    if (isObject (value) && ! has (value, key::body) && isObject (get (value, key::routine)))
        return get (value, key::routine);
    return value;
}

/** The checker's answer once it has walked the tree. */
ScriptValidator::Result answerOf (const Checker& checker)
{
    if (checker.error.isEmpty())
        return true;
    return ScriptValidator::refused (checker.error);
}

String routineNameOf (const var& routine)
{
    const auto name = get (routine, key::routine);
    return name.isString() ? name.toString() : String();
}

bool looksLikeJsonText (const var& value)
{
    if (! value.isString())
        return false;
    const auto trimmed = value.toString().trim();
    return trimmed.startsWithChar ('{') || trimmed.startsWithChar ('[');
}

ScriptValidator::Result checkRoutineForm (const var& tree)
{
    Checker checker;

    if (looksLikeJsonText (get (tree, key::routine)))
        return ScriptValidator::refused ("routine must be an object, not a JSON string");
    const auto routine = unwrapScript (tree);
    if (! isObject (routine) || ! has (routine, key::body))
        return ScriptValidator::refused (looksLikeJsonText (get (routine, key::routine)) ? "routine must be an object, not a JSON string" : "routine: missing body");

    checker.routineName = routineNameOf (routine);
    if (checker.routineName.isNotEmpty())
        checker.callees[checker.routineName] = { checker.routineName, routine };

    if (present (tree, key::callees))
    {
        auto* callees = get (tree, key::callees).getArray();
        if (callees == nullptr)
            return ScriptValidator::refused ("callees: must be an array of routines");
        for (int i = 0; i < callees->size(); ++i)
        {
            const auto& callee = callees->getReference (i);
            const auto path = "callees[" + String (i) + "]";
            const auto name = routineNameOf (callee);
            if (name.isEmpty())
                return ScriptValidator::refused (path + ": missing routine name");
            if (! checker.checkScriptHeader (callee, path))
                return ScriptValidator::refused (checker.error);
            checker.callees[name] = { name, callee };
        }
    }

    if (checker.checkScriptHeader (routine, "routine"))
        checker.checkScriptBody (routine, "routine", 0);
    return answerOf (checker);
}

const char* const readOnlyMethods[] = { "Cmd", "IsValid", "PropertyExists", "GetPropertyNames", "GetMethodNames", "MethodExists", "includes", "indexOf" };

bool nodeIsMutating (const var& node);

bool anyMutating (const var& node)
{
    if (auto* array = node.getArray())
    {
        for (const auto& element : *array)
            if (nodeIsMutating (element))
                return true;
        return false;
    }
    if (auto* object = node.getDynamicObject())
        for (const auto& member : object->getProperties())
            if (nodeIsMutating (member.value))
                return true;
    return false;
}

bool callMayChange (const var& node)
{
    const auto method = get (node, key::method).toString();
    for (const auto* readOnly : readOnlyMethods)
        if (method == readOnly)
            return false;
    if (ObjectCatalog::methodOpensDialog (utf8 (method)))
        return false;
    if (method != "Execute")
        return ObjectCatalog::methodNameMayChangeScore (utf8 (method));
    // Only an allow-listed command that opens a dialog leaves the score alone.
    auto* args = get (node, key::args).getArray();
    if (args == nullptr || args->isEmpty() || ! args->getReference (0).isString())
        return true;
    const auto* command = ObjectCatalog::findAllowedCommand (utf8 (args->getReference (0).toString()));
    return command == nullptr || ! command->opensDialog;
}

bool nodeIsMutating (const var& node)
{
    if (isObject (node))
    {
        const auto op = opOf (node);
        if (op == "setProp" || op == "setIndex")
            return true;
        if (op == "callMethod")
            return callMayChange (node);
    }
    return anyMutating (node);
}
} // namespace

ScriptValidator::Result ScriptValidator::validate (var& tree)
{
    if (! isObject (tree))
        return refused ("routine: must be an object");
    auto script = isScript (tree) ? tree : unwrapScript (tree);
    if (isScript (script))
    {
        Checker checker;
        checker.checkScript (script);
        return answerOf (checker);
    }
    return checkRoutineForm (tree);
}

bool ScriptValidator::isMutating (const var& tree)
{
    // A script is checked again, on a copy, for the kinds of its receivers:
    // then only a method that changes the score on that kind, or a write to
    // a host object's property, counts.
    if (isObject (tree))
        if (auto script = isScript (tree) ? tree : unwrapScript (tree); isScript (script))
        {
            auto copy = script.clone();
            Checker checker;
            if (checker.checkScript (copy))
                return checker.changesScore;
        }
    // The older routine form, whose callees need not all be checked, and a
    // tree that does not validate go by names alone.
    return nodeIsMutating (unwrapScript (tree)) || nodeIsMutating (get (tree, key::callees));
}
} // namespace cvt
