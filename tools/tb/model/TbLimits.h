#pragma once

#include "lang/Limit.h"

// The bounds that a "fetch" reply must keep. Each is named in its refusal, so
// the alert leads back to the bound that caused it.
namespace tb::limits
{
/** Ticks (256 a quarter) of a passage: its bars' lengths together, and a
    chord's offset from the start of its bar, either way (2^24: 65,536
    quarters, some 16,000 bars of 4/4). A reply past it is refused, never
    cut to 32 bits; the walking line covers no more, in quarters of its
    slots. */
inline constexpr lang::Limit<juce::int64> maxPassageTicks { "maxPassageTicks", juce::int64 (1) << 24 };

/** Entries of one chord's pitch list, and of its suffix list (a chord symbol
    has some seven tones). The line reads a chord's lists once for each of its
    segments, and a bar without chords repeats the last chord, so a longer list
    would cost its length again in every such bar. */
inline constexpr lang::Limit<int> maxChordEntries { "maxChordEntries", 64 };
} // namespace tb::limits
