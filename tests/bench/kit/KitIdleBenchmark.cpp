// How often an idle kit wakes: the kit started with the hub open, or with
// Omvelle's, Tovrin's or Corvent's window open, and left alone, its threads'
// context switches (voluntary and not, from /proc/PID/task/*/status)
// counted over five seconds once it has settled, beside its floor counted
// the same way: a bare JUCE application with one window open and nothing
// happening (bare_juce_window --idle). Before the count the pointer is
// moved off the windows and the keyboard focus handed to the display's root
// window, as when the user works in the notation program beside them and it
// is the active window (xdotool, which scripts/install-deps.sh installs;
// without a window manager a window shown keeps the focus until it is
// handed elsewhere). Each run
// starts a new process in a home of its own. Needs a display (make bench
// provides one). Yardstick: fewer than 10 wake-ups a second.

#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ThreadSwitches.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace
{
// Past a window's first paints and the tick that drops their backing image
// 3 s later, so that the count sees the idle program alone.
constexpr int settleMs = 4000;
constexpr int countedMs = 5000;
// After the pointer left the windows: its last moves and exits handled.
constexpr int afterPointerMs = 1000;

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
        // The corner of the screen, where none of the windows opens, and the
        // focus away from them, as another program's window would take it.
        if (qvbench::runProcess ({ "xdotool", "mousemove", "0", "0" }) != 0
            || qvbench::runProcess ({ "xdotool", "search", "--maxdepth", "0", "", "windowfocus" }) != 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
            state.SkipWithError ("xdotool could not move the pointer or the focus (scripts/install-deps.sh installs it)");
            return;
        }
        juce::Thread::sleep (afterPointerMs);
        const auto before = qvtest::threadSwitchesOf (pid);
        const auto timerBefore = qvtest::threadSwitchesOf (pid, "JUCE Timer");
        juce::Thread::sleep (countedMs);
        const auto after = qvtest::threadSwitchesOf (pid);
        const auto timerAfter = qvtest::threadSwitchesOf (pid, "JUCE Timer");
        const auto alive = ::waitpid (pid, nullptr, WNOHANG) == 0;
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        if (! alive)
        {
            state.SkipWithError ("the program ended before it was counted");
            return;
        }

        const auto seconds = countedMs / 1000.0;
        state.counters["wakes_per_s"] = static_cast<double> (after.total() - before.total()) / seconds;
        state.counters["voluntary_per_s"] = static_cast<double> (after.voluntary - before.voluntary) / seconds;
        state.counters["timer_thread_per_s"] = static_cast<double> (timerAfter.total() - timerBefore.total()) / seconds;
    }
}

void BM_IdleKitWithHub (benchmark::State& state)
{
    countIdleWakeUps (state, { QV_KIT_PROGRAM, "--hub" });
}

// A tool's window opened from the command line as a stand-alone tool (or
// for Sibelius, which has a link folder of its own), with no hub.
void BM_IdleKitWithOmvelle (benchmark::State& state)
{
    countIdleWakeUps (state, { QV_KIT_PROGRAM, "--open-product", "OMV" });
}

void BM_IdleKitWithTovrin (benchmark::State& state)
{
    countIdleWakeUps (state, { QV_KIT_PROGRAM, "--open-product", "TVR" });
}

void BM_IdleKitWithCorvent (benchmark::State& state)
{
    // Corvent works for Sibelius alone: a kit that finds no Sibelius running ends.
    qvtest::FakeProcess sibelius ("Sibelius");
    countIdleWakeUps (state, { QV_KIT_PROGRAM, "--open-product", "CVT", "--host", "sibelius", "--comm-dir", qvbench::scratchFile ("corvent-link") });
}

void BM_IdleBareJuceWindow (benchmark::State& state)
{
    countIdleWakeUps (state, { QV_BARE_WINDOW, "--idle" });
}
} // namespace

BENCHMARK (BM_IdleKitWithHub)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_IdleKitWithOmvelle)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_IdleKitWithTovrin)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_IdleKitWithCorvent)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);
BENCHMARK (BM_IdleBareJuceWindow)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1);

namespace
{
const bool floors = qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "wakes_per_s")
                    && qvbench::floorOf ("BM_IdleKitWithOmvelle", "BM_IdleBareJuceWindow", "wakes_per_s")
                    && qvbench::floorOf ("BM_IdleKitWithTovrin", "BM_IdleBareJuceWindow", "wakes_per_s")
                    && qvbench::floorOf ("BM_IdleKitWithCorvent", "BM_IdleBareJuceWindow", "wakes_per_s")
                    && qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "voluntary_per_s")
                    && qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "timer_thread_per_s");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
