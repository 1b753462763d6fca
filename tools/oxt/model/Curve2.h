#pragma once

#include "tools/oxt/model/CurvePoint.h"

#include <optional>
#include <vector>

namespace oxt
{
/** The tempo CURVE under SCORE: the tempo before the first point
    (startLevel, beats per minute) and the CORE list of CURVEPOINTs, kept
    sorted by bar id, then offset. Message thread only. */
class Curve2
{
public:
    /** Orders two CURVEPOINT nodes by barId, then pos. */
    struct Sorter
    {
        int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const;
    };

    static const Sorter sorter;

    explicit Curve2 (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** The tempo before the first point, beats per minute; 0 when absent. */
    float getStartLevel() const;
    void setStartLevel (float bpm);

    /** CORE, created when missing. */
    juce::ValueTree getOrCreateCoreSt();

    /** Clamps the point's val to 0..1200 and rounds it to two decimals; then
        updates the point at the same position with the same muted state (its
        val and reachShape), or inserts the point in order. */
    void addOrUpdatePoint (CurvePoint point);

    /** Every point at exactly that position, in CORE order. */
    std::vector<CurvePoint> findPointsAtPoser (const Poser& poser) const;

    void removePoint (const CurvePoint& point);

    /** Removes every point; startLevel stays. */
    void clear();

    /** The "N" points in [from, to] / strictly between from and to. */
    std::vector<CurvePoint> findNodesIncl (const Poser& from, const Poser& to) const;
    std::vector<CurvePoint> findNodesExcl (const Poser& from, const Poser& to) const;

    /** The nearest playing point before / after a point of this curve, of any
        type, in CORE order. */
    std::optional<CurvePoint> findAnchorBeforePoint (CurvePoint point) const;
    std::optional<CurvePoint> findAnchorAfterPoint (CurvePoint point) const;

    /** The last playing point strictly before / the first strictly after the
        position. */
    std::optional<CurvePoint> findAnchorBeforePoser (Poser poser) const;
    std::optional<CurvePoint> findAnchorAfterPoser (Poser poser) const;

    /** The step value at a position: startLevel, replaced by the val of each
        playing point at or before it. Ramps are not interpolated here. */
    float getValueAtPoser (const Poser& poser) const;

private:
    juce::ValueTree getCore() const;

    juce::ValueTree tree;
};
} // namespace oxt
