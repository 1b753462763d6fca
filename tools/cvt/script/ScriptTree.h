#pragma once

#include <juce_core/juce_core.h>

// The script tree is plain JSON in a juce::var whose objects keep their
// members in insertion order; the order is part of the format.
namespace cvt::script
{
inline juce::var object() { return juce::var (new juce::DynamicObject()); }

inline void put (const juce::var& node, const juce::Identifier& key, const juce::var& value)
{
    node.getDynamicObject()->setProperty (key, value);
}

/** The node's op, empty for a literal or a member-only object. */
inline juce::String opOf (const juce::var& node)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty ("op") ? object->getProperty ("op").toString() : juce::String();
}

inline bool isOp (const juce::var& node, const char* op)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty ("op") && object->getProperty ("op").toString() == op;
}
} // namespace cvt::script
