#pragma once

#include "music/Key.h"

#include <juce_core/juce_core.h>

#include <map>

namespace lv
{
/** One pedal's position. */
enum class LvPedalPosition
{
    Natural = 0,
    Sharp = 1,
    Flat = 2
};

/** A harp pedal setting. Text form: seven characters in pedalboard order
    D C B E F G A, "-" natural, "#" sharp, "b" flat. */
class LvPedaling
{
public:
    static const juce::StringArray kPedals;

    /** pedaling = 7 * ("-" | "#" | "b"); anything after the seventh is
        ignored, and a short text or any other character reads as all natural. */
    static LvPedaling fromString (const juce::String& text);
    juce::String toString() const;

    /** The pedals of the key's signature: sharp where it sharpens the
        letter, flat where it flattens it. */
    static LvPedaling fromKey (const music::Key& key);

    /** Only the seven pedal letters (exact case) are stored. */
    void setPedalPosition (const juce::String& letter, LvPedalPosition position);
    /** Natural for a letter without an entry. */
    LvPedalPosition getPedalPosition (const juce::String& letter) const;

private:
    std::map<juce::String, LvPedalPosition> positions;
};

/** How many beams the notes of a written-out glissando carry. */
struct LvBeams
{
    enum Value : int
    {
        Beams2 = 0,
        Beams3 = 1,
        Beams4 = 2,
        Beams5 = 3
    };
    int value = Beams4;

    /** Exact names; anything else is Beams4. */
    static LvBeams fromString (const juce::String& text);
    /** Empty for a value outside the enumeration. */
    juce::String toString() const;
    /** The host's note length in ticks (256 a quarter): 64, 32, 16, 8. */
    int getNoteLengthTicks() const { return value >= 0 && value <= 3 ? 64 >> value : 0; }
};

/** The line from a glissando's last shown note to its destination. */
struct LvLineType
{
    enum Value : int
    {
        Straight = 0,
        Wavy = 1,
        Gliss = 2
    };
    int value = Straight;

    /** Exact names; anything else is Straight. */
    static LvLineType fromString (const juce::String& text);
    /** "Straight" for anything but Wavy and Gliss. */
    juce::String toString() const;
    /** The host's line style. */
    juce::String getHostLineStyle() const;
};
} // namespace lv
