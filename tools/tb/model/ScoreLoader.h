#pragma once

#include "lang/Outcome.h"
#include "tools/tb/model/Score.h"

#include <optional>

namespace tb
{
/** Fills the tool's passage tree from the host's "fetch" reply. */
class ScoreLoader
{
public:
    explicit ScoreLoader (Score& scoreToFill) : score (scoreToFill) {}

    /** reply = { "barList": [ { "length", "barNumber" } ],
                  "staffList": [ { "staffNum", "staffBarList": [ staff-bar ] } ] }
        Empties the tree first; answers false, leaving it empty, when the
        reply is not an object. Elements that are not objects are passed over.
        Tick counts (a bar's "length", a chord's "pos") are read as the
        integers they are, never cut to 32 bits: one past
        limits::maxPassageTicks, or bars longer than it together, or a chord
        past limits::maxChordEntries, refuses the whole reply, naming the
        limit, and leaves the tree empty. */
    lang::Outcome<bool> load (const juce::var& reply);

private:
    /** staff-bar = { "barNumber" (kept only when an integer), "chordList": [ chord ] }
        chord = { "name", "chromaticBass", "diatonicBass", "diatonicRoot",
                  "chromaticRoot", "barNumber", "pos", "pitchList": [int],
                  "suffixList": [text] }
        Answers why the bar is refused, or nothing. */
    static std::optional<juce::String> loadStaffBar (const juce::var& element, StaffBar staffBar);

    Score& score;
};
} // namespace tb
