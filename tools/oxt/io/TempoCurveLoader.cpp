/*
 * Reads tempo points from parsed JSON and puts them into the score's tempo curve. Both loaders
 * turn each array entry into a point through curvePointFromVar, skip the entries that give none,
 * and hand the rest to the curve. loadRestoreMarkPoints also clears the nodes under a mark just
 * before it adds that mark.
 */
#include "tools/oxt/io/TempoCurveLoader.h"

#include "tools/oxt/io/ScoreDescriptionKeys.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"
#include "tools/oxt/model/TickMath.h"

namespace oxt::score::io
{
namespace
{
    namespace key = descriptionKey;
} // namespace

bool TempoCurveLoader::loadCurveObject (const juce::var& curveObject, Score& score)
{
    if (! isJsonObject (curveObject))
        return false;

    auto curve = score.getOrCreateTempoCurve();
    curve.setStartLevel (json::readFloat (curveObject[key::startLevel]));

    const auto& points = curveObject[key::points];

    // The start level is stored by now, so a false from here on does not mean an unchanged curve.
    if (! points.isArray())
        return false;

    for (const auto& entry : *points.getArray())
        if (auto point = curvePointFromVar (entry, score))
            curve.addOrUpdatePoint (*point);

    return true;
}

bool TempoCurveLoader::loadRestoreMarkPoints (const juce::var& points, Score& score)
{
    if (! points.isArray())
        return false;

    auto curve = score.getOrCreateTempoCurve();

    for (const auto& entry : *points.getArray())
    {
        if (auto point = curvePointFromVar (entry, score))
        {
            // Array order matters here: nodes listed before the mark and inside its span are
            // removed again, while nodes listed after it are added later and stay.
            if (point->getType() == CurvePoint::Type::Mark)
                clearMarkInfluenceRange (curve, *point);

            curve.addOrUpdatePoint (*point);
        }
    }

    return true;
}

std::optional<CurvePoint> TempoCurveLoader::curvePointFromVar (const juce::var& point, Score& score)
{
    if (! isJsonObject (point))
        return std::nullopt;

    const auto typeText = json::readText (point[key::type]);

    if (typeText.isEmpty() || typeText == "LW" || typeText == "RW")
        return std::nullopt;

    // A ValueTree is a handle to shared data, so what is set through node and through curvePoint
    // ends up in the same point.
    juce::ValueTree node (ids::CURVEPOINT);
    CurvePoint curvePoint (node);
    curvePoint.setTypeFromString (typeText);

    // The bar number wins when both keys are present: "barNum" 4 with "barId" 9 gives bar 4.
    const auto barId = json::readInt (json::isPresent (point, key::barNum) ? point[key::barNum] : point[key::barId]);
    const auto pos = json::readInt (point[key::pos]);
    node.setProperty (ids::barId, barId, nullptr);
    node.setProperty (ids::pos, pos, nullptr);
    node.setProperty (ids::val, json::readFloat (point[key::val]), nullptr);

    switch (curvePoint.getType())
    {
        case CurvePoint::Type::Node:
            curvePoint.setReachShapeFromString (json::readText (point[key::reachShape]));
            break;

        case CurvePoint::Type::Mark:
        {
            curvePoint.setMotionTypeFromString (json::readText (point[key::motionType]));
            const auto span = json::readInt (point[key::spanDuration]);
            curvePoint.setSpanDuration (span);

            // The sum is made in 64 bits and then clamped, because two large ints could overflow:
            // 2000000000 + 2000000000 does not fit in 32 bits. If the score has no such place, the
            // span end stays unset and the mark later clears nothing.
            if (const auto end = score.getRealPoser (barId, clampTicks (juce::int64 { pos } + span)))
                curvePoint.setSpanToPoser (*end);

            curvePoint.setLabel (json::readHostText (point[key::label]));
            curvePoint.setMutedFromString (json::readText (point[key::muted]));
            // The shape is fixed for marks, as it is for probes below; "reachShape" in the JSON
            // counts for nodes only.
            curvePoint.setReachShape (ReachShape::Jump);
            break;
        }

        case CurvePoint::Type::Probe:
            curvePoint.setReachShape (ReachShape::Ramp);
            break;
    }

    return curvePoint;
}

void TempoCurveLoader::clearMarkInfluenceRange (Curve2& curve, const CurvePoint& mark)
{
    // Reads the mark's place and span end, so both must be set before the call, as
    // curvePointFromVar does.
    for (const auto& point : curve.findNodesIncl (mark.getPoser(), mark.getSpanToPoser()))
        curve.removePoint (point);
}
} // namespace oxt::score::io
