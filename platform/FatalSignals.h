#pragma once

#include <juce_core/juce_core.h>

#include <string>

// What is left to do when the process dies of a fatal signal. The handler
// only makes calls that are safe inside a signal handler: the log is written
// with raw writes to paths prepared in advance, then the process ends with
// exit status 1.
namespace platform::fatalSignals
{
/** Installs the handler for signals 11, 6, 4 and 8 on a stack of its own.
    On a signal it creates the log's folders, writes the title, the signal's
    number and name and the stack into the log, creates the marker file (for
    the next start to find) and ends the process. */
void install (const juce::File& log, const juce::File& marker, const juce::String& title);

/** The handler: writes the log and ends the process; never returns. */
[[noreturn]] void handle (int signal);

/** The calling thread's stack, one symbolized frame per line. */
std::string stackTrace();
} // namespace platform::fatalSignals
