#pragma once

#include "tests/hosts/manuscript/Diagnostic.h"
#include "tests/hosts/manuscript/HostObject.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace manuscript
{
class Host;

/** One kind of object of the Sibelius model and the members a plug-in may use
    on it. Anything not registered is an error when a plug-in reaches for it,
    so a plug-in cannot lean on behaviour the runner does not model. */
class ObjectType
{
public:
    using Getter = std::function<Value (Host&, HostModel&)>;
    using Setter = std::function<void (Host&, HostModel&, const Value&)>;
    using Method = std::function<Value (Host&, HostModel&, std::vector<Value>&)>;
    using Walker = std::function<std::vector<Value> (Host&, HostModel&, const juce::String& typeFilter)>;

    struct Property
    {
        Getter get;
        Setter set; // empty for a read-only property
        /** Listed by the host model and modelled no further: only the value
            a plug-in set is kept (TypeRegistry::rememberListedProperties). */
        bool remembered = false;
    };

    struct MethodEntry
    {
        int minArguments = 0;
        int maxArguments = 0;
        Method call;
    };

    explicit ObjectType (const juce::String& typeName) : name (typeName), kinds (typeName) {}

    const juce::String& getName() const { return name; }

    /** The kinds of the host model whose members this type may answer: its
        own name, unless one model of the stand-in stands for more than one
        kind (a lone note that is its own chord answers as Note and NoteRest). */
    ObjectType& answersAs (const juce::StringArray& hostKinds)
    {
        kinds = hostKinds;
        return *this;
    }
    const juce::StringArray& getKinds() const { return kinds; }

    /** Adds a read-only property whose model is of class Model. */
    template <typename Model>
    ObjectType& property (const juce::String& member, std::function<Value (Host&, Model&)> get)
    {
        properties[member] = { [get] (Host& h, HostModel& m) { return get (h, cast<Model> (m)); }, {} };
        return *this;
    }

    /** Adds a property that plug-ins may also set. */
    template <typename Model>
    ObjectType& property (const juce::String& member,
                          std::function<Value (Host&, Model&)> get,
                          std::function<void (Host&, Model&, const Value&)> set)
    {
        properties[member] = { [get] (Host& h, HostModel& m) { return get (h, cast<Model> (m)); },
                               [set] (Host& h, HostModel& m, const Value& v) { set (h, cast<Model> (m), v); } };
        return *this;
    }

    /** Marks a property as one only remembered. */
    void markRemembered (const juce::String& member) { properties[member].remembered = true; }

    /** Marks a member as one every kind of bar object shares, given by
        completeBarObjectTypes, and listed once as the BarObject's. */
    void markShared (const juce::String& member) { shared.insert (member); }
    bool isShared (const juce::String& member) const { return shared.count (member) != 0; }

    /** Adds a method taking from minArguments to maxArguments arguments. */
    template <typename Model>
    ObjectType& method (const juce::String& member, int minArguments, int maxArguments,
                        std::function<Value (Host&, Model&, std::vector<Value>&)> call)
    {
        methods[member] = { minArguments, maxArguments,
                            [call] (Host& h, HostModel& m, std::vector<Value>& a) { return call (h, cast<Model> (m), a); } };
        return *this;
    }

    /** Lets `for each [Type] x in object` walk the object's children. */
    template <typename Model>
    ObjectType& walk (std::function<std::vector<Value> (Host&, Model&, const juce::String&)> children)
    {
        walker = [children] (Host& h, HostModel& m, const juce::String& f) { return children (h, cast<Model> (m), f); };
        return *this;
    }

    /** Takes over the members of another type that `keep` accepts, and its
        walker, where this type has none of its own: one model serving two
        kinds of the host, each with the members its kind lists. */
    void adoptFrom (const ObjectType& other, const std::function<bool (const juce::String& member)>& keep)
    {
        for (const auto& [member, property] : other.properties)
            if (keep (member))
                properties.emplace (member, property);
        for (const auto& [member, method] : other.methods)
            if (keep (member))
                methods.emplace (member, method);
        if (walker == nullptr)
            walker = other.walker;
    }

    const Property* findProperty (const juce::String& member) const;
    const MethodEntry* findMethod (const juce::String& member) const;
    const Walker& getWalker() const { return walker; }

    const std::map<juce::String, Property>& getProperties() const { return properties; }
    const std::map<juce::String, MethodEntry>& getMethods() const { return methods; }

private:
    template <typename Model>
    static Model& cast (HostModel& m)
    {
        auto* model = dynamic_cast<Model*> (&m);
        if (model == nullptr)
            throw ScriptError ("internal: an object's model is not of its registered type");
        return *model;
    }

    juce::String name;
    juce::StringArray kinds;
    std::map<juce::String, Property> properties;
    std::map<juce::String, MethodEntry> methods;
    Walker walker;
    std::set<juce::String> shared;
};

/** The argument counts a method of the type takes as the host model lists
    it for the first of the type's kinds that lists it (what a plug-in's call
    is held to at run time, as the checker holds it), else as modelled. */
std::pair<int, int> listedArgumentRange (const ObjectType& type, const juce::String& member, const ObjectType::MethodEntry& modelled);

/** Whether the host model lists the property read-only for the type's kinds
    (and gives no reason a plug-in sets it): the host refuses the write. */
bool listedReadOnly (const ObjectType& type, const juce::String& member);

/** The object types and the global constants a session models. Each session
    has its own, so a test may add members for its own needs. */
class TypeRegistry
{
public:
    /** The type of that name, created empty on first use. */
    ObjectType& add (const juce::String& typeName);

    const ObjectType* find (const juce::String& typeName) const;

    /** A reference for plug-ins to an object of a registered type. */
    Value wrap (const juce::String& typeName, std::shared_ptr<HostModel> model) const;

    /** Gives each type every property its kinds list in the host model
        and it does not model: an object remembers the value a plug-in last
        set, which the model must list writable, and reads until then as the
        listed type's empty value (false, 0, an empty text, null). So the
        stand-in answers every property the checker and the validator take
        from the model. Called once the types are registered. */
    void rememberListedProperties();

    /** A named constant of the object model (a style or unit name). */
    void addConstant (const juce::String& constant, const Value& value) { constants[constant] = value; }
    const Value* findConstant (const juce::String& constant) const;

    const std::map<juce::String, std::unique_ptr<ObjectType>>& getTypes() const { return types; }
    const std::map<juce::String, Value>& getConstants() const { return constants; }

private:
    std::map<juce::String, std::unique_ptr<ObjectType>> types;
    std::map<juce::String, Value> constants;
};
} // namespace manuscript
