#pragma once

#include "tools/tb/model/Score.h"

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
        reply is not an object. Elements that are not objects are passed over. */
    bool load (const juce::var& reply);

    /** staff-bar = { "barNumber" (kept only when an integer), "chordList": [ chord ] }
        chord = { "name", "chromaticBass", "diatonicBass", "diatonicRoot",
                  "chromaticRoot", "barNumber", "pos", "pitchList": [int],
                  "suffixList": [text] } */
    static bool loadStaffBar (const juce::var& element, StaffBar staffBar);

private:
    Score& score;
};
} // namespace tb
