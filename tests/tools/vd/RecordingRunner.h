#pragma once

#include "platform/ProcessRunner.h"

namespace qvtest
{
/** Records what a tool starts, one line of arguments each, instead of
    starting it. */
struct RecordingRunner : platform::ProcessRunner
{
    platform::ProcessOutcome run (const juce::StringArray& argv, int) override
    {
        started.add (argv.joinIntoString (" "));
        return platform::ProcessRun { true, 0, {} };
    }
    bool start (const juce::StringArray& argv) override
    {
        started.add (argv.joinIntoString (" "));
        return true;
    }
    juce::StringArray started;
};
} // namespace qvtest
