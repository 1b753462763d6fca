#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The MIDI vocabulary of the graphical MIDI tool: the controllers it draws
    automation for, their display names, the text ids by which they travel in
    host data and preferences, and note names. Pitch bend is one more
    controller, number -2 with the id "B". */
namespace utils::midi
{
/** Every controller the tool offers, in this order: -2 (pitch bend), then 0
    to 127, each with its display name ("B (Pitch Bend)", "7 (Volume)", "3").
    A new map on every call. */
std::map<int, juce::String> getMidiControlNums();

/** -2 for exactly "B"; otherwise the text's leading integer (leading blanks
    skipped, optional "-", none gives 0). */
int controlIdToNum (juce::String id);

/** "B" for -2, otherwise the number in decimal. */
juce::String controlNumToId (juce::int8 num);

/** Note name and octave of a MIDI note number: 60 "C4", 58 "A#3", 0 "C-1".
    A negative number that is not a whole number of octaves has no letter
    part: -1 gives "-1". */
juce::String pitchToNoteName (juce::int8 note);
} // namespace utils::midi
