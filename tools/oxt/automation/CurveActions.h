#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/oxt/model/Staff.h"

#include <optional>

// The two curve actions of the automation tool. The builders remember what
// a gesture touched and write the record; the plain senders carry it as
// {"dataStr": record}.
namespace oxt::actions
{
/** The range a drawing gesture touched on one controller of a staff.
    Record: controller id; staff id; left wing; first node; last node;
    right wing; bar groups ("bar:pos,val,ramp|..." joined by "#"). A node
    entry is "bar,pos,val,ramp" with ramp 1 for a ramp node, else 0. */
class EditCurve final : public WebSocketAction
{
public:
    EditCurve (Staff staff, juce::int8 controlNum);

    juce::String getMethodName() const override { return "editCurve"; }

    void clearAffectedRange();
    /** Widens [from, to] to the position. */
    void expandAffectedRange (const Poser& poser);

    /** Only "id;staff;" when the range holds no node. */
    juce::String buildCurveEditPayload() const;

    const Poser& getFrom() const { return from; }
    const Poser& getTo() const { return to; }

    int active = 0;

private:
    mutable Staff staff;
    juce::int8 controlNum = 0;
    Poser from, to;
};

/** The zone an erase gesture swept and the extremes of what it removed.
    Record: controller id; staff id; then, when nodes were removed, one
    interval "from:fromIsNode:to:toIsNode" with each end "bar,pos,val". */
class EraseCurve final : public WebSocketAction
{
public:
    explicit EraseCurve (Staff staff);

    juce::String getMethodName() const override { return "eraseCurve"; }

    void setControlNum (juce::int8 num) { controlNum = num; }
    void clearEraseZone();
    /** Widens the zone to the position and takes its first and last nodes
        as the erased extremes; call before removing the zone's nodes. */
    void expandEraseZone (const Poser& poser);

    /** The surviving nodes around the erased run, or the erased extremes
        themselves where no node survives. Needs both extremes set. */
    NodePoserInterval buildEraseInterval() const;
    juce::String buildErasePayload() const;

    const Poser& getFrom() const { return from; }
    const Poser& getTo() const { return to; }

    int active = 0;

private:
    Curve curve() const;

    mutable Staff staff;
    juce::int8 controlNum = 0;
    Poser from, to;
    NodePoser firstErased, lastErased;
};

/** What the tool sends: the method name and the builder's record. */
inline NamedAction editCurveSend() { return NamedAction ("editCurve"); }

inline NamedAction eraseCurveSend() { return NamedAction ("eraseCurve"); }
} // namespace oxt::actions
