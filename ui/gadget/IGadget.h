#pragma once

#include <juce_graphics/juce_graphics.h>

namespace gadget
{
/** The outline colour of every gadget part. */
inline const juce::Colour kOutlineColor { 0xff000000 };
} // namespace gadget

/** What the parts of a gadget frame (head, body, close button, drawer) ask of
    their frame. They ask for the colours each time they paint. */
class IGadget
{
public:
    virtual ~IGadget() = default;

    /** The frame's main colour. */
    virtual juce::Colour getColour() = 0;

    /** The colour the frame's gradient ends in. */
    virtual juce::Colour getGradientEndColour() = 0;

    /** The frame's gradient, in frame coordinates. */
    virtual juce::ColourGradient getGradient() = 0;

    /** Opens a closed drawer or closes an open one. */
    virtual void toggleDrawer() = 0;

    /** Closes the frame. */
    virtual void close() = 0;
};
