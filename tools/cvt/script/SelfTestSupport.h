#pragma once

#include <juce_core/juce_core.h>

// What the self tests of the parser and the printer share: the tree
// comparison, value descriptions and the report; and the check of the script
// tool's prompt section, which its own test shares.
namespace cvt::script
{
/** A short description of a value for messages ("int 1", "array(2)" ...). */
juce::String describe (const juce::var& value);

/** The first place where `actual` differs from `expected`, as path + ": ...";
    empty when they are equal. Key order never matters. */
juce::String firstDifference (const juce::var& actual, const juce::var& expected, const juce::String& path);

/** What the script tool's prompt section fails to teach, or still teaches
    though it was retired: one line each, none when it is sound. */
juce::StringArray promptFaults (const juce::String& prompt);

/** {"ok", "passed", "failed"[, "failures"]} on one line, out of `total` cases. */
juce::String selfTestReport (int total, const juce::StringArray& failures);

/** The cases of one self-test run: each case is counted, and its failure (a
    text that is not empty) kept for the report. */
struct SelfTestTally
{
    int total = 0;
    juce::StringArray failures;

    void run (const juce::String& failure)
    {
        ++total;
        if (failure.isNotEmpty())
            failures.add (failure);
    }

    juce::String report() const { return selfTestReport (total, failures); }
};
} // namespace cvt::script
