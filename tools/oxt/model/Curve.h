#pragma once

#include "tools/oxt/model/Node.h"

#include <optional>
#include <vector>

namespace oxt
{
/** A controller CURVE of a staff (controlNum; -2 for pitch bend). Its NODE
    children stay sorted by bar id, then offset: only addNode inserts, and it
    inserts in order. Message thread only. */
class Curve
{
public:
    explicit Curve (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }
    int getControlNum() const;

    /** Overwrites val and type of the node at that position (its place in the
        list is unchanged), or adds one. */
    Node addOrUpdateNode (int barId, int pos, int val, Node::Type type);

    /** The first node at the position; none for a clear Poser. */
    std::optional<Node> getNodeAtPoser (const Poser& poser) const;

    /** Adds a node with barId, pos, val and type at its sorted place. */
    Node addNode (int barId, int pos, int val, Node::Type type);

    void removeNode (const Node& node);

    /** The first node at or after / strictly after the position (the Poser's
        clear flag is not looked at). */
    std::optional<Node> getNextNodeToPoserIncl (const Poser& poser) const;
    std::optional<Node> getNextNodeToPoserExcl (const Poser& poser) const;

    /** The last node at or before the position. */
    std::optional<Node> getPreviousNodeToPoserIncl (const Poser& poser) const;

    /** The first node in [from, to] / in (from, to); the last node in
        [from, to]. A clear bound finds nothing. */
    std::optional<Node> getFirstNodeIncl (const Poser& from, const Poser& to) const;
    std::optional<Node> getFirstNodeExcl (const Poser& from, const Poser& to) const;
    std::optional<Node> getLastNodeIncl (const Poser& from, const Poser& to) const;

    /** Every node in [from, to] / strictly between from and to, in order. */
    std::vector<Node> findNodesIncl (const Poser& from, const Poser& to) const;
    std::vector<Node> findNodesExcl (const Poser& from, const Poser& to) const;

private:
    std::optional<Node> childAt (int index) const;

    juce::ValueTree tree;
};
} // namespace oxt
