#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** True when the window system can be reached (an X display opens); else
    false with the reason in `why`. Opens a connection of its own and closes
    it again: for a program that checks before JUCE's GUI side is set up. */
bool canOpenDisplay (juce::String& why);

/** True when JUCE's own connection to the window system stands, the one
    every window of the process uses, opening it now when it is not open yet;
    else false with the reason in `why`. The process opens no other
    connection for the check. Call it on the message thread once JUCE's GUI
    side is set up and, in an application, once
    juce::JUCEApplicationBase::createInstance is set: JUCE prepares the X
    library for threads only for an application. */
bool connectDisplay (juce::String& why);
} // namespace platform
