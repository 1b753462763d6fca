#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cvt
{
/** One parameter of a tool or command schema offered to the model. An
    optional member is expressed by `nullable`, never by leaving it out of
    `required`: every schema the model sees is strict. */
struct FieldSpec
{
    juce::String name;
    /** JSON schema type word: "string", "integer", "number", "boolean", "array" or "object". */
    juce::String type;
    /** Empty means none. */
    juce::String description;
    bool nullable = false;
    /** Allowed values (schema enum); empty means any. */
    juce::StringArray choices;
    /** Element type word of an array property. */
    juce::String itemType;
    /** Allowed element values; empty means any. */
    juce::StringArray itemChoices;
    /** Members of the element objects when `itemType` is "object". */
    std::vector<FieldSpec> itemFields;
};

FieldSpec stringField (const juce::String& name, const juce::String& description, bool nullable);
FieldSpec integerField (const juce::String& name, const juce::String& description, bool nullable);
FieldSpec numberField (const juce::String& name, const juce::String& description, bool nullable);
FieldSpec enumField (const juce::String& name, const juce::StringArray& choices, const juce::String& description);
FieldSpec stringArrayField (const juce::String& name, const juce::String& description, const juce::StringArray& itemChoices);

/** The strict schema of an object whose members are `fields`: every field a
    property, every field required, no further properties. A new object on
    every call; an empty description writes no description key. */
juce::var buildObjectSchema (const std::vector<FieldSpec>& fields, const juce::String& description);

/** One function tool of the tool list: {"type": "function", "function":
    {"name", "description", "strict", "parameters"}}, keys in that order. */
juce::var buildFunctionTool (const juce::String& name, const juce::String& description, bool strict, const juce::var& parameters);
} // namespace cvt
