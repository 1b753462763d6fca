#pragma once

#include "tests/hosts/manuscript/Value.h"

#include <map>

namespace manuscript
{
/** A sparse array from CreateSparseArray (and every JSON array the host hands
    in): elements at whole-number indices from 0, holes read as null. */
class SparseArray : public Object
{
public:
    juce::String getTypeName() const override { return "SparseArray"; }
    void dropReferences() override { elements.clear(); }

    /** One more than the highest index that holds an element. */
    int64_t getLength() const { return elements.empty() ? 0 : elements.rbegin()->first + 1; }

    Value get (int64_t index) const;
    void set (int64_t index, const Value& value);
    void push (const Value& value) { set (getLength(), value); }

    /** Removes and answers the last element; null when empty. */
    Value pop();

    /** The held elements in index order, holes left out. */
    const std::map<int64_t, Value>& getElements() const { return elements; }

private:
    std::map<int64_t, Value> elements;
};
} // namespace manuscript
