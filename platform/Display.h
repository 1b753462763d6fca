#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** True when the window system can be reached (an X display opens); else
    false with the reason in `why`. The kit has no use without one. */
bool canOpenDisplay (juce::String& why);
} // namespace platform
