/*
 * Runs the kit executable as a child process whose start, exit code and output a test can check,
 * and kills it on destruction if it still runs.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace qvtest
{
// The kit started as a program of its own, in the test's home.
class KitProcess
{
public:
    explicit KitProcess (juce::StringArray args, const juce::String& executable = QV_KIT_EXECUTABLE)
    {
        // ChildProcess takes the program as the first element, so the executable goes before the
        // flags.
        args.insert (0, executable);
        started = process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }

    ~KitProcess()
    {
        if (process.isRunning())
            process.kill();
    }

    bool exitsWithin (int ms) { return process.waitForProcessToFinish (ms); }
    bool isRunning() const { return process.isRunning(); }
    juce::uint32 exitCode() { return process.getExitCode(); }
    juce::String output() { return process.readAllProcessOutput(); }

    bool started = false;

private:
    juce::ChildProcess process;
};
} // namespace qvtest
