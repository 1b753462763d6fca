#pragma once

#include "engine/values/NamedEnum.h"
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

struct LvBeamsNames
{
    enum Value : int
    {
        Beams2 = 0,
        Beams3 = 1,
        Beams4 = 2,
        Beams5 = 3
    };

    static constexpr const char* names[] = { "Beams2", "Beams3", "Beams4", "Beams5" };
    static constexpr Value fallback = Beams4;
    static constexpr bool unknownWritesEmpty = true;
};

/** How many beams the notes of a written-out glissando carry. Exact names;
    anything else reads as Beams4; a value outside the list writes "". */
using LvBeams = values::NamedEnum<LvBeamsNames>;

/** The host's note length in ticks (256 a quarter) of a glissando's notes:
    64, 32, 16, 8; 0 for a value outside the list. */
inline int noteLengthTicksOf (LvBeams beams)
{
    const int value = beams;
    return value >= 0 && value <= 3 ? 64 >> value : 0;
}

struct LvLineTypeNames
{
    enum Value : int
    {
        Straight = 0,
        Wavy = 1,
        Gliss = 2
    };

    static constexpr const char* names[] = { "Straight", "Wavy", "Gliss" };
    static constexpr Value fallback = Straight;
};

/** The line from a glissando's last shown note to its destination. Exact
    names; anything else reads, and any other value writes, as Straight. */
using LvLineType = values::NamedEnum<LvLineTypeNames>;

/** The host's line style of a line type. */
juce::String hostLineStyleOf (LvLineType lineType);
} // namespace lv
