/*
 * Keeps a curve's nodes as children sorted by a key of bar id and position, and finds them by
 * lower and upper bound searches on that key. addNode inserts at the sorted place; changing a
 * stored node's barId or pos directly could break the order that the searches need. The range
 * queries find their first node by such a search, then step through neighbours until the range
 * ends.
 */
#include "tools/oxt/model/Curve.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SortedChildren.h"

namespace oxt
{
namespace
{
    sorted::PosKey nodeKey (const juce::ValueTree& node)
    {
        return sorted::posKeyOf (node, ids::barId, ids::pos);
    }

    sorted::PosKey poserKey (const Poser& poser)
    {
        return { poser.getBarId(), poser.getPos() };
    }
} // namespace

Curve::Curve (juce::ValueTree node)
    : tree (std::move (node))
{
}

int Curve::getControlNum() const
{
    return static_cast<int> (tree[ids::controlNum]);
}

std::optional<Node> Curve::childAt (int index) const
{
    // Search results arrive here unchecked: an index past the last child, or -1 when nothing lies
    // before the position, comes out empty.
    if (index < 0 || index >= tree.getNumChildren())
        return std::nullopt;

    return Node (tree.getChild (index));
}

Node Curve::addOrUpdateNode (int barId, int pos, int val, Node::Type type)
{
    if (auto existing = getNodeAtPoser ({ barId, pos }))
    {
        // Only the value and type change, so the node keeps its sorted place and the position gets
        // no second node.
        existing->getValueTree().setProperty (ids::val, val, nullptr);
        existing->setType (type);
        return *existing;
    }

    return addNode (barId, pos, val, type);
}

std::optional<Node> Curve::getNodeAtPoser (const Poser& poser) const
{
    if (poser.isClear())
        return std::nullopt;

    const auto key = poserKey (poser);

    // A score's load adds its nodes in order, each past the last.
    if (const auto count = tree.getNumChildren(); count == 0 || nodeKey (tree.getChild (count - 1)) < key)
        return std::nullopt;

    const auto at = sorted::lowerBound (tree, nodeKey, key);

    // The lower bound is the first node not before the key, which may be a later one, so only an
    // equal key is a hit.
    if (at < tree.getNumChildren() && nodeKey (tree.getChild (at)) == key)
        return Node (tree.getChild (at));

    return std::nullopt;
}

Node Curve::addNode (int barId, int pos, int val, Node::Type type)
{
    juce::ValueTree node (ids::NODE);
    node.setProperty (ids::barId, barId, nullptr);
    node.setProperty (ids::pos, pos, nullptr);
    node.setProperty (ids::val, val, nullptr);
    Node wrapped (node);
    wrapped.setType (type);
    // Inserted last, because nodeKey reads barId and pos to find the place. Nothing here looks for
    // a node already at the position; addOrUpdateNode does.
    sorted::insertSorted (tree, node, nodeKey);
    return wrapped;
}

void Curve::removeNode (const Node& node)
{
    tree.removeChild (node.getValueTree(), nullptr);
}

std::optional<Node> Curve::getNextNodeToPoserIncl (const Poser& poser) const
{
    return childAt (sorted::lowerBound (tree, nodeKey, poserKey (poser)));
}

std::optional<Node> Curve::getNextNodeToPoserExcl (const Poser& poser) const
{
    return childAt (sorted::upperBound (tree, nodeKey, poserKey (poser)));
}

std::optional<Node> Curve::getPreviousNodeToPoserIncl (const Poser& poser) const
{
    // The child just before the upper bound is the last one at or before the position. With nodes
    // at 0, 10 and 20 in one bar, asking for 10 gives upper bound 2 and so the node at 10; the
    // Excl search returns the one at 20.
    return childAt (sorted::upperBound (tree, nodeKey, poserKey (poser)) - 1);
}

std::optional<Node> Curve::getFirstNodeIncl (const Poser& from, const Poser& to) const
{
    auto node = getNextNodeToPoserIncl (from);
    // The search knows only the lower end, so a node found beyond the upper end is dropped here.
    return (node && node->getPoser() <= to) ? node : std::nullopt;
}

std::optional<Node> Curve::getFirstNodeExcl (const Poser& from, const Poser& to) const
{
    auto node = getNextNodeToPoserExcl (from);
    return (node && node->getPoser() < to) ? node : std::nullopt;
}

std::optional<Node> Curve::getLastNodeIncl (const Poser& from, const Poser& to) const
{
    auto node = getPreviousNodeToPoserIncl (to);
    return (node && node->getPoser() >= from) ? node : std::nullopt;
}

std::vector<Node> Curve::findNodesIncl (const Poser& from, const Poser& to) const
{
    std::vector<Node> nodes;

    // Empty when from lies after to, as the first node found is then already past the end.
    for (auto node = getFirstNodeIncl (from, to); node && node->getPoser() <= to; node = node->getNextNode())
        nodes.push_back (*node);

    return nodes;
}

std::vector<Node> Curve::findNodesExcl (const Poser& from, const Poser& to) const
{
    std::vector<Node> nodes;

    // Both ends are left out: with nodes at 0, 10 and 20 in one bar, the range 0 to 20 yields only
    // the node at 10.
    for (auto node = getFirstNodeExcl (from, to); node && node->getPoser() < to; node = node->getNextNode())
        nodes.push_back (*node);

    return nodes;
}
} // namespace oxt
