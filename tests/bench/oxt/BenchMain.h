#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace oxt::bench
{
/** Runs the benchmarks named on the command line. Components and timers
    want a message manager, as in the kit. */
inline int runWithMessageManager (int argc, char** argv)
{
    juce::MessageManager::getInstance();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::MessageManager::deleteInstance();
    return 0;
}
} // namespace oxt::bench
