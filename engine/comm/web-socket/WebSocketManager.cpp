#include "engine/comm/web-socket/WebSocketManager.h"

#include "engine/comm/CaughtException.h"
#include "engine/comm/LinkServices.h"

#include "engine/comm/web-socket/HostInvocation.h"
#include "engine/comm/web-socket/WebSocketSession.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace comm
{
namespace
{
    // Beyond the close timeout, how long to wait before dropping the connection.
    constexpr lang::Limit<int> closeGraceMs { "closeGraceMs", 500 };

    // A waiting call's reply would have been purged by now, had it been sent.
    bool hasExpired (const InvokeRequest& call, double now)
    {
        return call.expires && call.timeoutMs.has_value() && *call.madeAtMs + *call.timeoutMs < now;
    }
} // namespace

struct WebSocketManager::Link
{
    Link (std::shared_ptr<platform::CredentialStore> store, std::function<void (const juce::String&)> alert, WebSocketOptions opts)
        : credentials (std::move (store)), onAlert (std::move (alert)), options (std::move (opts))
    {
    }

    /** Relays a token the session took or cleared to the credential store,
        on the message thread. Link's thread. */
    void tokenChanged (const juce::String& token)
    {
        {
            std::scoped_lock lock (queueMutex);
            latestToken = token;
        }

        juce::MessageManager::callAsync ([store = credentials, token]
                                         { store->set (sessionTokenName, token); });
    }

    std::shared_ptr<WebSocketSession> session;
    std::vector<InvokeRequest> startupInvokes; // kept while no session exists, in the order they were made (each with when it was made)
    std::recursive_mutex queueMutex;
    int lastMsgId = 0;
    const std::shared_ptr<platform::CredentialStore> credentials;
    const std::function<void (const juce::String&)> onAlert;
    const WebSocketOptions options;
    std::optional<juce::String> latestToken; // newer than the store until the message thread catches up
    // Set when the thread is asked for, cleared (under the queue mutex) once
    // it has found nothing more to send: a call made after that asks again.
    bool threadAsked = false;
    bool shuttingDown = false;
};

WebSocketManager::WebSocketManager (std::shared_ptr<platform::CredentialStore> store,
                                    std::function<void (const juce::String&)> alert,
                                    WebSocketOptions opts)
    : link (std::make_shared<Link> (std::move (store), std::move (alert), std::move (opts))),
      thread ("WebSocketManager", 1, link->options.endWaitMs)
{
}

WebSocketManager::~WebSocketManager()
{
    std::shared_future<void> ended;
    std::weak_ptr<WebSocketSession> closing;
    std::vector<InvokeRequest> dropped;
    {
        std::scoped_lock lock (link->queueMutex);
        link->shuttingDown = true;
        dropped = std::move (link->startupInvokes);
        if (link->session != nullptr)
        {
            link->session->close();
            ended = link->session->get_close_future();
            closing = link->session;
        }
    }

    if (ended.valid())
        waitUntilEnded (ended, closing);

    // Stops the event loop (a session still running ends with it) and waits
    // for the thread within the end wait; a thread held in a handler past it
    // is let go, never killed.
    thread.endAll();
}

void WebSocketManager::sendInvokePluginMsg (juce::String pluginName,
                                            juce::String methodName,
                                            juce::var arg,
                                            std::function<void (juce::var)> onResponse,
                                            std::optional<int> maxPending,
                                            std::optional<int> timeoutMs,
                                            bool expires)
{
    std::scoped_lock lock (link->queueMutex);
    const int msgId = ++link->lastMsgId;

    if (link->shuttingDown)
        return;

    if (link->session != nullptr)
    {
        link->session->sendInvokePluginMsg ({ msgId, std::move (pluginName), std::move (methodName), std::move (arg), std::move (onResponse), maxPending, timeoutMs, expires, std::nullopt });
        return;
    }

    auto& startupInvokes = link->startupInvokes;
    const double now = link->options.now();

    // Calls waiting here count against the pressure limit as awaited replies
    // would, so a poll loop cannot pile them up while the session starts.
    if (maxPending.has_value())
    {
        const auto waiting = std::count_if (startupInvokes.begin(), startupInvokes.end(), [now] (const InvokeRequest& s)
                                            { return s.maxPending.has_value() && s.onResponse && ! hasExpired (s, now); });
        if (waiting > *maxPending)
            return;
    }

    startupInvokes.push_back ({ msgId, std::move (pluginName), std::move (methodName), std::move (arg), std::move (onResponse), maxPending, timeoutMs, expires, now });
    startThreadLocked();
}

void WebSocketManager::sendInvokePluginMsgWithPressureLimit (juce::String pluginName,
                                                             juce::String methodName,
                                                             juce::var arg,
                                                             std::function<void (juce::var)> onResponse)
{
    sendInvokePluginMsg (std::move (pluginName), std::move (methodName), std::move (arg), std::move (onResponse), pressureLimitMaxPending, pressureLimitTimeoutMs, true);
}

void WebSocketManager::sendInvokeMsg()
{
    sendInvokePluginMsg (invocation::enginePluginName, "HandleGuestRequest", {}, {});
}

void WebSocketManager::purgePlaybackPendingResponses()
{
    std::vector<std::function<void (juce::var)>> dropped;
    {
        std::scoped_lock lock (link->queueMutex);
        if (link->session != nullptr)
            link->session->purgePlaybackPendingResponses();

        // A call still waiting for its session has no awaited reply yet; it
        // loses its callback as that reply would, and is still sent.
        const double now = link->options.now();
        for (auto& s : link->startupInvokes)
            if (s.onResponse && (s.maxPending.has_value() || hasExpired (s, now)))
                dropped.push_back (std::exchange (s.onResponse, {}));
    }
}

void WebSocketManager::closeSession()
{
    std::shared_future<void> ended;
    std::weak_ptr<WebSocketSession> closing;
    {
        std::scoped_lock lock (link->queueMutex);
        if (link->session == nullptr)
            return;

        link->session->close();
        ended = link->session->get_close_future();
        closing = link->session;
    }

    waitUntilEnded (ended, closing);
}

void WebSocketManager::waitUntilEnded (const std::shared_future<void>& ended, const std::weak_ptr<WebSocketSession>& which)
{
    const auto& options = link->options;
    if (ended.wait_for (std::chrono::milliseconds (options.closeTimeoutMs + closeGraceMs)) == std::future_status::ready)
        return;

    {
        // Compared by owner, so that this thread never holds the last
        // reference: the session must die on its own thread, before its loop.
        std::scoped_lock lock (link->queueMutex);
        const auto& session = link->session;
        if (session != nullptr && ! which.owner_before (session) && ! session.owner_before (which))
            session->abort();
    }

    // A loop held in a handler runs the drop only once the handler returns:
    // the session then ends on its own, and nobody waits for it past here.
    ended.wait_for (std::chrono::milliseconds (options.endWaitMs.value));
}

void WebSocketManager::startThread()
{
    std::scoped_lock lock (link->queueMutex);
    if (! link->shuttingDown)
        startThreadLocked();
}

void WebSocketManager::startThreadLocked()
{
    if (std::exchange (link->threadAsked, true))
        return;

    // A thread that has just found nothing to do may still be on its way
    // out: the new one begins once it is gone.
    thread.run ([shared = link] (const std::stop_token& stop) { run (shared, stop); },
                [] {},
                [shared = link] (const juce::String& why)
                {
                    juce::Logger::writeToLog ("Quorvia Tools: the link's thread failed: " + why);
                    std::scoped_lock lock (shared->queueMutex);
                    shared->threadAsked = false;
                });
}

bool WebSocketManager::isThreadRunning() const
{
    return thread.pending() > 0;
}

void WebSocketManager::run (const std::shared_ptr<Link>& link, const std::stop_token& stop)
{
    auto& queueMutex = link->queueMutex;
    for (;;)
    {
        // One thread runs the loop: what it posts to itself takes no lock.
        boost::asio::io_context ioContext (1);
        auto current = std::make_shared<WebSocketSession> (ioContext, link->options);
        current->setQueueMutex (&queueMutex);
        current->onSessionTokenChanged = [weak = std::weak_ptr<Link> (link)] (juce::String token)
        {
            if (const auto l = weak.lock())
                l->tokenChanged (token);
        };

        std::optional<juce::String> token;
        {
            std::scoped_lock lock (queueMutex);
            token = link->latestToken;
        }
        current->setSessionToken (token.has_value() ? *token : link->credentials->get (sessionTokenName));

        {
            // Publishing and draining under one lock: a call made meanwhile
            // either finds the session or waits in the list until drained.
            std::scoped_lock lock (queueMutex);
            if (link->shuttingDown || stop.stop_requested())
            {
                link->threadAsked = false;
                return;
            }

            current->onAlert = link->onAlert;
            link->session = current;
            for (auto& call : link->startupInvokes)
                current->sendInvokePluginMsg (std::move (call));
            link->startupInvokes.clear();
        }

        current->run ("127.0.0.1", juce::String (link->options.resolvePort()));

        {
            // The end stops the loop between two handlers, however busy the
            // link is; what is left of the session goes with the loop.
            const std::stop_callback stopLoop (stop, [&ioContext] { ioContext.stop(); });
            for (;;)
            {
                try
                {
                    ioContext.run();
                    break;
                }
                catch (...)
                {
                    // A handler that throws must not take the link down with it.
                    logCaughtException ("a handler on the link thread threw");
                }
            }
        }

        {
            std::scoped_lock lock (queueMutex);
            link->session.reset();
        }
        current.reset(); // the session dies here, before its loop; its close future becomes ready

        std::scoped_lock lock (queueMutex);
        if (link->shuttingDown || link->startupInvokes.empty() || stop.stop_requested())
        {
            link->threadAsked = false;
            return;
        }
    }
}
} // namespace comm
