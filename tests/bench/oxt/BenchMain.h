#pragma once

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace oxt::bench
{
/** Runs the benchmarks named on the command line, with their floors.
    Components and timers want a message manager, as in the kit. */
inline int runWithMessageManager (int argc, char** argv)
{
    juce::MessageManager::getInstance();
    const auto result = qvbench::runWithFloors (argc, argv);
    juce::MessageManager::deleteInstance();
    return result;
}
} // namespace oxt::bench
