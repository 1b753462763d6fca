/*
 * Turns what a drawing or erasing gesture touched into text records. Both classes widen a range
 * one position at a time, and a cleared end means that nothing has been touched yet. EditCurve
 * reads the nodes from the curve when the record is built, while EraseCurve notes the outermost
 * nodes during the gesture, because they are gone by the time its record needs them.
 */
#include "tools/oxt/automation/CurveActions.h"

#include "music/MidiUtils.h"

namespace oxt::actions
{
namespace
{
    juce::String nodeEntry (const Node& node)
    {
        return juce::String (node.getBarId()) + "," + juce::String (node.getPos()) + "," + juce::String (node.getVal()) + ","
               + (node.getType() == Node::Ramp ? "1" : "0");
    }

    juce::String header (juce::int8 controlNum, const Staff& staff)
    {
        return utils::midi::controlNumToId (controlNum) + ";" + juce::String (staff.getId()) + ";";
    }

    NodePoser nodePoserOf (const Node& node)
    {
        NodePoser p;
        p.clearFlag = false;
        p.barId = node.getBarId();
        p.pos = node.getPos();
        p.value = node.getVal();
        return p;
    }

    NodePoser cleared()
    {
        NodePoser p;
        p.clear();
        return p;
    }
} // namespace

EditCurve::EditCurve (Staff s, juce::int8 num) : staff (std::move (s)), controlNum (num) {}

void EditCurve::clearAffectedRange()
{
    from.clear();
    to.clear();
}

// The first position sets both ends. For positions a < b < c touched in the order b, c, a, the
// range goes from b-b to b-c to a-c.
void EditCurve::expandAffectedRange (const Poser& poser)
{
    if (from.isClear() || poser < from)
        from = poser;
    if (to.isClear() || poser > to)
        to = poser;
}

juce::String EditCurve::buildCurveEditPayload() const
{
    const auto nodes = staff.getOrCreateCurve (controlNum).findNodesIncl (from, to);
    auto record = header (controlNum, staff);
    if (nodes.empty())
        return record;

    const auto& first = nodes.front();
    const auto& last = nodes.back();
    // The wings are the neighbours just outside the range. A missing one leaves its field empty
    // but keeps the semicolon, so the later fields stay in place.
    const auto before = first.getPreviousNode();
    const auto after = last.getNextNode();
    record << (before ? nodeEntry (*before) : juce::String()) << ";" << nodeEntry (first) << ";" << nodeEntry (last) << ";"
           << (after ? nodeEntry (*after) : juce::String()) << ";";

    juce::StringArray groups;
    juce::StringArray entries;
    // A group is a run of nodes with the same bar id, so a bar gets a single group only while the
    // nodes come ordered by bar. Bars 3, 3, 4 give "3:" with two entries, then "#4:" with one.
    auto groupBar = nodes.front().getBarId();
    const auto closeGroup = [&]
    {
        groups.add (juce::String (groupBar) + ":" + entries.joinIntoString ("|"));
        entries.clear();
    };
    for (const auto& node : nodes)
    {
        if (node.getBarId() != groupBar)
        {
            // Must run before groupBar changes, since closeGroup writes the id of the bar just
            // finished.
            closeGroup();
            groupBar = node.getBarId();
        }
        entries.add (juce::String (node.getPos()) + "," + juce::String (node.getVal()) + "," + (node.getType() == Node::Ramp ? "1" : "0"));
    }
    // No later node closes the last bar's group.
    closeGroup();
    return record + groups.joinIntoString ("#");
}

EraseCurve::EraseCurve (Staff s) : staff (std::move (s))
{
    clearEraseZone();
}

// Looked up by the current controlNum, so setControlNum has to come before a gesture's first
// expandEraseZone.
Curve EraseCurve::curve() const { return staff.getOrCreateCurve (controlNum); }

void EraseCurve::clearEraseZone()
{
    from.clear();
    to.clear();
    firstErased = cleared();
    lastErased = cleared();
}

void EraseCurve::expandEraseZone (const Poser& poser)
{
    if (from.isClear() || poser < from)
        from = poser;
    if (to.isClear() || poser > to)
        to = poser;

    const auto zoneCurve = curve();
    // The extremes only move outwards, so nodes removed since an earlier call stay remembered.
    if (const auto first = zoneCurve.getFirstNodeIncl (from, to))
        if (firstErased.isClear() || nodePoserOf (*first) < firstErased)
            firstErased = nodePoserOf (*first);
    if (const auto last = zoneCurve.getLastNodeIncl (from, to))
        if (lastErased.isClear() || nodePoserOf (*last) > lastErased)
            lastErased = nodePoserOf (*last);
}

NodePoserInterval EraseCurve::buildEraseInterval() const
{
    const auto zoneCurve = curve();
    // The searches include the extremes' own positions, so the erased nodes must already be out of
    // the curve or they would be found as their own neighbours.
    const auto before = zoneCurve.getPreviousNodeToPoserIncl (Poser (firstErased.barId, firstErased.pos));
    const auto after = zoneCurve.getNextNodeToPoserIncl (Poser (lastErased.barId, lastErased.pos));
    return NodePoserInterval (before ? nodePoserOf (*before) : firstErased, before.has_value(), after ? nodePoserOf (*after) : lastErased, after.has_value());
}

juce::String EraseCurve::buildErasePayload() const
{
    auto record = header (controlNum, staff);
    if (firstErased.isClear() || lastErased.isClear())
        return record;
    const auto interval = buildEraseInterval();
    // With a survivor before the run and none after it, the flags are 1 and 0, and the second end
    // is the last erased node itself.
    return record + interval.from.toString() + ":" + (interval.fromIsNode ? "1" : "0") + ":" + interval.to.toString() + ":" + (interval.toIsNode ? "1" : "0");
}
} // namespace oxt::actions
