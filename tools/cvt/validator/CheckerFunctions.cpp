// User functions: the callee table, the inference passes, calls, parameters
// and returns.

#include "tools/cvt/validator/Checker.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/ScriptValidator.h"
#include "tools/cvt/validator/TreeAccess.h"

#include <utility>

namespace cvt
{
using namespace tree;
using juce::String;
using juce::var;

namespace
{
bool hasNoType (const Type& t) { return t.name.isEmpty() || t.name == "null"; }

/** The first parameter entry of that name, or null. */
const juce::var* findParam (const var& function, const String& name)
{
    if (auto* params = get (function, key::params).getArray())
        for (const auto& param : *params)
            if (get (param, key::name).toString() == name)
                return &param;
    return nullptr;
}

template <typename Map>
bool flagOf (const Map& map, const String& name)
{
    // The lookup uses find, so asking about an unknown function adds no entry and the maps can be
    // const. An absent name counts as false.
    const auto found = map.find (name);
    return found != map.end() && found->second;
}
} // namespace

String Checker::callCalleeName (const var& node)
{
    // A script's call carries "name" and the other form "routine"; "name" wins if both are texts.
    // With neither, the result is empty, which noteCall takes as a call it can learn nothing from.
    if (get (node, key::name).isString())
        return get (node, key::name).toString();
    if (get (node, key::routine).isString())
        return get (node, key::routine).toString();
    return {};
}

bool Checker::treeHasReturn (const var& tree)
{
    return anyNode (tree, [] (const var& node) { return opOf (node) == "return"; });
}

bool Checker::buildCalleeTable (const var& functions)
{
    // If there is no array of functions the loop does not run and the table stays empty, which is
    // valid. The first malformed entry ends the work with false.
    auto* entries = functions.getArray();
    for (int i = 0; entries != nullptr && i < entries->size(); ++i)
    {
        const auto& entry = entries->getReference (i);
        const auto path = "functions[" + String (i) + "]";
        if (! expectFields (entry, path, { "name", "description", "params", "locals", "body" }) || ! requireField (entry, path, "name")
            || ! requireField (entry, path, "body"))
            return false;
        const auto name = get (entry, key::name);
        if (! name.isString() || name.toString().isEmpty())
        {
            fail (path + ".name", "must be a string", entry);
            return false;
        }
        if (present (entry, key::params))
        {
            auto* params = get (entry, key::params).getArray();
            if (params == nullptr)
            {
                fail (path + ".params", "must be an array", entry);
                return false;
            }
            for (int j = 0; j < params->size(); ++j)
            {
                const auto& param = params->getReference (j);
                const auto paramPath = path + ".params[" + String (j) + "]";
                if (! expectFields (param, paramPath, { "name", "type" }) || ! requireField (param, paramPath, "name"))
                    return false;
                if (! get (param, key::name).isString())
                {
                    fail (paramPath + ".name", "must be a string", param);
                    return false;
                }
                if (present (param, key::type))
                {
                    const auto type = get (param, key::type);
                    Type parsed;
                    if (! type.isString())
                    {
                        fail (paramPath + ".type", "must be a string", param);
                        return false;
                    }
                    // The annotation is parsed here to refuse a bad one early, and the parsed type
                    // is dropped. declaredParamType reads the text again when the type is needed.
                    if (! parseAnnotation (type.toString(), parsed, paramPath + ".type", param))
                        return false;
                }
            }
        }
        if (present (entry, key::locals) && ! isObject (get (entry, key::locals)))
        {
            fail (path + ".locals", "must be an object", entry);
            return false;
        }
        // The table is keyed by name alone, so a second function of the same name would replace
        // the first and calls could no longer tell them apart.
        if (callees.count (name.toString()) != 0)
        {
            fail (path, "duplicate function \"" + name.toString() + "\"", entry);
            return false;
        }
        // The entry shares its object with the tree, so changes made to the nodes during the
        // check, such as an "add" turned into a "join", show in both.
        callees[name.toString()] = { name.toString(), entry };
    }
    return true;
}

bool Checker::runInferencePasses (const var& tree)
{
    const auto functions = get (tree, key::functions);
    Restore<bool> walking (inferring, true);
    String previous;
    // The passes repeat until the returns stop changing or the limit is met. Say f returns g(), g
    // returns 1, and f is listed first. Pass one types f as "any" and g as a number; pass two
    // reads g from the pass before and types f as a number; pass three finds the same and stops.
    // What the calls told about parameters is not cleared between passes.
    for (int pass = 0; pass < ScriptValidator::maxInferencePasses; ++pass)
    {
        // Each pass notes the returns afresh and types the calls it meets
        // from what the pass before it learnt: a guess made while a parameter
        // was still untyped (label + count read as a sum) must not stay to
        // conflict with what the calls tell later.
        settled = std::exchange (returns, {});
        if (auto* entries = functions.getArray())
            for (const auto& entry : *entries)
            {
                const auto name = get (entry, key::name).toString();
                Scope scope;
                declareHostGlobals (scope);
                // Each local is typed with those before it already in the scope, so a local may
                // build on an earlier one.
                if (auto* locals = get (entry, key::locals).getDynamicObject())
                    for (const auto& local : locals->getProperties())
                        declare (scope, local.name.toString(), exprType (local.value, scope));
                if (auto* params = get (entry, key::params).getArray())
                    for (const auto& param : *params)
                        if (get (param, key::name).isString())
                            declare (scope, get (param, key::name).toString(), declaredParamType (name, get (param, key::name).toString()));
                inferNode (get (entry, key::body), scope, name);
            }
        Scope top;
        declareHostGlobals (top);
        // The script's own body has no function name. noteReturn ignores the empty name, while the
        // calls in the body still tell the parameter types of the functions they reach.
        inferNode (get (tree, key::body), top, {});
        if (error.isNotEmpty())
            return false;

        String signature;
        for (const auto& [name, type] : returns.returnTypes)
            signature << "r" << name << "=" << type.label() << ";";
        // noteReturn stores false for each function that returns without conflict, so the flag has
        // to be tested and not just the presence of an entry.
        for (const auto& [name, conflict] : returns.returnConflicts)
            if (conflict)
                signature << "c" << name << ";";
        // If no function returns anything, the signature is empty, equals the initial previous,
        // and the loop ends after one pass. In either case returns holds the results of the last
        // pass, which the real check then reads.
        if (signature == previous)
            break;
        previous = signature;
    }
    return true;
}

void Checker::noteCall (const var& node, Scope& scope)
{
    if (! scriptForm)
        return;
    const auto name = callCalleeName (node);
    const auto callee = callees.find (name);
    if (name.isEmpty() || callee == callees.end())
        return;
    auto* params = get (callee->second.node, key::params).getArray();
    if (params == nullptr)
        return;
    const auto args = get (node, key::args);
    if (auto* list = args.getArray())
    {
        // A call with the wrong number of arguments teaches nothing, since it is unclear which
        // value belongs to which parameter. checkCallArguments reports the mismatch later.
        if (list->isEmpty() || list->size() != params->size())
            return;
        for (int i = 0; i < list->size() && error.isEmpty(); ++i)
            noteOneArg (name, get (params->getReference (i), key::name).toString(), list->getReference (i), scope, node);
    }
    else if (auto* named = args.getDynamicObject())
    {
        for (const auto& arg : named->getProperties())
        {
            if (error.isNotEmpty())
                break;
            noteOneArg (name, arg.name.toString(), arg.value, scope, node);
        }
    }
}

void Checker::noteOneArg (const String& function, const String& parameter, const var& argument, Scope& scope, const var& callNode)
{
    const bool clean = error.isEmpty();
    // The argument is typed before force is switched on below. A failed guess inside the
    // expression thus stays silent, and only the disagreement between two calls is reported.
    const auto type = exprType (argument, scope);
    if (clean && error.isNotEmpty())
        return;
    // Two calls that disagree are reported although inference is silent.
    Restore<bool> quiet (silent, true);
    Restore<bool> loud (force, true);
    if (! isInformative (type))
        return;
    auto& inferred = paramInfer[function][parameter];
    // The first useful type is taken as it is, and it also replaces an earlier "any". From then on
    // each further call must share a common type with what is stored, and that common type becomes
    // the new one. A number from one call and a type with no common ground from another end in the
    // error below.
    if (! inferred.inferred || isAny (inferred.type))
    {
        inferred.type = type;
        inferred.inferred = true;
        return;
    }
    bool ok = false;
    const auto common = commonType (inferred.type, type, ok);
    if (ok)
        inferred.type = common;
    else
        fail ("call", "parameter \"" + parameter + "\" of \"" + function + "\" is " + inferred.type.label() + " from one call and " + type.label() + " from another", callNode);
}

void Checker::noteReturn (const String& function, const Type& type)
{
    if (function.isEmpty())
        return;
    auto& produced = returns.returnTypes[function];
    // The first return of a pass sets the type whatever it is, null and "any" included, and enters
    // a false conflict flag. Later returns are measured against it.
    if (! flagOf (returns.hasReturn, function))
    {
        returns.hasReturn[function] = true;
        produced = type;
        returns.returnConflicts[function] = false;
        return;
    }
    // A conflict stays for the rest of the pass; a later return that happens to fit does not clear
    // it.
    if (flagOf (returns.returnConflicts, function))
        return;
    if ((isAny (produced) || hasNoType (produced)) && isInformative (type))
    {
        produced = type;
        return;
    }
    // A return whose type is not known says nothing against the one already noted, so the noted
    // type stays.
    if (isAny (type))
        return;
    if (type.name == "null" || produced.name == "null")
    {
        // A bare return after one that gave a number is a conflict: the names "null" and "number"
        // differ. Two bare returns agree, and an "any" noted earlier does not clash with null.
        if (type.name != produced.name && ! isAny (produced))
            returns.returnConflicts[function] = true;
        return;
    }
    bool ok = false;
    const auto common = commonType (produced, type, ok);
    if (ok)
        produced = common;
    else
        returns.returnConflicts[function] = true;
}

Type Checker::declaredParamType (const String& function, const String& parameter) const
{
    const auto callee = callees.find (function);
    const auto* param = callee == callees.end() ? nullptr : findParam (callee->second.node, parameter);
    if (param == nullptr)
        return Type ("any");
    // What the script wrote comes first, then what its calls told, then "any". Both sides of a
    // call use this method: checkParams for the type inside the body and checkCallArguments for
    // the type expected from the caller, so the two agree.
    const auto annotation = get (*param, key::type);
    if (annotation.isString() && annotation.toString().isNotEmpty())
        return annotatedType (annotation.toString());
    if (const auto perFunction = paramInfer.find (function); perFunction != paramInfer.end())
        if (const auto found = perFunction->second.find (parameter); found != perFunction->second.end())
            if (found->second.inferred && ! isAny (found->second.type))
                return found->second.type;
    return Type ("any");
}

Type Checker::producedReturn (const String& function) const
{
    const auto found = returns.returnTypes.find (function);
    // Null stands both for a conflict and for a function with no noted return. Callers that report
    // an error ask returnsConflict first to tell the two apart.
    if (returnsConflict (function) || found == returns.returnTypes.end())
        return Type::null();
    return found->second;
}

bool Checker::returnsConflict (const String& function) const { return flagOf (returns.returnConflicts, function); }

Type Checker::silentCallType (const String& function) const
{
    // During a pass returns is only half filled, and its content depends on the order of the
    // functions, so calls are typed from the finished pass before it. After the passes the final
    // returns are used. A function still unknown gives "any", which lets recursive and later
    // functions be typed without an error.
    const auto& known = inferring ? settled : returns;
    const auto found = known.returnTypes.find (function);
    if (flagOf (known.returnConflicts, function) || ! flagOf (known.hasReturn, function) || found == known.returnTypes.end() || hasNoType (found->second))
        return Type ("any");
    return found->second;
}

bool Checker::checkCall (const var& node, const String& path, Scope& scope, int depth, int callDepth)
{
    // A script always uses "name". The other form uses "routine" if it is there and also if both
    // fields are missing, so that the message asks for "routine"; a call there with just "name" is
    // read by that name.
    const bool namedByRoutine = ! scriptForm && (has (node, key::routine) || ! has (node, key::name));
    const auto& nameKey = namedByRoutine ? key::routine : key::name;
    const auto nameField = nameKey.toString();
    if (! expectFields (node, path, { "op", namedByRoutine ? "routine" : "name", "args", "into" }) || ! requireField (node, path, namedByRoutine ? "routine" : "name"))
        return false;
    if (! get (node, nameKey).isString())
    {
        fail (path + "." + nameField, "must be a string", node);
        return false;
    }
    const auto name = get (node, nameKey).toString();
    const auto callee = callees.find (name);
    if (callee == callees.end())
    {
        fail (path, "unknown function \"" + name + "\"", node);
        return false;
    }
    if (const auto& limit = ScriptValidator::maxScriptCallDepth; callDepth >= limit)
    {
        fail (path, limit.errorText ("call depth exceeds " + String (limit.value)), node);
        return false;
    }
    const auto entry = callee->second.node;
    if (present (node, key::args) && ! checkCallArguments (node, path, name, entry, scope, depth))
        return false;

    // A function already being checked is not entered again. If f calls g and g calls f, the inner
    // call of f has its arguments checked and stops there, where entering the body would never
    // end.
    if (inProgress.count (name) == 0)
    {
        inProgress.insert (name);
        const bool passed = checkScriptBody (entry, (scriptForm ? "functions." : "routines.") + name, callDepth + 1);
        // The name is taken out before the result is looked at, so a failed body does not leave
        // the function marked as in progress.
        inProgress.erase (name);
        if (! passed)
            return false;
    }

    // The target is checked after the body, once the function it depends on is known to pass.
    if (present (node, key::into))
        return checkCallInto (node, path, name, scope);
    return error.isEmpty();
}

// The call's arguments, given by position or by name: each names a
// parameter of the function and, in a script, fits its declared type.
// Arguments given by position are bound by name on the node, as the
// host runner binds them.
bool Checker::checkCallArguments (const var& node, const String& path, const String& name, const var& entry, Scope& scope, int depth)
{
    auto args = get (node, key::args);
    auto* params = get (entry, key::params).getArray();
    const int paramCount = params != nullptr ? params->size() : 0;
    if (auto* list = args.getArray())
    {
        if (list->size() != paramCount)
        {
            fail (path + ".args", "\"" + name + "\" takes " + String (paramCount) + " argument(s), got " + String (list->size()) + ". Pass exactly " + String (paramCount) + " value(s).", node);
            return false;
        }
        // The host runner binds arguments by name.
        auto named = var (new juce::DynamicObject());
        // Values are paired with parameters by position: for parameters a and b, the list [1, 2]
        // becomes a: 1, b: 2. The count was compared above, so neither array is read past its end.
        for (int i = 0; i < paramCount; ++i)
            named.getDynamicObject()->setProperty (get (params->getReference (i), key::name).toString(), list->getReference (i));
        // The change is made on the shared node, so if the same call is checked again it takes the
        // named path and is not converted twice.
        node.getDynamicObject()->setProperty (key::args, named);
        args = named;
    }
    auto* named = args.getDynamicObject();
    if (named == nullptr)
    {
        fail (path + ".args", "must be an object of parameter names", node);
        return false;
    }
    for (const auto& arg : named->getProperties())
    {
        const auto parameter = arg.name.toString();
        const auto argPath = path + ".args." + parameter;
        if (findParam (entry, parameter) == nullptr)
        {
            fail (argPath, "not a parameter of \"" + name + "\"", node);
            return false;
        }
        const auto type = checkExpr (arg.value, argPath, scope, depth + 1);
        if (error.isNotEmpty())
            return false;
        if (scriptForm)
        {
            const auto expected = declaredParamType (name, parameter);
            // A parameter nobody has typed accepts any argument, since there is nothing to hold it
            // against.
            if (! isAny (expected) && ! assignable (type, expected))
            {
                fail (argPath, "parameter \"" + parameter + "\" of \"" + name + "\" expects " + expected.label() + ", got " + type.label(), node);
                return false;
            }
        }
    }
    return true;
}

// The call's "into" target, and in a script that the function returns
// one type that the target takes.
bool Checker::checkCallInto (const var& node, const String& path, const String& name, Scope& scope)
{
    const auto* target = intoTarget (node, path, scope);
    if (target == nullptr)
        return false;
    if (! scriptForm)
        return error.isEmpty();
    const auto produced = producedReturn (name);
    // As in typeOfCall, the conflict is tested before the missing value, because producedReturn
    // gives null for both. A result of type "any" is accepted by any target.
    if (returnsConflict (name))
        fail (path, "function \"" + name + "\" returns more than one type", node);
    else if (! flagOf (returns.hasReturn, name) || hasNoType (produced))
        fail (path, "function \"" + name + "\" has no return value", node);
    else if (! isAny (produced) && ! assignable (produced, target->type))
        fail (path + ".into", "expected " + target->type.label() + ", got " + produced.label(), node);
    return error.isEmpty();
}

bool Checker::checkParams (const var& function, const String& path, Scope& scope)
{
    if (! present (function, key::params))
        return true;
    auto* params = get (function, key::params).getArray();
    if (params == nullptr)
    {
        fail (path + ".params", "must be an array", function);
        return false;
    }
    for (int j = 0; j < params->size(); ++j)
    {
        const auto& param = params->getReference (j);
        const auto paramPath = path + ".params[" + String (j) + "]";
        if (! expectFields (param, paramPath, { "name", "type" }))
            return false;
        if (scriptForm)
        {
            if (! requireField (param, paramPath, "name"))
                return false;
            if (! get (param, key::name).isString())
            {
                fail (paramPath, "name must be a string", param);
                return false;
            }
            const auto name = get (param, key::name).toString();
            Type type;
            const auto annotation = get (param, key::type);
            if (annotation.isString() && annotation.toString().isNotEmpty())
            {
                if (! parseAnnotation (annotation.toString(), type, paramPath + ".type", param))
                    return false;
            }
            else
                type = declaredParamType (currentFunction, name);
            declare (scope, name, type);
            // The mark comes after declare, which stores a new binding and would wipe it.
            scope[name].isParam = true;
            continue;
        }
        if (! requireField (param, paramPath, "name") || ! requireField (param, paramPath, "type"))
            return false;
        if (! get (param, key::name).isString() || ! get (param, key::type).isString())
        {
            fail (paramPath, "name and type must be strings", param);
            return false;
        }
        const auto type = get (param, key::type).toString();
        // These common names get a message that names the right word; the general test below would
        // only call them unknown.
        if (type == "integer" || type == "int" || type == "float" || type == "double")
            fail (paramPath + ".type", "use \"number\" (not \"" + type + "\")", param);
        else if (! ObjectCatalog::isKnownType (utf8 (type)))
            fail (paramPath + ".type", "unknown type \"" + type + "\"", param);
        if (error.isNotEmpty())
            return false;
        declare (scope, get (param, key::name).toString(), Type (type));
    }
    return true;
}

bool Checker::checkScriptBody (const var& function, const String& path, int callDepth)
{
    const auto name = get (function, scriptForm ? key::name : key::routine).toString();
    // A script's body is checked once, however many calls reach it, as its parameter types are
    // fixed per function and not per call. In the other form the body is checked again for each
    // call.
    if (scriptForm && checkedBodies.count (name) != 0)
        return true;
    const auto returnType = get (function, key::returnType);
    // A call inside the body leads back into this method for another function. The three Restore
    // objects give the outer function its name and return type back on each way out, early returns
    // included.
    Restore<String> current (currentFunction, name);
    Restore<bool> inside (insideFunction, true);
    Restore<String> declaredReturn (declaredReturnType, returnType.isString() ? returnType.toString() : String());

    // The body starts from the host's globals alone, so it does not see the variables of its
    // caller.
    Scope scope;
    declareHostGlobals (scope);
    if (! checkParams (function, path, scope))
        return false;
    if (present (function, key::locals))
    {
        auto* locals = get (function, key::locals).getDynamicObject();
        if (locals == nullptr)
        {
            fail (path + ".locals", "must be an object", function);
            return false;
        }
        for (const auto& local : locals->getProperties())
        {
            // The value is checked before its name is declared. A local can use the parameters and
            // the locals before it, but not itself.
            const auto type = checkExpr (local.value, path + ".locals." + local.name.toString(), scope, 1);
            if (error.isNotEmpty())
                return false;
            declare (scope, local.name.toString(), type);
        }
    }
    if (! requireField (function, path, "body"))
        return false;
    const auto body = get (function, key::body);
    if (! checkBlock (body, path + ".body", scope, 0, 0, callDepth))
        return false;
    // A declared type other than "void" or "null" needs at least one return somewhere in the body.
    // This looks for the statement only and does not prove that each path reaches it.
    if (declaredReturnType.isNotEmpty() && declaredReturnType != "void" && declaredReturnType != "null" && ! treeHasReturn (body))
    {
        fail (path + ".body", "returnType \"" + declaredReturnType + "\" requires a return statement that yields the value");
        return false;
    }
    if (scriptForm)
        checkedBodies.insert (name);
    return true;
}
} // namespace cvt
