#include "tests/hosts/manuscript/TypeRegistry.h"

#include "tests/hosts/manuscript/HostMembers.h"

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
    return false;
}

const Value* TypeRegistry::findConstant (const juce::String& constant) const
{
    const auto found = constants.find (constant);
    return found != constants.end() ? &found->second : nullptr;
}
} // namespace manuscript
