#pragma once

#include "tools/tb/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tb
{
/** A bar of the passage: its number, its length in ticks (256 a quarter)
    and, when the host sends it, its time signature. */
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

    /** Whether the bar holds a time signature; a reply of bar lengths only
        gives none. */
    bool hasMeter() const { return tree.hasProperty (ids::numerator) && tree.hasProperty (ids::denominator); }
    int getNumerator() const { return tree.getProperty (ids::numerator); }
    int getDenominator() const { return tree.getProperty (ids::denominator); }
    void setMeter (int numerator, int denominator)
    {
        tree.setProperty (ids::numerator, numerator, nullptr);
        tree.setProperty (ids::denominator, denominator, nullptr);
    }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
