#include "tools/cvt/validator/ScriptValidator.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/Checker.h"
#include "tools/cvt/validator/TreeAccess.h"

#include <set>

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

namespace
{
/** The names joined as a sentence lists them: "a", "a and b", "a, b and c". */
String sentenceList (const juce::StringArray& names)
{
    if (names.size() < 2)
        return names.joinIntoString ({});
    return names.joinIntoString (", ", 0, names.size() - 1) + " and " + names[names.size() - 1];
}

/** The call that ends the script: the name with "(…)" for the values its
    parameters take, "()" when it takes none. */
String callText (const var& function)
{
    const auto* params = get (function, key::params).getArray();
    return get (function, key::name).toString() + (params != nullptr && ! params->isEmpty() ? String::fromUTF8 ("(\u2026)") : String ("()")) + ";";
}
} // namespace

ScriptValidator::Result ScriptValidator::checkTopLevelRuns (const var& tree)
{
    const auto script = isScript (tree) ? tree : unwrapScript (tree);
    if (! isScript (script))
        return true;
    if (const auto* body = get (script, key::body).getArray(); body != nullptr && ! body->isEmpty())
        return true;

    juce::StringArray defined;
    juce::Array<var> functions;
    std::set<String> called;
    if (const auto* list = get (script, key::functions).getArray())
        for (const auto& function : *list)
        {
            const auto name = get (function, key::name).toString();
            if (name.isEmpty() || defined.contains (name))
                continue;
            defined.add (name);
            functions.add (function);
            // A function that only calls itself is called by nothing else.
            anyNode (get (function, key::body), [&] (const var& node)
                     {
                         if (opOf (node) == "call")
                             if (const auto callee = Checker::callCalleeName (node); callee != name)
                                 called.insert (callee);
                         return false;
                     });
        }
    if (defined.isEmpty())
        return refused ("The script holds no statement, so it would do nothing. Write the statements that do what was asked at the top level of the script.");

    // The functions no other one calls are where the work starts; in a ring
    // of functions calling each other any may be.
    juce::Array<var> uncalled;
    for (const auto& function : functions)
        if (called.count (get (function, key::name).toString()) == 0)
            uncalled.add (function);
    if (uncalled.isEmpty())
        uncalled = functions;
    juce::StringArray uncalledNames;
    for (const auto& function : uncalled)
        uncalledNames.add (get (function, key::name).toString());

    String sentence = "The script only defines " + sentenceList (defined) + "; nothing calls ";
    if (defined.size() == 1)
        sentence << "it";
    else
        sentence << uncalledNames.joinIntoString (", ", 0, uncalledNames.size() - 1) + (uncalledNames.size() > 1 ? " or " : "") + uncalledNames[uncalledNames.size() - 1];
    sentence << ". End the script with ";
    if (uncalled.size() == 1)
        sentence << callText (uncalled.getReference (0));
    else
        sentence << "a call of the one the request needs, such as " << callText (uncalled.getReference (0));
    return refused (sentence);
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
