#pragma once

#include "tests/support/ScriptedPresenter.h"
#include "platform/ProcessRunner.h"

#include <map>
#include <vector>

namespace qvtest
{
/** Stands in for the system's process runner where a test hands it in: programs with a
    scripted answer are not started, every other one runs for real. Every
    call is recorded. */
class ScriptedRunner : public platform::ProcessRunner
{
public:

    /** The answer for a program, by its first argument. */
    void answer (const juce::String& program, platform::ProcessOutcome outcome) { answers.insert_or_assign (program, std::move (outcome)); }

    static platform::ProcessOutcome exitCode (int code) { return platform::ProcessRun { true, code, {} }; }
    static platform::ProcessOutcome timedOut() { return platform::ProcessRun { false, -1, {} }; }

    platform::ProcessOutcome run (const juce::StringArray& argv, int timeoutMs) override
    {
        calls.push_back (argv);
        if (const auto it = answers.find (argv[0]); it != answers.end())
            return it->second;
        return platform::systemProcessRunner().run (argv, timeoutMs);
    }

    bool start (const juce::StringArray& argv) override
    {
        calls.push_back (argv);
        if (const auto it = answers.find (argv[0]); it != answers.end())
            return it->second.ok();
        return platform::systemProcessRunner().start (argv);
    }

    /** The recorded calls of one program. */
    std::vector<juce::StringArray> callsOf (const juce::String& program) const
    {
        std::vector<juce::StringArray> found;
        for (const auto& c : calls)
            if (c[0] == program)
                found.push_back (c);
        return found;
    }

    std::vector<juce::StringArray> calls;

private:
    std::map<juce::String, platform::ProcessOutcome> answers;
};


/** The bytes of a file as text, line ends untouched. */
inline juce::String rawText (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    return bytes.toString();
}
} // namespace qvtest
