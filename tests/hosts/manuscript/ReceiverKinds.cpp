/*
 * Works out, from the plug-in texts alone, which kinds of score object an expression may hold. The
 * constructor first gathers the SetMethod attachments, then repeats two steps: settle finds the
 * kinds of each method's variables, and three passes carry those kinds across methods through
 * arguments, return values and Self._property values. A Known is unset while nothing has been
 * learnt, none when the value has no kind the texts show, or a list of possible kinds; join merges
 * two of them. After construction, kindOf answers from the stored maps without changing them.
 */
#include "tests/hosts/manuscript/ReceiverKinds.h"

#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/Interpreter.h"

#include <functional>
#include <optional>
#include <set>
#include <tuple>

namespace manuscript
{
namespace
{
using Known = ReceiverKinds::Known;

const HostMembers& model()
{
    return HostMembers::get();
}

// A list is written as its element's kind in brackets, as in "[Staff]".
bool isList (const juce::String& kind)
{
    return kind.startsWith ("[");
}

// A type the host model gives a member ("Staff", "[Staff]", "number") as a
// kind of score object, or empty.
juce::String kindOfType (const juce::String& type)
{
    // The brackets are taken off to test the element: "[Staff]" is kept because Staff is a host
    // kind, while a list of numbers gives an empty string.
    if (isList (type) && type.endsWith ("]"))
        return model().isHostKind (type.substring (1, type.length() - 1)) ? type : juce::String();
    return model().isHostKind (type) ? type : juce::String();
}

// What each turn of a for each over a value of this kind holds.
juce::String elementKind (const juce::String& kind)
{
    // "[Staff]" holds Staff. A host object that is not a list gives what the model says it yields,
    // if that is a host kind too.
    if (isList (kind))
        return kind.substring (1, kind.length() - 1);
    if (! model().isHostKind (kind))
        return {};
    const auto& yields = model().getKinds().at (kind).yields;
    return model().isHostKind (yields) ? yields : juce::String();
}

// Two values a variable may hold: the nearest kind all their kinds are,
// else none.
Known join (const Known& a, const Known& b)
{
    using State = Known::State;
    // Unset is neutral: a variable assigned null in one place and a staff in another is still a
    // Staff.
    if (a.state == State::unset)
        return b;
    if (b.state == State::unset)
        return a;
    // None absorbs everything, so one assignment of an unknown value is enough to make the
    // variable unknown.
    if (a.state == State::none || b.state == State::none)
        return Known::noKind();
    if (a.kinds == b.kinds)
        return a;
    // The two sets are not simply united. Two kinds joined with one of them become the ancestor
    // they share, not the same pair again.
    juce::StringArray all (a.kinds);
    all.addArray (b.kinds);
    // Lists have no lineage, so a list joins only with an equal set of kinds, which was handled
    // above.
    for (const auto& k : all)
        if (isList (k))
            return Known::noKind();
    // A shared ancestor must be in the lineage of all[0] too, so trying that one lineage in its
    // order finds the first that fits all.
    for (const auto& shared : model().lineage (all[0]))
    {
        bool everyOne = true;
        for (const auto& k : all)
            everyOne = everyOne && model().lineage (k).contains (shared);
        if (everyOne)
            return Known::of (shared);
    }
    return Known::noKind();
}

void eachExpr (const ast::Expr& expr, const std::function<void (const ast::Expr&)>& onExpr)
{
    // The parent is reported before its children.
    onExpr (expr);
    ast::visitChildren (expr, [&] (const ast::Expr& child) { eachExpr (child, onExpr); });
}

// Every statement of the block and of the blocks inside it, in source order,
// and every expression inside them.
void eachStmt (const ast::Block& block, const std::function<void (const ast::Stmt&)>& onStmt)
{
    for (const auto& stmt : block)
    {
        onStmt (*stmt);
        ast::visitParts (*stmt, [] (const ast::Expr&) {}, [&] (const ast::Block& inner) { eachStmt (inner, onStmt); });
    }
}

void eachExpr (const ast::Block& block, const std::function<void (const ast::Expr&)>& onExpr)
{
    // eachStmt already enters the inner blocks, so the block callback here stays empty; entering
    // them again would report their expressions twice.
    eachStmt (block, [&] (const ast::Stmt& stmt) { ast::visitParts (stmt, [&] (const ast::Expr& e) { eachExpr (e, onExpr); }, [] (const ast::Block&) {}); });
}

// Null for anything but a name. An indirect name passes as well, so callers that need a plain
// variable must test indirect themselves.
const ast::Name* asName (const ast::Expr& expr)
{
    return expr.kind == ast::ExprKind::name ? static_cast<const ast::Name*> (&expr) : nullptr;
}

// A list of the value's kind; nothing for no value yet (an empty list), no
// kind for a value of no one kind or a list of lists.
Known listOf (const Known& element)
{
    // CreateSparseArray() without arguments therefore stays unset, and a later Push can still give
    // the list its kind.
    if (element.state == Known::State::unset)
        return {};
    // A list kind has room for one element kind, so elements of several possible kinds give none.
    if (element.state == Known::State::none || element.kinds.size() != 1 || isList (element.kinds[0]))
        return Known::noKind();
    return Known::of ("[" + element.kinds[0] + "]");
}

// The names whose values a method hands on where its text cannot follow
// them: passed to a call, assigned or stored elsewhere, returned, or used
// other than as a list is used in place (its Length, NumChildren, Push,
// Pop or Join, an element, a walk).
std::set<juce::String> escapingNames (const ast::Method& method)
{
    // inPlace speaks of the expression being visited and is not inherited by deeper ones. Names of
    // plain objects land in the set as well, for instance by reading a property; that does no
    // harm, because settle drops only kinds that are lists.
    std::set<juce::String> escaping;
    std::function<void (const ast::Expr&, bool)> visit = [&] (const ast::Expr& e, bool inPlace)
    {
        switch (e.kind)
        {
            case ast::ExprKind::name:
                if (! inPlace)
                    escaping.insert (static_cast<const ast::Name&> (e).identifier);
                return;
            case ast::ExprKind::member:
            {
                const auto& node = static_cast<const ast::Member&> (e);
                visit (*node.object, ! node.indirect && (node.member == "Length" || node.member == "NumChildren"));
                return;
            }
            case ast::ExprKind::index:
            {
                const auto& node = static_cast<const ast::Index&> (e);
                // In list[i] the list is used in place, but the index is an ordinary value.
                visit (*node.object, true);
                visit (*node.index, false);
                return;
            }
            case ast::ExprKind::call:
            {
                const auto& node = static_cast<const ast::Call&> (e);
                if (node.object != nullptr)
                    visit (*node.object, ! node.indirect && (node.method == "Push" || node.method == "Pop" || node.method == "Join"));
                // Arguments escape even for Push: in outer.Push(inner), outer stays in place while
                // inner can now be filled through outer.
                for (const auto& argument : node.arguments)
                    visit (*argument, false);
                return;
            }
            case ast::ExprKind::literal:
            case ast::ExprKind::userProperty:
            case ast::ExprKind::unary:
            case ast::ExprKind::binary:
                break;
        }
        ast::visitChildren (e, [&] (const ast::Expr& child) { visit (child, false); });
    };
    eachStmt (method.body, [&] (const ast::Stmt& stmt)
              {
        if (stmt.kind == ast::StmtKind::assign)
        {
            const auto& node = static_cast<const ast::Assign&> (stmt);
            // Assigning to a bare name replaces its value and hands nothing on, so the name is not
            // visited. In list[i] = x the list stays in place and x escapes.
            if (node.target->kind != ast::ExprKind::name)
                visit (*node.target, true);
            visit (*node.value, false);
        }
        else if (stmt.kind == ast::StmtKind::forEach)
        {
            visit (*static_cast<const ast::ForEach&> (stmt).collection, true);
        }
        else
        {
            // The blocks inside the statement are left out because eachStmt brings their
            // statements here in turn.
            ast::visitParts (stmt, [&] (const ast::Expr& e) { visit (e, false); }, [] (const ast::Block&) {}); } });
    return escaping;
}
} // namespace

Known Known::of (const juce::String& kind)
{
    // Empty means no kind, so the result of a lookup that found nothing can be passed in as it is.
    return kind.isEmpty() ? noKind() : Known { State::kind, { kind } };
}

Known Known::ofAny (juce::StringArray kinds)
{
    // Sorting and removing duplicates gives equal sets one form, which the comparisons in join and
    // in the rounds depend on. Empty strings vanish here, so a caller for whom one unknown kind
    // spoils the whole answer must test for it first.
    kinds.removeEmptyStrings();
    kinds.removeDuplicates (false);
    kinds.sort (false);
    return kinds.isEmpty() ? noKind() : Known { State::kind, kinds };
}

ReceiverKinds::ReceiverKinds (const std::map<juce::String, std::shared_ptr<Plugin>>& loaded, const std::set<juce::String>& defined)
    : plugins (loaded), definedNames (defined)
{
    // Must come before the rounds, because ofMember and passedToParameters both consult the
    // attachments.
    attachments = findAttachments();
    // Parameters and variables depend on each other across methods: go round
    // until nothing more is learnt (a few rounds for any real set of texts).
    for (int round = 0; round < 8; ++round)
    {
        // The keys are the addresses of the plug-in and the method, so neither may be moved or
        // replaced while the answers are in use.
        for (const auto& [name, plugin] : plugins)
            for (const auto& [methodName, method] : plugin->getMethods())
                variables[{ plugin.get(), &method }] = settle (*plugin, method);
        // All three are computed from the same variables before any of them is stored, so the
        // outcome does not depend on their order.
        auto passed = passedToParameters();
        auto given = givenByReturns();
        auto properties = setUserProperties();
        // Nothing new was learnt, so settling again would give the variables already held.
        if (passed == parameters && given == returned && properties == userProperties)
            break;
        parameters = std::move (passed);
        returned = std::move (given);
        userProperties = std::move (properties);
    }
}

// The expression must come from the given method, as its names are looked up among that method's
// locals. The answer is empty for a value without a kind, for one nothing is known of, and for a
// method outside the loaded texts alike.
juce::StringArray ReceiverKinds::kindOf (const Plugin& plugin, const ast::Method& method, const ast::Expr& expr) const
{
    const auto found = variables.find ({ &plugin, &method });
    if (found == variables.end())
        return {};
    const auto k = known (plugin, found->second, method, expr);
    return k.state == Known::State::kind ? k.kinds : juce::StringArray();
}

// The variables are passed in instead of read from the member because settle calls this with a map
// it is still working out.
Known ReceiverKinds::known (const Plugin& plugin, const Variables& vars, const ast::Method& method, const ast::Expr& expr) const
{
    switch (expr.kind)
    {
        case ast::ExprKind::literal:
            // null says nothing of what the variable holds otherwise.
            return static_cast<const ast::Literal&> (expr).value.isNull() ? Known() : Known::noKind();
        case ast::ExprKind::name:
        {
            const auto& node = static_cast<const ast::Name&> (expr);
            if (node.indirect)
                return Known::noKind();
            // Locals include the parameters and hide the names below. One missing from the map
            // counts as unset, which is the case in settle's first round, when the map is empty.
            if (method.locals.contains (node.identifier))
            {
                const auto found = vars.find (node.identifier);
                return found != vars.end() ? found->second : Known();
            }
            // Of the names that are not local, Sibelius alone has a kind, and a datum called
            // Sibelius takes even that away. Other data entries give none.
            return Known::of (node.identifier == "Sibelius" && plugin.getGlobals().count ("Sibelius") == 0 ? "Sibelius" : "");
        }
        case ast::ExprKind::member:
        {
            const auto& node = static_cast<const ast::Member&> (expr);
            if (node.indirect)
                return Known::noKind();
            return ofMember (plugin, vars, method, *node.object, node.member, false);
        }
        case ast::ExprKind::call:
        {
            const auto& node = static_cast<const ast::Call&> (expr);
            // A method of a plug-in gives what its text returns; a list the
            // language makes, what it is made of.
            if (const auto given = returnedBy (plugin, method, node))
                return *given;
            // Reached only when the plug-in has no method of that name itself. Two arguments that
            // are both a Staff give "[Staff]", while a Staff and a number give none.
            if (node.object == nullptr && ! node.indirect && (node.method == "CreateSparseArray" || node.method == "CreateArray"))
            {
                Known elements;
                for (const auto& argument : node.arguments)
                    elements = join (elements, known (plugin, vars, method, *argument));
                return listOf (elements);
            }
            // The runner's utils, a dictionary's attached method or a call
            // by name gives nothing the text shows.
            if (node.object == nullptr || node.indirect || pluginNamed (*node.object, plugin, method) != nullptr)
                return Known::noKind();
            // A local variable called like the utils object hides it, and the call is then treated
            // as one on that variable.
            if (const auto* name = asName (*node.object); name != nullptr && ! name->indirect && name->identifier == Builtins::utilsName && ! method.locals.contains (Builtins::utilsName))
                return Known::noKind();
            return ofMember (plugin, vars, method, *node.object, node.method, true);
        }
        case ast::ExprKind::index:
        {
            const auto& node = static_cast<const ast::Index&> (expr);
            const auto object = known (plugin, vars, method, *node.object);
            // Unset is passed on and not turned into none, so that a later round can still learn
            // the kind.
            if (object.state != Known::State::kind)
                return object.state == Known::State::unset ? Known() : Known::noKind();
            juce::StringArray elements;
            for (const auto& k : object.kinds)
            {
                // Each possible kind must have a known element. One that has none makes the whole
                // answer none, since the value might be of that kind.
                const auto element = isList (k) || model().getKinds().at (k).walkedByIndex ? elementKind (k) : juce::String();
                if (element.isEmpty())
                    return Known::noKind();
                elements.add (element);
            }
            return Known::ofAny (elements);
        }
        case ast::ExprKind::userProperty:
        {
            // Self._property:name holds what the plug-in's methods set it to.
            const auto& node = static_cast<const ast::UserProperty&> (expr);
            // Properties are followed on the running plug-in's own Self alone; a local named Self
            // or any other object gives none.
            const auto* self = asName (*node.object);
            if (self == nullptr || self->indirect || self->identifier != "Self" || method.locals.contains ("Self"))
                return Known::noKind();
            const auto found = userProperties.find ({ &plugin, node.property });
            return found != userProperties.end() ? found->second : Known();
        }
        case ast::ExprKind::unary:
        case ast::ExprKind::binary:
            break;
    }
    return Known::noKind();
}

// Finds the kind of object.member or object.method(...) in two stages: first the host kinds that
// may own the member, then the kinds those owners give it. With a known receiver the owners come
// from its kinds and their descendants; with an unknown one they come from the member's name
// across the whole model.
Known ReceiverKinds::ofMember (const Plugin& plugin, const Variables& vars, const ast::Method& method, const ast::Expr& object,
                              const juce::String& member, bool isMethod) const
{
    // An unset receiver leaves the result unset, so that the search by name does not answer before
    // the receiver's kind is learnt.
    const auto k = known (plugin, vars, method, object);
    if (k.state == Known::State::unset)
        return Known();
    // The type the kind gives the member, itself or through a kind it
    // extends; empty when it has no member of that name.
    const auto typeOn = [&] (const juce::String& kind) -> std::optional<juce::String> {
        // No value means the kind lacks the member. A member that exists but is, say, a number
        // still returns its type, and is sorted out further down.
        if (isMethod)
        {
            if (const auto* m = model().findMethod (kind, member))
                return m->returns;
        }
        else if (const auto* p = model().findProperty (kind, member))
            return p->type;
        return std::nullopt;
    };

    juce::StringArray owners;
    if (k.state == Known::State::kind)
    {
        for (const auto& kind : k.kinds)
        {
            // The members of a list belong to the language and not to the host model.
            if (isList (kind))
                return Known::noKind();
            // Descendants are asked only if the kind itself lacks the member. If none of them has
            // it either, the kind adds no owner, and no owners at all end as none.
            if (typeOn (kind))
                owners.add (kind);
            else
                // A value of the kind may be one extending it that has the member.
                for (const auto& d : model().descendants (kind))
                    if (typeOn (d))
                        owners.add (d);
        }
    }
    else
    {
        // A value of no shown kind: a host object of any kind having the
        // member, unless the value may be a text's own dictionary or list.
        if (definedNames.count (member) != 0 || attachments.names.count (member) != 0 || Interpreter::sparseArrayMembers().contains (member) || Interpreter::arrayMembers().contains (member)
            || (isMethod && Interpreter::dictionaryMethods().contains (member)))
            return Known::noKind();
        for (const auto& [id, kind] : model().getKinds())
            if ((isMethod ? kind.methods.count (member) : kind.properties.count (member)) != 0)
                owners.add (id);
    }

    juce::StringArray results;
    for (const auto& owner : owners)
    {
        // A member a container of the language also has, or whose value is
        // not a host object on some kind, says nothing of one kind.
        const auto type = kindOfType (typeOn (owner).value_or (juce::String()));
        // Owners giving "Staff" and "Staff" result in Staff, and "Staff" and "[Staff]" in both.
        // "Staff" and "number" result in none, because the value may not be an object.
        if (type.isEmpty() || ! model().isHostKind (owner))
            return Known::noKind();
        results.add (type);
    }
    return Known::ofAny (results);
}

// Repeats over one method until its variables stop changing. Each round builds next from scratch
// but evaluates expressions with the previous round's vars, so a kind moves one assignment further
// per round. For app = Sibelius; b = app; c = b the first three rounds settle app, b and c, and
// the fourth finds no change. Three locals allow five rounds.
ReceiverKinds::Variables ReceiverKinds::settle (const Plugin& plugin, const ast::Method& method) const
{
    const auto passed = parameters.find ({ &plugin, &method });
    const auto escaping = escapingNames (method);
    Variables vars;
    for (int round = 0; round <= method.locals.size() + 1; ++round)
    {
        Variables next;
        for (int i = 0; i < method.locals.size(); ++i)
        {
            const auto& name = method.locals[i];
            // SlotResolver puts the parameters first in locals, so the position tells them apart
            // and also indexes the kinds the callers pass.
            const bool parameter = i < method.parameters.size();
            // A parameter no caller shows stays unknown: the kit may call it.
            next[name] = parameter ? (passed != parameters.end() ? passed->second[(size_t) i] : Known::noKind()) : Known();
        }
        // What the method puts in a list of its own: list.Push(x), list[i] = x.
        const auto fills = [&] (const ast::Expr& list, const ast::Expr& value)
        {
            // Lists outside the method's locals are ignored. Pushing a Staff onto a list still
            // unset makes it "[Staff]"; pushing a number as well makes it none. Pushing null
            // changes nothing, as null is unset.
            if (const auto* name = asName (list); name != nullptr && ! name->indirect && next.count (name->identifier) != 0)
                next[name->identifier] = join (next[name->identifier], listOf (known (plugin, vars, method, value)));
        };
        eachStmt (method.body, [&] (const ast::Stmt& stmt)
                  {
            if (stmt.kind == ast::StmtKind::assign)
            {
                const auto& node = static_cast<const ast::Assign&> (stmt);
                // The new kind is joined with what is already there and does not replace it: the
                // order in which branches and loops run is not followed, so a variable must cover
                // all its assignments.
                if (const auto* target = asName (*node.target); target != nullptr && ! target->indirect && next.count (target->identifier) != 0)
                    next[target->identifier] = join (next[target->identifier], known (plugin, vars, method, *node.value));
                else if (node.target->kind == ast::ExprKind::index)
                    fills (*static_cast<const ast::Index&> (*node.target).object, *node.value);
            }
            else if (stmt.kind == ast::StmtKind::call)
            {
                const auto& call = static_cast<const ast::Call&> (*static_cast<const ast::CallStmt&> (stmt).call);
                // Push counts when it stands as a statement of its own with a single argument.
                if (call.object != nullptr && ! call.indirect && call.method == "Push" && call.arguments.size() == 1)
                    fills (*call.object, *call.arguments[0]);
            }
            else if (stmt.kind == ast::StmtKind::forEach)
            {
                const auto& node = static_cast<const ast::ForEach&> (stmt);
                // A type filter decides by itself: in for each NoteRest nr the variable is a
                // NoteRest, whatever is known of the collection.
                Known each;
                if (model().isHostKind (node.typeFilter))
                    each = Known::of (node.typeFilter);
                else if (const auto collection = known (plugin, vars, method, *node.collection); collection.state == Known::State::kind)
                {
                    juce::StringArray elements;
                    for (const auto& k : collection.kinds)
                        elements.add (elementKind (k));
                    // An empty string among the elements means that one possible collection yields
                    // no host kind, which spoils the answer. ofAny would drop it silently, so it
                    // is tested first.
                    each = elements.contains ({}) ? Known::noKind() : Known::ofAny (elements);
                }
                else
                    each = collection;
                // An unset or unknown collection hands its own state to the variable.
                next[node.variable] = join (next[node.variable], each);
            }
            else if (stmt.kind == ast::StmtKind::forLoop)
            {
                // A counted variable holds a number. Setting none gives the same result before or
                // after other assignments, because none absorbs whatever is joined later.
                next[static_cast<const ast::For&> (stmt).variable] = Known::noKind();
            } });
        // A list that leaves the method may be filled where this text
        // cannot see: its elements are of no kind it shows.
        for (const auto& name : escaping)
            if (auto found = next.find (name); found != next.end() && found->second.state == Known::State::kind)
                for (const auto& k : found->second.kinds)
                    if (isList (k))
                        found->second = Known::noKind();
        // No change means later rounds would repeat this one.
        if (next == vars)
            break;
        vars = std::move (next);
    }
    return vars;
}

// Joins the values of all return statements of each method. A method that returns a staff in one
// branch and null in another gives Staff, since null adds nothing. One that returns nothing but
// null stays unset.
std::map<ReceiverKinds::MethodKey, Known> ReceiverKinds::givenByReturns() const
{
    std::map<MethodKey, Known> given;
    for (const auto& [name, plugin] : plugins)
        for (const auto& [methodName, method] : plugin->getMethods())
        {
            const MethodKey key { plugin.get(), &method };
            const auto vars = variables.find (key);
            Known returns;
            eachStmt (method.body, [&] (const ast::Stmt& stmt)
                      {
                if (stmt.kind == ast::StmtKind::returnValue && vars != variables.end())
                    returns = join (returns, known (*plugin, vars->second, method, *static_cast<const ast::Return&> (stmt).value)); });
            given[key] = returns;
        }
    return given;
}

// Gathers what the methods store in user properties, keyed by the plug-in whose method does the
// assigning, so equal property names in two plug-ins stay apart.
std::map<std::pair<const Plugin*, juce::String>, Known> ReceiverKinds::setUserProperties() const
{
    std::map<std::pair<const Plugin*, juce::String>, Known> set;
    for (const auto& [name, plugin] : plugins)
        for (const auto& [methodName, method] : plugin->getMethods())
        {
            const auto vars = variables.find ({ plugin.get(), &method });
            eachStmt (method.body, [&] (const ast::Stmt& stmt)
                      {
                if (stmt.kind != ast::StmtKind::assign || vars == variables.end())
                    return;
                const auto& node = static_cast<const ast::Assign&> (stmt);
                if (node.target->kind != ast::ExprKind::userProperty)
                    return;
                const auto& target = static_cast<const ast::UserProperty&> (*node.target);
                // A new entry starts unset, so the first join takes over the assigned kind
                // unchanged.
                auto& held = set[{ plugin.get(), target.property }];
                held = join (held, known (*plugin, vars->second, method, *node.value)); });
        }
    return set;
}

std::vector<std::pair<const Plugin*, const ast::Method*>> ReceiverKinds::methodsAttachedAs (const juce::String& name) const
{
    // Once some text attaches a method under a name it computes, that name could be this one too,
    // so no list of targets would be complete.
    if (! attachments.openTexts.empty())
        return {};
    const auto found = attachments.byName.find (name);
    if (found == attachments.byName.end())
        return {};
    return { found->second.begin(), found->second.end() };
}

// No value means the call is not to a method of a loaded plug-in, and known goes on to its other
// cases. An unset result is different: the method was found, but nothing has been learnt of its
// returns so far.
std::optional<Known> ReceiverKinds::returnedBy (const Plugin& plugin, const ast::Method& method, const ast::Call& call) const
{
    if (call.indirect)
        return std::nullopt;
    const Plugin* target = call.object == nullptr ? &plugin : pluginNamed (*call.object, plugin, method);
    const auto* callee = target != nullptr ? target->findMethod (call.method) : nullptr;
    if (callee == nullptr)
        return std::nullopt;
    // In the first round returned is still empty, so the call is unset and not none, which leaves
    // room for a kind in later rounds.
    const auto found = returned.find ({ target, callee });
    return found != returned.end() ? found->second : Known();
}

namespace
{
// The pointer leads into the literal's own node, and is null for anything but a text.
const juce::String* literalText (const ast::Expr& e)
{
    if (e.kind != ast::ExprKind::literal)
        return nullptr;
    const auto& v = static_cast<const ast::Literal&> (e).value;
    return v.isText() ? &v.getText() : nullptr;
}

// The method names a SetMethod's third argument may give, as a wildcard
// pattern: its literal pieces joined with & stand, anything else is '*'.
juce::String namePattern (const ast::Expr& e)
{
    if (const auto* text = literalText (e))
        return *text;
    // For 'On' & part & 'Changed' the pattern is "On*Changed": both literals are kept and the
    // variable between them becomes the wildcard.
    if (e.kind == ast::ExprKind::binary)
        if (const auto& join = static_cast<const ast::Binary&> (e); join.op == ast::Operator::concat)
            return namePattern (*join.left) + namePattern (*join.right);
    return "*";
}
} // namespace

// Null when the expression names no loaded plug-in. A local of the same name hides the plug-in,
// and Self means the plug-in whose method contains the expression.
const Plugin* ReceiverKinds::pluginNamed (const ast::Expr& e, const Plugin& running, const ast::Method& in) const
{
    const auto* name = asName (e);
    if (name == nullptr || name->indirect || in.locals.contains (name->identifier))
        return nullptr;
    if (name->identifier == "Self")
        return &running;
    const auto found = plugins.find (name->identifier);
    return found != plugins.end() ? found->second.get() : nullptr;
}

ReceiverKinds::Attachments ReceiverKinds::findAttachments() const
{
    // SetMethod('name', Self, 'Method') attaches a method to a dictionary: a
    // call d.name(args) calls Method(d, args).
    Attachments found;
    for (const auto& [name, plugin] : plugins)
        for (const auto& [methodName, method] : plugin->getMethods())
            eachExpr (method.body, [&, running = plugin.get(), in = &method] (const ast::Expr& e)
                      {
                if (e.kind != ast::ExprKind::call)
                    return;
                const auto& call = static_cast<const ast::Call&> (e);
                if (call.object == nullptr || call.indirect || call.method != "SetMethod")
                    return;
                const auto* alias = call.arguments.empty() ? nullptr : literalText (*call.arguments[0]);
                // The name is recorded before the argument count is checked: ofMember must not
                // take a member of that name for a host member, even if no target can be worked
                // out.
                if (alias != nullptr)
                    found.names.insert (*alias);
                else
                    found.openTexts.insert (running);
                if (call.arguments.size() != 3)
                    return;
                // The literal's address is kept so that passedToParameters can tell this string
                // from others that happen to hold a method's name.
                if (literalText (*call.arguments[2]) != nullptr)
                    found.methodNameLiterals.insert (call.arguments[2].get());
                // An owner the text does not name may be any plug-in.
                const auto* owner = pluginNamed (*call.arguments[1], *running, *in);
                // A literal name matches that method alone, while a bare "*" matches every method
                // of the owner, or of all plug-ins if the owner is unknown.
                const auto pattern = namePattern (*call.arguments[2]);
                std::set<MethodKey> candidates;
                for (const auto& [ownerName, text] : plugins)
                    if (owner == nullptr || owner == text.get())
                        for (const auto& [candidateName, candidate] : text->getMethods())
                            if (candidateName.matchesWildcard (pattern, false))
                                candidates.insert ({ text.get(), &candidate });
                // With a computed name no call can be traced back to the candidates, so their
                // parameters must be treated as unknown.
                auto& into = alias != nullptr ? found.byName[*alias] : found.unknowable;
                into.insert (candidates.begin(), candidates.end()); });

    // A method attached under a name that also names another is called with
    // values no text shows.
    for (const auto& [alias, targets] : found.byName)
        if (targets.size() > 1)
            found.unknowable.insert (targets.begin(), targets.end());
    return found;
}

// Joins, for each parameter, the kinds of the arguments at all the calls the texts show. Methods
// that can also be reached in ways the texts do not show get none for all their parameters at the
// end, whatever their visible calls pass.
std::map<ReceiverKinds::MethodKey, std::vector<Known>> ReceiverKinds::passedToParameters() const
{
    // The calls d.name(args) of a method attached under one name are its
    // callers too.
    const auto& attached = attachments.byName;
    // A method whose name a text writes as a string otherwise may be called
    // by name (a menu entry, a call through the engine plug-in), with values
    // no text shows.
    std::set<juce::String> named;
    for (const auto& [name, plugin] : plugins)
        for (const auto& [methodName, method] : plugin->getMethods())
            eachExpr (method.body, [&] (const ast::Expr& e)
                      {
                if (const auto* text = literalText (e); text != nullptr && attachments.methodNameLiterals.count (&e) == 0)
                    named.insert (*text); });

    std::map<MethodKey, std::vector<Known>> passed;
    std::set<MethodKey> called;
    const auto& unknowable = attachments.unknowable;

    for (const auto& [callerName, caller] : plugins)
        for (const auto& [callerMethodName, callerMethod] : caller->getMethods())
        {
            const auto vars = variables.find ({ caller.get(), &callerMethod });
            eachExpr (callerMethod.body, [&] (const ast::Expr& e)
                      {
                if (e.kind != ast::ExprKind::call)
                    return;
                const auto& call = static_cast<const ast::Call&> (e);
                if (call.indirect)
                    return;
                const ast::Method* method = nullptr;
                const Plugin* target = nullptr;
                size_t skipped = 0; // the dictionary an attached method gets first
                if (call.object == nullptr)
                    target = caller.get();
                else
                    target = pluginNamed (*call.object, *caller, callerMethod);
                // A plug-in's own method comes first. The attached route is taken only for a name
                // the host model does not list as a method and that has exactly one target;
                // otherwise the call might mean something else.
                if (target != nullptr)
                    method = target->findMethod (call.method);
                else if (call.object != nullptr && ! model().listsMethod (call.method))
                    if (const auto found = attached.find (call.method); found != attached.end() && found->second.size() == 1)
                    {
                        std::tie (target, method) = *found->second.begin();
                        skipped = 1;
                    }
                if (method == nullptr)
                    return;
                const MethodKey key { target, method };
                auto& kinds = passed[key];
                // New places start unset, so the first caller's kinds are taken as they are and
                // later callers are joined to them.
                kinds.resize ((size_t) method->parameters.size());
                called.insert (key);
                for (size_t i = 0; i < kinds.size(); ++i)
                {
                    // For d.name(x) attached to Method(d, x), skipped is 1: parameter 0 gets none
                    // and parameter 1 takes arguments[0]. A parameter beyond the arguments given
                    // also gets none, and surplus arguments are ignored.
                    const bool given = i >= skipped && i - skipped < call.arguments.size() && vars != variables.end();
                    kinds[i] = join (kinds[i], given ? known (*caller, vars->second, callerMethod, *call.arguments[i - skipped]) : Known::noKind());
                } });
        }

    for (const auto& [name, plugin] : plugins)
        for (const auto& [methodName, method] : plugin->getMethods())
        {
            const MethodKey key { plugin.get(), &method };
            // This adds an entry for methods without callers too, so settle finds one kind for
            // each parameter.
            auto& kinds = passed[key];
            kinds.resize ((size_t) method.parameters.size());
            // Runs after all calls are joined, because it has to override them: one hidden caller
            // is enough to make the visible ones prove nothing. The called set is needed since an
            // unset kind alone could also come from a call passing null.
            if (called.count (key) == 0 || named.count (methodName) != 0 || unknowable.count (key) != 0)
                std::fill (kinds.begin(), kinds.end(), Known::noKind());
        }
    return passed;
}
} // namespace manuscript
