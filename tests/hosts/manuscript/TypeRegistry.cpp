/*
 * Looks up object types, their members and constants by name, and wraps models as values that
 * plug-ins can hold. Types are first filled by registration code; rememberListedProperties then
 * adds the properties that the host model lists and no registration supplied. Lookups of unknown
 * names answer a null pointer, leaving the reaction to the caller, but wrapping a model in an
 * unknown type throws.
 */
#include "tests/hosts/manuscript/TypeRegistry.h"

#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/Operators.h"

namespace manuscript
{
juce::String HostObject::getTypeName() const
{
    return type.getName();
}

const ObjectType::Property* ObjectType::findProperty (const juce::String& member) const
{
    const auto found = properties.find (member);
    return found != properties.end() ? &found->second : nullptr;
}

const ObjectType::MethodEntry* ObjectType::findMethod (const juce::String& member) const
{
    const auto found = methods.find (member);
    return found != methods.end() ? &found->second : nullptr;
}

// Adding a name again returns the same type, so members can be registered in several places. The
// type lives on the heap, so the reference stays valid as others are added.
ObjectType& TypeRegistry::add (const juce::String& typeName)
{
    auto& slot = types[typeName];
    if (slot == nullptr)
        slot = std::make_unique<ObjectType> (typeName);
    return *slot;
}

const ObjectType* TypeRegistry::find (const juce::String& typeName) const
{
    const auto found = types.find (typeName);
    return found != types.end() ? found->second.get() : nullptr;
}

Value TypeRegistry::wrap (const juce::String& typeName, std::shared_ptr<HostModel> model) const
{
    // A null model becomes a null value before the type is looked up, so a missing registration
    // shows only with a real model.
    if (model == nullptr)
        return {};
    const auto* type = find (typeName);
    if (type == nullptr)
        throw ScriptError ("internal: the object type " + typeName + " is not registered");
    return Value::object (std::make_shared<HostObject> (*type, std::move (model)));
}

std::pair<int, int> listedArgumentRange (const ObjectType& type, const juce::String& member, const ObjectType::MethodEntry& modelled)
{
    const auto& model = HostMembers::get();
    // The order of the kinds matters: the first one listing the method decides, even if a later
    // kind allows other counts.
    for (const auto& kind : type.getKinds())
        if (const auto* listed = model.findMethod (kind, member))
            return { listed->minArguments, listed->maxArguments };
    return { modelled.minArguments, modelled.maxArguments };
}

bool listedReadOnly (const ObjectType& type, const juce::String& member)
{
    const auto& model = HostMembers::get();
    for (const auto& kind : type.getKinds())
        if (const auto* listed = model.findProperty (kind, member))
            return ! listed->writable && ! listed->setByPlugins;
    // A property that no kind lists is not reported as read-only.
    return false;
}

namespace
{
    // The value a remembered property reads as until it is set.
    Value emptyValueOf (const juce::String& listedType)
    {
        if (listedType == "boolean")
            return Value::boolean (false);
        if (listedType == "number")
            return Value::integer (0);
        if (listedType == "string")
            return Value::text ({});
        return {};
    }

    // A value of the listed type, as the host takes one for the property.
    Value asListedType (const juce::String& member, const juce::String& listedType, const Value& value)
    {
        // Converting on write means the getter can return the stored value unchanged. Types other
        // than these three are stored without a check.
        if (listedType == "boolean")
            return Value::boolean (ops::isTrue (value, member));
        if (listedType == "number")
            return ops::toNumber (value, member);
        if (listedType == "string")
            return Value::text (ops::toText (value, member));
        return value;
    }
} // namespace

// Must run after the types are registered, as it fills only the gaps they leave. Values are kept
// in each model's remembered map under the member name, so objects sharing a model share them.
void TypeRegistry::rememberListedProperties()
{
    const auto& model = HostMembers::get();
    for (auto& [name, type] : types)
        for (const auto& kind : type->getKinds())
        {
            if (! model.hasKind (kind))
                continue;
            for (const auto& ancestor : model.lineage (kind))
                for (const auto& [member, listed] : model.getKinds().at (ancestor).properties)
                {
                    // Keeps a registered property, and also one already added through an earlier
                    // kind or ancestor.
                    if (type->findProperty (member) != nullptr)
                        continue;
                    // The lambda owns copies of the name and the empty value because it outlives
                    // this loop. Reading an unset property does not insert an entry.
                    auto get = [member = member, empty = emptyValueOf (listed.type)] (Host&, HostModel& m)
                    {
                        const auto found = m.remembered.find (member);
                        return found != m.remembered.end() ? found->second : empty;
                    };
                    if (listed.writable || listed.setByPlugins)
                        type->property<HostModel> (member, get, [member = member, listedType = listed.type] (Host&, HostModel& m, const Value& v)
                                                   { m.remembered[member] = asListedType (member, listedType, v); });
                    else
                        type->property<HostModel> (member, get);
                    // Has to follow property(), which replaces the whole entry and would reset the
                    // mark.
                    type->markRemembered (member);
                }
        }
}

// The pointer leads into the map, so adding the same constant again changes the value seen through
// it.
const Value* TypeRegistry::findConstant (const juce::String& constant) const
{
    const auto found = constants.find (constant);
    return found != constants.end() ? &found->second : nullptr;
}
} // namespace manuscript
