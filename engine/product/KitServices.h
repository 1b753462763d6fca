#pragma once

#include "engine/comm/LinkServices.h"
#include "engine/comm/web-socket/WebSocketOptions.h"
#include "engine/product/KitPaths.h"
#include "lang/Diagnostic.h"
#include "platform/Clock.h"
#include "platform/CredentialStore.h"
#include "platform/Places.h"
#include "platform/Presenter.h"
#include "platform/ProcessRunner.h"
#include "ui/gadget/ToolFiles.h"

#include <functional>
#include <memory>

class HostWatch;

/** What the kit hands down to the host link and to every tool: the one
    presenter of alerts and questions, the credential store, the clock, the
    link's tunables and the user's places on disk. The application makes the real ones; tests hand in
    their own, so nothing below the kit reaches for a global to be faked. */
struct KitServices
{
    /** The tools' presenter. The kit itself never calls it: it reaches the
        user through onProblem, onAlert and ask, which the application
        makes from it. */
    std::shared_ptr<platform::IPresenter> presenter;
    std::shared_ptr<platform::CredentialStore> credentials;

    /** How the user learns of a failure the kit could not get past (the
        host link refused or lost, the mailbox state not written): the
        application shows the message in its standard alert. Empty: nobody
        is told. Message thread. */
    std::function<void (const juce::String&)> onAlert;

    /** How the kit asks the user a question of its own (whether to reveal
        the log of an earlier crash): the application asks modally and
        answers the chosen button's index, or -1. Empty counts as the box
        closed. Message thread. */
    platform::AskBox ask;

    /** How the user learns of a problem the kit found and got past (a state
        or preferences file put aside, a mailbox file over its limit): the
        kit reports it here and the application decides how to show it.
        Empty: nobody is told. Message thread. */
    std::function<void (const lang::Diagnostic&)> onProblem;

    /** Hands `problem` to onProblem, when there is one. */
    void reportProblem (const lang::Diagnostic& problem) const;

    /** Milliseconds on a steady clock, for rules that depend on time
        (time-outs, expiry, debounce). Any thread. */
    std::function<double()> clock;

    /** What the message-thread timers of the kit and the tools run on (the
        host-alive check, frontmost-host tracking, reply polls, debounces,
        delayed requests); the system's when empty. A test hands in a clock
        it advances. */
    std::shared_ptr<platform::Clock> timers;

    /** timers, or the system's clock when none was given. */
    std::shared_ptr<platform::Clock> timerClock() const { return timers != nullptr ? timers : platform::systemClock(); }

    comm::WebSocketOptions link;

    /** The user's folders, from which every file of the kit is placed. */
    platform::Places places;

    /** Where the kit keeps its files, below `places`. */
    KitPaths paths() const { return KitPaths (places); }

    /** What starts child processes (font cache, file manager, signing,
        package records); the system's runner when none is given. */
    std::shared_ptr<platform::ProcessRunner> processes;

    platform::ProcessRunner& runner() const { return processes != nullptr ? *processes : platform::systemProcessRunner(); }

    /** The file chooser the tools' shells show: the platform's when empty.
        A test answers the choice here (picked with a path, or not at all
        for a choice cancelled). Message thread. */
    std::function<void (const FileChoice& choice, std::function<void (const juce::String& path)> picked)> chooseFile;

    /** Which notation programs run and which one is in front; the system's
        process probe and active window where a function is empty. */
    struct HostProbes
    {
        std::function<bool()> sibeliusRuns;
        std::function<bool()> museScoreRuns;
        std::function<juce::String()> frontmostBundleId; // "" when none the kit knows
    };
    HostProbes hosts;

    /** The one watch of the hosts' processes, shared by the kit and every
        tool: the kit makes it when none is given, a tool made without a kit
        makes its own. */
    std::shared_ptr<HostWatch> hostWatch;

    /** The watch over these services' probes and timers, for a kit or a
        tool that was handed none. */
    std::shared_ptr<HostWatch> makeHostWatch() const;

    /** Whether a process named Sibelius runs, in any letter case
        (platform::isSibeliusProcessRunning): the one answer of the kit, the
        host link and the uninstaller. */
    bool isSibeliusRunning() const;
    bool isMuseScoreRunning() const;
    juce::String frontmostApplicationBundleId() const;

    /** Whether the kit installs the crash handler (the application does;
        tests that build a kit in their own process do not). */
    bool installCrashHandler = true;

    /** The clock's reading now, in ms (the timers' clock when no clock
        was given). */
    double now() const;

    /** The services of the host link, over the mailbox folder given. */
    comm::LinkServices linkServices (const juce::File& mailboxFolder) const;
};
