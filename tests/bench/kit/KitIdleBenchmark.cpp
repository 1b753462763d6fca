// How often an idle kit wakes: the kit started with the hub open and left
// alone, its threads' context switches (voluntary and not, from
// /proc/PID/task/*/status) counted over three seconds once it has settled,
// beside its floor counted the same way: a bare JUCE application with one
// window open and nothing happening (bare_juce_window --idle). Each run
// starts a new process in a home of its own. Needs a display (make bench
// provides one). Yardstick: fewer than 10 wake-ups a second.

#include "tests/bench/BenchFloors.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace
{
constexpr int settleMs = 2000;
constexpr int countedMs = 3000;

struct Switches
{
    long voluntary = 0, involuntary = 0;
};

// The context switches of every thread of the process so far.
Switches switchesOf (pid_t pid)
{
    Switches total;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/" + std::to_string (pid) + "/task", error))
    {
        std::ifstream status (task.path() / "status");
        std::string key;
        long value = 0;
        while (status >> key)
        {
            if (key == "voluntary_ctxt_switches:" && status >> value)
                total.voluntary += value;
            else if (key == "nonvoluntary_ctxt_switches:" && status >> value)
                total.involuntary += value;
        }
    }
    return total;
}

/** Starts the program, lets it settle, counts its wake-ups and ends it. */
void countIdleWakeUps (benchmark::State& state, std::vector<std::string> args)
{
    for (auto _ : state)
    {
        qvtest::TempHome home; // the kit's runtime folder, state and lock of its own
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        pid_t pid = 0;
        if (::posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        {
            state.SkipWithError ("the program did not start");
            return;
        }

        juce::Thread::sleep (settleMs);
        const auto before = switchesOf (pid);
        juce::Thread::sleep (countedMs);
        const auto after = switchesOf (pid);
        const auto alive = ::waitpid (pid, nullptr, WNOHANG) == 0;
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        if (! alive)
        {
            state.SkipWithError ("the program ended before it was counted");
            return;
        }

        const auto seconds = countedMs / 1000.0;
        state.counters["wakes_per_s"] = static_cast<double> ((after.voluntary - before.voluntary) + (after.involuntary - before.involuntary)) / seconds;
        state.counters["voluntary_per_s"] = static_cast<double> (after.voluntary - before.voluntary) / seconds;
    }
}

void BM_IdleKitWithHub (benchmark::State& state)
{
    countIdleWakeUps (state, { QV_KIT_PROGRAM, "--hub" });
}

void BM_IdleBareJuceWindow (benchmark::State& state)
{
    countIdleWakeUps (state, { QV_BARE_WINDOW, "--idle" });
}
} // namespace

BENCHMARK (BM_IdleKitWithHub)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_IdleBareJuceWindow)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);

namespace
{
const bool floors = qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "wakes_per_s")
                    && qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "voluntary_per_s");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
