/*
 * Two recursive functions walk a tree of values, one from juce::var to Value and one back, each
 * passing the depth down as its guard. The public calls start them at depth 0. Both take plain
 * values first and containers after, and end in a ScriptError for whatever no branch took. The
 * text form for messages runs through the outward conversion and falls back when that throws.
 */
#include "tests/hosts/manuscript/JsonBridge.h"

#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/Dictionary.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <cmath>

namespace manuscript
{
namespace
{
Value fromJsonAt (Host& host, const juce::var& json, int depth)
{
    // The outermost value has depth 0, so a value at depth 256 still converts and one at 257
    // throws. Plain values inside the deepest container count as a level too.
    if (depth > JsonBridge::maxDepth)
        throw ScriptError ("JSON nested deeper than " + juce::String (JsonBridge::maxDepth) + " levels");

    if (json.isVoid() || json.isUndefined())
        return {};
    if (json.isBool())
        return Value::boolean ((bool) json);
    if (json.isInt() || json.isInt64())
        return Value::integer ((juce::int64) json);
    if (json.isDouble())
    {
        const auto d = (double) json;
        // 2.0 becomes the integer 2, while 2.5 stays a real. NaN never equals itself and so stays
        // real. Infinity does equal its own floor, so only the bound keeps it from the cast, which
        // is undefined for a double outside the int64_t range.
        if (d == std::floor (d) && std::abs (d) < ops::largestWholeReal)
            return Value::integer ((int64_t) d);
        return Value::real (d);
    }
    if (json.isString())
        return Value::text (json.toString());
    if (const auto* items = json.getArray())
    {
        auto array = host.make<SparseArray>();
        for (const auto& item : *items)
            array->push (fromJsonAt (host, item, depth + 1));
        return Value::object (array);
    }
    if (auto* object = json.getDynamicObject())
    {
        auto dictionary = host.make<Dictionary>();
        for (const auto& property : object->getProperties())
            dictionary->setProperty (property.name.toString(), fromJsonAt (host, property.value, depth + 1));
        return Value::object (dictionary);
    }
    throw ScriptError ("a JSON value of an unknown kind");
}

juce::var toJsonAt (const Value& value, int depth)
{
    if (depth > JsonBridge::maxDepth)
        throw ScriptError ("a value nested deeper than " + juce::String (JsonBridge::maxDepth) + " levels (is it a cycle?) cannot be sent as JSON");

    switch (value.getKind())
    {
        case Value::Kind::null: return {};
        case Value::Kind::boolean: return value.getBoolean();
        case Value::Kind::integer: return (juce::int64) value.getInteger();
        case Value::Kind::real: return value.getReal();
        case Value::Kind::text: return value.getText();
        // Objects leave the switch here, and the casts below find out which container they are.
        case Value::Kind::object: break;
    }

    if (auto dictionary = value.as<Dictionary>())
    {
        // Until release, the unique_ptr frees the half-filled object if a nested value throws.
        // After that the var holds it by reference count.
        auto object = std::make_unique<juce::DynamicObject>();
        for (const auto& [name, property] : dictionary->getProperties())
        {
            // JUCE keys its object properties by Identifier, which may not be empty.
            if (name.isEmpty())
                throw ScriptError ("a Dictionary property with an empty name has no JSON form");
            object->setProperty (name, toJsonAt (property, depth + 1));
        }
        return juce::var (object.release());
    }
    if (auto sparse = value.as<SparseArray>())
    {
        juce::Array<juce::var> items;
        for (int64_t i = 0; i < sparse->getLength(); ++i)
            items.add (toJsonAt (sparse->get (i), depth + 1));
        return items;
    }
    if (auto array = value.as<Array>())
    {
        juce::Array<juce::var> items;
        for (const auto& element : array->elements)
            items.add (toJsonAt (element, depth + 1));
        return items;
    }
    throw ScriptError (value.describe() + " has no JSON form");
}
} // namespace

Value JsonBridge::fromJson (Host& host, const juce::var& json)
{
    return fromJsonAt (host, json, 0);
}

juce::var JsonBridge::toJson (const Value& value)
{
    return toJsonAt (value, 0);
}

juce::String JsonBridge::describe (const Value& value)
{
    // One nested value without a JSON form is enough to give up the whole text: the result is then
    // the outer value's description, not partial JSON.
    try
    {
        return juce::JSON::toString (toJson (value), true);
    }
    catch (const ScriptError&)
    {
        return value.describe();
    }
}
} // namespace manuscript
