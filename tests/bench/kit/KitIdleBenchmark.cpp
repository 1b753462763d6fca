// How often an idle kit wakes: the kit started with the hub open, or with
// one tool's window open, or showing one of its blocking boxes, and left
// alone, its threads' context switches (voluntary and not, from
// /proc/PID/task/*/status) counted over five seconds once it has settled,
// beside its floor counted the same way: a bare JUCE application with one
// window open and nothing happening (bare_juce_window --idle).
//
// Every tool's window opens, from the command line as a stand-alone tool or
// for Sibelius, which runs (a stand-in process) with a Connect stand-in in
// this program answering the tools' first calls; Oxtera opens on its welcome
// page, and, once the welcome has been seen, on its key editor over a score
// of 8 staves by 32 bars. Kelvra opened while Sibelius has no Connect link
// shows the kit's blocking box "Could not establish connection...".
//
// Before the count the pointer is moved off the windows and the keyboard
// focus handed to the display's root window, as when the user works in the
// notation program beside them and it is the active window (xdotool, which
// scripts/install-deps.sh installs; without a window manager a window shown
// keeps the focus until it is handed elsewhere). Each run starts a new
// process in a home of its own. Needs a display (make bench provides one).
// Yardstick: fewer than 5 wake-ups a second.

#include "engine/product/KitPaths.h"
#include "platform/Environment.h"
#include "tests/bench/BenchFloors.h"
#include "tests/bench/BenchProcess.h"
#include "tests/bench/oxt/ScoreDescription.h"
#include "tests/hosts/connect/ConnectStandIn.h"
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

/** What one run opens. */
struct Opened
{
    const char* name;
    std::vector<std::string> args;  // after the program
    bool sibelius = false;          // a stand-in Sibelius process runs
    bool link = false;              // and its Connect stand-in answers
    bool welcomeSeen = false;       // Oxtera's welcome page was seen before
};

/** Starts the program, lets it settle, counts its wake-ups and ends it. */
void countIdleWakeUps (benchmark::State& state, const std::string& program, const Opened& opened)
{
    for (auto _ : state)
    {
        qvtest::TempHome home; // the kit's runtime folder, state and lock of its own
        std::unique_ptr<qvtest::FakeProcess> sibelius;
        if (opened.sibelius)
            sibelius = std::make_unique<qvtest::FakeProcess> ("Sibelius");

        std::unique_ptr<qvhosts::ConnectStandIn> connect;
        if (opened.link)
        {
            connect = std::make_unique<qvhosts::ConnectStandIn>();
            const auto score = juce::JSON::parse (oxtbench::scoreDescription (8, 32));
            connect->setInvokeHandler ([score] (const qvhosts::ConnectStandIn::Invocation& call)
                                       {
                                           if (call.methodName == "retrieveScore")
                                               return score;
                                           return call.methodName == "connectRequest" ? juce::var (true) : juce::var();
                                       });
            ::setenv (platform::environment::connectPort, std::to_string (connect->getPort()).c_str(), 1);
        }
        else
            ::setenv (platform::environment::connectPort, std::to_string (qvhosts::ConnectStandIn::findUnusedPort()).c_str(), 1);

        if (opened.welcomeSeen)
        {
            const auto file = KitPaths (home.places()).getTempDirectory().getChildFile ("Oxtera").getChildFile ("oxt-state.xml");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?><OXT_STATE welcomeWizardFinished="1"/>)");
        }

        std::vector<std::string> args { program };
        args.insert (args.end(), opened.args.begin(), opened.args.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);

        pid_t pid = 0;
        const auto started = ::posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
        ::unsetenv (platform::environment::connectPort);
        if (! started)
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

std::vector<std::string> forSibelius (const char* code)
{
    return { "--open-product", code, "--host", "sibelius", "--comm-dir", qvbench::scratchFile (std::string ("link-") + code) };
}

// What the kit opens, one run each; a tool for Sibelius finds Sibelius
// running and its Connect stand-in answering, unless said otherwise.
const std::vector<Opened>& everyWindow()
{
    static const std::vector<Opened> opened {
        { "Hub", { "--hub" } },
        { "Brevon", forSibelius ("BRV"), true, true },
        { "Corvent", forSibelius ("CVT"), true, true },
        { "Kelvra", forSibelius ("KR"), true, true },
        { "Lyrvane", forSibelius ("LV"), true, true },
        { "Morvel", forSibelius ("MV"), true, true },
        { "Omvelle", { "--open-product", "OMV" } },
        { "OxteraWelcome", forSibelius ("OXT"), true, true },
        { "OxteraEditor", forSibelius ("OXT"), true, true, true },
        { "Quellan", forSibelius ("QLN"), true, true },
        { "Sayvel", forSibelius ("SYV"), true, true },
        { "Tembrel", forSibelius ("TB"), true, true },
        { "Tovrin", { "--open-product", "TVR" } },
        { "Vardex", forSibelius ("VD"), true, true },
        { "Vinsker", forSibelius ("VNK"), true, true },
        { "Zeltran", forSibelius ("ZLT"), true, true },
        // "Could not establish connection...", shown modally.
        { "BlockingBox", forSibelius ("KR"), true, false },
    };
    return opened;
}

void BM_IdleBareJuceWindow (benchmark::State& state)
{
    countIdleWakeUps (state, QV_BARE_WINDOW, { "BareJuceWindow", { "--idle" } });
}
} // namespace

// Three runs of each, interleaved, keep the whole program within about a
// quarter of an hour.
BENCHMARK (BM_IdleBareJuceWindow)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (1)->Repetitions (3);

int main (int argc, char** argv)
{
    for (const auto& opened : everyWindow())
    {
        const auto name = std::string ("BM_IdleKitWith") + opened.name;
        benchmark::RegisterBenchmark (name.c_str(), [&opened] (benchmark::State& state)
                                      { countIdleWakeUps (state, QV_KIT_PROGRAM, opened); })
            ->Unit (benchmark::kSecond)
            ->UseRealTime()
            ->Iterations (1)
            ->Repetitions (3);
        qvbench::floorOf (name, "BM_IdleBareJuceWindow", "wakes_per_s");
    }
    qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "voluntary_per_s");
    qvbench::floorOf ("BM_IdleKitWithHub", "BM_IdleBareJuceWindow", "timer_thread_per_s");
    return qvbench::runWithFloors (argc, argv);
}
