#pragma once

#include "tools/oxt/lanes/RollHitResult.h"
#include "tools/oxt/lanes/Tool.h"

namespace oxt
{
/** A lane tool that also takes the lane's hit result on drags and hovers,
    so lanes below the rolls can drive the roll grid tool without knowing
    it. Message thread only. */
class HitTool : public Tool
{
public:
    using Tool::handleMouseDrag;
    virtual void handleMouseDrag (const juce::MouseEvent& e, const roll::RollHitResult& hit) = 0;
    virtual void updateCursor (const juce::MouseEvent& e, const roll::RollHitResult& hit) = 0;
    /** Scissors hide the clip hover (and with it the trim handles). */
    virtual bool isScissorsMode() const = 0;
};
} // namespace oxt
