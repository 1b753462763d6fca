/*
 * Checks a script tree, or the header of a routine object, and keeps the first problem found as
 * one message in error. A script goes through a field check, lowering of host constants, the
 * callee table, inference passes, the top-level body and then the functions the body did not
 * reach; a failure ends the sequence. The depth, node and field checks here report through fail
 * and answer false, so that callers can unwind. Error, the node count, changesScore and
 * checkedBodies are shared across the whole walk, so one Checker serves one tree.
 */
#include "tools/cvt/validator/Checker.h"

#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/validator/ScriptValidator.h"
#include "tools/cvt/validator/TreeAccess.h"

#include <limits>

namespace cvt
{
using namespace tree;
using juce::String;
using juce::var;

void Checker::fail (const String& path, const String& message, const var& node)
{
    // The first error wins, so later failures caused by it cannot replace it. A silent pass
    // records nothing unless force is set, yet the caller still returns its own false.
    if ((silent && ! force) || error.isNotEmpty())
        return;
    const int line = nodeLine (node);
    error = line > 0 ? "Orvex: line " + String (line) + ": " + message : path + ": " + message;
}

int Checker::nodeLine (const var& node)
{
    if (! isObject (node) || ! has (node, key::line))
        return 0;
    // A hand-made tree may carry any number there; only a line number counts.
    const auto line = get (node, key::line);
    const double value = isNumber (line) ? (double) line : 0.0;
    // The range is tested before the cast, because converting a double that int cannot hold is
    // undefined. 2.7 gives 2, while 0, a negative or a NaN gives 0, meaning no line.
    return value >= 1.0 && value <= (double) std::numeric_limits<int>::max() ? (int) value : 0;
}

String Checker::atLine (int line, const String& word)
{
    return line > 0 ? " (" + word + " on line " + String (line) + ")" : String();
}

bool Checker::expectFields (const var& node, const String& path, std::initializer_list<const char*> allowed)
{
    auto* object = node.getDynamicObject();
    // A value that is not an object has no fields to refuse, so its kind must be checked
    // elsewhere.
    if (object == nullptr)
        return true;
    juce::StringArray unexpected;
    for (const auto& member : object->getProperties())
    {
        const auto name = member.name.toString();
        if (member.name == key::line || member.name == key::col)
            continue;
        bool known = false;
        for (const auto* a : allowed)
            known = known || name == a;
        // Names are gathered rather than refused at once, so that one message lists them all.
        if (! known)
            unexpected.add (name);
    }
    if (unexpected.isEmpty())
        return true;
    fail (path, "unexpected field " + unexpected.joinIntoString (", "), node);
    return false;
}

bool Checker::requireField (const var& node, const String& path, const char* name)
{
    if (present (node, juce::Identifier (name)))
        return true;
    fail (path, "missing \"" + String (name) + "\"", node);
    return false;
}

namespace
{
// " (column C)" for a node the parser placed, so that a limit's refusal
// from source names line and column; nothing for a tree without spans.
String columnOf (const var& node)
{
    const auto col = get (node, key::col);
    const double value = isNumber (col) ? (double) col : 0.0;
    return value >= 1.0 && value <= (double) std::numeric_limits<int>::max() ? " (column " + String ((int) value) + ")" : String();
}

} // namespace

bool ScriptValidator::continuesChain (const String& parentOp, const String& op, bool left)
{
    // add becomes join in place once its operands are known to be text.
    const auto family = [] (const String& o) { return o == "join" ? String ("add") : o; };
    static const juce::StringArray eitherWay { "add", "mul", "and", "or", "concat" };
    // These regroup only from the left: (a - b) - c continues the chain, but a - (b - c) is a
    // nested operand and counts one level deeper.
    static const juce::StringArray leftOnly { "sub", "div", "mod" };
    const auto parent = family (parentOp);
    return parent == family (op) && (eitherWay.contains (parent) || (left && leftOnly.contains (parent)));
}

int Checker::operandDepth (const var& parent, const juce::Identifier& field, int depth)
{
    const auto operand = get (parent, field);
    // In ((a + b) + c) + d each left operand stays at the depth of the outermost add, so a long
    // sum does not use up the nesting limit.
    return has (operand, key::op) && ScriptValidator::continuesChain (opOf (parent), opOf (operand), field == key::a) ? depth : depth + 1;
}

bool Checker::checkDepth (const String& path, int depth, const var& node)
{
    const auto& limit = ScriptValidator::maxScriptNesting;
    if (depth <= limit)
        return true;
    fail (path, limit.errorText ("nesting exceeds " + String (limit.value)) + columnOf (node), node);
    return false;
}

bool Checker::touchNode (const String& path, const var& node)
{
    // Inference walks the same nodes again, so counting them there would charge a script several
    // times over.
    if (silent)
        return true;
    // Tested before the increment: with a limit of 3, the third node passes and the fourth is
    // refused.
    if (nodeCount >= ScriptValidator::maxScriptNodes)
    {
        fail (path, ScriptValidator::tooManyNodes() + columnOf (node), node);
        return false;
    }
    ++nodeCount;
    return true;
}

bool Checker::checkBlock (const var& block, const String& path, Scope& scope, int depth, int loopDepth, int callDepth)
{
    auto* statements = block.getArray();
    if (statements == nullptr)
    {
        fail (path, "must be an array of statements", block);
        return false;
    }
    for (int i = 0; i < statements->size() && error.isEmpty(); ++i)
        if (! checkStmt (statements->getReference (i), path + "[" + String (i) + "]", scope, depth, loopDepth, callDepth))
            break;
    // The answer comes from error, not from the loop: in a silent pass a refused statement ends
    // the block early, but with nothing recorded the block still returns true.
    return error.isEmpty();
}

void Checker::declareHostGlobals (Scope& scope)
{
    declare (scope, "Sibelius", Type ("Sibelius"));
    declare (scope, "Helpers", Type ("Helpers"));
}

bool Checker::checkScript (var& tree)
{
    scriptForm = true;
    if (! expectFields (tree, "script", { "functions", "body", "options" }))
        return false;
    // Must come before the callee table and inference, so that both work on the host's values
    // instead of the constants' names.
    lowerHostConstants (tree);
    const auto functions = get (tree, key::functions);
    if (! buildCalleeTable (functions) || ! runInferencePasses (tree))
        return false;

    {
        const auto outerInside = insideFunction;
        // The member starts out true, so it is cleared for the top-level body and put back before
        // the remaining functions are checked.
        insideFunction = false;
        Scope scope;
        declareHostGlobals (scope);
        checkBlock (get (tree, key::body), "body", scope, 0, 0, 0);
        insideFunction = outerInside;
    }

    // The functions nothing reached are checked too, but they never run: what
    // they would change does not make the script one that changes the score.
    const bool reachedChanges = changesScore;
    if (auto* entries = functions.getArray())
        for (const auto& entry : *entries)
        {
            if (error.isNotEmpty())
                break;
            const auto name = get (entry, key::name).toString();
            // Bodies already listed in checkedBodies are skipped, so a function is not checked a
            // second time here.
            if (checkedBodies.count (name) == 0)
                checkScriptBody (entry, "functions." + name, 0);
        }
    changesScore = reachedChanges;
    return error.isEmpty();
}

bool Checker::checkScriptHeader (const var& routine, const String& path)
{
    if (! expectFields (routine, path, { "routine", "description", "params", "returnType", "locals", "body", "routineVersion" }))
        return false;
    if (present (routine, key::routineVersion))
    {
        const auto version = get (routine, key::routineVersion);
        // Accepts the number 1 or the text "1", with spaces around it allowed; "1.0" as text and
        // 1.5 are refused.
        const bool one = version.isString() ? version.toString().trim() == "1" : isNumber (version) && (double) version == 1.0;
        if (! one)
        {
            fail (path + ".routineVersion", "must be " + String (1), routine);
            return false;
        }
    }
    if (present (routine, key::routine) && ! get (routine, key::routine).isString())
    {
        fail (path + ".routine", "must be a string", routine);
        return false;
    }
    if (present (routine, key::returnType))
    {
        const auto returnType = get (routine, key::returnType);
        const auto where = path + ".returnType";
        if (! returnType.isString())
        {
            fail (where, "must be a string", routine);
            return false;
        }
        const auto word = returnType.toString();
        // The near misses come before the catalogue lookup so that their message names the word to
        // use. None of these branches returns; the final test of error turns a refusal into false.
        if (word == "none")
            fail (where, "use \"void\" or omit returnType (not \"none\")", routine);
        else if (word == "integer" || word == "int")
            fail (where, "use \"number\" (not \"" + word + "\")", routine);
        else if (word != "void" && ! ObjectCatalog::isKnownType (utf8 (word)))
            fail (where, "unknown type \"" + word + "\"", routine);
    }
    return error.isEmpty();
}
} // namespace cvt
