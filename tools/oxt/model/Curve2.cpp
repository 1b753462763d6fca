/*
 * Keeps the tempo points under CORE in position order and answers queries about them.
 * addOrUpdatePoint normalises the tempo, then either rewrites a matching point or hands the node
 * to a sorted insert. findPointsAtPoser and getValueAtPoser stop at the first point past their
 * position, so they rely on that order. Points handed out wrap the live tree nodes, so changing
 * one changes the curve. Edits pass no undo manager and so cannot be undone.
 */
#include "tools/oxt/model/Curve2.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SortedChildren.h"

#include <cmath>

namespace oxt
{
namespace
{
    // Comparison, search and insertion share this one key, so they cannot disagree about the
    // order.
    sorted::PosKey pointKey (const juce::ValueTree& point)
    {
        return sorted::posKeyOf (point, ids::barId, ids::pos);
    }

    template <typename Predicate>
    std::vector<CurvePoint> collect (const juce::ValueTree& core, Predicate&& keep)
    {
        std::vector<CurvePoint> points;

        // A missing CORE gives an invalid tree without children, so the result is then empty.
        for (const auto& node : core)
            if (CurvePoint point (node); keep (point))
                points.push_back (point);

        return points;
    }

    // A missing or unknown type text reads as Node, so such a point counts here too.
    bool isNodePoint (const CurvePoint& point)
    {
        return point.getType() == CurvePoint::Type::Node;
    }
} // namespace

const Curve2::Sorter Curve2::sorter;

int Curve2::Sorter::compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
{
    const auto ka = pointKey (a), kb = pointKey (b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

Curve2::Curve2 (juce::ValueTree node)
    : tree (std::move (node))
{
}

float Curve2::getStartLevel() const { return static_cast<float> (tree[ids::startLevel]); }
void Curve2::setStartLevel (float bpm) { tree.setProperty (ids::startLevel, bpm, nullptr); }

juce::ValueTree Curve2::getOrCreateCoreSt()
{
    return tree.getOrCreateChildWithName (ids::CORE, nullptr);
}

juce::ValueTree Curve2::getCore() const
{
    return tree.getChildWithName (ids::CORE);
}

void Curve2::addOrUpdatePoint (CurvePoint point)
{
    auto node = point.getValueTree();
    double val = 0.0;

    if (node.hasProperty (ids::val))
        val = juce::jlimit (0.0, 1200.0, static_cast<double> (node[ids::val]));

    // 120.456 becomes 12046 / 100 = 120.46, 1500 is already cut to 1200, and a missing val becomes
    // 0. The float cast makes the stored number exactly the one getVal returns. The caller's node
    // is changed even when another point takes the value.
    val = static_cast<double> (static_cast<float> (std::round (val * 100.0) / 100.0));
    node.setProperty (ids::val, val, nullptr);

    auto core = getOrCreateCoreSt();
    std::optional<CurvePoint> existing;

    // A playing and a muted point may share a position, so only points of the same state match.
    // The first match is kept and later ones are removed; the loop runs over a separate vector, so
    // removal does not disturb it.
    for (auto& same : findPointsAtPoser (point.getPoser()))
    {
        if (same.plays() != point.plays())
            continue;

        if (! existing)
            existing = same;
        else
            core.removeChild (same.getValueTree(), nullptr);
    }

    // On this path the passed node is not inserted. If it has no reachShape, the text reads as
    // value 0 and replaces the existing shape.
    if (existing)
    {
        existing->getValueTree().setProperty (ids::val, val, nullptr);
        existing->setReachShapeFromString (node[ids::reachShape].toString());
        return;
    }

    sorted::insertSorted (core, node, pointKey);
}

std::vector<CurvePoint> Curve2::findPointsAtPoser (const Poser& poser) const
{
    std::vector<CurvePoint> points;
    const auto core = getCore();
    const sorted::PosKey key { poser.getBarId(), poser.getPos() };

    for (auto i = sorted::lowerBound (core, pointKey, key); i < core.getNumChildren() && pointKey (core.getChild (i)) == key; ++i)
        points.emplace_back (core.getChild (i));

    return points;
}

void Curve2::removePoint (const CurvePoint& point)
{
    getCore().removeChild (point.getValueTree(), nullptr);
}

void Curve2::clear()
{
    // Leaves an empty CORE behind even when there was none before.
    getOrCreateCoreSt().removeAllChildren (nullptr);
}

std::vector<CurvePoint> Curve2::findNodesIncl (const Poser& from, const Poser& to) const
{
    return collect (getCore(), [&] (const CurvePoint& p) { return isNodePoint (p) && from <= p.getPoser() && p.getPoser() <= to; });
}

std::vector<CurvePoint> Curve2::findNodesExcl (const Poser& from, const Poser& to) const
{
    return collect (getCore(), [&] (const CurvePoint& p) { return isNodePoint (p) && from < p.getPoser() && p.getPoser() < to; });
}

std::optional<CurvePoint> Curve2::findAnchorBeforePoint (CurvePoint point) const
{
    const auto core = getCore();

    // For a point outside CORE indexOf gives -1, so i starts at -2 and nothing is found.
    for (auto i = core.indexOf (point.getValueTree()) - 1; i >= 0; --i)
        if (CurvePoint candidate (core.getChild (i)); candidate.plays())
            return candidate;

    return std::nullopt;
}

std::optional<CurvePoint> Curve2::findAnchorAfterPoint (CurvePoint point) const
{
    const auto core = getCore();
    const auto at = core.indexOf (point.getValueTree());

    // Without this check the index -1 would start the search at child 0 and return the first
    // playing point of the curve.
    if (at < 0)
        return std::nullopt;

    for (auto i = at + 1; i < core.getNumChildren(); ++i)
        if (CurvePoint candidate (core.getChild (i)); candidate.plays())
            return candidate;

    return std::nullopt;
}

std::optional<CurvePoint> Curve2::findAnchorBeforePoser (Poser poser) const
{
    const auto core = getCore();

    for (auto i = core.getNumChildren() - 1; i >= 0; --i)
        if (CurvePoint candidate (core.getChild (i)); candidate.plays() && candidate.getPoser() < poser)
            return candidate;

    return std::nullopt;
}

std::optional<CurvePoint> Curve2::findAnchorAfterPoser (Poser poser) const
{
    for (const auto& node : getCore())
        if (CurvePoint candidate (node); candidate.plays() && candidate.getPoser() > poser)
            return candidate;

    return std::nullopt;
}

float Curve2::getValueAtPoser (const Poser& poser) const
{
    auto value = getStartLevel();

    // With startLevel 100, a playing 120 at offset 0 and a muted 90 at offset 480 of the same bar,
    // offset 480 gives 120. Of several playing points at one position, the last in CORE wins.
    for (const auto& node : getCore())
    {
        CurvePoint point (node);

        if (! (point.getPoser() <= poser))
            break;

        if (point.plays())
            value = point.getVal();
    }

    return value;
}
} // namespace oxt
