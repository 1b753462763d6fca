#include "tools/cvt/validator/ScriptValidator.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/Checker.h"
#include "tools/cvt/validator/TreeAccess.h"

#include <map>
#include <optional>
#include <functional>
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

namespace
{
/** A condition whose value the script fixes: false, 0, null or an empty
    text (never true), or true and any other literal (always true); nothing
    for a condition read at run time. */
std::optional<bool> fixedTruth (const var& cond)
{
    if (! isObject (cond))
    {
        if (cond.isBool())
            return (bool) cond;
        if (isNumber (cond))
            return (double) cond != 0.0;
        if (cond.isString())
            return cond.toString().isNotEmpty();
        if (isNothing (cond))
            return false;
        return std::nullopt;
    }
    const auto op = opOf (cond);
    if (op == "null")
        return false;
    if (op == "not")
        if (const auto inner = fixedTruth (get (cond, key::a)))
            return ! *inner;
    if (op == "and" || op == "or")
    {
        const auto a = fixedTruth (get (cond, key::a)), b = fixedTruth (get (cond, key::b));
        const bool decides = op == "and" ? false : true;
        if ((a && *a == decides) || (b && *b == decides))
            return decides;
        if (a && b)
            return ! decides;
    }
    return std::nullopt;
}

/** Every call of a script function in the statements or expression that can
    run: a branch whose condition is fixed so that it never runs (the then of
    if (false), the body of while (false), the else of if (true)) is passed
    over, and so is every such call, which is noted in `dead`. */
void liveCalls (const var& node, std::set<String>& calls, std::set<String>& dead, bool live = true)
{
    if (auto* array = node.getArray())
    {
        for (const auto& element : *array)
            liveCalls (element, calls, dead, live);
        return;
    }
    auto* object = node.getDynamicObject();
    if (object == nullptr)
        return;
    const auto op = opOf (node);
    if (op == "call")
        (live ? calls : dead).insert (Checker::callCalleeName (node));
    // A for with no condition runs until something in it stops it.
    std::optional<bool> truth;
    if ((op == "if" || op == "while" || op == "for") && has (node, key::cond))
        truth = fixedTruth (get (node, key::cond));
    for (const auto& member : object->getProperties())
    {
        bool runs = live;
        if (truth && ! *truth && (member.name == key::then || member.name == key::loopBody || member.name == key::update))
            runs = false;
        if (truth && *truth && op == "if" && member.name == key::otherwise)
            runs = false;
        liveCalls (member.value, calls, dead, runs);
    }
}
} // namespace

ScriptValidator::Result ScriptValidator::checkTopLevelRuns (const var& tree)
{
    const auto script = isScript (tree) ? tree : unwrapScript (tree);
    if (! isScript (script))
        return true;
    const auto body = get (script, key::body);
    const bool bodyRuns = body.getArray() != nullptr && ! body.getArray()->isEmpty();

    juce::StringArray defined;
    std::map<String, var> functions;
    if (const auto* list = get (script, key::functions).getArray())
        for (const auto& function : *list)
            if (const auto name = get (function, key::name).toString(); name.isNotEmpty() && ! defined.contains (name))
            {
                defined.add (name);
                functions[name] = function;
            }
    if (defined.isEmpty())
        return bodyRuns ? Result (true) : refused ("The script holds no statement, so it would do nothing. Write the statements that do what was asked at the top level of the script.");

    // What runs: the top level, and each function a running statement calls.
    std::set<String> dead, reached, pending;
    liveCalls (body, pending, dead);
    while (! pending.empty())
    {
        const auto name = *pending.begin();
        pending.erase (pending.begin());
        if (functions.count (name) == 0 || ! reached.insert (name).second)
            continue;
        liveCalls (get (functions[name], key::body), pending, dead);
    }

    // Of the functions that never run, those no other one calls are where
    // the work would start; in a ring of functions calling each other any
    // may be.
    juce::StringArray unreached;
    for (const auto& name : defined)
        if (reached.count (name) == 0)
            unreached.add (name);
    if (unreached.isEmpty())
        return true;
    std::set<String> calledByOthers;
    for (const auto& name : unreached)
    {
        std::set<String> calls, ignored;
        liveCalls (get (functions[name], key::body), calls, ignored);
        for (const auto& callee : calls)
            if (callee != name)
                calledByOthers.insert (callee);
    }
    juce::StringArray uncalled;
    for (const auto& name : unreached)
        if (calledByOthers.count (name) == 0)
            uncalled.add (name);
    if (uncalled.isEmpty())
        uncalled = unreached;

    const auto callOf = [&functions] (const String& name) { return callText (functions[name]); };
    const auto either = uncalled.joinIntoString (", ", 0, uncalled.size() - 1) + (uncalled.size() > 1 ? " or " : "") + uncalled[uncalled.size() - 1];
    const auto endWith = uncalled.size() == 1 ? callOf (uncalled[0]) : "a call of the one the request needs, such as " + callOf (uncalled[0]);

    if (! bodyRuns)
    {
        String sentence = "The script only defines " + sentenceList (defined) + "; nothing calls " + (defined.size() == 1 ? String ("it") : either);
        return refused (sentence + ". End the script with " + endWith);
    }

    // A function of the script that nothing calls does nothing, however much
    // else the script does: the request it was written for would be
    // reported done. So would a call in a branch that never runs.
    juce::StringArray deadOnly;
    for (const auto& name : uncalled)
        if (dead.count (name) != 0)
            deadOnly.add (name);
    String sentence = "The script defines " + sentenceList (uncalled) + ", but nothing calls " + either;
    if (! deadOnly.isEmpty())
        sentence << " where the call can run: a branch whose condition is always false (if (false) { ... }) never runs";
    else
        sentence << ", so " << (uncalled.size() == 1 ? "it" : "they") << " would never run";
    return refused (sentence + ". Call " + (uncalled.size() == 1 ? String ("it") : String ("the one the request needs")) + " where the script needs its work done: " + endWith);
}

namespace
{
/** "Orvex: line N: " for a node the parser anchored, else nothing. */
String linePrefix (const var& node)
{
    const auto line = get (node, key::line);
    return isNumber (line) && (int) line > 0 ? "Orvex: line " + String ((int) line) + ": " : String();
}

/** The first node of the tree that passes the test, in document order; void for none. */
template <typename Test>
var firstNode (const var& value, const Test& test)
{
    var found;
    anyNode (value, [&] (const var& node)
             {
                 if (! test (node))
                     return false;
                 found = node;
                 return true; });
    return found;
}

/** The names of the parameters a function declares. */
juce::StringArray parameterNames (const var& function)
{
    juce::StringArray names;
    if (const auto* params = get (function, key::params).getArray())
        for (const auto& param : *params)
            names.add (get (param, key::name).toString());
    return names;
}
} // namespace

ScriptValidator::Result ScriptValidator::checkRunFaults (const var& tree)
{
    const auto script = isScript (tree) ? tree : unwrapScript (tree);
    if (! isScript (script))
        return true;

    // A division by a written 0 stops the run with "division by zero".
    if (const auto zero = firstNode (script, [] (const var& node)
                                     {
                                         const auto op = opOf (node);
                                         const auto divisor = get (node, key::b);
                                         return (op == "div" || op == "mod") && isNumber (divisor) && (double) divisor == 0.0; });
        isObject (zero))
        return refused (linePrefix (zero) + (opOf (zero) == "div" ? "a division by 0 stops the script. Divide by a number that is not 0, or test the divisor first: if (n != 0) { ... }"
                                                                    : "a remainder of a division by 0 stops the script. Take it of a number that is not 0, or test the divisor first: if (n != 0) { ... }"));

    // A loop whose condition is always true (or a for with none) and that
    // holds no break, return, exit() or call of the script's functions runs until the host's step budget
    // stops the whole script.
    if (const auto endless = firstNode (script, [] (const var& node)
                                        {
                                            const auto op = opOf (node);
                                            if (op != "while" && op != "for")
                                                return false;
                                            if (has (node, key::cond))
                                                if (const auto truth = fixedTruth (get (node, key::cond)); ! truth || ! *truth)
                                                    return false;
                                            return ! anyNode (get (node, key::loopBody), [] (const var& inner)
                                                              {
                                                                  const auto innerOp = opOf (inner);
                                                                  // A function it calls may exit().
                                                                  return innerOp == "break" || innerOp == "return" || innerOp == "exit" || innerOp == "call"; }); });
        isObject (endless))
        return refused (linePrefix (endless) + "this loop never ends: its condition is always true and nothing in it leaves it, so the host stops the whole script when its steps run out. "
                                               "Write the condition that ends it (while (i < n) { ... }), or leave it with break when the work is done.");

    std::map<String, var> functions;
    if (const auto* list = get (script, key::functions).getArray())
        for (const auto& function : *list)
            if (const auto name = get (function, key::name).toString(); name.isNotEmpty() && functions.count (name) == 0)
                functions[name] = function;

    // A call written f() of a function that takes values leaves them null:
    // the script has no parameters, so nothing else would give them.
    if (const auto call = firstNode (script, [&functions] (const var& node)
                                     {
                                         if (opOf (node) != "call" || ! isObject (get (node, key::args)))
                                             return false;
                                         const auto found = functions.find (Checker::callCalleeName (node));
                                         if (found == functions.end())
                                             return false;
                                         for (const auto& param : parameterNames (found->second))
                                             if (! has (get (node, key::args), param))
                                                 return true;
                                         return false; });
        isObject (call))
    {
        const auto name = Checker::callCalleeName (call);
        const auto params = parameterNames (functions[name]);
        return refused (linePrefix (call) + "\"" + name + "\" takes " + String (params.size()) + " argument(s) (" + params.joinIntoString (", ") + "), and this call gives "
                        + (get (call, key::args).getDynamicObject()->getProperties().isEmpty() ? "none" : "too few") + ". The script takes no parameters, so the call passes every value: "
                        + name + "(" + params.joinIntoString (", ") + ") with each one written out, or a function without parameters that sets them itself.");
    }

    // The host runs at most maxScriptCallDepth calls inside each other,
    // whether the calls are statements or stand in expressions; a function
    // that reaches itself again may go deeper than any count.
    std::map<String, int> depthOf; // the deepest chain of calls a function starts, itself counted
    juce::StringArray path, ring;
    std::function<int (const String&)> deepest = [&] (const String& name) -> int
    {
        if (const auto known = depthOf.find (name); known != depthOf.end())
            return known->second;
        if (const auto at = path.indexOf (name); at >= 0)
        {
            for (int i = at; i < path.size(); ++i)
                ring.add (path[i]);
            return -1;
        }
        path.add (name);
        int below = 0;
        std::set<String> calls, dead;
        liveCalls (get (functions[name], key::body), calls, dead);
        for (const auto& callee : calls)
            if (functions.count (callee) != 0)
            {
                const auto depth = deepest (callee);
                if (depth < 0)
                    return -1;
                below = std::max (below, depth);
            }
        path.remove (path.size() - 1);
        return depthOf[name] = below + 1;
    };
    for (const auto& [name, function] : functions)
    {
        path.clear();
        const auto depth = deepest (name);
        if (depth < 0)
        {
            const auto& first = functions[ring[0]];
            ring.remove (0);
            return refused (linePrefix (first) + "\"" + get (first, key::name).toString() + "\" calls itself"
                            + (ring.isEmpty() ? String() : " through " + sentenceList (ring)) + ", and the host runs at most " + String (maxScriptCallDepth.value)
                            + " calls inside each other. Write the repetition as a loop: for (let i = 0; i < n; i++) { ... }");
        }
        if (depth > maxScriptCallDepth.value)
            return refused (linePrefix (function) + maxScriptCallDepth.errorText ("calls from \"" + name + "\" nest " + String (depth) + " deep, and the host runs at most "
                                                                              + String (maxScriptCallDepth.value) + " inside each other. Do the work of the innermost functions in the ones that call them"));
    }
    return true;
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
