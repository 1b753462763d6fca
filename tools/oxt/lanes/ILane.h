#pragma once

#include "tools/oxt/model/Poser.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace oxt
{
/** How elements and tools reach their lane: the conversions between
    musical time and view pixels, and repaints. Message thread only. */
class ILane
{
public:
    virtual ~ILane() = default;

    /** View x of an absolute tick. */
    virtual float tickPositionToViewX (int ticks) const = 0;
    virtual float poserToViewX (int barId, int pos) const = 0;
    /** The x of tick 0 when the bar id is not in the score. */
    virtual float poserToViewX (const Poser& poser) const = 0;
    /** Width in pixels of a tick duration. */
    virtual float tickDurationToViewWidth (int ticks) const = 0;
    /** Fractional ticks of a pixel width. */
    virtual float viewWidthToTicks (float width) const = 0;
    /** Absolute ticks; 0 for a bar id that is not in the score. */
    virtual int poserToTicks (int barId, int pos) const = 0;
    /** Fractional ticks at a view x, from the unrounded scroll. */
    virtual float viewXToTicks (float x) const = 0;
    /** Empty when the score has no bars. */
    virtual std::optional<Poser> viewXtoPoser (float x) const = 0;
    /** Repaints a view area, grown by a pixel and clipped to the lane. */
    virtual void requestRepaint (juce::Rectangle<float> area) = 0;
};
} // namespace oxt
