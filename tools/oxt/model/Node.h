#pragma once

#include "tools/oxt/model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace oxt
{
/** A NODE of a controller curve: a value at a position, and how the curve
    reaches it from the previous node. Held by value. */
class Node
{
public:
    /** Plain (no segment), jump (the value steps at the node, "J") or ramp
        (a straight line from the previous node, "R"). */
    enum Type
    {
        Plain = 0,
        Jump = 1,
        Ramp = 2
    };

    explicit Node (juce::ValueTree node);
    Node (const Node&) = default;
    Node& operator= (const Node&) = default;
    virtual ~Node() = default;

    juce::ValueTree getValueTree() const { return tree; }

    /** Whether the property is one the node's tag shows: where it stands
        (barId, pos) or its value. */
    static bool isShown (const juce::Identifier& property);

    /** The node's bar id and tick offset in that bar, 0 when absent. */
    int getBarId() const;
    int getPos() const;

    /** The controller value; -1 marks a cleared node. */
    int getVal() const;

    void setType (Type type);
    Type getType() const;

    /** (barId, pos), 0 when absent; never clear. */
    Poser getPoser() const;

    std::optional<Node> getNextNode() const;
    std::optional<Node> getPreviousNode() const;

    /** Sets val to -1. */
    virtual void clear();

    /** val present and -1. */
    virtual bool isClear() const;

    /** A one-line description for diagnostics. */
    virtual juce::String debug() const;

protected:
    juce::ValueTree tree;
};

/** A node kept beside a curve, at the edge of the bars that the host sent:
    a NODE of LEFTWINGNODELIST or RIGHTWINGNODELIST with its controller
    (controlNum) and a tick distance reported by the host (dist). */
class WingNode : public Node
{
public:
    explicit WingNode (juce::ValueTree node);

    /** The controller the wing belongs to, and the tick distance the host
        reported with it. */
    int getControlNum() const;
    int getDist() const;

    juce::String debug() const override;
};

/** A node's position and value as the curve erase action describes a range;
    the value holds every node value, 0 to 1023 on the fine pitch-bend scale. */
struct NodePoser
{
    bool clearFlag = false;
    int barId = 0;
    int pos = 0;
    int value = 0;

    void clear() { clearFlag = true; }
    bool isClear() const { return clearFlag; }

    /** "bar,pos,value", or the empty text when clear. */
    juce::String toString() const;

    /** By bar id, then offset; the clear flags are not looked at. */
    bool operator<(const NodePoser& other) const;

    /** False when either side is clear; otherwise by bar id, then offset. */
    bool operator> (const NodePoser& other) const;
};

/** The bounds of an erased range; each flag tells whether that bound is an
    existing curve node rather than the edge of the range. */
struct NodePoserInterval
{
    NodePoserInterval (NodePoser from, bool fromIsNode, NodePoser to, bool toIsNode);

    NodePoser from;
    bool fromIsNode;
    NodePoser to;
    bool toIsNode;
};
} // namespace oxt
