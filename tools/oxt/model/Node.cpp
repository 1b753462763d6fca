/*
 * Reads and writes curve nodes directly in their ValueTree, so wrappers of the same tree see each
 * other's changes and absent numbers read as 0. A node's neighbours are simply its adjacent
 * siblings, so the order of the list decides what next and previous mean. NodePoser stands apart
 * from the tree: a plain copy of position and value with its own clear flag.
 */
#include "tools/oxt/model/Node.h"

#include "tools/oxt/model/FindChild.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
bool Node::isShown (const juce::Identifier& property)
{
    return property == ids::barId || property == ids::pos || property == ids::val;
}

Node::Node (juce::ValueTree node)
    : tree (std::move (node))
{
}

int Node::getBarId() const { return static_cast<int> (tree[ids::barId]); }
int Node::getPos() const { return static_cast<int> (tree[ids::pos]); }
int Node::getVal() const { return static_cast<int> (tree[ids::val]); }

void Node::setType (Type type)
{
    tree.setProperty (ids::nodeType, static_cast<int> (type), nullptr);
}

Node::Type Node::getType() const
{
    return static_cast<Type> (static_cast<int> (tree[ids::nodeType]));
}

Poser Node::getPoser() const
{
    return { getBarId(), getPos() };
}

std::optional<Node> Node::getNextNode() const
{
    // Past the end of the list, or for a node without a parent, getSibling gives an invalid tree,
    // which comes back as an empty optional.
    return wrapIfValid<Node> (tree.getSibling (1));
}

std::optional<Node> Node::getPreviousNode() const
{
    return wrapIfValid<Node> (tree.getSibling (-1));
}

void Node::clear()
{
    // The node stays in the list with its position, so its siblings still find it as a neighbour.
    tree.setProperty (ids::val, -1, nullptr);
}

bool Node::isClear() const
{
    return tree.hasProperty (ids::val) && getVal() == -1;
}

juce::String Node::debug() const
{
    return "[barId: " + juce::String (getBarId())
           + ", pos:" + juce::String (getPos())
           + ", intVal:" + juce::String (getVal())
           + ", floatVal:" + juce::String (static_cast<float> (tree[ids::floatVal]))
           + ", type:" + (getType() == Jump ? "J" : "R")
           + ", label: " + tree[ids::label].toString()
           + "]";
}

WingNode::WingNode (juce::ValueTree node)
    : Node (std::move (node))
{
}

int WingNode::getControlNum() const { return static_cast<int> (tree[ids::controlNum]); }
int WingNode::getDist() const { return static_cast<int> (tree[ids::dist]); }

juce::String WingNode::debug() const
{
    return "[dist: " + juce::String (getDist()) + "]." + Node::debug();
}

juce::String NodePoser::toString() const
{
    if (clearFlag)
        return {};

    return juce::String (barId) + "," + juce::String (pos) + "," + juce::String (value);
}

bool NodePoser::operator<(const NodePoser& other) const
{
    // The offset counts only within one bar: bar 2, pos 900 sorts before bar 3, pos 0. The value
    // takes no part, so two posers at one place are neither less nor greater even when their
    // values differ.
    return barId != other.barId ? barId < other.barId : pos < other.pos;
}

bool NodePoser::operator> (const NodePoser& other) const
{
    // This makes the operator differ from a mirrored operator<: with a clear side, a > b is false
    // even where b < a is true, so the two can't be swapped freely.
    if (clearFlag || other.clearFlag)
        return false;

    return other < *this;
}

NodePoserInterval::NodePoserInterval (NodePoser fromToUse, bool fromIsNodeToUse, NodePoser toToUse, bool toIsNodeToUse)
    : from (fromToUse), fromIsNode (fromIsNodeToUse), to (toToUse), toIsNode (toIsNodeToUse)
{
}
} // namespace oxt
