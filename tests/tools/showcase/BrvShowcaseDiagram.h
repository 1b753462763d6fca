#pragma once

#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

#include <array>
#include <vector>

namespace qvshow
{
/** The diagram Brevon's showcase paints: F major over its fifth (C on the
    G string, F on the D string, the open A), the C string muted, with the
    bass note the analyzer finds for it, so the label matches the grid. */
inline brv::BrvFingering brevonShowcaseFingering()
{
    auto fingering = brv::BrvFingering::fromString ({});
    fingering.setChordName ("F");
    fingering.setStringMode (1, brv::BrvFingering::StringMode::Open);
    fingering.setStringMode (4, brv::BrvFingering::StringMode::Muted);
    fingering.addOrUpdateSpot (2, 3, 1);
    fingering.addOrUpdateSpot (3, 5, 3);
    brv::BrvState state;
    state.setFingeringText (fingering.toString());
    fingering.setBassNote (brv::BrvFretboardAnalyzer (state).deduceBassNote());
    return fingering;
}
} // namespace qvshow

namespace qvshow
{
/** Diagrams whose labels a cellist looked at: slash chords whose bass has a
    sign, one whose slash names a note the diagram does not sound (D/C over
    a D), a long name (Cm(maj7)) and Db7 up the fingerboard with a muted
    string below its name, on either side; each with the bass note "Add Bass
    Note" proposes, or none where it refuses. */
inline std::vector<brv::BrvFingering> brevonLabelChords()
{
    struct Chord
    {
        const char* name; // UTF-8
        std::vector<std::array<int, 2>> spots; // string, fret
        std::vector<int> muted, open;
    };
    const Chord chords[] = {
        { "B\xc2\xb0" "7/Ab", { { 4, 8 }, { 3, 4 }, { 2, 3 }, { 1, 2 } }, {}, {} },
        { "Caug/G#", { { 4, 8 }, { 3, 5 }, { 2, 2 }, { 1, 3 } }, {}, {} },
        { "A7b9/Bb", { { 4, 10 }, { 3, 6 }, { 2, 5 } }, {}, { 1 } },
        { "G\xc2\xb0" "7/Db", { { 4, 1 }, { 2, 2 }, { 1, 1 } }, {}, { 3 } },
        { "D/C", { { 3, 7 }, { 1, 2 } }, { 4 }, { 2 } },
        { "Cm(maj7)", { { 2, 1 }, { 1, 2 } }, {}, { 4, 3 } },
        { "Db7", { { 3, 13 }, { 2, 15 }, { 1, 14 } }, { 4 }, {} },
        { "Db7", { { 4, 13 }, { 3, 10 }, { 2, 9 } }, { 1 }, {} },
    };
    std::vector<brv::BrvFingering> all;
    for (const auto& c : chords)
    {
        brv::BrvFingering f;
        f.setChordName (juce::String::fromUTF8 (c.name));
        int finger = 1;
        for (const auto& [string, fret] : c.spots)
            f.addOrUpdateSpot (string, fret, finger++);
        for (const auto s : c.muted)
            f.setStringMode (s, brv::BrvFingering::StringMode::Muted);
        for (const auto s : c.open)
            f.setStringMode (s, brv::BrvFingering::StringMode::Open);
        brv::BrvState state;
        state.setFingeringText (f.toString());
        if (const auto bass = brv::BrvFretboardAnalyzer (state).proposeBassNote().bass)
            f.setBassNote (*bass);
        all.push_back (f);
    }
    return all;
}
} // namespace qvshow
