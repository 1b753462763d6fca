#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace qvtest
{
/** A program for a test to run to its end. */
struct ProgramRun
{
    /** The program, then its arguments; a program without a slash is looked
        up on PATH. Never run through a shell. */
    juce::StringArray argv;
    /** Changes to the test's own environment: a value sets the variable, none
        removes it. */
    std::vector<std::pair<juce::String, std::optional<juce::String>>> environment;
    /** Where it runs; none: where the test runs. */
    juce::File workingFolder;
    /** Written to its standard input, which then closes. */
    juce::String input;
    /** Milliseconds it may take; then it is killed. */
    int timeoutMs = 60000;
};

/** How a program run went. */
struct ProgramResult
{
    bool started = false;  // the program could be started
    bool finished = false; // it ended within its time
    int exitCode = -1;     // its exit code; 128 + the signal when a signal ended it
    juce::String out;      // what it wrote to its standard output
    juce::String err;      // what it wrote to its standard error

    /** Finished in time with exit code 0. */
    bool succeeded() const { return started && finished && exitCode == 0; }
    /** Its standard output, then its standard error: for messages. */
    juce::String all() const { return out + err; }
};

/** Runs the program and waits for it, reading its output and error as it
    writes them. Any thread. */
ProgramResult runProgram (const ProgramRun& run);

/** Runs the program with the test's environment, folder and no input. */
ProgramResult runProgram (const juce::StringArray& argv, int timeoutMs = 60000);
} // namespace qvtest
