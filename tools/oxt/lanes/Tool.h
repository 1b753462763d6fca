#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
/** The mouse tool of a lane. `target` is the lane's own description of
    what lies under the mouse (the piano roll passes its hit result). */
class Tool
{
public:
    virtual void handleMouseDown (const juce::MouseEvent& e, const void* target) = 0;
    virtual void handleMouseDrag (const juce::MouseEvent& e) = 0;
    virtual void handleMouseUp (const juce::MouseEvent& e) = 0;
    virtual void handleMouseMove (const juce::MouseEvent&) {}
    virtual ~Tool() = default;
};
} // namespace oxt
