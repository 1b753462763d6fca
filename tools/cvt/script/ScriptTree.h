#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

// The script tree is plain JSON in a juce::var whose objects keep their
// members in insertion order; the order is part of the format.
namespace cvt::script
{
/** The Identifier of a member name given as a string literal, made once per
    literal and thread: building one from text takes the global string pool's
    lock, and the front end names members thousands of times a script. */
inline const juce::Identifier& id (const char* literal)
{
    thread_local std::unordered_map<const char*, juce::Identifier> made;
    auto found = made.find (literal);
    if (found == made.end())
        found = made.emplace (literal, juce::Identifier (literal)).first;
    return found->second;
}

inline juce::var object() { return juce::var (new juce::DynamicObject()); }

inline void put (const juce::var& node, const juce::Identifier& key, const juce::var& value)
{
    node.getDynamicObject()->setProperty (key, value);
}

/** The node's op, empty for a literal or a member-only object. */
inline juce::String opOf (const juce::var& node)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty (id ("op")) ? object->getProperty (id ("op")).toString() : juce::String();
}

inline bool isOp (const juce::var& node, const char* op)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty (id ("op")) && object->getProperty (id ("op")).toString() == op;
}
} // namespace cvt::script
