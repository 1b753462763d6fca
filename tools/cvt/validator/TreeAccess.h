#pragma once

#include "tools/cvt/model/PayloadKeys.h"

#include <juce_core/juce_core.h>

// Reading the script tree's JSON without copying it: the validator asks a
// node for a few named members many times, so each key is an Identifier
// made once (with the tool's other keys, in model/PayloadKeys.h).
namespace cvt::tree
{
namespace key = cvt::keys;

inline bool has (const juce::var& node, const juce::Identifier& k)
{
    auto* object = node.getDynamicObject();
    return object != nullptr && object->hasProperty (k);
}

inline juce::var get (const juce::var& node, const juce::Identifier& k)
{
    auto* object = node.getDynamicObject();
    return object != nullptr ? object->getProperty (k) : juce::var();
}

inline bool isNothing (const juce::var& v) { return v.isVoid() || v.isUndefined(); }

/** The member is there and not null. */
inline bool present (const juce::var& node, const juce::Identifier& k) { return has (node, k) && ! isNothing (get (node, k)); }

inline bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

/** A JSON object (not an array, which juce::var also keeps as an object). */
inline bool isObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

/** The node's op, empty for a literal or an object without one. */
inline juce::String opOf (const juce::var& node) { return has (node, key::op) ? get (node, key::op).toString() : juce::String(); }

/** Whether the value itself or any object inside it, at any depth, passes
    the test. */
template <typename Test>
bool anyNode (const juce::var& value, const Test& test)
{
    if (auto* array = value.getArray())
    {
        for (const auto& element : *array)
            if (anyNode (element, test))
                return true;
        return false;
    }
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return false;
    if (test (value))
        return true;
    for (const auto& member : object->getProperties())
        if (anyNode (member.value, test))
            return true;
    return false;
}

inline std::string utf8 (const juce::String& s) { return s.toStdString(); }
inline juce::String text (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }
} // namespace cvt::tree
