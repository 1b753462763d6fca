#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
/** How a child process went. */
struct ProcessOutcome
{
    bool started = false;  // the program could be started
    bool finished = false; // it ended within the time given
    int exitCode = -1;     // its exit code once finished
    juce::String output;   // what it wrote to its standard output and error

    /** Finished in time with exit code 0. */
    bool succeeded() const noexcept { return started && finished && exitCode == 0; }
};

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
