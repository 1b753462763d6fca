#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

// Small JSON helpers shared by the Connect stand-in and the tests that talk
// through it.
namespace qvhosts
{
/** An object with the members in the order given. */
inline juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    juce::var holder (object);
    for (const auto& [name, value] : members)
        object->setProperty (name, value);
    return holder;
}

/** The member names of an object, in order; none for anything else. */
inline juce::StringArray memberNames (const juce::var& object)
{
    juce::StringArray names;
    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            names.add (p.name.toString());
    return names;
}
} // namespace qvhosts
