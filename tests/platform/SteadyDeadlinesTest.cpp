// JUCE's millisecond counters are 32 bits wide and wrap every 49.7 days of
// uptime: a deadline taken just before the wrap lies behind every reading
// after it, so a hand-off between launches gave up at once, and a wait
// tested with "now < end" never ended. Every deadline of the tree, the
// tests' own waits included, is on a clock that does not wrap.

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
const qvtest::SourceScan wrappingCounters {
    { "MillisecondCounter" },
    std::regex (R"(\b(getMillisecondCounter|getApproximateMillisecondCounter|waitForMillisecondCounter)\s*\()"),
    // The checks of JUCE's own behaviour read its counters to measure them.
    { "tests/juce/" },
};
} // namespace

TEST (SteadyDeadlines, NoSourceOfTheTreeReadsAWrappingCounter)
{
    const auto found = wrappingCounters.inTree (QV_SOURCE_DIR);
    EXPECT_TRUE (found.empty()) << "measure waits and deadlines in milliseconds on a clock that does not wrap "
                                   "(platform::Clock::now, juce::Time::getMillisecondCounterHiRes):\n"
                                << qvtest::joinFindings (found);
}

TEST (SteadyDeadlines, TheScanSeesEachWrappingCounterAndNoSteadyOne)
{
    struct Case
    {
        const char* line;
        bool found;
    };
    const Case cases[] = {
        { "const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;", true },
        { "if (Time::getMillisecondCounter() >= deadline)", true },
        { "const auto at = juce::Time::getApproximateMillisecondCounter();", true },
        { "juce::Time::waitForMillisecondCounter (end);", true },
        { "const auto end = juce::Time::getMillisecondCounterHiRes() + wait;", false },
        { "const auto now = clock->now();", false },
        { "// getMillisecondCounter() wraps", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wrappingCounters.inSource ("tests/support/Wait.cpp", c.line).size(), c.found ? 1u : 0u) << c.line;
}
