/*
 * Turns drawing, erasing and mark-restoring gestures into changes of the local tempo curve plus at
 * most one host message per gesture. Each action runs the same way: begin clears what the last
 * gesture gathered, the step calls change the value trees at once, and commit builds the argument
 * from what was gathered, sends it and closes. Curve points are handles on shared trees, so a
 * point kept in a member still refers to the one in the curve. Drawing and erasing also ask the
 * transport for the play line after a delay.
 */
#include "tools/oxt/tempo/TempoActions.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/iface/IOxtPreferences.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PayloadKeys.h"

#include <algorithm>
#include <cmath>

namespace oxt::actions
{
namespace
{
    // The host writes a tempo text for every node; "q=0" would play as the
    // default tempo, so a drawn tempo never goes below 1 BPM.
    constexpr float lowestDrawnBpm = 1.0f;
    constexpr int playLineRequestDelayMs = 500;

    CurvePoint newNode (const Poser& at, float val, ReachShape shape)
    {
        // The node starts as a detached tree and joins the curve through addOrUpdatePoint. The
        // nullptr arguments mean that no undo manager records these properties.
        juce::ValueTree tree (ids::CURVEPOINT);
        tree.setProperty (ids::type, CurvePoint::Type_toString (CurvePoint::Type::Node), nullptr);
        tree.setProperty (ids::barId, at.getBarId(), nullptr);
        tree.setProperty (ids::pos, at.getPos(), nullptr);
        tree.setProperty (ids::val, val, nullptr);
        tree.setProperty (ids::reachShape, CurvePoint::ReachShape_toString (shape), nullptr);
        return CurvePoint (tree);
    }

    /** The playing point now at the node's place: the node itself, or the
        point that addOrUpdatePoint updated in its stead. */
    CurvePoint pointInCurve (const Curve2& curve, const CurvePoint& node)
    {
        // Several points can share one place, for example a muted mark and the node that replaced
        // it, so the playing one is picked.
        for (auto& same : curve.findPointsAtPoser (node.getPoser()))
            if (same.plays())
                return same;
        return node;
    }

    // A clear poser means "not set yet", so the first call sets both ends to the same place. Later
    // calls can widen the range but not shrink it: positions 40, 10 and 25 of one bar give 10 to
    // 40.
    void growToInclude (Poser& first, Poser& last, const Poser& poser)
    {
        if (first.isClear() || first > poser)
            first = poser;
        if (last.isClear() || last < poser)
            last = poser;
    }

    // The model keeps values to two decimals in floats: the host gets them without float noise.
    juce::var bpmVar (float val) { return std::round ((double) val * 100.0) / 100.0; }

    juce::var poserVar (const Poser& poser)
    {
        // The var takes shared ownership of the raw object through its reference count, so nothing
        // here deletes it.
        auto* o = new juce::DynamicObject();
        o->setProperty (keys::barId, poser.getBarId());
        o->setProperty (keys::pos, poser.getPos());
        return juce::var (o);
    }

    juce::var pointVar (const CurvePoint& point, bool withShape)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty (keys::barId, point.getBarId());
        o->setProperty (keys::pos, point.getPos());
        o->setProperty (keys::val, bpmVar (point.getVal()));
        // Without the shape the key is absent from the object, not null.
        if (withShape)
            o->setProperty (keys::reachShape, CurvePoint::ReachShape_toString (point.getReachShape()));
        return juce::var (o);
    }

    Poser playLineOf (const PlayLineSource& source)
    {
        // Calling an empty std::function would throw, so an action built without a source reports
        // position 0 of bar 0.
        return source ? source() : Poser (0, 0);
    }

    // Only a weak reference to the tool's transport role is captured: the
    // action and its tempo tool may be gone by then, and so may the tool.
    void requestPlayLineLater (IOxtTransport& transport)
    {
        juce::WeakReference<IOxtTransport> weak (&transport);
        auto request = [weak]
        {
            if (auto* alive = weak.get())
                alive->requestPlaybackLinePositionUpdate();
        };
        transport.callAfterDelay (playLineRequestDelayMs, std::move (request));
    }
} // namespace

//==============================================================================
EditTempoCurve::EditTempoCurve (Score& scoreToUse, OxtRoles<IOxtTransport, IOxtPreferences> toolsToUse, PlayLineSource playLineToUse)
    : score (scoreToUse), curve (scoreToUse.getOrCreateTempoCurve()), tools (toolsToUse), playLine (std::move (playLineToUse))
{
}

// Looked up anew on each call, so a change of snapping, chomp mode or reach shape during a gesture
// applies from the next step on.
OxtTempoState EditTempoCurve::tempoState() { return tools.get<IOxtPreferences>().getOxtState().getOrCreateTempoState(); }

void EditTempoCurve::begin()
{
    // Fetched again for each gesture, to work on the curve the score has now and not the one it
    // had at construction.
    curve = score.getOrCreateTempoCurve();
    // This has to be a deep copy: a plain ValueTree copy shares its data and would change along
    // with every step, while the chomp holders need the tempos from before the stroke.
    curveBefore = curve.getValueTree().createCopy();
    editFrom.clear();
    editTo.clear();
    lastNode.reset();
    // Holders left over from the last gesture would be taken for this one's, and moving them would
    // remove nodes that are already committed.
    leadingHolder.reset();
    trailingHolder.reset();
    markMutings.clear();
    open = 1;
}

// buildWebSocketArg reads the nodes to send from between these two ends.
void EditTempoCurve::growRange (const Poser& poser) { growToInclude (editFrom, editTo, poser); }

// Places one node and clears the stretch since the previous one. A step whose place does not
// resolve to a real poser returns before the curve is touched. The open flag is not checked here,
// so the caller has to call begin first.
void EditTempoCurve::insertOrUpdateNode (int barId, int pos, float val)
{
    const auto target = score.getRealPoser (barId, pos);
    if (! target.has_value())
        return;

    auto state = tempoState();
    auto snapping = state.getSnapping();
    // With snapping off each tick is its own cell. The lower limit of 1 also keeps the division
    // below from dividing by zero.
    const auto step = snapping.isEnabled() ? std::max (1, snapping.getTicks()) : 1;
    const auto shape = state.getNodeReachShape();
    // The fractional cell index: with a step of 64, position 100 gives 1.5625. Without chomp it
    // rounds to 2 and the node lands on 128; with chomp it is floored to 1 and the cell runs from
    // 64 to 128.
    const auto cell = (double) target->getPos() / step;

    std::optional<Poser> nodePos;
    if (! state.getChompMode())
    {
        nodePos = score.getRealPoser (target->getBarId(), (int) std::round (cell) * step);
        if (! nodePos.has_value())
            return;
    }
    else
    {
        auto cellStart = score.getRealPoser (target->getBarId(), (int) std::floor (cell) * step);
        if (! cellStart.has_value())
            return;
        // A ramp node sits one tick before the cell's end. In a one-tick cell from 10 to 11 that
        // would be 10, the leading holder's own place; the extra tick makes the cell 10 to 12 and
        // puts the node on 11.
        const auto extra = (step == 1 && shape == ReachShape::Ramp) ? 1 : 0;
        auto cellEnd = score.getRealPoser (cellStart->getBarId(), cellStart->getPos() + step + extra);
        if (! cellEnd.has_value())
            return;
        // Must come before the node is added. When a jump stroke moves from cell 64-128 to
        // 128-192, the old trailing holder at 128 is lifted first; the other way round, the new
        // node would update that holder and then be removed with it.
        addOrUpdateChompHolders (*cellStart, *cellEnd);
        // A jump has to act from the start of the cell, while a ramp has to arrive just before the
        // trailing holder: in the cell 64 to 128 the node goes to 64 or to 127.
        if (shape == ReachShape::Jump)
            nodePos = cellStart;
        else
            nodePos = score.getRealPoser (cellEnd->getBarId(), cellEnd->getPos() - 1).value_or (*target);
    }

    auto node = newNode (*nodePos, std::max (lowestDrawnBpm, val), shape);

    // The first step has no previous node, so its range is a single place. A stroke can also run
    // backwards, hence the swap.
    auto rangeFrom = lastNode.has_value() ? lastNode->getPoser() : *nodePos;
    auto rangeTo = *nodePos;
    if (rangeTo < rangeFrom)
        std::swap (rangeFrom, rangeTo);

    // Done before the drawn node is added, because manualizeMark puts a node with the mark's value
    // at the mark's place and would otherwise overwrite a value drawn there.
    for (auto& mark : findMarksPollutedByRange (rangeFrom, rangeTo))
        manualizeMark (mark);

    curve.addOrUpdatePoint (node);
    const auto placed = pointInCurve (curve, node);

    // Both ends are excluded, which keeps the previous and the new node. A quick stroke from 0 to
    // 256 thus clears older nodes at 64 and 192.
    for (auto& between : curve.findNodesExcl (rangeFrom, rangeTo))
        curve.removePoint (between);

    lastNode = placed;
    growRange (*nodePos);
}

// Fences the chomped stretch with a node at its outer ends. The leading one is needed for ramps
// alone, which would otherwise start from an earlier point; a jump node already stands on the
// cell's start. Both move outwards only: after cells 64-128 and 128-192, the leading holder is
// still at 64 and the trailing one has gone from 128 to 192.
void EditTempoCurve::addOrUpdateChompHolders (Poser& cellStart, Poser& cellEnd)
{
    // A holder gives back what played at its place before the gesture, ramps
    // included: the tempo just before the first cell, and the tempo in force
    // where the last cell ends. Read from the curve as it was, so the marks
    // and nodes the stroke has since run over, and the way it went, change
    // nothing outside the cells it covers.
    const Curve2 before (curveBefore.isValid() ? curveBefore : curve.getValueTree());
    const auto tempoBefore = [this, &before] (const Poser& at)
    { return std::max (lowestDrawnBpm, score.getTempoAtPoser (at, before)); };

    auto place = [this] (const Poser& at, float tempo)
    {
        // Reached by a jump, the holder leaves the tempo just before it alone, so a ramp ending at
        // 127 is followed by the old tempo at 128.
        auto holder = newNode (at, tempo, ReachShape::Jump);
        curve.addOrUpdatePoint (holder);
        growRange (at);
        return pointInCurve (curve, holder);
    };
    // A holder that landed on a score mark took the mark's place in the
    // curve; moving on leaves the mark where it stands.
    auto lift = [this] (std::optional<CurvePoint>& holder)
    {
        if (holder->getType() == CurvePoint::Type::Node)
            curve.removePoint (*holder);
        holder.reset();
    };

    if (tempoState().getNodeReachShape() == ReachShape::Ramp)
    {
        if (leadingHolder.has_value() && leadingHolder->getPoser() > cellStart)
            lift (leadingHolder);
        if (! leadingHolder.has_value())
        {
            // For a cell at the start of a bar this asks for position -1. If that does not resolve
            // to a poser, the tempo at the cell's start is used.
            const auto justBefore = score.getRealPoser (cellStart.getBarId(), cellStart.getPos() - 1);
            leadingHolder = place (cellStart, tempoBefore (justBefore.value_or (cellStart)));
        }
    }

    if (trailingHolder.has_value() && trailingHolder->getPoser() < cellEnd)
        lift (trailingHolder);
    if (! trailingHolder.has_value())
        trailingHolder = place (cellEnd, tempoBefore (cellEnd));
}

std::vector<CurvePoint> EditTempoCurve::findMarksPollutedByRange (const Poser& from, const Poser& to) const
{
    // Gathered into a vector first, because the caller adds nodes to the same tree while it
    // handles the marks.
    std::vector<CurvePoint> marks;
    for (const auto& child : curve.getValueTree().getChildWithName (ids::CORE))
    {
        CurvePoint point (child);
        if (point.getType() != CurvePoint::Type::Mark || ! point.plays())
            continue;
        const auto spanTo = point.getSpanToPoser();
        if (spanTo.isClear())
            continue;
        // Both ends count as touched: a mark spanning 100 to 300 is hit by a stroke over 300 to
        // 400 as well as by one over 50 to 100.
        if (point.getPoser() <= to && spanTo >= from)
            marks.push_back (point);
    }
    return marks;
}

// Mutes the mark in the curve at once and records it, so that the commit can tell the host.
void EditTempoCurve::muteMark (CurvePoint mark)
{
    mark.setMutedFromString (CurvePoint::Muted_toString (CurvePoint::Muted::Muted));
    markMutings.push_back ({ mark, false });
}

// Replaces a mark by nodes that can be edited: one with the mark's value at its start, and one for
// each probe after the start up to and including the span's end. For a span of 100 to 300, probes
// at 200 and 300 become nodes.
void EditTempoCurve::manualizeMark (CurvePoint mark)
{
    // Muted first, so the node added next meets no playing mark at its place. A mark that is
    // already muted gets no second record.
    if (mark.plays())
        muteMark (mark);

    curve.addOrUpdatePoint (newNode (mark.getPoser(), mark.getVal(), ReachShape::Jump));

    const auto from = mark.getPoser();
    const auto to = mark.getSpanToPoser();
    for (const auto& child : curve.getValueTree().getChildWithName (ids::CORE))
    {
        CurvePoint point (child);
        if (point.getType() == CurvePoint::Type::Probe && point.getPoser() > from && ! (point.getPoser() > to))
        {
            // The probe is retyped in place, so no child is added or removed while the loop runs
            // over them.
            point.setTypeFromString (CurvePoint::Type_toString (CurvePoint::Type::Node));
            growRange (point.getPoser());
        }
    }
}

// Reads the curve as it stands now, so nodes from before the gesture that lie inside the edited
// range are sent as well.
juce::var EditTempoCurve::buildWebSocketArg()
{
    auto* argument = new juce::DynamicObject();
    argument->setProperty (keys::playLinePoser, poserVar (playLineOf (playLine)));

    juce::Array<juce::var> mutings;
    for (const auto& m : markMutings)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty (keys::barId, m.mark.getBarId());
        o->setProperty (keys::pos, m.mark.getPos());
        o->setProperty (keys::mode, m.plays ? "play" : "mute");
        mutings.add (juce::var (o));
    }
    argument->setProperty (keys::markMutings, mutings);

    std::vector<CurvePoint> nodes;
    if (! editFrom.isClear() && ! editTo.isClear())
        nodes = curve.findNodesIncl (editFrom, editTo);

    if (nodes.empty())
    {
        // The key is present with an empty value, which JSON writes as null.
        argument->setProperty (keys::edit, juce::var());
        return juce::var (argument);
    }

    auto* edit = new juce::DynamicObject();
    const auto before = curve.findAnchorBeforePoint (nodes.front());
    const auto after = curve.findAnchorAfterPoint (nodes.back());
    // The shape says how a point is reached from the one before it, so it goes with the edited
    // ends and the anchor after them, but not with the anchor before.
    edit->setProperty (keys::anchorBefore, before.has_value() ? pointVar (*before, false) : juce::var());
    edit->setProperty (keys::coreFrom, pointVar (nodes.front(), true));
    edit->setProperty (keys::coreTo, pointVar (nodes.back(), true));
    edit->setProperty (keys::anchorAfter, after.has_value() ? pointVar (*after, true) : juce::var());

    // Nodes are grouped by bar, each bar listed once in ascending order: nodes in bars 5, 5 and 6
    // give two entries, the first with two nodes.
    std::vector<int> barIds;
    for (const auto& n : nodes)
        if (std::find (barIds.begin(), barIds.end(), n.getBarId()) == barIds.end())
            barIds.push_back (n.getBarId());
    std::sort (barIds.begin(), barIds.end());

    juce::Array<juce::var> bars;
    for (const auto barId : barIds)
    {
        juce::Array<juce::var> barNodes;
        for (const auto& n : nodes)
        {
            if (n.getBarId() != barId)
                continue;
            auto* o = new juce::DynamicObject();
            o->setProperty (keys::pos, n.getPos());
            o->setProperty (keys::val, bpmVar (n.getVal()));
            o->setProperty (keys::reachShape, CurvePoint::ReachShape_toString (n.getReachShape()));
            barNodes.add (juce::var (o));
        }
        auto* bar = new juce::DynamicObject();
        bar->setProperty (keys::barId, barId);
        bar->setProperty (keys::nodes, barNodes);
        bars.add (juce::var (bar));
    }
    edit->setProperty (keys::bars, bars);
    argument->setProperty (keys::edit, juce::var (edit));
    return juce::var (argument);
}

// A gesture that placed no node is still sent, with a null edit. The argument must be set before
// sending, since the sender receives the action itself; closing makes a second commit do nothing.
void EditTempoCurve::commit (IProductActionSender& sender)
{
    if (! isOpen())
        return;
    setArg (buildWebSocketArg());
    sender.sendAction (*this, false);
    open = 0;
    requestPlayLineLater (tools.get<IOxtTransport>());
}

//==============================================================================
EraseTempoCurve::EraseTempoCurve (Curve2 curveToUse, IOxtTransport& transportToUse, PlayLineSource playLineToUse)
    : curve (std::move (curveToUse)), transport (transportToUse), playLine (std::move (playLineToUse))
{
}

// Unlike the drawing action, this one keeps working on the curve it was given at construction.
void EraseTempoCurve::begin()
{
    erased.clear();
    zoneFrom.clear();
    zoneTo.clear();
    open = 1;
}

// The zone only widens, so moving the mouse back does not return erased nodes. Each call searches
// the whole zone, but nodes already removed are no longer found and so are not gathered twice.
void EraseTempoCurve::eraseZoneByExpandingLimit (Poser poser)
{
    growToInclude (zoneFrom, zoneTo, poser);
    for (auto& node : curve.findNodesIncl (zoneFrom, zoneTo))
    {
        // The reference-counted tree keeps the node's place and value readable after it has left
        // the curve.
        erased.push_back (node);
        curve.removePoint (node);
    }
}

// Nodes are gathered in the order the zone reached them: growing from 100 to 200 and then back to
// 50 gives 100, 200, 50. buildWebSocketArg takes the first and last entries as the ends and does
// not sort, so this has to run before it.
void EraseTempoCurve::sortErasedNodesVector()
{
    std::stable_sort (erased.begin(), erased.end(), [] (const CurvePoint& a, const CurvePoint& b)
                      { return std::make_pair (a.getBarId(), a.getPos()) < std::make_pair (b.getBarId(), b.getPos()); });
}

juce::var EraseTempoCurve::buildWebSocketArg()
{
    auto* argument = new juce::DynamicObject();
    argument->setProperty (keys::playLinePoser, poserVar (playLineOf (playLine)));
    if (erased.empty())
    {
        argument->setProperty (keys::from, juce::var());
        argument->setProperty (keys::to, juce::var());
        return juce::var (argument);
    }

    auto boundary = [] (const CurvePoint& point, bool withShape, bool inclusive)
    {
        auto v = pointVar (point, withShape);
        v.getDynamicObject()->setProperty (keys::boundary, inclusive ? "inclusive" : "exclusive");
        return v;
    };

    // The neighbours that remain bound the zone from outside, as exclusive ends. With nodes at 0,
    // 100, 200 and 300, erasing 100 and 200 sends 0 to 300, both exclusive. Where no neighbour is
    // left, the outermost erased node itself is sent as an inclusive end.
    const auto& first = erased.front();
    const auto& last = erased.back();
    const auto before = curve.findAnchorBeforePoser (first.getPoser());
    const auto after = curve.findAnchorAfterPoser (last.getPoser());
    argument->setProperty (keys::from, before.has_value() ? boundary (*before, false, false) : boundary (first, false, true));
    argument->setProperty (keys::to, after.has_value() ? boundary (*after, true, false) : boundary (last, true, true));
    return juce::var (argument);
}

void EraseTempoCurve::commit (IProductActionSender& sender)
{
    if (! isOpen())
        return;
    if (erased.empty())
    {
        // Closes without a message and without a play line request.
        open = 0;
        return;
    }
    sortErasedNodesVector();
    setArg (buildWebSocketArg());
    sender.sendAction (*this, false);
    open = 0;
    requestPlayLineLater (transport);
}

//==============================================================================
RestoreMark::RestoreMark (PlayLineSource playLineToUse)
    : playLine (std::move (playLineToUse))
{
}

void RestoreMark::begin()
{
    mark.reset();
    open = 1;
}

// The mark plays locally as soon as this is called. A second call before the commit replaces the
// remembered mark, so the host hears of the last one.
void RestoreMark::restoreMark (CurvePoint markToRestore)
{
    markToRestore.setMutedFromString (CurvePoint::Muted_toString (CurvePoint::Muted::Played));
    mark = markToRestore;
}

// The mark is identified to the host by its place alone. Without a mark nothing is sent, but the
// action closes either way.
void RestoreMark::commit (IProductActionSender& sender)
{
    if (open != 0 && mark.has_value())
    {
        auto* argument = new juce::DynamicObject();
        argument->setProperty (keys::playLinePoser, poserVar (playLineOf (playLine)));
        argument->setProperty (keys::mark, poserVar (Poser (mark->getBarId(), mark->getPos())));
        setArg (juce::var (argument));
        sender.sendAction (*this, false);
    }
    open = 0;
}
} // namespace oxt::actions
