#pragma once

#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <gtest/gtest.h>

#include <utility>

namespace mstest
{
/** A plug-in text: a line "{", one entry per (name, text) pair written as a tab,
    the name, a blank and the text in double quotes, and a line "}"; every line
    break CR LF. The first entry starts on line 2. */
inline juce::String pluginText (std::initializer_list<std::pair<juce::String, juce::String>> entries)
{
    juce::String text = "{\n";
    for (const auto& [name, value] : entries)
        text << "\t" << name << " \"" << value << "\"\n";
    text << "}\n";
    return text.replace ("\n", "\r\n");
}

/** Loads a plug-in text that must load without error. */
inline void loadOk (manuscript::Session& session, const juce::String& name, const juce::String& text)
{
    const auto errors = session.load (name, text);
    for (const auto& error : errors)
        ADD_FAILURE() << error.toString();
}

/** Expects an error whose message contains `message`, placed in that plug-in,
    method and file line. */
inline void expectError (const manuscript::Diagnostic& error, const juce::String& plugin, const juce::String& method, int line, const juce::String& message)
{
    EXPECT_TRUE (error.message.contains (message)) << error.toString();
    EXPECT_EQ (error.plugin, plugin) << error.toString();
    EXPECT_EQ (error.method, method) << error.toString();
    EXPECT_EQ (error.line, line) << error.toString();
}

/** Expects exactly one error, as expectError describes it. */
inline void expectOneError (const std::vector<manuscript::Diagnostic>& errors, const juce::String& plugin, const juce::String& method, int line, const juce::String& message)
{
    juce::StringArray found;
    for (const auto& error : errors)
        found.add (error.toString());
    ASSERT_EQ (errors.size(), 1u) << found.joinIntoString ("\n");
    expectError (errors[0], plugin, method, line, message);
}

/** Whether a value the stand-in gives is of the type the host model lists
    for a property or a method's result: a score object of that kind (or
    one extending it) or null, a list (a SparseArray, an Array, or a host
    object that for each walks, as Sibelius.HouseStyles), or a boolean,
    number or text; anything for "any" and for a method with no result. */
inline bool hasListedType (const manuscript::Value& value, const juce::String& type)
{
    if (type == "any" || type.isEmpty())
        return true;
    if (type.startsWith ("[") || type == "SparseArray")
    {
        const auto object = value.as<manuscript::HostObject>();
        return value.isNull() || value.as<manuscript::SparseArray>() != nullptr || value.as<manuscript::Array>() != nullptr
               || (object != nullptr && object->getType().getWalker() != nullptr);
    }
    if (type == "boolean")
        return value.isBoolean();
    if (type == "number")
        return value.isNumber();
    if (type == "string")
        return value.isText();
    if (value.isNull())
        return true;
    const auto object = value.as<manuscript::HostObject>();
    if (object == nullptr)
        return type == "Dictionary" && value.isObject();
    for (const auto& kind : object->getType().getKinds())
        if (manuscript::HostMembers::get().lineage (kind).contains (type))
            return true;
    return false;
}

/** A value as one line of JSON, or its description when it has no JSON form. */
inline juce::String json (const manuscript::Value& value)
{
    return manuscript::JsonBridge::describe (value);
}
} // namespace mstest
