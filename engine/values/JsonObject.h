#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace values
{
/** A JSON object of the given members, in their order: what a host action's
    argument, a reply or a tool's payload is built from. */
inline juce::var jsonObject (std::initializer_list<std::pair<juce::Identifier, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [name, value] : members)
        object->setProperty (name, value);
    return juce::var (object);
}
} // namespace values
