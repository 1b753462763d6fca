#include "tools/omv/rounding/RoundOptions.h"

namespace omv::rounding
{
TransformOptions TransformOptions::fromRoundOptions (const RoundOptions& o, std::string streamKey, const Matrix& baseMatrix)
{
    TransformOptions t;
    t.roundStrokes = o.roundStrokes;
    t.lineRadiusPt = o.lineRadiusPt;
    t.lineBulgePct = o.lineBulgePct;
    t.lineBulgeLength = o.lineBulgeLength;
    t.lineBulgeShape = o.lineBulgeShape;
    t.smoothStemOnHead = o.smoothStemOnHead;
    t.bulgeRandomPct = o.bulgeRandomPct;
    t.bulgeSeed = o.bulgeSeed;
    t.streamKey = std::move (streamKey);
    t.fillRadiusPt = o.fillRadiusPt;
    t.inkFillPt = o.inkFillPt;
    t.barlineInkPt = o.barlineInkPt;
    t.otherRadiusPt = o.otherRadiusPt;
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
    static const char* const names[counterCount] = { "strokes", "roundedLines", "bulgedLines", "beamEndsKept",
                                                     "trimmedButtLines", "roundedFills", "roundedCurves", "beamsFromPlan",
                                                     "stemsFromPlan", "blendedNoteheads", "beamInkShapes", "barlineInkShapes",
                                                     "", "roundedBoxes", "pagesRewritten", "formsRewritten" };
    return counter >= 0 && counter < counterCount ? names[counter] : "";
}
} // namespace omv::rounding
