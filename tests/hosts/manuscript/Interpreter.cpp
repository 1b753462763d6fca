/*
 * Runs plug-in methods by walking their syntax trees directly, with no step in between that turns
 * them into another form. A call enters by name, gets a fresh frame holding its slots and current
 * place, and runs its body as statements, which evaluate expressions, which may call further
 * methods and so come back to the start. Member, index and call expressions are then dispatched on
 * the kind of value they meet: plug-in, Dictionary, SparseArray, Array or host object. Counters
 * for steps, call depth and nesting are shared by the whole interpreter, so nested calls draw on
 * the same limits. Errors are thrown without a place and given one by the innermost method call
 * they pass through.
 */
#include "tests/hosts/manuscript/Interpreter.h"

#include "tests/hosts/manuscript/HostMembers.h"

#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/Dictionary.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/PluginObject.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/manuscript/SparseArray.h"

namespace manuscript
{
namespace
{
// Because this does not return, functions below that must give a value can end in a call to it
// with no return after it. The error leaves here without a place; callMethod adds one.
[[noreturn]] void fail (const juce::String& message)
{
    throw ScriptError (message);
}

// Both bounds are inclusive, so a minimum of 1 and a maximum of 2 let 1 and 2 through and refuse 0
// and 3. Callers run it before they index into the arguments.
void checkCount (const juce::String& what, int minimum, int maximum, size_t given)
{
    if ((int) given < minimum || (int) given > maximum)
        fail (what + " takes " + Builtins::describeArgumentCount (minimum, maximum) + " but was given " + juce::String ((int) given));
}

// Marks where in the method the interpreter is, for the place of an error.
template <typename Frame>
void placeAt (Frame& frame, const ast::Node& node)
{
    frame.line = node.line;
    frame.column = node.column;
}

// Keys are not converted: d[1] fails here instead of being taken as d["1"]. The text in where
// opens the message, so it has to read as the start of a sentence.
juce::String textKey (const Value& key, const juce::String& where)
{
    if (! key.isText())
        fail (where + " needs a text as the key of a Dictionary, not " + key.describe());
    return key.getText();
}
} // namespace

// CallMethod checks against this list to tell built-in names from attached ones. It has to hold
// the same names as the branches in callDictionary: a built-in missing here could be reached
// through CallMethod.
const juce::StringArray& Interpreter::dictionaryMethods()
{
    static const juce::StringArray names { "SetMethod", "PropertyExists", "MethodExists", "GetPropertyNames", "GetMethodNames", "CallMethod" };
    return names;
}

// Length is answered by readMember, since it is a property; the other names are methods and have
// their branches in callMember. A name added here needs its code in one of those two places.
const juce::StringArray& Interpreter::sparseArrayMembers()
{
    static const juce::StringArray names { "Length", "Push", "Pop", "Join", "Concat", "Reverse", "Slice" };
    return names;
}

// The one name here is answered by readMember. An Array has no branch in callMember, so calling a
// method on one ends in the refusal there.
const juce::StringArray& Interpreter::arrayMembers()
{
    static const juce::StringArray names { "NumChildren" };
    return names;
}

// The error carries no place yet: the call that catches it places it at the
// statement that ran.
lang::DepthGuard Interpreter::nest()
{
    // The counter is common to method calls, statements and expressions, so one script call takes
    // up several levels of it. Callers must keep the guard in a named local: a temporary would be
    // destroyed at once and would hold no level while the work runs.
    return { evalDepth, host.getLimits().maxEvalDepth, "calls and expressions nested", [] (const juce::String& message) { fail (message); } };
}

Interpreter::Interpreter (Session& s) : session (s), host (s.getHost())
{
}

// The count is raised before it is compared, so with a limit of 1000 the thousandth step still
// runs and the next one fails. It is not lowered when a method returns, which is what makes it a
// bound on total work and not on depth.
void Interpreter::step()
{
    const auto& limit = host.getLimits().maxSteps;
    if (++steps > limit.value)
        fail (limit.errorText ("more than " + juce::String (limit.value) + " steps") + ": the plug-in does not come to an end");
}

// Looks the name up in this one plug-in, without falling back to built-in functions; evaluateCall
// does that for calls without an object.
Value Interpreter::call (Plugin& plugin, const juce::String& method, std::vector<Value> arguments)
{
    const auto* m = plugin.findMethod (method);
    if (m == nullptr)
        fail ("the plug-in " + plugin.getName() + " has no method '" + method + "'");
    return callMethod (plugin, *m, std::move (arguments));
}

// Script methods have no optional parameters, so the number of arguments must match exactly. For a
// method attached to a Dictionary that number includes the Dictionary itself, which callDictionary
// puts in front.
Value Interpreter::callMethod (Plugin& plugin, const ast::Method& method, std::vector<Value> arguments)
{
    checkCount (plugin.getName() + "." + method.name, method.parameters.size(), method.parameters.size(), arguments.size());

    const auto& limit = host.getLimits().maxCallDepth;
    // Compared before the increment: with a limit of 100, a hundred calls may be open at once and
    // the next is refused. Failing at this point leaves the counter as it was, so nothing has to
    // be undone.
    if (callDepth >= limit.value)
        fail (limit.errorText ("calls nested deeper than " + juce::String (limit.value)));
    ++callDepth;
    // The decrement sits in a destructor so that it also happens when an error is thrown through
    // the call. Without it, each failed call would leave the depth one too high for whatever runs
    // next on this interpreter.
    struct Leave
    {
        int& depth;
        ~Leave() { --depth; }
    } leave { callDepth };
    // Taken after the call depth is already guarded, so if this or the step below throws, the
    // depth still comes back down.
    const auto guard = nest();
    step();

    // There is a slot and an assigned flag for each local, and the place starts at the method's
    // own line and column, for an error raised before the first statement. The result starts as
    // null, which is what a method without a return statement gives back.
    Frame frame { plugin, method, std::vector<Value> ((size_t) method.locals.size()), std::vector<bool> ((size_t) method.locals.size()), {}, method.line, method.column };
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        // Argument i goes into slot i, so the parameters have to be the first entries of the
        // method's locals, in order. Marking them assigned lets nameValue read them; the remaining
        // locals stay unreadable until they are assigned.
        frame.slots[i] = std::move (arguments[i]);
        frame.assigned[i] = true;
    }

    try
    {
        run (frame, method.body);
    }
    catch (ScriptError& e)
    {
        // The innermost call wins. If A calls B and B fails, the catch in B's callMethod fills in
        // B's place, and the one in A's finds it present and passes the error on unchanged.
        if (! e.hasPlace())
            e.place (plugin.getName(), method.name, frame.line, frame.column);
        throw;
    }
    return frame.result;
}

// The lookup goes through the session at the time of the call, so the name decides which plug-in
// runs, not a pointer kept from earlier. The local pointer holds the plug-in while its method
// runs.
Value Interpreter::callPluginByName (const juce::String& pluginName, const juce::String& method, std::vector<Value> arguments)
{
    auto plugin = session.findPlugin (pluginName);
    if (plugin == nullptr)
        fail ("no plug-in named '" + pluginName + "' is loaded");
    return call (*plugin, method, std::move (arguments));
}

// The count is checked against the function's own bounds before it is called. The context tells
// the function which plug-in is asking. No script frame is made, so an error inside is placed in
// the calling method.
Value Interpreter::callBuiltin (Frame& frame, const Builtin& function, const juce::String& what, std::vector<Value>& arguments)
{
    checkCount (what, function.minArguments, function.maxArguments, arguments.size());
    BuiltinContext context { host, frame.plugin.getName() };
    return function.call (context, arguments);
}

// A plug-in as a value: the utils plug-in or a loaded one; null when no
// plug-in of that name is loaded.
Value Interpreter::pluginValue (const juce::String& name) const
{
    // Tested before the session is asked, so this name gives the utils object even if a loaded
    // plug-in is called the same. Its plug-in pointer stays empty, and callMember recognises it by
    // the name.
    if (name == Builtins::utilsName)
        return Value::object (std::make_shared<PluginObject> (std::weak_ptr<Plugin>(), name));
    if (auto plugin = session.findPlugin (name))
        return Value::object (std::make_shared<PluginObject> (plugin, name));
    return {};
}

// A return has to leave any number of nested blocks, so the flow value is handed upwards and each
// block stops at once on it. The returned value itself travels in the frame.
Interpreter::Flow Interpreter::run (Frame& frame, const ast::Block& block)
{
    for (const auto& stmt : block)
        if (run (frame, *stmt) == Flow::returned)
            return Flow::returned;
    return Flow::normal;
}

Interpreter::Flow Interpreter::run (Frame& frame, const ast::Stmt& stmt)
{
    // The place is set before the step is counted, so running out of steps is reported at the
    // statement that was about to run.
    placeAt (frame, stmt);
    step();
    const auto guard = nest();

    switch (stmt.kind)
    {
        case ast::StmtKind::assign:
        {
            const auto& node = static_cast<const ast::Assign&> (stmt);
            // The right side is evaluated before anything in the target, so in a[f()] = g() the
            // call to g comes first. Evaluating may have moved the place to an inner expression,
            // hence it is set again before storing.
            const auto value = evaluate (frame, *node.value);
            placeAt (frame, stmt);
            assign (frame, *node.target, value);
            return Flow::normal;
        }

        case ast::StmtKind::call:
            // The value is dropped; only the effects of the call count.
            evaluate (frame, *static_cast<const ast::CallStmt&> (stmt).call);
            return Flow::normal;

        case ast::StmtKind::ifElse:
        {
            const auto& node = static_cast<const ast::If&> (stmt);
            if (ops::isTrue (evaluate (frame, *node.condition), "if"))
                return run (frame, node.then);
            return run (frame, node.otherwise);
        }

        case ast::StmtKind::whileLoop:
        {
            const auto& node = static_cast<const ast::While&> (stmt);
            for (;;)
            {
                // The condition and the body of the last round have moved the place, so it is put
                // back before the step and the condition can fail. A loop with an empty body that
                // goes round three times takes five steps: one for the statement and one for each
                // of the four tests.
                placeAt (frame, stmt);
                step(); // an empty body must still count towards the limit
                if (! ops::isTrue (evaluate (frame, *node.condition), "while"))
                    return Flow::normal;
                if (run (frame, node.body) == Flow::returned)
                    return Flow::returned;
            }
        }

        case ast::StmtKind::forLoop:
        {
            const auto& node = static_cast<const ast::For&> (stmt);
            // Both bounds are evaluated once, before the loop, so changing a variable used in them
            // does not alter the number of rounds. The end is exclusive: from 0 to 3 gives 0, 1
            // and 2, and the variable keeps 2 afterwards. With a start at or past the end the
            // variable is not assigned at all.
            const auto from = ops::toInteger (evaluate (frame, *node.from), "for's start");
            const auto limit = ops::toInteger (evaluate (frame, *node.limit), "for's end");
            for (auto i = from; i < limit; ++i)
            {
                placeAt (frame, stmt);
                step();
                assignName (frame, node.variable, node.slot, Value::integer (i));
                if (run (frame, node.body) == Flow::returned)
                    return Flow::returned;

                // The loop counts with its own i, so a change the script makes to the variable
                // would otherwise be silently overwritten in the next round. The value is read
                // back and must be an integer equal to i; the text "2" in place of 2 is refused
                // too.
                const auto after = nameValue (frame, node.variable, node.slot);
                if (! (after.isInteger() && after.getInteger() == i))
                {
                    placeAt (frame, stmt);
                    fail ("the loop variable " + node.variable + " was changed inside its loop, which is refused: what Sibelius then does is not known");
                }
            }
            return Flow::normal;
        }

        case ast::StmtKind::forEach:
        {
            const auto& node = static_cast<const ast::ForEach&> (stmt);
            // The elements are collected into a separate vector before the first round. A body
            // that adds to or removes from an Array or SparseArray therefore does not disturb the
            // walk, and does not see its additions in it either.
            const auto elements = elementsOf (evaluate (frame, *node.collection), node.typeFilter);
            for (const auto& element : elements)
            {
                placeAt (frame, stmt);
                step();
                assignName (frame, node.variable, node.slot, element);
                if (run (frame, node.body) == Flow::returned)
                    return Flow::returned;
            }
            return Flow::normal;
        }

        case ast::StmtKind::switchCase:
        {
            const auto& node = static_cast<const ast::Switch&> (stmt);
            // The subject is evaluated once. Case values are evaluated in order up to the first
            // match, and those after it are not evaluated. One body runs at most, with no falling
            // through into the next case.
            const auto subject = evaluate (frame, *node.subject);
            for (const auto& c : node.cases)
            {
                // Case values are not statements and so do not set a place by themselves; this
                // makes an error in one point at the line of its case.
                frame.line = c.line;
                const auto value = evaluate (frame, *c.value);
                if (ops::equals (subject, value))
                    return run (frame, c.body);
            }
            return node.hasDefault ? run (frame, node.fallback) : Flow::normal;
        }

        case ast::StmtKind::returnValue:
            // Stored in the frame before the flow is signalled; callMethod reads it once the
            // blocks have been left.
            frame.result = evaluate (frame, *static_cast<const ast::Return&> (stmt).value);
            return Flow::returned;
    }
    return Flow::normal;
}

// Each level of an expression takes one level of the shared nesting limit, which keeps a deeply
// nested expression from using up the native stack. Evaluating does not count steps by itself; the
// script methods it calls do.
Value Interpreter::evaluate (Frame& frame, const ast::Expr& expr)
{
    const auto guard = nest();

    switch (expr.kind)
    {
        case ast::ExprKind::literal:
            return static_cast<const ast::Literal&> (expr).value;

        case ast::ExprKind::name:
            return readName (frame, static_cast<const ast::Name&> (expr));

        case ast::ExprKind::member:
        {
            const auto& node = static_cast<const ast::Member&> (expr);
            const auto object = evaluate (frame, *node.object);
            // For the indirect form, the member's name is the text held by a variable: with x =
            // "Length", a.@x reads Length. The variable is read after the object has been
            // evaluated, so a call in the object expression can still change it.
            const auto member = node.indirect ? indirectName (frame, node.member, node.indirectSlot) : node.member;
            // Evaluating the object may have moved the place, for instance to a link further left
            // in a chain; an error from the read itself belongs to this node.
            placeAt (frame, node);
            return readMember (object, member);
        }

        case ast::ExprKind::userProperty:
            return userProperty (frame, static_cast<const ast::UserProperty&> (expr));

        case ast::ExprKind::index:
        {
            const auto& node = static_cast<const ast::Index&> (expr);
            const auto object = evaluate (frame, *node.object);
            const auto index = evaluate (frame, *node.index);
            placeAt (frame, node);
            return readIndex (object, index);
        }

        case ast::ExprKind::call:
            return evaluateCall (frame, static_cast<const ast::Call&> (expr));

        case ast::ExprKind::unary:
        {
            const auto& node = static_cast<const ast::Unary&> (expr);
            const auto operand = evaluate (frame, *node.operand);
            placeAt (frame, node);
            return ops::apply (node.op, operand);
        }

        case ast::ExprKind::binary:
        {
            const auto& node = static_cast<const ast::Binary&> (expr);
            // Both sides are evaluated, left first, before the operator is looked at. No operator
            // skips its right side, so a null test on the left does not protect a member read on
            // the right.
            const auto left = evaluate (frame, *node.left);
            const auto right = evaluate (frame, *node.right);
            placeAt (frame, node);
            return ops::apply (node.op, left, right, host.getLimits());
        }
    }
    return {};
}

// A plain name reads a variable or one of the fixed names. The @ form as a value on its own gives
// a plug-in object: the variable holds the plug-in's name, and a name that is not loaded fails
// here instead of passing null on.
Value Interpreter::readName (Frame& frame, const ast::Name& name)
{
    if (! name.indirect)
        return nameValue (frame, name.identifier, name.slot);

    const auto pluginName = indirectName (frame, name.identifier, name.slot);
    auto plugin = pluginValue (pluginName);
    if (plugin.isNull())
        fail ("@" + name.identifier + " names the plug-in '" + pluginName + "', which is not loaded");
    return plugin;
}

Value Interpreter::nameValue (Frame& frame, const juce::String& identifier, int slot)
{
    // A slot of zero or more marks a local of this method. An unassigned local is an error and
    // does not fall through to a global of the same name.
    if (slot >= 0)
    {
        if (! frame.assigned[(size_t) slot])
            fail ("'" + identifier + "' is read before it is given a value");
        return frame.slots[(size_t) slot];
    }

    auto& globals = frame.plugin.getGlobals();
    // The order from here on decides which meaning wins: a global, then Self and Sibelius, then
    // utils or a loaded plug-in, then a constant of the host. A plug-in's global can thus hide a
    // constant. The lookup uses find so that reading an unknown name does not create a global.
    if (const auto global = globals.find (identifier); global != globals.end())
        return global->second;

    // Built by name like any other plug-in object, which is why calls on Self go through the
    // session and userProperty compares names.
    if (identifier == "Self")
        return Value::object (std::make_shared<PluginObject> (session.findPlugin (frame.plugin.getName()), frame.plugin.getName()));
    if (identifier == "Sibelius")
        return host.getTypes().wrap ("Sibelius", session.getSibeliusModel());
    if (auto plugin = pluginValue (identifier); ! plugin.isNull())
        return plugin;
    if (const auto* constant = host.getTypes().findConstant (identifier))
        return *constant;

    fail ("unknown name '" + identifier + "'");
}

juce::String Interpreter::indirectName (Frame& frame, const juce::String& identifier, int slot)
{
    const auto value = nameValue (frame, identifier, slot);
    // Empty text is refused along with other kinds of value, so the messages for unknown members
    // and methods always have a name to show.
    if (! value.isText() || value.getText().isEmpty())
        fail ("@" + identifier + " needs '" + identifier + "' to hold a name, not " + value.describe());
    return value.getText();
}

// The value arrives already evaluated; here the object and index parts of the target are evaluated
// and the result is handed to the matching write. Reading and writing thus accept the same forms
// of target but follow their own rules on what is allowed.
void Interpreter::assign (Frame& frame, const ast::Expr& target, const Value& value)
{
    switch (target.kind)
    {
        case ast::ExprKind::name:
        {
            const auto& node = static_cast<const ast::Name&> (target);
            assignName (frame, node.identifier, node.slot, value);
            return;
        }
        case ast::ExprKind::member:
        {
            const auto& node = static_cast<const ast::Member&> (target);
            const auto object = evaluate (frame, *node.object);
            const auto member = node.indirect ? indirectName (frame, node.member, node.indirectSlot) : node.member;
            writeMember (object, member, value);
            return;
        }
        case ast::ExprKind::userProperty:
            // userProperty returns a reference to the entry, so the same function serves reading
            // in evaluate and writing here.
            userProperty (frame, static_cast<const ast::UserProperty&> (target)) = value;
            return;
        case ast::ExprKind::index:
        {
            const auto& node = static_cast<const ast::Index&> (target);
            const auto object = evaluate (frame, *node.object);
            writeIndex (object, evaluate (frame, *node.index), value);
            return;
        }
        // These kinds are spelled out instead of caught by a default, so a compiler that checks
        // switches over enums can point out a new kind that is not handled here.
        case ast::ExprKind::literal:
        case ast::ExprKind::call:
        case ast::ExprKind::unary:
        case ast::ExprKind::binary:
            break;
    }
    fail ("internal: not an assignable target");
}

void Interpreter::assignName (Frame& frame, const juce::String& identifier, int slot, const Value& value)
{
    if (slot >= 0)
    {
        // The flag must be set together with the value, or nameValue would go on refusing to read
        // the local.
        frame.slots[(size_t) slot] = value;
        frame.assigned[(size_t) slot] = true;
        return;
    }
    auto& globals = frame.plugin.getGlobals();
    const auto global = globals.find (identifier);
    // Assignment does not create globals. A name without a slot must already be in the plug-in's
    // table, so reaching this failure means the name was not resolved before the method ran.
    if (global == globals.end())
        fail ("internal: '" + identifier + "' has no place to be stored");
    global->second = value;
}

// Evaluates from left to right into a vector the call owns, so later code may move values out of
// it without touching the script's variables.
std::vector<Value> Interpreter::evaluateArguments (Frame& frame, const std::vector<ast::ExprPtr>& arguments)
{
    std::vector<Value> values;
    values.reserve (arguments.size());
    for (const auto& argument : arguments)
        values.push_back (evaluate (frame, *argument));
    return values;
}

Value Interpreter::evaluateCall (Frame& frame, const ast::Call& call)
{
    if (call.object == nullptr)
    {
        // The name is fixed before the arguments are evaluated, so an argument that changes the
        // variable does not redirect this call.
        const auto name = call.indirect ? indirectName (frame, call.method, call.indirectSlot) : call.method;
        auto arguments = evaluateArguments (frame, call.arguments);
        placeAt (frame, call);

        // The plug-in's own methods come before the built-in functions, so a plug-in can define a
        // method with a built-in's name and have it called instead.
        if (const auto* method = frame.plugin.findMethod (name))
            return callMethod (frame.plugin, *method, std::move (arguments));

        // Built-in functions are reachable by their written name only. A call through @ looks
        // among the plug-in's own methods and fails if there is none.
        if (! call.indirect)
        {
            const auto& functions = Builtins::functions();
            if (const auto function = functions.find (name); function != functions.end())
                return callBuiltin (frame, function->second, name, arguments);
            fail ("no method or function named '" + name + "'");
        }
        fail ("the plug-in " + frame.plugin.getName() + " has no method '" + name + "' (called by name through @" + call.method + ")");
    }

    // The order is object, then member name, then arguments, and the place is set last so that a
    // failing call is reported here and not at its last argument.
    const auto object = evaluate (frame, *call.object);
    const auto member = call.indirect ? indirectName (frame, call.method, call.indirectSlot) : call.method;
    auto arguments = evaluateArguments (frame, call.arguments);
    placeAt (frame, call);
    return callMember (frame, object, member, arguments);
}

// Dispatches on what the object is. Values may be moved out of the arguments on the way, so the
// caller must not use them after this returns.
Value Interpreter::callMember (Frame& frame, const Value& object, const juce::String& member, std::vector<Value>& arguments)
{
    if (auto plugin = object.as<PluginObject>())
    {
        if (plugin->name == Builtins::utilsName)
        {
            const auto& functions = Builtins::utils();
            const auto function = functions.find (member);
            if (function == functions.end())
                fail ("the utils plug-in has no method '" + member + "' in this runner");
            return callBuiltin (frame, function->second, "utils." + member, arguments);
        }
        // Every other plug-in object is called by name, Self included, so the plug-in the session
        // now holds under that name is the one that runs.
        return callPluginByName (plugin->name, member, std::move (arguments));
    }

    if (auto dictionary = object.as<Dictionary>())
        return callDictionary (dictionary, member, arguments);

    if (auto sparse = object.as<SparseArray>())
    {
        if (member == "Push")
        {
            checkCount ("SparseArray.Push", 1, 1, arguments.size());
            const auto& limit = host.getLimits().maxElements;
            // Tested before the element is added: with a limit of 1000, a push is refused once the
            // length is 1000. The length is used here, so holes count towards the limit as well.
            if (sparse->getLength() >= limit.value)
                fail (limit.errorText ("a SparseArray of more than " + juce::String (limit.value) + " elements"));
            sparse->push (arguments[0]);
            return {};
        }
        if (member == "Pop")
        {
            checkCount ("SparseArray.Pop", 0, 0, arguments.size());
            return sparse->pop();
        }
        if (member == "Join")
        {
            // Without a separator the elements are joined by commas.
            checkCount ("SparseArray.Join", 0, 1, arguments.size());
            const auto separator = arguments.empty() ? juce::String (",") : ops::toText (arguments[0], "SparseArray.Join");
            juce::StringArray parts;
            // Goes by index up to the length, so holes take part as whatever get gives for them.
            // The elements 1, 2 and 3 joined with "-" give "1-2-3".
            for (int64_t i = 0; i < sparse->getLength(); ++i)
                parts.add (ops::toText (sparse->get (i), "SparseArray.Join"));
            return Value::text (parts.joinIntoString (separator));
        }
        if (member == "Concat")
        {
            // A new list: this one's elements, then each list's given, holes kept.
            checkCount ("SparseArray.Concat", 0, 4, arguments.size());
            auto joined = host.make<SparseArray>();
            const auto append = [&] (const SparseArray& from)
            {
                // Read once, before anything is added, because set makes the joined list longer.
                // After a first list of length 3, element 0 of the next goes to index 3 and
                // element 2 to index 5, even if there is a hole at 1.
                const auto start = joined->getLength();
                for (const auto& [index, element] : from.getElements())
                    joined->set (start + index, element);
            };
            append (*sparse);
            for (const auto& argument : arguments)
            {
                const auto other = argument.as<SparseArray>();
                if (other == nullptr)
                    fail ("SparseArray.Concat joins SparseArrays, not " + argument.describe());
                append (*other);
            }
            // Checked on the finished list, and exactly the limit is still allowed. The lists
            // given are left as they were, since joined is a new one.
            const auto& limit = host.getLimits().maxElements;
            if (joined->getLength() > limit.value)
                fail (limit.errorText ("a SparseArray of more than " + juce::String (limit.value) + " elements"));
            return Value::object (joined);
        }
        if (member == "Reverse")
        {
            checkCount ("SparseArray.Reverse", 0, 0, arguments.size());
            const auto length = sparse->getLength();
            // The elements are copied out first because the list is reversed in place; writing
            // straight away would overwrite values still to be read. In a list of three, index 0
            // takes copy 2 and index 2 takes copy 0.
            std::vector<Value> elements;
            for (int64_t i = 0; i < length; ++i)
                elements.push_back (sparse->get (i));
            for (int64_t i = 0; i < length; ++i)
                sparse->set (i, elements[(size_t) (length - 1 - i)]);
            return {};
        }
        if (member == "Slice")
        {
            // (start [, end]): the elements from start up to end, not
            // including it; a negative index counts from the end.
            checkCount ("SparseArray.Slice", 1, 2, arguments.size());
            const auto length = sparse->getLength();
            // Negative indexes are counted from the end first and then held within 0 to the
            // length. With a length of 5, -2 becomes 3, -9 becomes -4 and then 0, and 8 becomes 5,
            // so out-of-range indexes shorten the slice and do not fail.
            const auto index = [length] (int64_t i) { return std::clamp (i < 0 ? length + i : i, (int64_t) 0, length); };
            const auto from = index (ops::toInteger (arguments[0], "SparseArray.Slice"));
            const auto to = arguments.size() > 1 ? index (ops::toInteger (arguments[1], "SparseArray.Slice")) : length;
            auto slice = host.make<SparseArray>();
            // The slice is numbered from 0 again: Slice(-3, -1) on five elements copies 2 and 3 to
            // 0 and 1. If the start is not before the end, the loop does not run and the result is
            // an empty list.
            for (auto i = from; i < to; ++i)
                slice->set (i - from, sparse->get (i));
            return Value::object (slice);
        }
        fail ("a SparseArray has no method '" + member + "' in this runner");
    }

    if (auto hostObject = object.as<HostObject>())
    {
        const auto& type = hostObject->getType();
        checkListed (type, member);
        const auto* method = type.findMethod (member);
        if (method == nullptr)
        {
            if (type.findProperty (member) != nullptr)
                fail (type.getName() + "." + member + " is a property, not a method");
            fail ("a " + type.getName() + " has no method '" + member + "' in this runner");
        }
        // The host's own count, as the checker has it; a count the host
        // takes and the stand-in does not model is the stand-in's gap.
        const auto [fewest, most] = listedArgumentRange (type, member, *method);
        checkCount (type.getName() + "." + member, fewest, most, arguments.size());
        if ((int) arguments.size() < method->minArguments || (int) arguments.size() > method->maxArguments)
            fail ("the stand-in does not model " + type.getName() + "." + member + " with " + juce::String ((int) arguments.size()) + " arguments");
        return method->call (host, hostObject->getModel(), arguments);
    }

    if (object.isNull())
        fail ("calling " + member + " on null");
    fail ("calling " + member + " on " + object.describe() + ", which has no methods");
}

// The built-in names are tried first and whatever is left is looked up among the attached methods.
Value Interpreter::callDictionary (const std::shared_ptr<Dictionary>& dictionary, const juce::String& member, std::vector<Value>& arguments)
{
    if (member == "SetMethod")
    {
        checkCount ("Dictionary.SetMethod", 3, 3, arguments.size());
        const auto name = ops::toText (arguments[0], "SetMethod's name");
        auto target = arguments[1].as<PluginObject>();
        // The utils object is a PluginObject too but has no script methods behind it, so it is
        // ruled out by name.
        if (target == nullptr || target->name == Builtins::utilsName)
            fail ("SetMethod needs a plug-in (Self) as its second argument, not " + arguments[1].describe());
        const auto methodName = ops::toText (arguments[2], "SetMethod's method");
        auto plugin = session.findPlugin (target->name);
        // The method must exist when it is attached, so a misspelt name fails at SetMethod and not
        // at some later call.
        if (plugin == nullptr || plugin->findMethod (methodName) == nullptr)
            fail ("SetMethod('" + name + "', ...): the plug-in " + target->name + " has no method '" + methodName + "'");
        // Keeps the pointer and the name side by side. The pointer is tried first when the method
        // is called, and the name is there to find the plug-in again if the pointer no longer
        // leads to one.
        dictionary->attachMethod (name, { plugin, target->name, methodName });
        return {};
    }
    if (member == "PropertyExists")
    {
        checkCount ("Dictionary.PropertyExists", 1, 1, arguments.size());
        return Value::boolean (dictionary->hasProperty (ops::toText (arguments[0], "PropertyExists")));
    }
    if (member == "MethodExists")
    {
        checkCount ("Dictionary.MethodExists", 1, 1, arguments.size());
        return Value::boolean (dictionary->findMethod (ops::toText (arguments[0], "MethodExists")) != nullptr);
    }
    if (member == "CallMethod")
    {
        // (name [, arguments...]): the attached method of that name, as d.name(...) calls it.
        checkCount ("Dictionary.CallMethod", 1, 5, arguments.size());
        const auto name = ops::toText (arguments[0], "Dictionary.CallMethod");
        // Drops the method's name: CallMethod("f", 1, 2) goes on as f with 1 and 2, and the
        // attached method then receives the Dictionary, 1 and 2. The count of 1 to 5 above thus
        // allows up to four arguments for the method.
        std::vector<Value> rest (arguments.begin() + 1, arguments.end());
        // The call below would take a built-in name just as well, so this check is what limits
        // CallMethod to attached methods and keeps it from calling itself.
        if (dictionaryMethods().contains (name))
            fail ("Dictionary.CallMethod calls a method attached with SetMethod, not " + name);
        return callDictionary (dictionary, name, rest);
    }
    if (member == "GetPropertyNames" || member == "GetMethodNames")
    {
        checkCount ("Dictionary." + member, 0, 0, arguments.size());
        // The names go into a new list, so a script can walk it while adding or changing
        // properties.
        auto names = host.make<SparseArray>();
        if (member == "GetPropertyNames")
            for (const auto& property : dictionary->getProperties())
                names->push (Value::text (property.first));
        else
            for (const auto& name : dictionary->getMethodNames())
                names->push (Value::text (name));
        return Value::object (names);
    }

    const auto* attached = dictionary->findMethod (member);
    if (attached == nullptr)
        fail ("the Dictionary has no method '" + member + "': attach one with SetMethod");

    // The Dictionary is put in front as the first argument, so the script method needs one
    // parameter more than the call shows: d.f(1) runs a method with two parameters.
    std::vector<Value> withThis;
    withThis.reserve (arguments.size() + 1);
    withThis.push_back (Value::object (dictionary));
    for (auto& argument : arguments)
        withThis.push_back (std::move (argument));

    // The pointer does not keep the plug-in alive, so it may be empty by now, for instance after a
    // reload. The session is then asked for the name, and call looks the method up again in
    // whatever plug-in that gives.
    auto plugin = attached->plugin.lock();
    if (plugin == nullptr)
        plugin = session.findPlugin (attached->pluginName);
    if (plugin == nullptr)
        fail ("the method '" + member + "' was attached from the plug-in " + attached->pluginName + ", which is no longer loaded");
    return call (*plugin, attached->method, std::move (withThis));
}

// A score object answers only the members its kind lists in the host model,
// whatever the stand-in happens to model: a plug-in that reads a name the real
// host lacks fails here, not in Sibelius. Types that are no kind of the host
// (made by a test for its own needs) are left to what they register.
void Interpreter::checkListed (const ObjectType& type, const juce::String& member)
{
    const auto& model = HostMembers::get();
    // A type may have several kinds, and one of them listing the member is enough. This flag
    // separates a type whose kinds are in the model but lack the name, which fails, from one with
    // no kind in the model, which passes.
    bool anyKind = false;
    for (const auto& kind : type.getKinds())
    {
        if (! model.hasKind (kind))
            continue;
        anyKind = true;
        if (model.findProperty (kind, member) != nullptr || model.findMethod (kind, member) != nullptr)
            return;
    }
    if (anyKind)
        fail (type.getKinds().joinIntoString (" or ") + " has no member '" + member + "': the host model lists none of that name");
}

// Kinds of value are tried in turn, and each branch either returns or fails with a message that
// suits it. A Dictionary takes any name as a property, so its built-in methods are not found by
// reading them without a call.
Value Interpreter::readMember (const Value& object, const juce::String& member)
{
    if (auto dictionary = object.as<Dictionary>())
        return dictionary->getProperty (member);

    if (auto sparse = object.as<SparseArray>())
    {
        if (member == "Length")
            return Value::integer (sparse->getLength());
        fail ("a SparseArray has no property '" + member + "' in this runner");
    }

    if (auto array = object.as<Array>())
    {
        if (member == "NumChildren")
            return Value::integer ((int64_t) array->elements.size());
        fail ("an Array has no property '" + member + "' in this runner (it has NumChildren)");
    }

    if (auto hostObject = object.as<HostObject>())
    {
        const auto& type = hostObject->getType();
        checkListed (type, member);
        if (const auto* property = type.findProperty (member))
            return property->get (host, hostObject->getModel());
        // A method written without its brackets gets its own message; callMember has the opposite
        // one for a property that is called.
        if (type.findMethod (member) != nullptr)
            fail (type.getName() + "." + member + " is a method: call it with ()");
        fail ("a " + type.getName() + " has no property '" + member + "' in this runner");
    }

    if (auto plugin = object.as<PluginObject>())
        fail ("reading '" + member + "' of the plug-in " + plugin->name + " is refused: call its methods instead");
    if (object.isNull())
        fail ("reading '" + member + "' of null");
    fail ("reading '" + member + "' of " + object.describe() + ", which has no properties");
}

void Interpreter::writeMember (const Value& object, const juce::String& member, const Value& value)
{
    if (auto dictionary = object.as<Dictionary>())
    {
        const auto& limit = host.getLimits().maxElements;
        // The limit concerns new names only. With a limit of 100 and 100 properties present, an
        // existing one can still be changed while a further one is refused.
        if (! dictionary->hasProperty (member) && (int64_t) dictionary->size() >= limit.value)
            fail (limit.errorText ("a Dictionary of more than " + juce::String (limit.value) + " properties"));
        dictionary->setProperty (member, value);
        return;
    }

    if (auto hostObject = object.as<HostObject>())
    {
        const auto& type = hostObject->getType();
        checkListed (type, member);
        const auto* property = type.findProperty (member);
        if (property == nullptr)
            fail ("a " + type.getName() + " has no property '" + member + "' in this runner");
        if (property->set == nullptr || listedReadOnly (type, member))
            fail (type.getName() + "." + member + " is read-only");
        property->set (host, hostObject->getModel(), value);
        return;
    }

    if (object.isNull())
        fail ("setting '" + member + "' of null");
    // SparseArray and Array end up here as well, so Length and NumChildren cannot be set to resize
    // them.
    fail ("setting '" + member + "' of " + object.describe() + " is refused");
}

Value Interpreter::readIndex (const Value& object, const Value& index)
{
    if (auto sparse = object.as<SparseArray>())
    {
        const auto i = ops::toInteger (index, "a SparseArray's index");
        // Only negative indexes are refused; one past the end is passed on to get, since a sparse
        // list may have gaps anywhere. An Array below is stricter and must have the element.
        if (i < 0)
            fail ("a SparseArray's index may not be negative (" + juce::String (i) + ")");
        return sparse->get (i);
    }
    if (auto array = object.as<Array>())
    {
        const auto i = ops::toInteger (index, "an Array's index");
        if (i < 0 || i >= (int64_t) array->elements.size())
            fail ("the index " + juce::String (i) + " is outside the Array of " + juce::String ((int64_t) array->elements.size()) + " elements");
        return array->elements[(size_t) i];
    }
    // Brackets and dots reach the same properties, so d["a"] and d.a give the same value.
    if (auto dictionary = object.as<Dictionary>())
        return dictionary->getProperty (textKey (index, "Reading a Dictionary with []"));
    if (auto hostObject = object.as<HostObject>())
    {
        // A list of the model that counts its NumChildren gives them by index,
        // in the order it walks them; so does a chord its NoteCount notes.
        const auto& type = hostObject->getType();
        if ((type.findProperty ("NumChildren") != nullptr || type.findProperty ("NoteCount") != nullptr) && type.getWalker() != nullptr)
        {
            // The whole object is walked for each single read, with an empty type filter, so a
            // script loop over n indexes makes n walks. The range is checked against what the walk
            // gave, not against the count property.
            const auto children = type.getWalker() (host, hostObject->getModel(), {});
            const auto i = ops::toInteger (index, "a " + type.getName() + "'s index");
            if (i < 0 || i >= (int64_t) children.size())
                fail ("the index " + juce::String (i) + " is outside the " + type.getName() + " of " + juce::String ((int64_t) children.size()) + " elements");
            return children[(size_t) i];
        }
    }
    if (object.isNull())
        fail ("reading [" + index.describe() + "] of null");
    fail ("reading [" + index.describe() + "] of " + object.describe() + " is refused");
}

// Writing is bounded by the element limit and not by the present size, since both list types may
// grow here. With a limit of 1000, index 999 is accepted and 1000 is refused.
void Interpreter::writeIndex (const Value& object, const Value& index, const Value& value)
{
    const auto& limit = host.getLimits().maxElements;
    if (auto sparse = object.as<SparseArray>())
    {
        const auto i = ops::toInteger (index, "a SparseArray's index");
        if (i < 0 || i >= limit.value)
            fail (limit.errorText ("the index " + juce::String (i) + " is outside 0 to " + juce::String (limit.value - 1)));
        sparse->set (i, value);
        return;
    }
    if (auto array = object.as<Array>())
    {
        const auto i = ops::toInteger (index, "an Array's index");
        // Must come before the resize below, which would otherwise try to allocate room for any
        // index a script names.
        if (i < 0 || i >= limit.value)
            fail (limit.errorText ("the index " + juce::String (i) + " is outside 0 to " + juce::String (limit.value - 1)));
        // Writing past the end fills the gap with nulls: index 5 on an Array of two makes it six
        // long, with nulls at 2, 3 and 4.
        if (i >= (int64_t) array->elements.size())
            array->elements.resize ((size_t) i + 1);
        array->elements[(size_t) i] = value;
        return;
    }
    if (auto dictionary = object.as<Dictionary>())
    {
        // Passes through writeMember so that the limit on new properties applies to this form too.
        writeMember (object, textKey (index, "Setting a Dictionary with []"), value);
        return;
    }
    if (object.isNull())
        fail ("setting [" + index.describe() + "] of null");
    fail ("setting [" + index.describe() + "] of " + object.describe() + " is refused");
}

// Returns a reference into the running plug-in's own table; evaluate copies from it and assign
// writes through it. Plug-ins are compared by name, so the object need not be written as Self as
// long as it names the plug-in that is running.
Value& Interpreter::userProperty (Frame& frame, const ast::UserProperty& node)
{
    const auto object = evaluate (frame, *node.object);
    auto plugin = object.as<PluginObject>();
    if (plugin == nullptr || plugin->name != frame.plugin.getName())
        fail ("_property:" + node.property + " is modelled on Self only, not on " + object.describe());
    return frame.plugin.getUserProperties()[node.property];
}

// Gives the elements as a vector of their own, which is what lets forEach run a body that changes
// the collection.
std::vector<Value> Interpreter::elementsOf (const Value& collection, const juce::String& typeFilter)
{
    // A type filter on a list of plain values is an error. Ignoring it would run the body for
    // elements the script meant to leave out.
    auto untyped = [&typeFilter] (const char* what) {
        if (typeFilter.isNotEmpty())
            fail ("for each " + typeFilter + " ... walks score objects; " + what + " holds no typed objects");
    };

    if (auto array = collection.as<Array>())
    {
        untyped ("an Array");
        return array->elements;
    }
    if (auto sparse = collection.as<SparseArray>())
    {
        untyped ("a SparseArray");
        std::vector<Value> elements;
        // Takes the stored elements and not the indexes up to the length, so holes are skipped:
        // with values at 0 and 2 only, the body runs twice.
        for (const auto& [index, element] : sparse->getElements())
            elements.push_back (element);
        return elements;
    }
    if (auto hostObject = collection.as<HostObject>())
    {
        const auto& walker = hostObject->getType().getWalker();
        if (walker == nullptr)
            fail ("a " + hostObject->getType().getName() + " cannot be walked with for each in this runner");
        // The filter is left to the walker, which knows the types of the objects it meets; nothing
        // is filtered again afterwards.
        return walker (host, hostObject->getModel(), typeFilter);
    }
    if (collection.as<Dictionary>() != nullptr)
        fail ("for each over a Dictionary is refused (what Sibelius walks in one is not known): walk its GetPropertyNames()");
    if (collection.isNull())
        fail ("for each over null");
    fail ("for each over " + collection.describe() + ", which is not a collection");
}
} // namespace manuscript
