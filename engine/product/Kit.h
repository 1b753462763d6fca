#pragma once

#include "engine/product/AppState.h"
#include "engine/product/HostWatch.h"
#include "engine/product/IActionSender.h"
#include "engine/product/KitServices.h"
#include "engine/product/KitShellKind.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <thread>

class ProductMgr;
class ProductRegistry;

namespace comm
{
class Comm;
}

/** Owns the services every tool needs for the life of the application: the
    application state, the product registry and manager, the host link and
    the host-alive timer; hands the services it is given (the callbacks
    that reach the user, credential store, clock, link options) down to the
    host link and every tool, and the presenter to the tools. It is the
    tools' action sender: each action is addressed to the tool's host
    plug-in and handed to the host link. Message thread only. */
class Kit : public IActionSender
{
public:
    Kit (KitShellKind shellKind, KitServices services);
    ~Kit() override;

    /** The callback that ends the application. */
    void setRequestQuit (std::function<void()> callback);

    /** Answers true while something outside the tools keeps the kit alive
        (the hub window). */
    void setKeepAliveWithoutHost (std::function<bool()> callback);

    /** Tells the kit that the keep-alive callback's answer may have changed:
        the host-alive rule runs while the kit is started, the callback
        answers false and no live tool outlives its host, and waits otherwise
        (meanwhile the check could only let the kit live); a rule waiting for
        the host watch is checked again a second later. The product manager
        calls it as tools come and go. */
    void keepAliveChanged();

    /** Starts the host-alive timer (unless the keep-alive callback holds) and
        reads the host's version. */
    void start();
    bool isStarted() const { return started; }

    /** Stops the timer, destroys every tool, writes the state and closes the host link. */
    void shutDown();

    /** Reads the host outbox and routes every new line to its tool. */
    void processHostOutbox();

    comm::Comm* getComm() { return comm.get(); }
    ProductMgr* getProductMgr() { return productMgr.get(); }
    AppState getAppState() const { return appState; }
    const KitServices& getServices() const { return services; }

    //==============================================================================
    void sendAction (juce::StringRef pluginName, WebSocketAction& action, bool withPressureLimit) override;
    void sendActionWithPressureLimit (juce::StringRef pluginName, WebSocketAction& action) override;
    void sendActionConnectionRequest (std::function<void (juce::var)> onResponse) override;

    /** The host-alive rule while started, the keep-alive callback does not
        hold and no live tool outlives its host: checked a second after the
        kit starts or a tool comes or goes, then whenever the host watch
        tells of a host's end. Quits unless Sibelius runs, a tool keeps the
        kit alive or the keep-alive callback answers true; once it has asked
        to quit it asks again every second. */
    class HostAliveTimer
    {
    public:
        HostAliveTimer (comm::Comm& comm, ProductMgr& productMgr, HostWatch& watch, std::shared_ptr<platform::Clock> timers = {});

        std::function<void()> quit;
        std::function<bool()> keepAlive;

        /** One check of the rule; true when it asked the application to quit. */
        bool check();

        /** (Re)starts the rule: its first check comes a second from now. */
        void start() { rule.start (watch); }
        void stop() { rule.stop(); }

        /** Whether the rule runs (its first check to come, or waiting for the watch). */
        bool isRunning() const { return rule.isRunning(); }

        /** Whether it waits for the watch alone, no timer running. */
        bool waitsForTheWatch() const { return rule.waitsForTheWatch(); }

    private:
        comm::Comm& comm;
        ProductMgr& productMgr;
        HostWatch& watch;
        HostRule rule;
    };

    HostAliveTimer* getHostAliveTimer() { return hostAliveTimer.get(); }

private:
    KitShellKind shellKind;
    KitServices services;
    AppState appState;
    std::unique_ptr<ProductRegistry> registry;
    std::unique_ptr<ProductMgr> productMgr;
    std::unique_ptr<comm::Comm> comm;
    std::unique_ptr<HostAliveTimer> hostAliveTimer;
    std::function<void()> requestQuit;
    bool started = false;
    std::jthread staleTemporaries; // last: a kit that ends stops it first
};
