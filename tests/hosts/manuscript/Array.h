#pragma once

#include "tests/hosts/manuscript/Value.h"

#include <vector>

namespace manuscript
{
/** An array from CreateArray, and the lists that ReadTextFile and SplitString
    answer: elements 0 to NumChildren - 1. */
class Array : public Object
{
public:
    juce::String getTypeName() const override { return "Array"; }
    void dropReferences() override { elements.clear(); }

    std::vector<Value> elements;
};
} // namespace manuscript
