#pragma once

#include <juce_core/juce_core.h>

namespace zlt
{
/** A grid step: a note value with an optional tuplet ratio. A plain value;
    its text form never fails to read. */
struct QuantizeValue
{
    /** The denominator of the note value. */
    enum class Resolution : int
    {
        Whole = 1,
        Half = 2,
        Quarter = 4,
        Eighth = 8,
        Sixteenth = 16,
        ThirtySecond = 32,
        SixtyFourth = 64
    };

    /** n notes played in the time of m (3:2 is a triplet); equal numbers mean
        no tuplet, whose normal form is 1:1. */
    struct Tuplet
    {
        int n = 1;
        int m = 1;

        /** "n:m". */
        juce::String toString() const;

        /** tuplet := int ":" int. No ":" or a number of 0 or below gives 1:1. */
        static Tuplet fromString (const juce::String& text);

        bool operator== (const Tuplet&) const = default;
    };

    Resolution resolution = Resolution::Sixteenth;
    Tuplet tuplet;

    /** The resolution's name, then "@" and the tuplet when n differs from m
        ("Eighth@3:2"); a resolution outside the seven prints "Sixteenth". */
    juce::String toString() const;

    /** quantize := name [ "@" tuplet ]. The name is matched exactly, letter
        case included; any other name gives Sixteenth. */
    static QuantizeValue fromString (const juce::String& text);

    /** The length of one grid step in ticks (1024 to a whole note):
        1024 / resolution, times m / n truncated when n differs from m. */
    int toTicks() const;

    bool operator== (const QuantizeValue&) const = default;
};
} // namespace zlt
