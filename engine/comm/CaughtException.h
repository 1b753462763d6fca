#pragma once

#include <juce_core/juce_core.h>

namespace comm
{
/** Writes the exception being handled to the kit's log (juce::Logger) with
    the place it was caught, so a handler that goes on after a failure never
    hides it: "Quorvia Tools: a reply callback threw (msg 7): tool bug".
    Call it only inside a catch block; any thread. */
void logCaughtException (const juce::String& place);
} // namespace comm
