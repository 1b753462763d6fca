#pragma once

#include "tools/oxt/model/HitPoint.h"

#include <vector>

namespace oxt
{
/** HITPOINTLIST. A listener added through a wrapper hears the list only while
    that wrapper exists: a component keeps its own HitPointList as a member.
    A copy shares the node and starts with no listeners of its own. */
class HitPointList
{
public:
    explicit HitPointList (juce::ValueTree node);
    HitPointList (const HitPointList& other);
    HitPointList& operator= (const HitPointList&) = delete;
    ~HitPointList();

    juce::ValueTree getValueTree() const { return tree; }

    /** Adds the listener to this wrapper's tree (null is ignored). */
    void addListener (juce::ValueTree::Listener* listener);

    void addHitPoint (HitPoint& hitPoint);

    /** Removes every HITPOINT. */
    void clear();

private:
    juce::ValueTree tree;
    std::vector<juce::ValueTree::Listener*> listeners;
};
} // namespace oxt
