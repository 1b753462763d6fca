#pragma once

#include "tools/oxt/model/Score.h"

#include <optional>

namespace oxt::score::io
{
/** Turns the host's JSON forms of the tempo curve and of single tempo points
    into CURVEPOINT nodes of the score's tempo curve. Message thread only.

    curve := { "startLevel": number, "points": [ point* ] }
    point := { "type": "N"|"M"|"P", "barNum" (or "barId"), "pos", "val",
               N: "reachShape"; M: "motionType", "spanDuration", "label", "muted" } */
class TempoCurveLoader
{
public:
    /** Sets the start level and adds or updates every point; the points
        already in the curve stay. True when "points" is an array; false,
        changing nothing, for a value that is not an object. */
    static bool loadCurveObject (const juce::var& curveObject, Score& score);

    /** Adds an array of points, first clearing the span of each mark; false,
        changing nothing, when the value is not an array. */
    static bool loadRestoreMarkPoints (const juce::var& points, Score& score);

    /** A new CURVEPOINT (in no curve yet) from a point object; none for a
        value that is not an object or whose type is empty, "LW" or "RW". */
    static std::optional<CurvePoint> curvePointFromVar (const juce::var& point, Score& score);

    /** Removes the "N" points from the mark to the end of its span, both
        included; nothing for a mark without a span end. */
    static void clearMarkInfluenceRange (Curve2& curve, const CurvePoint& mark);
};
} // namespace oxt::score::io
