/*
 * Chooses the first fret a chord diagram shows, then turns strings and frets into positions inside
 * the caller's frame. The constructor fixes that fret once, and the row and line calculations
 * count from it.
 */
#include "tools/brv/model/BrvDiagramGeometry.h"

#include <algorithm>

namespace brv
{
BrvDiagramGeometry::BrvDiagramGeometry (Frame f, const std::vector<BrvFingering::Spot>& spots) : frame (f)
{
    std::optional<int> lowest, highest;
    for (const auto& spot : spots)
        if (spot.fretNumber >= 1)
        {
            lowest = std::min (lowest.value_or (spot.fretNumber), spot.fretNumber);
            highest = std::max (highest.value_or (spot.fretNumber), spot.fretNumber);
        }
    // With 10 frets shown, spots at 3 and 10 keep the start at 1, while 9 and 12 move it to 9.
    if (highest && *highest > frame.numFrets)
        firstFret = shownFrom (frame, *lowest);
}

float BrvDiagramGeometry::stringX (int stringNumber) const
{
    return (float) BrvFingering::stringNumberToIndex (stringNumber) * frame.stringSep + frame.left;
}

bool BrvDiagramGeometry::isMarkedLine (int line) const
{
    // The top line closes a fret only below the nut.
    if (line < 0 || line > frame.numFrets)
        return false;
    // Widened so that a very high first fret cannot overflow.
    const auto fretClosed = (long long) firstFret - 1 + line;
    return fretClosed == 2 || fretClosed == 7;
}

std::optional<float> BrvDiagramGeometry::dotY (int fretNumber) const
{
    if (fretNumber <= 0)
        return frame.top;
    const auto row = rowOf (fretNumber);
    if (row < 0 || row >= frame.numFrets)
        return std::nullopt;
    return frame.top + ((float) row + 0.5f) * frame.fretSep;
}

float BrvDiagramGeometry::bassY (int fretNumber) const
{
    if (fretNumber <= 0)
        return frame.top;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const auto row = std::clamp (rowOf (fretNumber), 0LL, (long long) std::max (frame.numFrets - 1, 0));
    return frame.top + ((float) row + 0.5f) * frame.fretSep;
}
} // namespace brv
