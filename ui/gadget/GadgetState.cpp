/*
 * Keeps a window's placement in a ValueTree, which refers to a shared node, so a write through one
 * copy is seen by the others.
 */
#include "ui/gadget/GadgetState.h"

const juce::Identifier GadgetState::x { "x" };
const juce::Identifier GadgetState::y { "y" };
const juce::Identifier GadgetState::maximized { "maximized" };

GadgetState::GadgetState (juce::ValueTree toolState)
    : tree (std::move (toolState))
{
}

std::optional<juce::Point<int>> GadgetState::getPosition() const
{
    // With only one coordinate stored there is no position, rather than one with a zero filled in.
    if (! tree.hasProperty (x) || ! tree.hasProperty (y))
        return std::nullopt;
    return juce::Point<int> { static_cast<int> (tree[x]), static_cast<int> (tree[y]) };
}

void GadgetState::setPosition (juce::Point<int> topLeft)
{
    // A listener on the tree hears x change while y is still the old one.
    tree.setProperty (x, topLeft.x, nullptr);
    tree.setProperty (y, topLeft.y, nullptr);
}

bool GadgetState::isMaximized() const
{
    return tree.hasProperty (maximized) && static_cast<bool> (tree[maximized]);
}

void GadgetState::setMaximized (bool shouldBeMaximized)
{
    tree.setProperty (maximized, shouldBeMaximized, nullptr);
}
