/*
 * Wraps the hit-point list node and ties each added listener's registration to this wrapper's
 * lifetime.
 */
#include "tools/oxt/model/HitPointList.h"

namespace oxt
{
HitPointList::HitPointList (juce::ValueTree node)
    : tree (std::move (node))
{
}

// The listeners vector starts empty, so the copy's destructor does not try to remove what the
// source registered.
HitPointList::HitPointList (const HitPointList& other)
    : tree (other.tree)
{
}

HitPointList::~HitPointList()
{
    if (tree.isValid())
        for (auto* listener : listeners)
            tree.removeListener (listener);
}

void HitPointList::addListener (juce::ValueTree::Listener* listener)
{
    if (listener == nullptr)
        return;

    tree.addListener (listener);
    listeners.push_back (listener);
}

void HitPointList::addHitPoint (HitPoint& hitPoint)
{
    tree.appendChild (hitPoint.getValueTree(), nullptr);
}

void HitPointList::clear()
{
    tree.removeAllChildren (nullptr);
}
} // namespace oxt
