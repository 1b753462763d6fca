// Every timer of the kit and the tools runs on platform::Clock (a
// platform::Ticker, or the clock's delayed call), and every reading of the
// time comes from it: a JUCE timer or a look at the system's clocks outside
// platform/ is one a test cannot drive, and one more clock to keep in step.

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
// JUCE's timers, and the system's clocks as JUCE, C++ and C read them.
const qvtest::SourceScan timersAndClocks {
    { "Timer", "Time", "clock", "time", "gettimeofday" },
    std::regex (R"(\b(juce\s*::\s*)?(Timer|MultiTimer|HighResolutionTimer)\b\s*(::|[,{]|$))"
                R"(|(private|public|protected)\s+(juce\s*::\s*)?(Timer|MultiTimer|HighResolutionTimer)\b)"
                R"(|\bTime\s*::\s*(getMillisecondCounter|getMillisecondCounterHiRes|getApproximateMillisecondCounter|getCurrentTime|currentTimeMillis|getHighResolutionTicks|waitForMillisecondCounter)\b)"
                R"(|\b(steady_clock|system_clock|high_resolution_clock|utc_clock|file_clock)\s*::\s*now\b)"
                R"(|\b(clock_gettime|gettimeofday)\s*\(|(^|[^\w.>:])(std\s*::\s*)?time\s*\(\s*(nullptr|NULL|0)\s*\))"),
    { "platform/" },
};
} // namespace

TEST (ClockScan, NoTimerOrReadingOfTheTimeOutsideThePlatform)
{
    const auto found = timersAndClocks.inProduct (QV_SOURCE_DIR);
    EXPECT_TRUE (found.empty()) << "run timers on a platform::Ticker or Clock::callAfterDelay, and read the time from the "
                                   "platform::Clock the kit hands down (KitServices::timerClock) or platform::systemClock():\n"
                                << qvtest::joinFindings (found);
}

TEST (ClockScan, TheScanSeesEveryTimerAndClockAndNamesItsPlace)
{
    struct Case
    {
        const char* line;
        bool found;
    };
    const Case cases[] = {
        { "class Led : public juce::Component, private juce::Timer", true },
        { "class Led : public juce::Component,", false },
        { "                  private juce::Timer", true },
        { "struct Poll : juce::Timer {", true },
        { "struct Poll : public Timer", true },
        { "juce::Timer::callAfterDelay (200, [] {});", true },
        { "std::unique_ptr<juce::MultiTimer> timers;", false }, // no use of one: its base or its calls are
        { "class Fast : private juce::HighResolutionTimer", true },
        { "const auto t = juce::Time::getMillisecondCounter();", true },
        { "const auto t = juce::Time::getMillisecondCounterHiRes();", true },
        { "const auto stamp = juce::Time::getCurrentTime().toISO8601 (true);", true },
        { "return juce::Time::currentTimeMillis();", true },
        { "const auto start = std::chrono::steady_clock::now();", true },
        { "auto wall = std::chrono::system_clock::now();", true },
        { "clock_gettime (CLOCK_MONOTONIC, &ts);", true },
        { "const auto seconds = std::time (nullptr);", true },
        { "platform::Ticker blink { [this] { toggle(); } };", false },
        { "clock->callAfterDelay (200, std::move (fn));", false },
        { "const auto now = getServices().timerClock()->wallClockMs();", false },
        { "juce::Time (clock->wallClockMs()).formatted (\"%Y\");", false },
        { "stopTimer();", false },
        { "bool isTimerRunning() const;", false },
        { "class HostAliveTimer", false },
        { "boost::asio::steady_timer replyTimer;", false },
        { "reply.setProperty (\"currentTimeMillis\", time);", false },
        { "// juce::Timer::callAfterDelay was used here", false },
        { "double time (int bar) const;", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (timersAndClocks.inSource ("tools/x/View.cpp", c.line).size(), c.found ? 1u : 0u) << c.line;
}
