#pragma once

#include "engine/product/KitServices.h"
#include "tests/support/FakeProcess.h"
#include "tests/support/FakeToolFiles.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace qvtest
{
/** What a test hands the kit: a scripted presenter and a scripted file
    chooser (kept here so the test can read and answer them), a credential store in memory, the default clock
    and link options (but for Sibelius counting as running), the places of
    the test's home, and the system's runner. */
struct TestServices
{
    explicit TestServices (const TempHome& home) : places (home.places()) {}

    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    std::shared_ptr<platform::CredentialStore> credentials = platform::makeMemoryCredentialStore();
    comm::WebSocketOptions link = [] {
        comm::WebSocketOptions o;
        o.hostRuns = [] { return true; }; // a stand-in plays Sibelius in the test's process
        return o;
    }();
    platform::Places places;
    std::shared_ptr<platform::ProcessRunner> processes;   // the system's when empty
    KitServices::HostProbes hosts;                        // the system's probes where empty
    std::shared_ptr<platform::Clock> timers;              // the system's when empty; a test that drives time sets a ManualClock
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>(); // every tool's file chooser

    /** The services as the kit takes them. */
    KitServices services() const
    {
        KitServices s;
        s.presenter = presenter;
        s.onProblem = [p = presenter] (const lang::Diagnostic& problem)
        { p->warn (problem.toString()); }; // as the application shows them
        s.onAlert = alertsOn (presenter);
        s.ask = [p = presenter] (const platform::BoxRequest& question)
        { return p->ask (question); };
        s.credentials = credentials;
        s.link = link;
        s.places = places;
        s.processes = processes;
        s.hosts = hosts;
        s.timers = timers;
        s.chooseFile = [c = chooser] (const FileChoice& choice, std::function<void (const juce::String&)> picked)
        { c->choose (choice, picked); };
        s.installCrashHandler = false;
        return s;
    }

    /** Where the kit keeps its files in the test's home. */
    KitPaths paths() const { return KitPaths (places); }
};
} // namespace qvtest
