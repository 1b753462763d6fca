// How fast the kit answers a launch, each as a whole process beside its
// floor built beside this benchmark with the same JUCE:
// - a first launch, from process start to the dispatch of its command line
//   (measured to its exit after a command that quits at once), beside a bare
//   JUCE application that opens a window and quits;
// - a later launch handing its command line to the running kit, beside a
//   bare JUCE process.
// Needs a display (make bench provides one).

#include "platform/Places.h"
#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
int runKit (const std::string& argument)
{
    return qvbench::runProcess ({ QV_KIT_EXECUTABLE, argument });
}

void BM_FirstLaunchToDispatch (benchmark::State& state)
{
    qvtest::TempHome home;
    for (auto _ : state)
        if (runKit ("--purge-host-plugins") != 0)
            state.SkipWithError ("the kit did not run");
}

void BM_BareJuceWindowApp (benchmark::State& state)
{
    for (auto _ : state)
        if (qvbench::runProcess ({ QV_BARE_WINDOW }) != 0)
            state.SkipWithError ("the bare window app did not run");
}

void BM_LaterLaunchHandOff (benchmark::State& state)
{
    qvtest::TempHome home;
    pid_t running = 0;
    const char* args[] = { QV_KIT_EXECUTABLE, "--hub", nullptr };
    ::posix_spawn (&running, QV_KIT_EXECUTABLE, nullptr, nullptr, const_cast<char* const*> (args), environ);

    const auto socket = home.places().runtimeFolderPath().getChildFile ("kit.sock");
    for (int i = 0; i < 500 && ! socket.exists(); ++i)
        juce::Thread::sleep (10);
    // The socket listens before the kit has finished starting: hand-offs
    // until then wait for its start, which is not what is measured here.
    for (int i = 0; i < 3; ++i)
        runKit ("--hub");

    for (auto _ : state)
        if (runKit ("--hub") != 0)
            state.SkipWithError ("the hand-off failed");

    runKit ("--purge-host-plugins"); // the running kit quits
    ::waitpid (running, nullptr, 0);
}

void BM_BareJuceProcess (benchmark::State& state)
{
    for (auto _ : state)
        if (qvbench::runProcess ({ QV_BARE_PROCESS }) != 0)
            state.SkipWithError ("the bare process did not run");
}
} // namespace

BENCHMARK (BM_FirstLaunchToDispatch)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (BM_BareJuceWindowApp)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (BM_LaterLaunchHandOff)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);
BENCHMARK (BM_BareJuceProcess)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (10);

namespace
{
const bool floors = qvbench::floorOf ("BM_FirstLaunchToDispatch", "BM_BareJuceWindowApp")
                    && qvbench::floorOf ("BM_LaterLaunchHandOff", "BM_BareJuceProcess");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
