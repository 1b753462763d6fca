#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace oxt
{
/** A snap grid: a note value, optionally played as a tuplet. */
class QuantizeValue
{
public:
    /** The number of such notes in a whole note. */
    enum class Resolution
    {
        Whole = 1,
        Half = 2,
        Quarter = 4,
        Eighth = 8,
        Sixteenth = 16,
        ThirtySecond = 32,
        SixtyFourth = 64
    };

    /** actual notes in the time of normal ones (3:2 is a triplet); equal
        numbers change nothing. */
    struct Tuplet
    {
        int actual = 1;
        int normal = 1;

        /** "actual:normal". */
        juce::String toString() const;

        /** text := int ":" int. No ":" or a number below 1 gives 1:1. */
        static Tuplet fromString (const juce::String& text);

        /** The name the tuplet choice shows ("Triplet"), or toString for a
            ratio that has none. */
        juce::String toDisplayName() const;

        /** The six tuplets the user chooses from: 1:1, 3:2, 5:4, 6:4, 7:4, 9:8. */
        static const std::vector<Tuplet>& getStandardTuplets();

        bool operator== (const Tuplet&) const = default;
    };

    QuantizeValue() = default;
    QuantizeValue (Resolution resolution);
    QuantizeValue (Resolution resolution, Tuplet tuplet);

    Resolution resolution = Resolution::Sixteenth;
    Tuplet tuplet;

    /** The resolution's name, then "@" and the tuplet when its numbers differ
        ("Eighth@3:2"). A resolution outside the list writes "Sixteenth". */
    juce::String toString() const;

    /** text := name [ "@" tuplet ]. The name is matched exactly; any other
        text gives Sixteenth. */
    static QuantizeValue fromString (const juce::String& text);

    /** The grid step in ticks: 1024 / resolution, scaled by normal / actual
        and truncated. */
    int toTicks() const;
};
} // namespace oxt
