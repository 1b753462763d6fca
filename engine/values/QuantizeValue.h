#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace values
{
/** The two readings of a quantize value's rare forms that the tools keep.
    Every other detail (names, printing, fallbacks) is the same for both. */
enum class TupletReading
{
    /** The numbers of a score text: a "-" alone ("+3" reads 0, so no
        tuplet). A ratio of no played notes, or fewer, built in code steps
        as no tuplet. */
    score,

    /** Numbers with either sign ("+3" reads 3). A ratio of no played notes
        built in code has no step (0); fewer than none steps backwards. */
    lenient
};

/** A snap grid: a note value, optionally played as a tuplet. Its text form
    never fails to read. */
template <TupletReading reading>
class QuantizeValue
{
public:
    /** The number of such notes in a whole note. */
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

    /** n notes played in the time of m (3:2 is a triplet); equal numbers
        mean no tuplet, whose normal form is 1:1. */
    struct Tuplet
    {
        int n = 1;
        int m = 1;

        /** "n:m". */
        juce::String toString() const;

        /** tuplet := int ":" int. No ":" or a number below 1 gives 1:1. */
        static Tuplet fromString (const juce::String& text);

        /** The name the tuplet choice shows ("Triplet"), or toString for a
            ratio that has none. */
        juce::String toDisplayName() const;

        /** The six tuplets the user chooses from: 1:1, 3:2, 5:4, 6:4, 7:4, 9:8. */
        static const std::vector<Tuplet>& getStandardTuplets();

        bool operator== (const Tuplet&) const = default;
    };

    QuantizeValue() = default;
    QuantizeValue (Resolution resolutionToUse) : resolution (resolutionToUse) {}
    QuantizeValue (Resolution resolutionToUse, Tuplet tupletToUse) : resolution (resolutionToUse), tuplet (tupletToUse) {}

    Resolution resolution = Resolution::Sixteenth;
    Tuplet tuplet;

    /** The resolution's name, then "@" and the tuplet when its numbers differ
        ("Eighth@3:2"). A resolution outside the list writes "Sixteenth". */
    juce::String toString() const;

    /** quantize := name [ "@" tuplet ]. The name is matched exactly, letter
        case included; any other name gives Sixteenth. */
    static QuantizeValue fromString (const juce::String& text);

    /** The length of one grid step in ticks (1024 to a whole note):
        1024 / resolution, times m / n truncated and clamped to the 32-bit
        range when n differs from m. */
    int toTicks() const;

    bool operator== (const QuantizeValue&) const = default;
};

extern template class QuantizeValue<TupletReading::score>;
extern template class QuantizeValue<TupletReading::lenient>;
} // namespace values
