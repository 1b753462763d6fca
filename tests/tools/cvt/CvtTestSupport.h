#pragma once

#include "platform/ProcessRunner.h"
#include "tools/cvt/model/Preferences.h"
#include "tools/cvt/model/State.h"

#include <vector>

namespace cvttest
{
/** A process runner that starts nothing: it records each argument list and
    answers whether a start "worked". */
class RecordingRunner : public platform::ProcessRunner
{
public:
    bool startsSucceed = true;
    std::vector<juce::StringArray> calls;

    platform::ProcessOutcome run (const juce::StringArray& argv, int) override
    {
        calls.push_back (argv);
        if (! startsSucceed)
            return platform::ProcessOutcome::failure ("\"" + argv[0] + "\" could not be started");
        return platform::ProcessRun { true, 0, {} };
    }

    bool start (const juce::StringArray& argv) override
    {
        calls.push_back (argv);
        return startsSucceed;
    }
};

/** Fresh state and preferences trees with their wrappers. */
struct FreshTrees
{
    juce::ValueTree stateTree = cvt::makeEmptyState();
    juce::ValueTree prefsTree = cvt::makeEmptyPreferences();
    cvt::State state { stateTree };
    cvt::Preferences prefs { prefsTree };
};
} // namespace cvttest
