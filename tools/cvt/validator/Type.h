#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace cvt
{
/** What the validator knows of a value: a type name (number, boolean,
    string, IntervalType, midi, ticks, null, void, any, dict, SparseArray,
    Dictionary or a catalogue kind id), whether it is a typed list of that
    name, the element of a SparseArray and the key types of a Dictionary
    built by a record literal. Copies share the element. */
struct Type
{
    juce::String name;
    bool collection = false;
    std::shared_ptr<const Type> element;
    std::vector<std::pair<juce::String, Type>> fields; // ordinal key order

    Type() = default;
    explicit Type (juce::String typeName, bool isCollection = false)
        : name (std::move (typeName)), collection (isCollection) {}

    /** The field of that key, or null. */
    const Type* field (const juce::String& key) const;

    /** Sets a field, keeping the keys in ordinal order. */
    void setField (const juce::String& key, Type type);

    /** The type as messages print it: number[] for a list of numbers, Staff[]
        for a collection of staves, {a: string, b: number} for a record. */
    juce::String label() const;

    /** The type of null, of a missing value and of an expression whose check failed. */
    static Type null() { return Type ("null"); }

    bool hasElementOrFields() const { return element != nullptr || ! fields.empty(); }
    bool is (const char* typeName) const { return name == typeName; }
};
} // namespace cvt
