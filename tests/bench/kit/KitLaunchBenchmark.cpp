// How fast the kit answers a launch: a first launch from process start to
// the dispatch of its command line (measured to its exit after a command
// that quits at once), and a later launch handing its command line to the
// running kit. Needs a display (make bench provides one).

#include "platform/Places.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

namespace
{
int runKit (std::vector<const char*> args)
{
    args.insert (args.begin(), QV_KIT_EXECUTABLE);
    args.push_back (nullptr);
    pid_t pid = 0;
    if (::posix_spawn (&pid, QV_KIT_EXECUTABLE, nullptr, nullptr, const_cast<char* const*> (args.data()), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid (pid, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

void BM_FirstLaunchToDispatch (benchmark::State& state)
{
    qvtest::TempHome home;
    for (auto _ : state)
        if (runKit ({ "--purge-host-plugins" }) != 0)
            state.SkipWithError ("the kit did not run");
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

    for (auto _ : state)
        if (runKit ({ "--hub" }) != 0)
            state.SkipWithError ("the hand-off failed");

    runKit ({ "--purge-host-plugins" }); // the running kit quits
    ::waitpid (running, nullptr, 0);
}
} // namespace

BENCHMARK (BM_FirstLaunchToDispatch)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
BENCHMARK (BM_LaterLaunchHandOff)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (50);

BENCHMARK_MAIN();
