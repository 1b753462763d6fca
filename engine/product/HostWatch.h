#pragma once

#include "platform/Clock.h"

#include <functional>
#include <memory>

/** The one watch of the notation programs' processes (Sibelius's and
    MuseScore's) that the kit and its tools share: whatever must act when a
    host goes (the host-alive check, a window that closes with its hosts)
    subscribes, and is told after a host process that ran at the watch's
    last look has ended. Where the system can watch every such process (a
    process handle), the kit waits on them and reads nothing meanwhile;
    where it cannot (a process table of the kit's own, an older system, or
    hosts answered by the services' probes), the watch looks once a second,
    once for all its subscribers. Message thread. */
class HostWatch
{
public:
    /** How the watch learns which hosts run where the services answer for
        them (as a test's do): while either probe is set, the watch looks
        through the probes alone, a host without one counting as not
        running; with neither, through the process table. */
    struct Probes
    {
        std::function<bool()> sibeliusRuns;
        std::function<bool()> museScoreRuns;
    };

    /** timers: what the looks of once a second run on; the system's when empty. */
    explicit HostWatch (Probes probes = {}, std::shared_ptr<platform::Clock> timers = {});
    ~HostWatch();

    HostWatch (const HostWatch&) = delete;
    HostWatch& operator= (const HostWatch&) = delete;

    struct State;

    /** A subscriber's place; it is told nothing more once this goes. */
    class Subscription
    {
    public:
        Subscription() = default;
        Subscription (Subscription&& other) noexcept;
        Subscription& operator= (Subscription&& other) noexcept;
        ~Subscription();

        bool isActive() const { return ! state.expired(); }
        void reset();

    private:
        friend class HostWatch;
        Subscription (std::weak_ptr<State> state, int id);

        std::weak_ptr<State> state;
        int id = 0;
    };

    /** Looks at the hosts' processes now, and from then on calls `ended`
        after each end of one that ran at a look (the watch looks again
        first, so a subscriber that asks then gets the new answer). */
    [[nodiscard]] Subscription subscribe (std::function<void()> ended);

    /** True while the system tells the watch of its hosts' ends, false
        while it looks every second (or has nothing to watch). */
    bool isTold() const;

private:
    std::shared_ptr<State> state;
};

/** A rule that depends on which hosts run (the host-alive check, a window
    that stays while one of its hosts runs): checked a second after it is
    started, then each time its watch tells of a host's end. A check that
    answers false (it acted: the kit asked to quit) is made again every
    second until the rule is stopped, as before the watch existed; a check
    may stop the rule itself. Destroying it stops it. Message thread. */
class HostRule
{
public:
    /** check: one look at the rule; false when it acted and should be
        looked at again every second. */
    HostRule (std::function<bool()> check, std::shared_ptr<platform::Clock> timers = {});

    /** The clock the first check and the repeated ones run on. */
    void setClock (std::shared_ptr<platform::Clock> timers) { ticker.setClock (std::move (timers)); }

    /** (Re)starts the rule on `watch`, which must outlive it: the first
        check comes a second from now. */
    void start (HostWatch& watch);
    void stop();

    /** Whether the rule is started (waiting for its check or for the watch). */
    bool isRunning() const { return ticker.isTimerRunning() || told.isActive(); }

    /** Whether the rule now waits for the watch alone, with no timer running. */
    bool waitsForTheWatch() const { return told.isActive() && ! ticker.isTimerRunning(); }

private:
    void runCheck();

    std::function<bool()> check;
    platform::Ticker ticker;
    HostWatch* watch = nullptr;
    HostWatch::Subscription told;
    std::shared_ptr<int> generation = std::make_shared<int> (0); // counts starts and stops
};
