#pragma once

#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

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
