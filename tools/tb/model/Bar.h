#pragma once

#include "tools/tb/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tb
{
/** A bar of the passage: its number and its length in ticks (256 a quarter). */
class Bar
{
public:
    static inline const juce::Identifier& type = ids::BAR;

    Bar() : tree (type) {}
    explicit Bar (juce::ValueTree t) : tree (std::move (t)) {}

    int getBarNumber() const { return tree.getProperty (ids::barNumber); }
    void setBarNumber (int n) { tree.setProperty (ids::barNumber, n, nullptr); }
    int getLength() const { return tree.getProperty (ids::length); }
    void setLength (int ticks) { tree.setProperty (ids::length, ticks, nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
