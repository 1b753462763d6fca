#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace manuscript
{
/** The members of Sibelius's object model as the project transcribes them
    once, in scripts/teaching-catalog/host-model.json (the same file the
    assistant's teaching catalogue is made from): each kind, the kind it
    extends, its properties with their types and its methods with their
    argument counts and results. The checker refuses a member no kind lists,
    and the stand-in score answers only the members its object's kind lists,
    so a plug-in cannot lean on a name the real host does not have. */
class HostMembers
{
public:
    struct Property
    {
        juce::String kind;
        juce::String name;
        bool writable = false;
        juce::String type; // "boolean", "number", "string", a kind, "[Kind]" for a list, or "any"
        /** Listed read-only, yet a host plug-in sets it, for the reason the
            model gives (its fact "setByPlugins"). */
        bool setByPlugins = false;
        /** The family of the host's constants it holds ("PageSize"), or empty. */
        juce::String constants;
    };

    struct Method
    {
        juce::String kind;
        juce::String name;
        int minArguments = 0;
        int maxArguments = 0;
        juce::String returns; // as Property::type
        /** The family of the host's constants an argument takes, by its
            position from 1 (Note.Transpose's 2 takes an Interval). */
        std::map<int, juce::String> argumentConstants;
    };

    /** The model read from the project's host-model file, once per process.
        A missing or broken file throws std::runtime_error naming it. */
    static const HostMembers& get();

    /** Reads the model from the JSON text of a host-model file; an error
        message for a text that is not one. */
    static std::optional<HostMembers> parse (const juce::String& json, juce::String& error);

    bool hasKind (const juce::String& kind) const { return kinds.count (kind) != 0; }

    /** The host's named constants by family ("Interval": IntervalMajor,
        IntervalMinor ...), in the model's order. */
    const std::vector<std::pair<juce::String, juce::StringArray>>& getConstantFamilies() const { return constantFamilies; }
    /** The family of a named constant, or of a named value a vocabulary of
        the host lists ("articulations" for AccentArtic); empty for a name
        that is none. */
    juce::String familyOf (const juce::String& constant) const;
    /** The names of a family of constants or of a vocabulary's values. */
    juce::StringArray namesOfFamily (const juce::String& family) const;

    /** The member as `kind` lists it, itself or through the kinds it extends. */
    const Property* findProperty (const juce::String& kind, const juce::String& member) const;
    const Method* findMethod (const juce::String& kind, const juce::String& member) const;

    /** Every kind's method of that name. */
    std::vector<const Method*> methodsNamed (const juce::String& member) const;

    /** Whether some kind lists a property (or a method) of that name. */
    bool listsProperty (const juce::String& member) const { return propertyNames.count (member) != 0; }
    bool listsMethod (const juce::String& member) const { return methodNames.count (member) != 0; }

    /** The kind and the kinds it extends, nearest first. */
    juce::StringArray lineage (const juce::String& kind) const;

    /** The kinds extending the kind, directly or through others (a value
        read as a BarObject may be any of them). */
    juce::StringArray descendants (const juce::String& kind) const;

    /** The kinds a typed for each over a value of the kind may find: what
        it yields and the kinds extending that, what the model says its
        typed walk finds besides (a selection's staves, a bar's notes), and
        what the kinds it extends and the kinds extending it find (a
        BarObject may be a NoteRest, which yields notes); a walk does not
        reach into what it yields (a score yields staves, and for each Bar
        over a score finds nothing). */
    std::set<juce::String> typedWalkFinds (const juce::String& kind) const;

    /** The name among `names` closest in spelling to `name` (ties go to the
        first in order); empty only for no names. */
    static juce::String nearest (const juce::String& name, const juce::StringArray& names);

    /** Every property name (methods: every method name) some kind lists. */
    juce::StringArray allPropertyNames() const;
    juce::StringArray allMethodNames() const;

    struct Kind
    {
        juce::String extends;
        std::map<juce::String, Property> properties;
        std::map<juce::String, Method> methods;
        juce::String yields;      // the kind for each walks it into; empty when it is not walked
        juce::StringArray typedWalkAlsoFinds; // kinds a typed for each finds besides the ones it yields
        bool walkedByIndex = false; // object[i] gives one of `yields`
    };

    /** Whether the name is a kind of score object a plug-in reaches in the
        host: a kind of the model other than the containers of the language
        (SparseArray, Dictionary) and the assistant's Helpers. */
    bool isHostKind (const juce::String& kind) const;

    /** Whether the kind, a kind it extends, or a kind extending it (a value
        read as a BarObject may be a NoteRest, which its Type tells) lists a
        property or method of that name. */
    bool familyHas (const juce::String& kind, const juce::String& member) const;
    /** The same, of properties alone (methods alone). */
    bool familyHasProperty (const juce::String& kind, const juce::String& member) const;
    bool familyHasMethod (const juce::String& kind, const juce::String& member) const;

    /** The property a write to `member` on a value of the kind sets: as the
        kind or a kind it extends lists it, else as a kind extending it does
        (a writable one first); null when none lists a property of that name. */
    const Property* propertyToSet (const juce::String& kind, const juce::String& member) const;

    /** A vocabulary of the host's names ("clefStyles": clef.treble ...) or
        of its named values ("noteheadStyles": NormalNoteStyle 0 ...); empty
        for one the model does not hold. The host's command ids. */
    juce::StringArray nameSlice (const juce::String& slice) const
    {
        const auto found = nameSlices.find (slice);
        return found != nameSlices.end() ? found->second : juce::StringArray();
    }
    std::vector<std::pair<juce::String, double>> valueSlice (const juce::String& slice) const
    {
        const auto found = valueSlices.find (slice);
        return found != valueSlices.end() ? found->second : std::vector<std::pair<juce::String, double>>();
    }
    const juce::StringArray& getCommandIds() const { return commandIds; }

    /** The names the kind and the kinds it extends list, properties and methods. */
    juce::StringArray memberNames (const juce::String& kind) const;
    const std::map<juce::String, Kind>& getKinds() const { return kinds; }

private:
    std::map<juce::String, Kind> kinds;
    std::vector<std::pair<juce::String, juce::StringArray>> constantFamilies;
    std::map<juce::String, int> propertyNames;
    std::map<juce::String, int> methodNames;
    std::map<juce::String, juce::StringArray> nameSlices;
    std::vector<std::pair<juce::String, juce::StringArray>> valueFamilies;
    std::map<juce::String, std::vector<std::pair<juce::String, double>>> valueSlices;
    juce::StringArray commandIds;
};
} // namespace manuscript
