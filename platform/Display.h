#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace platform
{
/** Success when the window system can be reached (an X display opens);
    else a failure that says why. Opens a connection of its own and closes
    it again: for a program that checks before JUCE's GUI side is set up. */
lang::Outcome<bool> canOpenDisplay();

/** Success when JUCE's own connection to the window system stands, the one
    every window of the process uses, opening it now when it is not open yet;
    else a failure that says why. The process opens no other
    connection for the check. Call it on the message thread once JUCE's GUI
    side is set up and, in an application, once
    juce::JUCEApplicationBase::createInstance is set: JUCE prepares the X
    library for threads only for an application. */
lang::Outcome<bool> connectDisplay();
} // namespace platform
