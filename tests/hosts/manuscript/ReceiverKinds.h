#pragma once

#include "tests/hosts/manuscript/Plugin.h"

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace manuscript
{
/** The kinds of the host model that a set of plug-in texts shows its values
    to be, found before anything runs: Sibelius; a member or method result
    the host model types (score.NthStaff(1) is a Staff, its NthBar(2) a Bar);
    a variable every assignment of which has a known kind (the nearest kind
    they share when they differ); the variable of a for each over a typed
    collection or under a type filter; a method parameter whose callers
    all pass values of a known kind; a call of a plug-in's own method, by
    what its return statements give; and an element of a list the method
    fills itself (CreateSparseArray(bar), list.Push(bar), list[i] = bar, and
    nothing else: a list passed on, stored or returned may be filled
    elsewhere). A member of a value whose kind the text
    does not show gives what every kind having that member gives
    (x.NthBar(1) is a Bar, whatever x is), and the kinds they give where they
    differ; so does a member that only kinds extending the value's kind have
    (a BarObject's Highest, a NoteRest's, is a Note). Where nothing is shown
    (a parameter the kit passes, a value read from a dictionary, a member a
    text's own dictionaries may hold) there is no kind, and the checker
    falls back to the members of every kind. */
class ReceiverKinds
{
public:
    /** definedNames: the names the texts give themselves (their methods,
        globals, dictionary keys and attached methods), which a value of no
        shown kind may hold as a member of a dictionary. */
    ReceiverKinds (const std::map<juce::String, std::shared_ptr<Plugin>>& plugins, const std::set<juce::String>& definedNames);

    /** The kinds the expression, written in the method of the plug-in, may
        be: one kind of the host model, "[Kind]" for a list of them, or the
        kinds a member's result may be; empty when the text shows none. */
    juce::StringArray kindOf (const Plugin& plugin, const ast::Method& method, const ast::Expr& expr) const;

    /** The names the texts attach methods under with SetMethod('name', ...),
        written as a literal text. */
    const std::set<juce::String>& attachedNames() const { return attachments.names; }

    /** Whether a SetMethod of this text attaches under a name it does not
        write out: then any name may be attached in it. The other texts keep
        their checks. */
    bool attachesUnwrittenNames (const Plugin& plugin) const { return attachments.openTexts.count (&plugin) != 0; }

    /** The methods the texts attach under that literal name, each with the
        plug-in defining it; none when some text may attach under a name it
        does not write out, which may be this one. */
    std::vector<std::pair<const Plugin*, const ast::Method*>> methodsAttachedAs (const juce::String& name) const;

    /** A state of what is known of one value: nothing yet, its kinds (one,
        or those a member's result may be), or no kind (its values differ, or
        one is not a host object). */
    struct Known
    {
        enum class State
        {
            unset,
            kind,
            none
        };
        State state = State::unset;
        juce::StringArray kinds; // sorted, each once; set in the state kind

        static Known of (const juce::String& kind);
        /** Any of the kinds; no kind when there are none. */
        static Known ofAny (juce::StringArray kinds);
        static Known noKind() { return { State::none, {} }; }
        bool operator== (const Known& other) const { return state == other.state && kinds == other.kinds; }
        bool operator!= (const Known& other) const { return ! (*this == other); }
    };

private:
    using Variables = std::map<juce::String, Known>;
    using MethodKey = std::pair<const Plugin*, const ast::Method*>;

    /** What the texts' SetMethod calls attach, found once. A call whose
        method name is not a literal may attach any method of its owner that
        the name's literal pieces allow ('Writer_' & name: the owner's
        methods starting Writer_): those methods, and only those, are called
        with values no text shows. */
    struct Attachments
    {
        std::map<juce::String, std::set<MethodKey>> byName; // literal name -> methods
        std::set<MethodKey> unknowable;
        std::set<juce::String> names;
        std::set<const Plugin*> openTexts;
        std::set<const ast::Expr*> methodNameLiterals;
    };
    Attachments findAttachments() const;
    /** The plug-in an expression names (Self, or a loaded plug-in's name
        that is no local of the method); null otherwise. */
    const Plugin* pluginNamed (const ast::Expr& e, const Plugin& running, const ast::Method& in) const;

    Known known (const Plugin& plugin, const Variables& variables, const ast::Method& method, const ast::Expr& expr) const;
    /** What the member (a property, or a method called) of the object
        gives: the type its kinds give it, the kinds extending a kind that
        lacks it included; for an object of no shown kind, what every kind
        having the member gives; nothing yet of the object, nothing of it. */
    Known ofMember (const Plugin& plugin, const Variables& variables, const ast::Method& method, const ast::Expr& object,
                    const juce::String& member, bool isMethod) const;
    Variables settle (const Plugin& plugin, const ast::Method& method) const;
    std::map<MethodKey, std::vector<Known>> passedToParameters() const;
    /** What each method's return statements give, with its variables as
        they stand. */
    std::map<MethodKey, Known> givenByReturns() const;
    /** What a call of a plug-in's own method gives (a method of the running
        plug-in, or one a loaded plug-in named by the object defines);
        nothing when the call is of no such method. */
    std::optional<Known> returnedBy (const Plugin& plugin, const ast::Method& method, const ast::Call& call) const;

    const std::map<juce::String, std::shared_ptr<Plugin>>& plugins;
    const std::set<juce::String>& definedNames;
    Attachments attachments;
    std::map<MethodKey, std::vector<Known>> parameters;
    std::map<MethodKey, Known> returned;
    std::map<MethodKey, Variables> variables;
    // What each plug-in's Self._property:name is set to, in any of its methods.
    std::map<std::pair<const Plugin*, juce::String>, Known> userProperties;
    std::map<std::pair<const Plugin*, juce::String>, Known> setUserProperties() const;
};
} // namespace manuscript
