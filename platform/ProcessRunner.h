#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace platform
{
/** A child process that was started: how it ended and what it wrote. One
    still running at its time-out is killed and comes back unfinished, with
    what it had written by then. */
struct ProcessRun
{
    bool finished = false; // it ended within the time given
    int exitCode = -1;     // its exit code once finished
    juce::String output;   // what it wrote to its standard output and error
};

/** A run, or why the program could not be started. */
using ProcessOutcome = lang::Outcome<ProcessRun>;

/** Started, finished in time, and ended with exit code 0. */
inline bool endedWithZero (const ProcessOutcome& run) noexcept
{
    return run.ok() && run->finished && run->exitCode == 0;
}

/** What the run wrote, or why it could not be started. */
inline juce::String outputOf (const ProcessOutcome& run)
{
    return run.ok() ? run->output : run.errorText();
}

/** Launch Services' registration tool, as the host platform names it. */
inline constexpr const char* launchServicesTool =
    "/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/Support/lsregister";

/** Starts child processes from an argument list (the program first), never
    through a shell. The kit names the programs the way its hosts' platform
    does ("/usr/bin/ditto", "/usr/bin/codesign", Launch Services'
    "lsregister", "pkgutil"); the system runner maps those onto this
    platform: a recursive copy for ditto, success without effect for the
    signing, registration and package-record tools. Other programs are looked
    up on PATH. Any thread. */
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;

    /** Runs the program and waits at most timeoutMs milliseconds for it; a
        process still running then is killed and reported as not finished. */
    virtual ProcessOutcome run (const juce::StringArray& argv, int timeoutMs) = 0;

    /** Starts the program without waiting for it; true when it started. */
    virtual bool start (const juce::StringArray& argv) = 0;
};

/** The system's runner. The kit hands its runner down to whatever starts a
    process; this is the one it hands unless given another. */
ProcessRunner& systemProcessRunner();
} // namespace platform
