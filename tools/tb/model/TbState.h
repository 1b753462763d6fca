#pragma once

#include "tools/tb/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tb
{
/** A screen position in pixels. */
struct TbScreenPoint
{
    int x = 0;
    int y = 0;
};

/** Tembrel's state tree "STATE": the window's screen position and the three
    jump weights (0 to 1) the window's knobs write. A copy shares the tree,
    so the window, the tool and the line generator see one state. */
class TbState
{
public:
    static inline const juce::Identifier& type = ids::STATE;

    TbState() : tree (type) {}
    explicit TbState (juce::ValueTree t) : tree (std::move (t)) {}

    // An absent closest weight counts 0.5 here although the knob draws 1 until turned.
    float getJumpToClosestWeight() const { return (float) tree.getProperty (ids::jumpToClosestWeight, 0.5f); }
    float getJumpToFifthWeight() const { return (float) tree.getProperty (ids::jumpToFifthWeight, 1.0f); }
    float getJumpToOctaveWeight() const { return (float) tree.getProperty (ids::jumpToOctaveWeight, 1.0f); }

    /** The window's saved screen corner; empty unless both x and y are there. */
    std::optional<TbScreenPoint> getPosition() const
    {
        if (! tree.hasProperty (ids::x) || ! tree.hasProperty (ids::y))
            return std::nullopt;
        return TbScreenPoint { (int) tree.getProperty (ids::x), (int) tree.getProperty (ids::y) };
    }
    void setPosition (TbScreenPoint p)
    {
        tree.setProperty (ids::x, p.x, nullptr);
        tree.setProperty (ids::y, p.y, nullptr);
    }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
