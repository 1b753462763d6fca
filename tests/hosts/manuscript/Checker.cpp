/*
 * Checks the methods of a set of plug-ins without running them and returns what it finds wrong as
 * a list of diagnostics. A first pass over all plug-ins gathers the names they define, since one
 * plug-in may use a key or method that another sets; then each method is checked alone against
 * those names, the host model and the built-ins. Before a method's statements are walked, two
 * summaries of it are made: the texts its locals may hold where a name is read indirectly, and the
 * dictionaries it keeps to itself. Where neither these nor the inferred kinds settle a value, the
 * checks fall back to looser rules.
 */
#include "tests/hosts/manuscript/Checker.h"

#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/Interpreter.h"
#include "tests/hosts/manuscript/ReceiverKinds.h"

#include <algorithm>
#include <functional>
#include <set>

namespace manuscript
{
namespace
{
const HostMembers& hostModel()
{
    return HostMembers::get();
}

// Gives the tail of an error message, with its leading space, or nothing when no name is near
// enough, so callers can append it without testing.
juce::String nearestNote (const juce::String& name, const juce::StringArray& names)
{
    const auto nearest = HostMembers::nearest (name, names);
    return nearest.isEmpty() ? juce::String() : " (the nearest listed is '" + nearest + "')";
}

// Properties and methods go into one list because a misspelt name may have been meant as either.
// The lookup uses at(), which throws when the host model has no kind called Sibelius, so the model
// must hold one.
juce::StringArray sibeliusMemberNames()
{
    juce::StringArray names;
    const auto& kind = hostModel().getKinds().at ("Sibelius");
    for (const auto& [name, p] : kind.properties)
        names.add (name);
    for (const auto& [name, m] : kind.methods)
        names.add (name);
    return names;
}
// The literal texts each local may hold where a member or a call by name
// reads it (object.@name, @name(...)): followed through the method in
// order, an if's branches and a switch's cases joined, a loop's body gone
// round until nothing more is learnt. A local given anything but a literal
// text on some way there (a parameter, a loop variable, a name built at run
// time) holds no known texts there.
class LiteralFlow
{
public:
    // Parameters start as unknown, since their values come from the caller. Other locals start
    // with no entry at all, which is a different thing: it means nothing has been assigned yet,
    // and it adds no texts when two paths are joined.
    explicit LiteralFlow (const ast::Method& method)
    {
        State state;
        for (const auto& parameter : method.parameters)
            state[parameter] = unknown();
        run (method.body, state);
    }

    /** The texts the local may hold at the use; empty when they are not all known. */
    juce::StringArray at (const ast::Node& use) const
    {
        // A use that was not met, or whose texts are not all known, gives an empty array, just as
        // a use with no texts does. Callers loop over the result, so in each of these cases they
        // check no names.
        const auto found = uses.find (&use);
        return found != uses.end() && found->second.has_value() ? *found->second : juce::StringArray();
    }

private:
    using Texts = std::optional<juce::StringArray>; // nullopt: not all known
    using State = std::map<juce::String, Texts>;

    // Unknown is not the same as an empty array. Unknown wins over whatever it is joined with,
    // while an empty array adds nothing and leaves the other side's texts as they are.
    static Texts unknown() { return std::nullopt; }

    // Merges the states at the end of two paths. A name on one side alone keeps that side's texts;
    // on both sides the texts are united, and one unknown makes the result unknown. With n as {A}
    // in one branch and {B} in the other, n becomes {A, B}. The texts of `a` keep their place at
    // the front, so joining in nothing new gives back an equal array, which the test in loop()
    // depends on.
    static State join (const State& a, const State& b)
    {
        State joined = a;
        for (const auto& [name, texts] : b)
        {
            // The lookup creates an entry holding unknown when the name is new, so the test below
            // asks `a` whether it had the name, not `joined`.
            auto& into = joined[name];
            if (a.count (name) == 0)
                into = texts;
            else if (into.has_value() && texts.has_value())
                into->addArray (*texts), into->removeDuplicates (false);
            else
                into = unknown();
        }
        return joined;
    }

    // A use inside a loop is noted once a round, and its texts must add up over the rounds instead
    // of the last one replacing the rest. Once a use is noted as unknown it stays so.
    void noteUse (const ast::Node& use, const juce::String& local, const State& state)
    {
        const auto found = state.find (local);
        // A local without an entry was not assigned on the way here, so it is noted with an empty
        // array, which a later round can still add to. Noting it as unknown would block that for
        // good.
        const Texts texts = found != state.end() ? found->second : Texts (juce::StringArray());
        auto& noted = uses[&use];
        // The set tells a first visit from a later one. The map alone cannot, because a fresh
        // entry and one noted as unknown both hold nullopt.
        if (! seen.insert (&use).second)
        {
            if (noted.has_value() && texts.has_value())
                noted->addArray (*texts), noted->removeDuplicates (false);
            else
                noted = unknown();
        }
        else
            noted = texts;
    }

    // Notes the indirect members and calls in an expression and in the expressions inside it. The
    // state is const here: in this analysis an expression changes no local, and assignments are
    // handled by run().
    void visit (const ast::Expr& expr, const State& state)
    {
        if (expr.kind == ast::ExprKind::member)
            if (const auto& node = static_cast<const ast::Member&> (expr); node.indirect)
                noteUse (node, node.member, state);
        if (expr.kind == ast::ExprKind::call)
            if (const auto& node = static_cast<const ast::Call&> (expr); node.indirect)
                noteUse (node, node.method, state);
        ast::visitChildren (expr, [&] (const ast::Expr& child) { visit (child, state); });
    }

    // Runs the body again from the joined state until a round adds nothing. With n = 'A' before
    // the loop, and a body that reads object.@n and then sets n = 'B', the first round notes {A}
    // at the read, the join gives {A, B}, and the second round notes {A, B}. The state from before
    // the loop stays in the join, which covers a body that runs zero times.
    void loop (const ast::Block& body, State& state, const juce::String& variable)
    {
        // The limit of eight guarantees an end. A literal gives the same text whatever the state
        // was before, so the rounds normally stop much sooner, when the joined state equals the
        // one they began with.
        for (int round = 0; round < 8; ++round)
        {
            // The body works on a copy, so that the state at entry is still there to join with.
            // The loop variable is made unknown again in each round because the loop itself gives
            // it a value.
            auto inside = state;
            if (variable.isNotEmpty())
                inside[variable] = unknown();
            run (body, inside);
            auto joined = join (state, inside);
            if (joined == state)
                break;
            state = std::move (joined);
        }
        // The loop variable may still hold the loop's last value afterwards, so a literal it had
        // before the loop can no longer be relied on.
        if (variable.isNotEmpty())
            state[variable] = unknown();
    }

    // Changes the state in place, statement by statement, so that it describes the end of the
    // block when this returns. Callers that need the state from before must pass a copy.
    void run (const ast::Block& block, State& state)
    {
        for (const auto& stmt : block)
        {
            switch (stmt->kind)
            {
                case ast::StmtKind::assign:
                {
                    const auto& node = static_cast<const ast::Assign&> (*stmt);
                    // Both sides are visited before the local changes, because they read the old
                    // value: in n = object.@n the member is looked up by what n held before.
                    visit (*node.target, state);
                    visit (*node.value, state);
                    if (node.target->kind == ast::ExprKind::name)
                    {
                        const auto& target = static_cast<const ast::Name&> (*node.target);
                        const auto* literal = node.value->kind == ast::ExprKind::literal ? static_cast<const ast::Literal*> (node.value.get()) : nullptr;
                        // An assignment replaces the texts and does not add to them, since the old
                        // value is gone on this path. A literal that is not a text, such as a
                        // number, makes the local unknown.
                        state[target.identifier] = literal != nullptr && literal->value.isText() ? Texts (juce::StringArray { literal->value.getText() }) : unknown();
                    }
                    break;
                }
                case ast::StmtKind::ifElse:
                {
                    const auto& node = static_cast<const ast::If&> (*stmt);
                    visit (*node.condition, state);
                    // Each branch starts from its own copy, so what one assigns is not seen in the
                    // other. An empty else leaves its copy unchanged, and so the texts from before
                    // the if survive the join.
                    auto then = state, otherwise = state;
                    run (node.then, then);
                    run (node.otherwise, otherwise);
                    state = join (then, otherwise);
                    break;
                }
                case ast::StmtKind::switchCase:
                {
                    const auto& node = static_cast<const ast::Switch&> (*stmt);
                    visit (*node.subject, state);
                    // Starting from the state before the switch keeps those texts in the result
                    // even where each branch assigns the local. With n = 'A' before, 'B' in a case
                    // and 'C' in the fallback, n ends as {A, B, C}. Too many texts here means more
                    // names are checked, not fewer.
                    auto joined = state;
                    for (const auto& c : node.cases)
                    {
                        visit (*c.value, state);
                        // Cases start from the state at the top of the switch and not from the
                        // case before, so nothing falls through from one body to the next.
                        auto branch = state;
                        run (c.body, branch);
                        joined = join (joined, branch);
                    }
                    auto fallback = state;
                    run (node.fallback, fallback);
                    state = join (joined, fallback);
                    break;
                }
                case ast::StmtKind::whileLoop:
                    visit (*static_cast<const ast::While&> (*stmt).condition, state);
                    loop (static_cast<const ast::While&> (*stmt).body, state, {});
                    break;
                case ast::StmtKind::forLoop:
                {
                    const auto& node = static_cast<const ast::For&> (*stmt);
                    visit (*node.from, state);
                    visit (*node.limit, state);
                    loop (node.body, state, node.variable);
                    break;
                }
                case ast::StmtKind::forEach:
                {
                    const auto& node = static_cast<const ast::ForEach&> (*stmt);
                    visit (*node.collection, state);
                    loop (node.body, state, node.variable);
                    break;
                }
                case ast::StmtKind::call:
                case ast::StmtKind::returnValue:
                    ast::visitParts (*stmt, [&] (const ast::Expr& e) { visit (e, state); }, [] (const ast::Block&) {});
                    break;
            }
        }
    }

    // Keyed by the address of the syntax node, so lookups must use the very nodes of the method
    // that was analysed, and these must stay where they are while this object is in use.
    std::map<const ast::Node*, Texts> uses;
    std::set<const ast::Node*> seen;
};
} // namespace

// Checks one method of one plug-in against the whole set.
class Checker::MethodChecker
{
public:
    // Keeps references to what it is given and copies none of it, so all of it must outlive the
    // checker. By the time this body is reached the literal texts and the dictionaries have been
    // worked out by the member initialisers.
    MethodChecker (const Checker& c, const Plugin& p, const ast::Method& m, const std::set<juce::String>& attached, bool attachedKnown,
                   const std::set<juce::String>& defined, const ReceiverKinds& k, std::vector<Diagnostic>& out)
        : checker (c), plugin (p), method (m), attachedNames (attached), attachedNamesKnown (attachedKnown), definedNames (defined), kinds (k), errors (out)
    {
    }

    void run()
    {
        if (Builtins::functions().count (method.name) != 0)
            report (method.line, method.column, "the method '" + method.name + "' hides the built-in function of that name");
        // Parameters are plain strings without a position of their own, so what is wrong with one
        // is reported at the position of the method.
        ast::Node at;
        at.line = method.line;
        at.column = method.column;
        for (const auto& parameter : method.parameters)
            checkNotReserved (parameter, at, "a parameter");
        check (method.body);
    }

private:
    void report (const ast::Node& at, const juce::String& message) { report (at.line, at.column, message); }

    void report (int line, int column, const juce::String& message)
    {
        errors.push_back ({ plugin.getName(), method.name, line, column, message });
    }

    bool isPluginName (const juce::String& name) const
    {
        // The name utils counts as a plug-in even when no such plug-in is loaded, because the
        // runner answers for it.
        return name == Builtins::utilsName || checker.plugins.count (name) != 0;
    }

    // A global of the plug-in counts as a local here. Other checks ask this first, so a variable
    // called Sibelius, say, is treated as that variable and not as the host object.
    bool isLocal (const juce::String& name) const
    {
        return method.locals.contains (name) || plugin.getGlobals().count (name) != 0;
    }

    // A name that the method reads and does not define itself.
    bool isWellKnown (const juce::String& name) const
    {
        // Host constants are included, so a bare constant name passes checkName() although the
        // method never assigns it.
        return name == "Self" || name == "Sibelius" || isPluginName (name) || checker.types.findConstant (name) != nullptr;
    }

    void checkNotReserved (const juce::String& name, const ast::Node& at, const juce::String& what)
    {
        if (name == "Self" || name == "Sibelius" || isPluginName (name))
            report (at, what + " named '" + name + "' hides " + (name == "Self" || name == "Sibelius" ? "the object" : "the plug-in") + " of that name");
    }

    void check (const ast::Block& block)
    {
        for (const auto& stmt : block)
            check (*stmt);
    }

    void check (const ast::Stmt& stmt)
    {
        if (stmt.kind == ast::StmtKind::assign)
        {
            const auto& node = static_cast<const ast::Assign&> (stmt);
            // A plain name on the left is written and not read, so it is checked for hiding a
            // reserved name and does not go through checkName(). Any other target reads the object
            // it belongs to.
            if (node.target->kind == ast::ExprKind::name)
                checkNotReserved (static_cast<const ast::Name&> (*node.target).identifier, stmt, "a variable");
            else
                checkTarget (*node.target);
            check (*node.value);
            // Runs once both sides have been checked for their own errors, and looks at how they
            // fit together: whether a constant on the right is of the family the property holds.
            checkPropertyConstant (*node.target, *node.value);
            // Returning here keeps visitParts() below from checking the target a second time as if
            // it were read.
            return;
        }

        if (stmt.kind == ast::StmtKind::forLoop)
        {
            checkNotReserved (static_cast<const ast::For&> (stmt).variable, stmt, "a loop variable");
        }
        else if (stmt.kind == ast::StmtKind::forEach)
        {
            const auto& node = static_cast<const ast::ForEach&> (stmt);
            checkNotReserved (node.variable, stmt, "a loop variable");
            // The filter may name a kind of the host model or a type in the registry. The walk is
            // checked further for host kinds alone, since the model can tell what a walk over
            // those yields.
            if (node.typeFilter.isNotEmpty() && ! hostModel().hasKind (node.typeFilter) && checker.types.find (node.typeFilter) == nullptr)
                report (stmt, "for each " + node.typeFilter + ": there is no object type '" + node.typeFilter + "'");
            else if (hostModel().isHostKind (node.typeFilter))
                checkTypedWalk (node);
        }
        ast::visitParts (stmt, [this] (const ast::Expr& e) { check (e); }, [this] (const ast::Block& b) { check (b); });
    }

    // for each Kind v in x over a value of a known kind: its walk must find
    // values of that kind somewhere, or the loop runs over nothing.
    void checkTypedWalk (const ast::ForEach& node)
    {
        // One possible kind that can yield the wanted type is enough to pass. If the collection
        // may be a Bar or a Staff and just one of them yields the type, nothing is reported. With
        // no known kinds there is nothing to judge by.
        const auto walked = receiverKinds (*node.collection);
        if (walked.isEmpty())
            return;
        for (const auto& kind : walked)
            if (hostModel().typedWalkFinds (kind).count (node.typeFilter) != 0)
                return;
        report (node, "for each " + node.typeFilter + " over a " + describe (walked) + " walks nothing: a " + describe (walked)
                          + " never yields a " + node.typeFilter);
    }

    static juce::String describe (const juce::StringArray& shown) { return shown.joinIntoString (" or "); }

    // Member, index and user-property targets: their object is read.
    void checkTarget (const ast::Expr& target)
    {
        // The cases are written out in full with no default, so a compiler that warns about
        // unhandled enumerators will point here when a new kind of expression is added.
        switch (target.kind)
        {
            case ast::ExprKind::member:
            {
                const auto& node = static_cast<const ast::Member&> (target);
                checkMemberObject (node, true);
                break;
            }
            case ast::ExprKind::userProperty:
            case ast::ExprKind::index:
                check (target);
                break;
            case ast::ExprKind::literal:
            case ast::ExprKind::name:
            case ast::ExprKind::call:
            case ast::ExprKind::unary:
            case ast::ExprKind::binary:
                break;
        }
    }

    void checkName (const ast::Node& at, const juce::String& identifier)
    {
        // An unknown name is reported at its first use in the method and then kept in a set, so
        // one misspelling in a long method gives one message and not one for each use.
        if (isLocal (identifier) || isWellKnown (identifier))
            return;
        if (reportedNames.insert (identifier).second)
            report (at, "unknown name '" + identifier + "': it is not a parameter, is never assigned in this method, and is no plug-in or object");
    }

    void checkIndirect (const ast::Node& at, const juce::String& identifier)
    {
        if (! isLocal (identifier))
            report (at, "@" + identifier + ": '" + identifier + "' must be a variable of this method holding a name");
    }

    // The object of object.member, for a read (isWrite false) or a write;
    // object.@name as each literal name the local may hold.
    void checkMemberObject (const ast::Member& node, bool isWrite)
    {
        if (node.indirect)
        {
            // The names are checked one by one, but the object's own expression is checked once
            // after them. Doing that inside the loop would repeat its errors for each literal the
            // local may hold.
            checkIndirect (node, node.member);
            for (const auto& name : literals.at (node))
                checkNamedMember (node, name, isWrite);
            check (*node.object);
            return;
        }
        // For Sibelius, Self and plug-ins the result is false and the object is not visited, as
        // its name has already been recognised.
        if (checkNamedMember (node, node.member, isWrite))
            check (*node.object);
    }

    // object.member of that name; false when the object is Sibelius or a
    // plug-in, which need no further check.
    bool checkNamedMember (const ast::Member& node, const juce::String& member, bool isWrite)
    {
        if (node.object->kind == ast::ExprKind::name)
        {
            const auto& object = static_cast<const ast::Name&> (*node.object);
            // An indirect name or a local is left to the checks further down, because it may hold
            // any value even when it is spelt like a host object or a plug-in.
            if (! object.indirect && ! isLocal (object.identifier))
            {
                if (object.identifier == "Sibelius")
                {
                    // A member is accepted here whether it is a property or a method. The test for
                    // writing comes after that, so a member that does not exist gives one error
                    // and not two.
                    if (hostModel().findProperty ("Sibelius", member) == nullptr && hostModel().findMethod ("Sibelius", member) == nullptr)
                        report (node, "Sibelius has no member '" + member + "'" + nearestNote (member, sibeliusMemberNames()));
                    else if (isWrite)
                        checkSettable (node, juce::StringArray { "Sibelius" }, member);
                    return false;
                }
                if (object.identifier == "Self" || isPluginName (object.identifier))
                {
                    report (node, juce::String (isWrite ? "setting '" : "reading '") + member + "' of the plug-in " + object.identifier + " is refused: use Self._property:" + member + " or a method");
                    return false;
                }
            }
        }
        // The most exact knowledge is used first: the kinds the value may have, then the keys of a
        // dictionary this method makes, then whether anything at all lists such a member. Just one
        // of the three judges a given member, so the looser rules cannot contradict the stricter
        // ones.
        if (const auto shown = receiverKinds (*node.object); ! shown.isEmpty())
        {
            // Whether a member can be set is asked only when it is listed, since the message about
            // a missing member already says what is wrong.
            if (checkKindMember (node, shown, member, isWrite) && isWrite)
                checkSettable (node, shown, member);
        }
        else if (const auto shape = shapeOf (*node.object))
        {
            // A key of a dictionary the method makes and keeps to itself.
            if (! isWrite && shape->keys.count (member) == 0)
            {
                juce::StringArray keys;
                for (const auto& [key, values] : shape->keys)
                    keys.add (key);
                report (node, describeDictionary (*node.object) + " has no key '" + member + "'"
                                  + (keys.isEmpty() ? juce::String (": it has none") : ": its keys are " + keys.joinIntoString (", ") + nearestKey (member, keys)));
            }
        }
        else
            checkListedMember (node, member, isWrite);
        return true;
    }

    // Gives no hint when the nearest name is the key itself, because offering the same spelling
    // back would not help the reader.
    static juce::String nearestKey (const juce::String& key, const juce::StringArray& keys)
    {
        const auto nearest = HostMembers::nearest (key, keys);
        return nearest.isEmpty() || nearest == key ? juce::String() : " (the nearest is '" + nearest + "')";
    }

    // Builds the path from the inside out: for d.key.mode it takes "the dictionary d", adds ".key"
    // and then ".mode". A dictionary written in place has no name, so the text stops at "the
    // dictionary".
    static juce::String describeDictionary (const ast::Expr& e)
    {
        if (e.kind == ast::ExprKind::name)
            return "the dictionary " + static_cast<const ast::Name&> (e).identifier;
        if (e.kind == ast::ExprKind::member)
        {
            const auto& member = static_cast<const ast::Member&> (e);
            return describeDictionary (*member.object) + "." + member.member;
        }
        return "the dictionary";
    }

    // The keys of a dictionary the method makes itself and keeps to itself,
    // with the values it gives each: CreateDictionary('key', value, ...) with
    // its keys written out, the keys the method sets on it, and the methods
    // it attaches; a member of one holding such a dictionary alike. None for
    // a dictionary that leaves the method (passed on, returned, stored, an
    // attached method called on it), which may gain keys elsewhere.
    struct Shape
    {
        // Maps a key to the expressions it is given anywhere in the method, in the order they were
        // collected. The list is empty for a key attached with SetMethod. The pointers refer to
        // nodes of the method's syntax tree and do not own them.
        std::map<juce::String, std::vector<const ast::Expr*>> keys;
    };

    // Reads the arguments in pairs: CreateDictionary('a', x, 'b', y) gives a with [x] and b with
    // [y], and a key written twice keeps both values. An odd count, or one key that is not a
    // literal text, gives nullopt, because a partial list would make good keys look missing. No
    // arguments at all gives a shape without keys, which is not the same as nullopt.
    static std::optional<Shape> madeDictionary (const ast::Expr& e)
    {
        if (e.kind != ast::ExprKind::call)
            return std::nullopt;
        const auto& call = static_cast<const ast::Call&> (e);
        if (call.object != nullptr || call.indirect || call.method != "CreateDictionary" || call.arguments.size() % 2 != 0)
            return std::nullopt;
        Shape shape;
        for (size_t i = 0; i < call.arguments.size(); i += 2)
        {
            const auto* key = call.arguments[i]->kind == ast::ExprKind::literal ? static_cast<const ast::Literal*> (call.arguments[i].get()) : nullptr;
            if (key == nullptr || ! key->value.isText())
                return std::nullopt;
            shape.keys[key->value.getText()].push_back (call.arguments[i + 1].get());
        }
        return shape;
    }

    // Finds the keys of an expression by how it is written: a CreateDictionary call, a local in
    // the table, or a member of either, for which it calls itself on the object. Nullopt means
    // that the keys are not known, so the caller must not report a key as missing.
    std::optional<Shape> shapeOf (const ast::Expr& e) const
    {
        if (auto made = madeDictionary (e))
            return made;
        if (e.kind == ast::ExprKind::name)
        {
            const auto& name = static_cast<const ast::Name&> (e);
            const auto found = dictionaries.find (name.identifier);
            if (name.indirect || found == dictionaries.end())
                return std::nullopt;
            return found->second;
        }
        if (e.kind != ast::ExprKind::member)
            return std::nullopt;
        const auto& member = static_cast<const ast::Member&> (e);
        const auto outer = member.indirect ? std::nullopt : shapeOf (*member.object);
        // Keys set directly on the nested dictionary, as in info.key.Mode = 1, are not among the
        // values of `key`. Without giving up here, a later read of info.key.Mode would be reported
        // as missing.
        if (! outer || outer->keys.count (member.member) == 0 || writesMembersOf (member))
            return std::nullopt;
        // A key may be given several dictionaries in different places, and any of them may be the
        // one read. The result holds the keys of all of them: from {a} and {b} it is {a, b}. One
        // value of unknown shape makes the whole unknown.
        Shape merged;
        for (const auto* value : outer->keys.at (member.member))
        {
            const auto inner = shapeOf (*value);
            if (! inner)
                return std::nullopt;
            for (const auto& [key, values] : inner->keys)
                merged.keys[key].insert (merged.keys[key].end(), values.begin(), values.end());
        }
        return merged;
    }

    // Whether the method sets a member of that member (info.key.Mode = ...).
    bool writesMembersOf (const ast::Member& held) const
    {
        bool writes = false;
        // Compares two paths by their names and not by the values behind them. Only names and
        // members can be equal, so a path through a call or an index matches nothing.
        std::function<bool (const ast::Expr&, const ast::Expr&)> same = [&] (const ast::Expr& a, const ast::Expr& b)
        {
            if (a.kind != b.kind)
                return false;
            if (a.kind == ast::ExprKind::name)
                return static_cast<const ast::Name&> (a).identifier == static_cast<const ast::Name&> (b).identifier;
            if (a.kind == ast::ExprKind::member)
            {
                const auto& x = static_cast<const ast::Member&> (a);
                const auto& y = static_cast<const ast::Member&> (b);
                return x.member == y.member && x.indirect == y.indirect && same (*x.object, *y.object);
            }
            return false;
        };
        // Looks through nested blocks too and ignores order: a write anywhere in the method
        // counts, even one after the read that is being checked.
        std::function<void (const ast::Block&)> walk = [&] (const ast::Block& block)
        {
            for (const auto& stmt : block)
            {
                if (stmt->kind == ast::StmtKind::assign)
                    if (const auto& target = *static_cast<const ast::Assign&> (*stmt).target; target.kind == ast::ExprKind::member || target.kind == ast::ExprKind::index)
                    {
                        const auto& object = target.kind == ast::ExprKind::member ? *static_cast<const ast::Member&> (target).object : *static_cast<const ast::Index&> (target).object;
                        writes = writes || same (object, held);
                    }
                ast::visitParts (*stmt, [] (const ast::Expr&) {}, walk);
            }
        };
        walk (method.body);
        return writes;
    }

    // The method's locals that hold a dictionary of its own, kept to itself.
    std::map<juce::String, Shape> findDictionaries() const
    {
        // Works by exclusion. The first walk collects keys for any name that looks like a
        // dictionary, the second finds uses that let it out of the method, and those names are
        // removed at the end. Names that are not locals, or that are globals too, are dropped
        // last, since other methods may change them.
        std::map<juce::String, Shape> found;
        std::set<juce::String> outside;
        // A dictionary passed in as a parameter was made elsewhere and may have keys that this
        // method does not show.
        for (const auto& parameter : method.parameters)
            outside.insert (parameter);
        // What each local is given, and the keys set on it.
        std::function<void (const ast::Block&)> walk = [&] (const ast::Block& block)
        {
            for (const auto& stmt : block)
            {
                if (stmt->kind == ast::StmtKind::assign)
                {
                    const auto& node = static_cast<const ast::Assign&> (*stmt);
                    if (node.target->kind == ast::ExprKind::name)
                    {
                        const auto& name = static_cast<const ast::Name&> (*node.target).identifier;
                        // Keys from several assignments add up: d = CreateDictionary('a', 1) in
                        // one branch and d = CreateDictionary('b', 2) in another give d both keys.
                        // One assignment of anything else excludes the local for good, whatever
                        // the order.
                        if (auto made = madeDictionary (*node.value))
                            for (const auto& [key, values] : made->keys)
                                found[name].keys[key].insert (found[name].keys[key].end(), values.begin(), values.end());
                        else
                            outside.insert (name);
                    }
                    else if (node.target->kind == ast::ExprKind::member)
                    {
                        const auto& member = static_cast<const ast::Member&> (*node.target);
                        if (member.object->kind == ast::ExprKind::name)
                        {
                            const auto& name = static_cast<const ast::Name&> (*member.object).identifier;
                            // With d.@name = value the key is not written out, so the list of keys
                            // could not be complete. With d.key = value the key is added even if
                            // the assignment stands in a branch that may not run.
                            if (member.indirect)
                                outside.insert (name);
                            else
                                found[name].keys[member.member].push_back (node.value.get());
                        }
                    }
                }
                else if (stmt->kind == ast::StmtKind::forEach)
                    outside.insert (static_cast<const ast::ForEach&> (*stmt).variable);
                else if (stmt->kind == ast::StmtKind::forLoop)
                    outside.insert (static_cast<const ast::For&> (*stmt).variable);
                ast::visitParts (*stmt, [] (const ast::Expr&) {}, walk);
            }
        };
        walk (method.body);
        // A local used but as a dictionary kept in place leaves the method.
        std::function<void (const ast::Expr&, bool)> uses = [&] (const ast::Expr& e, bool inPlace)
        {
            if (e.kind == ast::ExprKind::name)
            {
                if (! inPlace)
                    outside.insert (static_cast<const ast::Name&> (e).identifier);
                return;
            }
            if (e.kind == ast::ExprKind::member)
            {
                const auto& node = static_cast<const ast::Member&> (e);
                // The flag passed on depends on this member and not on the flag received: in
                // f(d.key) the local d is still used in place, as it is d.key that is passed and
                // not d.
                uses (*node.object, ! node.indirect);
                return;
            }
            if (e.kind == ast::ExprKind::call)
            {
                const auto& node = static_cast<const ast::Call&> (e);
                if (node.object != nullptr)
                {
                    // CallMethod is left out although it is a dictionary method, because it runs
                    // an attached method that receives the dictionary and may add keys to it. A
                    // call by an indirect name might do the same.
                    const bool kept = ! node.indirect && Interpreter::dictionaryMethods().contains (node.method) && node.method != "CallMethod";
                    uses (*node.object, kept);
                    // d.SetMethod('name', ...) attaches a key.
                    if (kept && node.method == "SetMethod" && node.object->kind == ast::ExprKind::name && ! node.arguments.empty())
                    {
                        const auto* literal = node.arguments[0]->kind == ast::ExprKind::literal ? static_cast<const ast::Literal*> (node.arguments[0].get()) : nullptr;
                        // Looking the key up is enough to create it with an empty list of values,
                        // so that reading d.name later is not reported as a missing key.
                        if (literal != nullptr && literal->value.isText())
                            found[static_cast<const ast::Name&> (*node.object).identifier].keys[literal->value.getText()];
                        else
                            outside.insert (static_cast<const ast::Name&> (*node.object).identifier);
                    }
                }
                // An argument is handed to other code, so a local passed as one counts as having
                // left, even when it goes to a dictionary's own method.
                for (const auto& argument : node.arguments)
                    uses (*argument, false);
                return;
            }
            // All other expressions, among them an index such as d[key], count as leaving. Their
            // keys cannot be followed by name, so nothing would be known for sure about d
            // afterwards.
            ast::visitChildren (e, [&] (const ast::Expr& child) { uses (child, false); });
        };
        eachUse (method.body, uses);
        // Removal waits until both walks are done, because either of them may exclude a name for
        // which the other has already collected keys.
        for (const auto& name : outside)
            found.erase (name);
        // Only what every assignment made: a local given anything else is none.
        for (auto it = found.begin(); it != found.end();)
            it = method.locals.contains (it->first) && plugin.getGlobals().count (it->first) == 0 ? std::next (it) : found.erase (it);
        return found;
    }

    // Calls `uses` on the outermost expressions of each statement and leaves it to go deeper
    // itself. A plain name on the left of an assignment is skipped, since giving a local a value
    // does not let the old one out.
    static void eachUse (const ast::Block& block, const std::function<void (const ast::Expr&, bool)>& uses)
    {
        for (const auto& stmt : block)
        {
            if (stmt->kind == ast::StmtKind::assign)
            {
                const auto& node = static_cast<const ast::Assign&> (*stmt);
                if (node.target->kind != ast::ExprKind::name)
                    uses (*node.target, true);
                uses (*node.value, false);
            }
            else
                ast::visitParts (*stmt, [&] (const ast::Expr& e) { uses (e, false); }, [] (const ast::Block&) {});
            ast::visitParts (*stmt, [] (const ast::Expr&) {}, [&] (const ast::Block& inner) { eachUse (inner, uses); });
        }
    }

    // The kinds of score object the text shows the value may be; empty for
    // a value of no known kind, and for a list.
    juce::StringArray receiverKinds (const ast::Expr& object) const
    {
        // The inferred kinds come first, and the dictionary's values are tried when there are
        // none. Those must all agree: if d.item is given a Bar in one place and a Staff in
        // another, the result is empty and the stricter checks are not applied.
        auto found = kinds.kindOf (plugin, method, object);
        // A member of a dictionary the method keeps: what it is given there.
        if (found.isEmpty() && object.kind == ast::ExprKind::member)
            if (const auto& member = static_cast<const ast::Member&> (object); ! member.indirect)
                if (const auto shape = shapeOf (*member.object); shape && shape->keys.count (member.member) != 0)
                {
                    bool first = true;
                    for (const auto* value : shape->keys.at (member.member))
                    {
                        const auto given = kinds.kindOf (plugin, method, *value);
                        if (given.isEmpty() || (! first && given != found))
                            return {};
                        found = given;
                        first = false;
                    }
                }
        // A kind that begins with a bracket stands for a list, whose members are not those of its
        // elements. One such kind empties the whole result.
        for (const auto& kind : found)
            if (kind.startsWith ("["))
                return {};
        return found;
    }

    static bool anyFamilyHas (const juce::StringArray& shown, const juce::String& member)
    {
        for (const auto& kind : shown)
            if (hostModel().familyHas (kind, member))
                return true;
        return false;
    }

    // A member of an object of known kinds: one of them, a kind it extends or
    // a kind extending it must list it, spelt as the host spells it; a read
    // must find a property, not a method without its call. True when the
    // member is listed.
    bool checkKindMember (const ast::Node& at, const juce::StringArray& shown, const juce::String& member, bool isWrite)
    {
        // One kind that has the member is enough, since the value may be of that kind at run time.
        // The hint about the nearest spelling is taken from the first kind alone.
        if (! anyFamilyHas (shown, member))
        {
            report (at, describe (shown) + " has no member '" + member + "'" + nearestOwn (member, shown[0]));
            return false;
        }
        if (isWrite)
            return true;
        for (const auto& kind : shown)
            if (hostModel().familyHasProperty (kind, member))
                return true;
        // True is returned although an error was reported, because the result says whether the
        // member is listed and not whether its use is right.
        report (at, describe (shown) + "." + member + " is a method, read here as a property: call it, " + member + "(...)");
        return true;
    }

    // A write to a member of known kinds: the host refuses to set a
    // property it lists read-only, and a method.
    void checkSettable (const ast::Node& at, const juce::StringArray& shown, const juce::String& member)
    {
        // Keeps the first reason for a refusal while looking for a kind that allows the write. One
        // that allows it ends the search without an error, so a property that is read-only on one
        // possible kind and writable on another passes.
        juce::String refusal;
        for (const auto& kind : shown)
        {
            if (! hostModel().familyHas (kind, member))
                continue;
            // A null result, for a member the family is known to have, means that it is a method
            // and not a property.
            const auto* property = hostModel().propertyToSet (kind, member);
            if (property != nullptr && (property->writable || property->setByPlugins))
                return;
            if (refusal.isEmpty())
                refusal = property == nullptr ? kind + "." + member + " is a method, which cannot be set"
                                              : property->kind + "." + member + " is read-only: the host refuses to set it"
                                                    + (property->kind == kind ? juce::String() : " (the value is a " + kind + ")");
        }
        if (refusal.isNotEmpty())
            report (at, refusal);
    }

    // A method of an object of known kinds: as one of them lists it, or as
    // the kinds extending one that lacks it do (a BarObject that is a
    // NoteRest or a Tuplet), with as many arguments as one of those allows.
    void checkKindMethod (const ast::Call& call, const juce::StringArray& shown, const juce::String& name)
    {
        std::vector<std::pair<juce::String, const HostMembers::Method*>> candidates; // the receiver's kind, the method
        for (const auto& kind : shown)
        {
            if (const auto* m = hostModel().findMethod (kind, name))
            {
                // A kind that has the method itself, or finds it on a kind it extends, needs no
                // look at the kinds extending it. Those are asked only when this lookup fails.
                candidates.emplace_back (kind, m);
                continue;
            }
            // Several extending kinds may find the same method, so entries are compared by
            // address. Without that, one method would be listed more than once in the message
            // about the number of arguments.
            for (const auto& extending : hostModel().descendants (kind))
                if (const auto* m = hostModel().findMethod (extending, name))
                    if (std::none_of (candidates.begin(), candidates.end(), [m] (const auto& c) { return c.second == m; }))
                        candidates.emplace_back (m->kind, m);
        }
        if (candidates.empty())
        {
            if (anyFamilyHas (shown, name))
                report (call, describe (shown) + "." + name + " is a property, called here as a method: read it without brackets, " + name);
            else
                report (call, describe (shown) + " has no method '" + name + "'" + nearestOwn (name, shown[0]));
            return;
        }
        // One candidate that takes the given number is enough. If one takes 1 argument and another
        // 2 to 3, then 2 given arguments pass and the constants are checked against the second
        // alone, while 4 are reported with what each of them allows.
        const int given = (int) call.arguments.size();
        juce::StringArray allowed;
        std::vector<const HostMembers::Method*> fitting;
        for (const auto& [kind, m] : candidates)
        {
            if (given >= m->minArguments && given <= m->maxArguments)
                fitting.push_back (m);
            allowed.add (kind + "." + name + " takes " + Builtins::describeArgumentCount (m->minArguments, m->maxArguments));
        }
        if (! fitting.empty())
        {
            checkArgumentConstants (call, fitting, describe (shown) + "." + name);
            return;
        }
        if (candidates.size() == 1)
            report (call, allowed[0] + " but is given " + juce::String (given));
        else
            report (call, name + " is given " + juce::String (given) + (given == 1 ? " argument" : " arguments") + ", which no kind a "
                              + describe (shown) + " may be allows: " + allowed.joinIntoString (", "));
    }

    static juce::String nearestOwn (const juce::String& name, const juce::String& kind)
    {
        // Suggests names from the one kind given, so the hint can be more to the point than one
        // drawn from the whole host model.
        const auto nearest = HostMembers::nearest (name, hostModel().memberNames (kind));
        return nearest.isEmpty() ? juce::String() : " (the nearest it has is '" + nearest + "')";
    }

    // A name the plug-in texts give themselves: a method, a global, a
    // dictionary key they set, a method they attach.
    bool isDefinedName (const juce::String& name) const
    {
        // These names come from all loaded plug-ins together, so a key set in one is accepted when
        // another reads it.
        return definedNames.count (name) != 0 || attachedNames.count (name) != 0;
    }

    // object.member read or set, where the object's kind is known only at run
    // time: some kind of the host model, or the language's containers, must
    // have a member of that name.
    void checkListedMember (const ast::Node& at, const juce::String& member, bool isWrite)
    {
        // The host names its members in capitals; a lower-case name is a
        // dictionary key, the plug-in's own or one of the kit's messages.
        const auto& model = hostModel();
        if (member[0] < 'A' || member[0] > 'Z' || model.listsProperty (member) || isDefinedName (member)
            || Interpreter::sparseArrayMembers().contains (member) || Interpreter::arrayMembers().contains (member))
            return;
        // A name that the host lists as a method deserves its own message, since the spelling is
        // right and just the way it is used is wrong.
        if (model.listsMethod (member))
            report (at, "no kind of the host model has a property '" + member + "': it is a method"
                            + (isWrite ? juce::String (", which cannot be set") : ", read here without its call: call it, " + member + "(...)"));
        else
            report (at, "no kind of the host model has a member '" + member + "'" + nearestNote (member, model.allPropertyNames()));
    }

    // object.Method(arguments) on an object of the host model: some kind must
    // list the method, and with this many arguments.
    void checkListedMethod (const ast::Call& call, const juce::String& name)
    {
        // Names that the plug-ins define or attach, and those of the language's own containers,
        // are let through whatever the number of arguments, because the receiver may be one of
        // those and not a host object.
        if (isDefinedName (name) || Interpreter::dictionaryMethods().contains (name) || Interpreter::sparseArrayMembers().contains (name))
            return;
        const auto listed = hostModel().methodsNamed (name);
        if (listed.empty())
        {
            if (hostModel().listsProperty (name))
                report (call, "no kind of the host model has a method '" + name + "': it is a property, called here as a method: read it without brackets, " + name);
            else
                report (call, "no kind of the host model has a method '" + name + "'" + nearestNote (name, hostModel().allMethodNames()));
            return;
        }
        // The receiver's kind is unknown here, so the count is compared with each listing of the
        // name in the host model. It is an error only when it fits none of them.
        const int given = (int) call.arguments.size();
        juce::StringArray allowed;
        std::vector<const HostMembers::Method*> fitting;
        for (const auto* m : listed)
        {
            if (given >= m->minArguments && given <= m->maxArguments)
                fitting.push_back (m);
            allowed.add (m->kind + "." + name + " takes " + Builtins::describeArgumentCount (m->minArguments, m->maxArguments));
        }
        if (! fitting.empty())
        {
            checkArgumentConstants (call, fitting, name);
            return;
        }
        report (call, name + " is given " + juce::String (given) + (given == 1 ? " argument" : " arguments") + ", which no kind allows: "
                          + allowed.joinIntoString (", "));
    }

    void check (const ast::Expr& expr)
    {
        // Kinds that return have dealt with their inner expressions themselves or have none to
        // visit. Those that break go on to the visit below, which checks the children.
        switch (expr.kind)
        {
            case ast::ExprKind::name:
            {
                const auto& node = static_cast<const ast::Name&> (expr);
                if (node.indirect)
                    checkIndirect (node, node.identifier);
                else
                    checkName (node, node.identifier);
                return;
            }
            case ast::ExprKind::member:
            {
                const auto& node = static_cast<const ast::Member&> (expr);
                checkMemberObject (node, false);
                return;
            }
            case ast::ExprKind::userProperty:
            {
                const auto& node = static_cast<const ast::UserProperty&> (expr);
                // The object must be the plain word Self. An indirect @Self does not qualify, and
                // neither does Self where a variable of that name hides the plug-in.
                const bool onSelf = node.object->kind == ast::ExprKind::name
                                    && static_cast<const ast::Name&> (*node.object).identifier == "Self"
                                    && ! static_cast<const ast::Name&> (*node.object).indirect
                                    && ! isLocal ("Self");
                if (! onSelf)
                    report (node, "_property:" + node.property + " is refused on anything but Self");
                return;
            }
            case ast::ExprKind::call:
                checkCall (static_cast<const ast::Call&> (expr));
                return;
            case ast::ExprKind::binary:
                if (const auto& node = static_cast<const ast::Binary&> (expr); node.op == ast::Operator::equal || node.op == ast::Operator::notEqual)
                {
                    // Tried both ways round, because the constant may stand on either side of the
                    // comparison. The side that is not a member is ignored.
                    checkPropertyConstant (*node.left, *node.right);
                    checkPropertyConstant (*node.right, *node.left);
                }
                break;
            case ast::ExprKind::literal:
            case ast::ExprKind::index:
            case ast::ExprKind::unary:
                break;
        }
        ast::visitChildren (expr, [this] (const ast::Expr& e) { check (e); });
    }

    void checkCount (const ast::Call& call, const juce::String& what, int minimum, int maximum)
    {
        // Both bounds are inclusive: with a minimum of 1 and a maximum of 2, a call giving 0 or 3
        // arguments is reported.
        const int given = (int) call.arguments.size();
        if (given < minimum || given > maximum)
            report (call, what + " takes " + Builtins::describeArgumentCount (minimum, maximum) + " but is given " + juce::String (given));
    }

    // Plug-in methods have no optional parameters here, so the number of parameters serves as both
    // minimum and maximum. A missing method is reported alone, since there is no count to compare
    // with.
    void checkPluginMethodCall (const ast::Call& call, const Plugin& target, const juce::String& methodName)
    {
        const auto* m = target.findMethod (methodName);
        if (m == nullptr)
        {
            report (call, "call to " + (&target == &plugin ? juce::String() : target.getName() + ".") + methodName
                              + ", which the plug-in " + target.getName() + " does not define");
            return;
        }
        checkCount (call, target.getName() + "." + methodName, m->parameters.size(), m->parameters.size());
    }

    // Null covers three cases alike: there are too few arguments, the argument is not a literal,
    // or the literal is not a text. Callers skip their check for each of them.
    const ast::Literal* literalArgument (const ast::Call& call, size_t index) const
    {
        if (call.arguments.size() <= index || call.arguments[index]->kind != ast::ExprKind::literal)
            return nullptr;
        const auto* literal = static_cast<const ast::Literal*> (call.arguments[index].get());
        return literal->value.isText() ? literal : nullptr;
    }

    void checkCall (const ast::Call& call)
    {
        // Arguments are checked before the call itself, because many of the paths below return
        // early. An error inside an argument is thus found even when the method called is unknown.
        for (const auto& argument : call.arguments)
            check (*argument);

        if (call.object == nullptr)
        {
            if (call.indirect)
            {
                checkIndirect (call, call.method);
                // @name(...) without an object is looked up among the plug-in's own methods and
                // not among the built-ins.
                for (const auto& name : literals.at (call))
                    checkPluginMethodCall (call, plugin, name);
                return;
            }
            // The plug-in's own methods are asked before the built-ins, so where a method hides a
            // function of the same name its own parameters decide the count.
            if (plugin.findMethod (call.method) != nullptr)
            {
                checkPluginMethodCall (call, plugin, call.method);
                return;
            }
            const auto& functions = Builtins::functions();
            const auto function = functions.find (call.method);
            if (function == functions.end())
            {
                report (call, "call to " + call.method + ", which neither the plug-in " + plugin.getName() + " nor the language defines");
                return;
            }
            checkCount (call, call.method, function->second.minArguments, function->second.maxArguments);
            // The second argument names the method that the menu entry runs. It is checked when
            // written as a literal text, and it must exist in this plug-in and take no parameters.
            if (call.method == "AddToPluginsMenu")
                if (const auto* target = literalArgument (call, 1))
                    if (const auto* m = plugin.findMethod (target->value.getText()); m == nullptr || ! m->parameters.isEmpty())
                        report (call, "AddToPluginsMenu names '" + target->value.getText() + "', which is not a method of " + plugin.getName() + " without parameters");
            return;
        }

        if (call.indirect)
        {
            // object.@name(...): as each literal name the local may hold.
            checkIndirect (call, call.method);
            // The object's expression is left out for each name and checked once after the loop,
            // so its errors are not repeated for each text the local may hold.
            for (const auto& name : literals.at (call))
                checkNamedCall (call, name, false);
            check (*call.object);
            return;
        }
        checkNamedCall (call, call.method, true);
    }

    // object.name(...) with the method's name as written or as a literal a
    // local holds; `checkObject` checks the object's own expression too.
    void checkNamedCall (const ast::Call& call, const juce::String& methodName, bool checkObject)
    {
        const auto& object = *call.object;
        if (object.kind == ast::ExprKind::name)
        {
            const auto& name = static_cast<const ast::Name&> (object);
            // The fixed names below apply unless a variable hides them. Each branch returns,
            // because its name needs no further look and the host model's rules for methods do not
            // apply to it.
            if (! name.indirect && ! isLocal (name.identifier))
            {
                if (name.identifier == "Self")
                {
                    report (call, "Self." + methodName + "(): call the plug-in's own methods without Self.");
                    return;
                }
                if (name.identifier == "Sibelius")
                {
                    if (const auto* m = hostModel().findMethod ("Sibelius", methodName))
                        checkCount (call, "Sibelius." + methodName, m->minArguments, m->maxArguments);
                    else
                        report (call, "Sibelius has no method '" + methodName + "'" + nearestNote (methodName, sibeliusMemberNames()));
                    return;
                }
                // Asked before the loaded plug-ins, so the runner's own functions answer for utils
                // even when a plug-in of that name is in the set.
                if (name.identifier == Builtins::utilsName)
                {
                    const auto& functions = Builtins::utils();
                    const auto function = functions.find (methodName);
                    if (function == functions.end())
                        report (call, "call to utils." + methodName + ", which the runner's utils plug-in does not define");
                    else
                        checkCount (call, "utils." + methodName, function->second.minArguments, function->second.maxArguments);
                    return;
                }
                if (const auto target = checker.plugins.find (name.identifier); target != checker.plugins.end())
                {
                    checkPluginMethodCall (call, *target->second, methodName);
                    return;
                }
            }
        }

        if (checkObject)
            check (object);

        // With the kinds known, the host model alone decides. The looser rules below would accept
        // a name merely because some plug-in attaches or defines it.
        if (const auto known = receiverKinds (object); ! known.isEmpty())
        {
            checkKindMethod (call, known, methodName);
            return;
        }

        // Does not return: it checks what is being attached, and the call then goes on like any
        // other. As a dictionary method, SetMethod is let through by the checks that follow.
        if (methodName == "SetMethod")
            checkSetMethod (call);

        // A method a text attaches with SetMethod is called with the
        // dictionary first: it takes one argument more than the call gives.
        if (! hostModel().listsMethod (methodName) && ! Interpreter::dictionaryMethods().contains (methodName))
            if (const auto attached = kinds.methodsAttachedAs (methodName); ! attached.empty())
            {
                checkAttachedCount (call, methodName, attached);
                return;
            }

        // The objects of the Sibelius model name their members in capitals;
        // a lower-case name can only be a method some plug-in attached.
        const auto first = methodName[0];
        if (first >= 'a' && first <= 'z')
        {
            // A missing name is reported only if this plug-in writes out the names it attaches. If
            // it builds some at run time, the set is incomplete and the name may be one of those.
            // Names of the utils functions are accepted too.
            if (attachedNamesKnown && attachedNames.count (methodName) == 0 && Builtins::utils().count (methodName) == 0)
                report (call, "call to ." + methodName + "(), which no loaded plug-in attaches with SetMethod");
            return;
        }
        checkListedMethod (call, methodName);
    }

    // A named constant of the host written where a value of one family is
    // taken: it must be of that family (IntervalPerfect, not PageSizeA4,
    // for a transposition).
    void checkConstantFamily (const ast::Expr& value, const juce::String& wanted, const juce::String& taker)
    {
        // No wanted family, or a value that is not a plain name, leaves nothing to compare. This
        // lets callers pass on what they found without testing it first.
        if (wanted.isEmpty() || value.kind != ast::ExprKind::name)
            return;
        const auto& name = static_cast<const ast::Name&> (value);
        if (name.indirect)
            return;
        // A variable holds the constants it is given, when it is given
        // nothing else: each must be of the family.
        juce::StringArray constants;
        juce::String holder;
        if (isLocal (name.identifier))
        {
            // Constants held by a variable are judged without regard to order, so one given at any
            // point in the method can be reported here, even if another was assigned just before
            // this use.
            constants = constantsHeldBy (name.identifier);
            holder = name.identifier + " holds ";
        }
        else if (checker.types.findConstant (name.identifier) != nullptr)
            constants.add (name.identifier);
        for (const auto& constant : constants)
        {
            // A constant whose family is not known is passed over. The first one of a different
            // family is reported and ends the loop, so a value gives at most one error.
            const auto family = hostModel().familyOf (constant);
            if (family.isEmpty() || family == wanted)
                continue;
            const auto takes = hostModel().namesOfFamily (wanted);
            const auto article = [] (const juce::String& word) { return juce::String ("AEIOUaeiou").containsChar (word[0]) ? "an " : "a "; };
            report (value, holder + constant + (holder.isEmpty() ? " is " : ", ") + article (family) + family + " constant, where " + taker + " takes "
                               + article (wanted) + wanted + " constant (" + takes.joinIntoString (", ") + ")");
            return;
        }
    }

    // The host's constants a local of this method is given, when every value
    // it is ever given is one (iv = PageSizeA4); none for a parameter, a
    // loop variable or a local given anything else.
    juce::StringArray constantsHeldBy (const juce::String& local) const
    {
        // Parameters and globals can get values that are not seen in this method, so the constants
        // assigned here would not be the full set.
        if (method.parameters.contains (local) || plugin.getGlobals().count (local) != 0)
            return {};
        juce::StringArray constants;
        bool onlyConstants = true;
        std::function<void (const ast::Block&)> walk = [&] (const ast::Block& block)
        {
            for (const auto& stmt : block)
            {
                if (stmt->kind == ast::StmtKind::assign)
                {
                    const auto& node = static_cast<const ast::Assign&> (*stmt);
                    if (node.target->kind == ast::ExprKind::name && static_cast<const ast::Name&> (*node.target).identifier == local)
                    {
                        const auto* given = node.value->kind == ast::ExprKind::name ? static_cast<const ast::Name*> (node.value.get()) : nullptr;
                        // The name on the right must not be a local itself: a variable spelt like
                        // a constant hides it, and its value is then not known to be that
                        // constant.
                        if (given != nullptr && ! given->indirect && ! isLocal (given->identifier) && checker.types.findConstant (given->identifier) != nullptr)
                            constants.addIfNotAlreadyThere (given->identifier);
                        else
                            onlyConstants = false;
                    }
                }
                else if ((stmt->kind == ast::StmtKind::forEach && static_cast<const ast::ForEach&> (*stmt).variable == local)
                         || (stmt->kind == ast::StmtKind::forLoop && static_cast<const ast::For&> (*stmt).variable == local))
                    onlyConstants = false;
                ast::visitParts (*stmt, [] (const ast::Expr&) {}, walk);
            }
        };
        walk (method.body);
        // Empty has two meanings, a local given something else and one never assigned, and in both
        // the caller has nothing to compare.
        return onlyConstants ? constants : juce::StringArray();
    }

    // The arguments of a call that fits these methods: where every one of
    // them that says takes the same family at a position, a constant there
    // is of that family.
    void checkArgumentConstants (const ast::Call& call, const std::vector<const HostMembers::Method*>& fitting, const juce::String& taker)
    {
        // The table of families counts arguments from 1 and the loop from 0, hence the added 1.
        // Methods that say nothing about a position are passed over; if the rest name two
        // different families, either may be right and the argument is not checked.
        for (size_t i = 0; i < call.arguments.size(); ++i)
        {
            juce::StringArray wanted;
            for (const auto* m : fitting)
                if (const auto found = m->argumentConstants.find ((int) i + 1); found != m->argumentConstants.end())
                    wanted.addIfNotAlreadyThere (found->second);
            if (wanted.size() == 1)
                checkConstantFamily (*call.arguments[i], wanted[0], taker + "'s argument " + juce::String ((int) i + 1));
        }
    }

    // The family of constants the property a member names holds, on the
    // kinds the text shows or, of none, on every kind listing it; empty
    // where they do not agree.
    juce::String familyHeldBy (const ast::Member& member) const
    {
        if (member.indirect)
            return {};
        // A property that names no family still adds its entry. If one kind holds a family and
        // another none, the list has two entries and the answer is empty, so no constant is judged
        // on a half-known property.
        juce::StringArray families;
        if (const auto shown = receiverKinds (*member.object); ! shown.isEmpty())
        {
            for (const auto& kind : shown)
                if (const auto* p = hostModel().propertyToSet (kind, member.member))
                    families.addIfNotAlreadyThere (p->constants);
        }
        else
            for (const auto& [id, kind] : hostModel().getKinds())
                if (const auto found = kind.properties.find (member.member); found != kind.properties.end())
                    families.addIfNotAlreadyThere (found->second.constants);
        return families.size() == 1 ? families[0] : juce::String();
    }

    // object.Property = Constant, or compared with one.
    void checkPropertyConstant (const ast::Expr& target, const ast::Expr& value)
    {
        // Anything but a member is ignored, which is what lets the caller for comparisons try both
        // sides blindly.
        if (target.kind == ast::ExprKind::member)
        {
            const auto& member = static_cast<const ast::Member&> (target);
            checkConstantFamily (value, familyHeldBy (member), "the property " + member.member);
        }
    }

    // The dictionary itself fills the first parameter, so a method with the parameters (d, a, b)
    // is called as d.name(a, b): 3 equals 2 + 1. Several plug-ins may attach the same name, and
    // one that fits is enough.
    void checkAttachedCount (const ast::Call& call, const juce::String& name, const std::vector<std::pair<const Plugin*, const ast::Method*>>& attached)
    {
        const int given = (int) call.arguments.size();
        for (const auto& [owner, m] : attached)
            if (m->parameters.size() == given + 1)
                return;
        // The message describes the first of the attached methods. If that one has no parameters,
        // `takes` is -1, which is worded separately because it leaves no room even for the
        // dictionary.
        const auto& [owner, m] = attached.front();
        const int takes = m->parameters.size() - 1;
        report (call, "." + name + "(...) calls " + owner->getName() + "." + m->name + ", attached with SetMethod, which takes the dictionary and "
                          + (takes < 0 ? juce::String ("nothing else: it has no parameter for the dictionary") : Builtins::describeArgumentCount (takes, takes))
                          + " but is given " + juce::String (given));
    }

    void checkSetMethod (const ast::Call& call)
    {
        const auto* methodName = literalArgument (call, 2);
        // Goes on only when the call has three arguments, the second a name and the third a
        // literal text. Other forms cannot be resolved from the text and are left alone.
        if (call.arguments.size() != 3 || methodName == nullptr || call.arguments[1]->kind != ast::ExprKind::name)
            return;
        const auto& target = static_cast<const ast::Name&> (*call.arguments[1]);
        if (target.indirect || isLocal (target.identifier))
            return;
        // Self stands for the plug-in being checked, and other names are looked up in the loaded
        // set. If neither gives an owner, nothing is reported here.
        const Plugin* owner = target.identifier == "Self" ? &plugin : nullptr;
        if (const auto found = checker.plugins.find (target.identifier); found != checker.plugins.end())
            owner = found->second.get();
        if (owner != nullptr && owner->findMethod (methodName->value.getText()) == nullptr)
            report (*call.arguments[2], "SetMethod attaches '" + methodName->value.getText() + "', which the plug-in " + owner->getName() + " does not define");
    }

    const Checker& checker;
    const Plugin& plugin;
    const ast::Method& method;
    // This reference and the others here point to data shared by the checkers of all methods. The
    // diagnostics are the one thing written through them, and the caller sorts those when all
    // methods are done.
    const std::set<juce::String>& attachedNames;
    bool attachedNamesKnown;
    const std::set<juce::String>& definedNames;
    const ReceiverKinds& kinds;
    std::vector<Diagnostic>& errors;
    std::set<juce::String> reportedNames;
    // Members are initialised in the order they are declared, and this one reads `method`, while
    // the next calls a function that reads both `plugin` and `method`. Both must therefore stay
    // below those references.
    const LiteralFlow literals { method };
    const std::map<juce::String, Shape> dictionaries = findDictionaries();
};

Checker::Checker (const std::map<juce::String, std::shared_ptr<Plugin>>& p, const TypeRegistry& t)
    : plugins (p), types (t)
{
}

namespace
{
// The names a method gives to dictionaries: members it sets (d.key = value)
// and the keys of CreateDictionary('key', value, ...).
void collectDictionaryKeys (const ast::Expr& expr, std::set<juce::String>& names)
{
    // More lenient than madeDictionary(): a key that is not a literal is skipped and the others
    // still count, because these names serve to accept a member and not to prove that one is
    // missing.
    if (expr.kind == ast::ExprKind::call)
    {
        const auto& call = static_cast<const ast::Call&> (expr);
        if (call.object == nullptr && ! call.indirect && call.method == "CreateDictionary")
            for (size_t i = 0; i < call.arguments.size(); i += 2)
                if (call.arguments[i]->kind == ast::ExprKind::literal)
                    if (const auto& v = static_cast<const ast::Literal&> (*call.arguments[i]).value; v.isText())
                        names.insert (v.getText());
    }
    ast::visitChildren (expr, [&] (const ast::Expr& child) { collectDictionaryKeys (child, names); });
}

// Adds the members set in each assignment, whatever the object is, and then goes through the
// statement's expressions and inner blocks for more keys.
void collectDictionaryKeys (const ast::Block& block, std::set<juce::String>& names)
{
    for (const auto& stmt : block)
    {
        if (stmt->kind == ast::StmtKind::assign)
            if (const auto& target = *static_cast<const ast::Assign&> (*stmt).target; target.kind == ast::ExprKind::member)
                if (const auto& member = static_cast<const ast::Member&> (target); ! member.indirect)
                    names.insert (member.member);
        ast::visitParts (
            *stmt,
            [&] (const ast::Expr& e) { collectDictionaryKeys (e, names); },
            [&] (const ast::Block& inner) { collectDictionaryKeys (inner, names); });
    }
}
} // namespace

std::vector<Diagnostic> Checker::run() const
{
    // Must be complete before the first method is checked. If it were filled plug-in by plug-in, a
    // name defined in a later one would be reported as unknown in an earlier one.
    std::set<juce::String> defined;
    for (const auto& [name, plugin] : plugins)
    {
        for (const auto& [methodName, method] : plugin->getMethods())
        {
            defined.insert (methodName);
            collectDictionaryKeys (method.body, defined);
        }
        for (const auto& [global, value] : plugin->getGlobals())
            defined.insert (global);
    }

    // Built once for the whole set and shared by all the method checkers, which hold a reference
    // to it while they run.
    const ReceiverKinds kinds (plugins, defined);
    std::vector<Diagnostic> errors;
    for (const auto& [name, plugin] : plugins)
        for (const auto& [methodName, method] : plugin->getMethods())
            MethodChecker (*this, *plugin, method, kinds.attachedNames(), ! kinds.attachesUnwrittenNames (*plugin), defined, kinds, errors).run();

    // Errors arise in the order of the checks, which can differ from the order of the text. They
    // are sorted by plug-in, line and column, and the stable sort keeps several at one position in
    // the order they were found.
    std::stable_sort (errors.begin(), errors.end(), [] (const Diagnostic& a, const Diagnostic& b) {
        if (a.plugin != b.plugin)
            return a.plugin < b.plugin;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return errors;
}
} // namespace manuscript
