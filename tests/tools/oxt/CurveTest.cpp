/*
 * Checks that a curve keeps its nodes in poser order, answers range and neighbour queries, and
 * that nodes and posers compare and print as expected. Many checks go through the helpers at the
 * top, which turn nodes into "bar,pos" text, so that one string comparison covers both content and
 * order. A lookup without a match gives an empty optional, which the helpers write as "none".
 */
#include "tools/oxt/model/Curve.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
juce::String positions (const std::vector<Node>& nodes)
{
    juce::StringArray texts;
    for (const auto& n : nodes)
        texts.add (n.getPoser().toString());
    return texts.joinIntoString (" ");
}

juce::String positions (const Curve& curve)
{
    // Nodes are collected in child order and not sorted here, so the text shows the order the tree
    // itself holds.
    std::vector<Node> nodes;
    for (const auto& n : curve.getValueTree())
        nodes.emplace_back (n);
    return positions (nodes);
}

juce::String at (const std::optional<Node>& node)
{
    return node ? node->getPoser().toString() : juce::String ("none");
}
} // namespace

TEST (Curve, NodesStaySortedAndUpdateInPlace)
{
    Curve curve { juce::ValueTree (ids::CURVE) };
    curve.addNode (5, 0, 1, Node::Jump);
    curve.addNode (2, 512, 2, Node::Jump);
    curve.addNode (2, 0, 3, Node::Ramp);
    EXPECT_EQ (positions (curve), "2,0 2,512 5,0");

    // The poser 2,512 is taken, so its node gets the new value and keeps index 1. For 3,0 below,
    // which is free, the same call inserts a node.
    const auto updated = curve.addOrUpdateNode (2, 512, 64, Node::Jump);
    EXPECT_EQ (curve.getValueTree().getNumChildren(), 3);
    EXPECT_EQ (updated.getVal(), 64);
    EXPECT_EQ (updated.getType(), Node::Jump);
    EXPECT_EQ (curve.getValueTree().indexOf (updated.getValueTree()), 1);

    curve.addOrUpdateNode (3, 0, 9, Node::Ramp);
    EXPECT_EQ (positions (curve), "2,0 2,512 3,0 5,0");

    EXPECT_FALSE (curve.getNodeAtPoser (Poser()).has_value());
    EXPECT_EQ (at (curve.getNodeAtPoser ({ 3, 0 })), "3,0");

    curve.removeNode (*curve.getNodeAtPoser ({ 3, 0 }));
    // Removing a node that is not a child of the curve leaves the curve unchanged.
    curve.removeNode (Node (juce::ValueTree (ids::NODE)));
    EXPECT_EQ (positions (curve), "2,0 2,512 5,0");
}

TEST (Curve, RangeQueries)
{
    Curve curve { juce::ValueTree (ids::CURVE) };
    for (int bar : { 1, 2, 3 })
        curve.addNode (bar, 0, bar, Node::Jump);

    EXPECT_EQ (positions (curve.findNodesIncl ({ 1, 0 }, { 3, 0 })), "1,0 2,0 3,0");
    EXPECT_EQ (positions (curve.findNodesExcl ({ 1, 0 }, { 3, 0 })), "2,0");
    // Bar 2 has its node at position 0, so a range that starts at position 1 misses it.
    EXPECT_EQ (at (curve.getFirstNodeIncl ({ 2, 1 }, { 2, 500 })), "none");
    EXPECT_EQ (at (curve.getLastNodeIncl ({ 1, 0 }, { 2, 100 })), "2,0");
    EXPECT_EQ (at (curve.getPreviousNodeToPoserIncl ({ 0, 5 })), "none");
    EXPECT_EQ (at (curve.getPreviousNodeToPoserIncl ({ 2, 0 })), "2,0");
    EXPECT_EQ (at (curve.getNextNodeToPoserExcl ({ 2, 0 })), "3,0");
    EXPECT_EQ (at (curve.getNextNodeToPoserIncl ({ 2, 0 })), "2,0");
    EXPECT_TRUE (curve.findNodesIncl ({ 1, 0 }, Poser()).empty());

    const Curve empty { juce::ValueTree (ids::CURVE) };
    EXPECT_EQ (at (empty.getPreviousNodeToPoserIncl ({ 2, 0 })), "none");
    EXPECT_TRUE (empty.findNodesExcl ({ 0, 0 }, { 9, 0 }).empty());
}

TEST (Curve, NodeClearAndNeighbours)
{
    Curve curve { juce::ValueTree (ids::CURVE) };
    auto first = curve.addNode (1, 0, 0, Node::Jump);
    curve.addNode (2, 0, 5, Node::Jump);

    Node bare { juce::ValueTree (ids::NODE) };
    EXPECT_FALSE (bare.isClear());
    bare.clear();
    EXPECT_TRUE (bare.isClear());

    EXPECT_EQ (at (first.getNextNode()), "2,0");
    EXPECT_EQ (at (first.getPreviousNode()), "none");
    EXPECT_EQ (first.debug(), "[barId: 1, pos:0, intVal:0, floatVal:0, type:J, label: ]");

    juce::ValueTree wingNode (ids::NODE);
    wingNode.setProperty (ids::dist, 256, nullptr);
    EXPECT_TRUE (WingNode (wingNode).debug().startsWith ("[dist: 256]."));
}

TEST (NodePoser, OrderAndText)
{
    const NodePoser clearOne { true, 1, 0, 5 };
    const NodePoser setOne { false, 2, 0, 5 };
    EXPECT_TRUE (clearOne < setOne);
    EXPECT_FALSE (clearOne > setOne);
    // The operators are not mirror images: clearOne < setOne holds, yet setOne > clearOne does
    // not. Do not swap operands when changing code that compares posers.
    EXPECT_FALSE (setOne > clearOne);
    EXPECT_TRUE ((NodePoser { false, 2, 10, 0 } > setOne));
    EXPECT_EQ ((NodePoser { false, 2, 256, -1 }.toString()), "2,256,-1");
    EXPECT_EQ (clearOne.toString(), "");

    // Fine pitch-bend values do not fit in a byte and must survive.
    EXPECT_EQ ((NodePoser { false, 1, 0, 1023 }.toString()), "1,0,1023");
}
