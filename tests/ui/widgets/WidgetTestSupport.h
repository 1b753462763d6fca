#pragma once

#include "tests/ui/UiTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
inline void pressAt (juce::Component& c, juce::Point<float> at)
{
    c.mouseDown (mouseEventAt (c, at));
}

inline void dragTo (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    c.mouseDrag (mouseEventAt (c, at, downAt));
}

inline void releaseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    c.mouseUp (mouseEventAt (c, at, downAt));
}
} // namespace qvtest
