/*
 * Fills in one stream's options from the run's settings, and adds up and names the counters.
 */
#include "tools/omv/rounding/RoundOptions.h"

namespace omv::rounding
{
TransformOptions TransformOptions::fromRoundOptions (const RoundOptions& o, std::string streamKey, const Matrix& baseMatrix)
{
    TransformOptions t;
    // Only the inherited part is assigned; glyph maps, colours and shape sharing keep their
    // defaults for the caller to set.
    static_cast<RoundOptions&> (t) = o;
    t.streamKey = std::move (streamKey);
    t.baseMatrix = baseMatrix;
    return t;
}

void RoundStats::add (const RoundStats& other)
{
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] += other.counts[i];
}

const char* RoundStats::nameOf (int counter)
{
    // The names follow Counter's values in order; the empty one holds place 12, so roundedBoxes
    // stays at 13.
    static const char* const names[counterCount] = { "strokes", "roundedLines", "bulgedLines", "beamEndsKept",
                                                     "trimmedButtLines", "roundedFills", "roundedCurves", "beamsFromPlan",
                                                     "stemsFromPlan", "blendedNoteheads", "beamInkShapes", "barlineInkShapes",
                                                     "", "roundedBoxes", "pagesRewritten", "formsRewritten" };
    return counter >= 0 && counter < counterCount ? names[counter] : "";
}
} // namespace omv::rounding
