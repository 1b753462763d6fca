#pragma once

#include "music/Ticks.h"

#include <juce_core/juce_core.h>

#include <compare>

namespace oxt
{
/** Ticks: 1024 to a whole note, 256 to a quarter note, the score's unit. */
using music::ticksPerQuarter;
using music::ticksPerWhole;

/** A position in the score: the host's bar number and a tick offset in that
    bar. Neither number is range-checked. A default Poser is clear, at -1, -1;
    clearing keeps the numbers, and equality still looks at them. */
class Poser
{
public:
    Poser() = default;

    /** A set Poser at that bar and offset. */
    Poser (int barId, int pos);

    /** Stores both numbers and makes the Poser not clear. */
    void set (int barId, int pos);

    /** Raises the clear flag only. */
    void clear() { clearFlag = true; }
    bool isClear() const { return clearFlag; }

    int getBarId() const { return barId; }
    int getPos() const { return pos; }

    /** "bar,offset", or the empty text when clear. */
    juce::String toString() const;

    /** text := int "," int. Exactly two parts give a set Poser (each read as
        juce::String::getIntValue reads); any other count gives a default one. */
    static Poser fromString (juce::StringRef text);

    bool operator== (const Poser& other) const;

    /** Unordered when either side is clear; otherwise by bar id, then offset. */
    std::partial_ordering operator<=> (const Poser& other) const;

private:
    bool clearFlag = true;
    int barId = -1;
    int pos = -1;
};
} // namespace oxt
