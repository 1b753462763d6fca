#include "engine/comm/web-socket/WebSocketManager.h"

#include "engine/comm/CaughtException.h"
#include "engine/comm/LinkServices.h"

#include "engine/comm/web-socket/HostInvocation.h"
#include "engine/comm/web-socket/WebSocketSession.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <thread>

namespace comm
{
namespace
{
    // Beyond the close timeout, how long to wait before dropping the connection.
    constexpr int closeGraceMs = 500;

    // A waiting call's reply would have been purged by now, had it been sent.
    bool hasExpired (const WebSocketManager::StartupInvoke& call, double now)
    {
        return call.expires && call.timeoutMs.has_value() && call.madeAtMs + *call.timeoutMs < now;
    }
} // namespace

WebSocketManager::WebSocketManager (std::shared_ptr<platform::CredentialStore> store,
                                    std::function<void (const juce::String&)> alert,
                                    WebSocketOptions opts)
    : juce::Thread ("WebSocketManager"),
      credentials (std::move (store)),
      onAlert (std::move (alert)),
      options (std::move (opts))
{
}

WebSocketManager::~WebSocketManager()
{
    std::shared_future<void> ended;
    std::weak_ptr<WebSocketSession> closing;
    std::vector<StartupInvoke> dropped;
    {
        std::scoped_lock lock (queueMutex);
        shuttingDown = true;
        dropped = std::move (startupInvokes);
        if (session != nullptr)
        {
            session->close();
            ended = session->get_close_future();
            closing = session;
        }
    }

    if (ended.valid())
        waitUntilEnded (ended, closing);

    // With no session and shuttingDown set, the thread ends at once.
    stopThread (500);
}

void WebSocketManager::sendInvokePluginMsg (juce::String pluginName,
                                            juce::String methodName,
                                            juce::var arg,
                                            std::function<void (juce::var)> onResponse,
                                            std::optional<int> maxPending,
                                            std::optional<int> timeoutMs,
                                            bool expires)
{
    std::scoped_lock lock (queueMutex);
    const int msgId = ++lastMsgId;

    if (shuttingDown)
        return;

    if (session != nullptr)
    {
        session->sendInvokePluginMsg ({ msgId, std::move (pluginName), std::move (methodName), std::move (arg), std::move (onResponse), maxPending, timeoutMs, expires, std::nullopt });
        return;
    }

    const double now = options.now();

    // Calls waiting here count against the pressure limit as awaited replies
    // would, so a poll loop cannot pile them up while the session starts.
    if (maxPending.has_value())
    {
        const auto waiting = std::count_if (startupInvokes.begin(), startupInvokes.end(), [now] (const StartupInvoke& s)
                                            { return s.maxPending.has_value() && s.onResponse && ! hasExpired (s, now); });
        if (waiting > *maxPending)
            return;
    }

    startupInvokes.push_back ({ msgId, std::move (pluginName), std::move (methodName), std::move (arg), std::move (onResponse), maxPending, timeoutMs, expires, now });
    startThreadForWaitingCalls();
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
        std::scoped_lock lock (queueMutex);
        if (session != nullptr)
            session->purgePlaybackPendingResponses();

        // A call still waiting for its session has no awaited reply yet; it
        // loses its callback as that reply would, and is still sent.
        const double now = options.now();
        for (auto& s : startupInvokes)
            if (s.onResponse && (s.maxPending.has_value() || hasExpired (s, now)))
                dropped.push_back (std::exchange (s.onResponse, {}));
    }
}

void WebSocketManager::closeSession()
{
    std::shared_future<void> ended;
    std::weak_ptr<WebSocketSession> closing;
    {
        std::scoped_lock lock (queueMutex);
        if (session == nullptr)
            return;

        session->close();
        ended = session->get_close_future();
        closing = session;
    }

    waitUntilEnded (ended, closing);
}

void WebSocketManager::waitUntilEnded (const std::shared_future<void>& ended, const std::weak_ptr<WebSocketSession>& which)
{
    if (ended.wait_for (std::chrono::milliseconds (options.closeTimeoutMs + closeGraceMs)) == std::future_status::ready)
        return;

    {
        // Compared by owner, so that this thread never holds the last
        // reference: the session must die on its own thread, before its loop.
        std::scoped_lock lock (queueMutex);
        if (session != nullptr && ! which.owner_before (session) && ! session.owner_before (which))
            session->abort();
    }

    ended.wait();
}

void WebSocketManager::handleSessionTokenChanged (juce::String token)
{
    {
        std::scoped_lock lock (queueMutex);
        latestToken = token;
    }

    juce::MessageManager::callAsync ([store = credentials, token]
                                     { store->set (sessionTokenName, token); });
}

void WebSocketManager::startThreadForWaitingCalls()
{
    // A thread that has just found nothing to do is on its way out and would
    // ignore the start: let it go first. It takes no lock on the way.
    while (threadExiting.load() && isThreadRunning())
        std::this_thread::yield();

    startThread();
    threadExiting = false;
}

void WebSocketManager::run()
{
    threadExiting = false;

    for (;;)
    {
        boost::asio::io_context ioContext;
        auto current = std::make_shared<WebSocketSession> (ioContext, options);
        current->setQueueMutex (&queueMutex);
        current->onSessionTokenChanged = [this] (juce::String token)
        { handleSessionTokenChanged (std::move (token)); };

        std::optional<juce::String> token;
        {
            std::scoped_lock lock (queueMutex);
            token = latestToken;
        }
        current->setSessionToken (token.has_value() ? *token : credentials->get (sessionTokenName));

        {
            // Publishing and draining under one lock: a call made meanwhile
            // either finds the session or waits in the list until drained.
            std::scoped_lock lock (queueMutex);
            if (shuttingDown)
            {
                threadExiting = true;
                return;
            }

            current->onAlert = onAlert;
            session = current;
            for (auto& call : startupInvokes)
                current->sendInvokePluginMsg ({ call.msgId, call.pluginName, call.methodName, call.arg, std::move (call.onResponse), call.maxPending, call.timeoutMs, call.expires, call.madeAtMs });
            startupInvokes.clear();
        }

        current->run ("127.0.0.1", juce::String (options.resolvePort()));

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

        {
            std::scoped_lock lock (queueMutex);
            session.reset();
        }
        current.reset(); // the session dies here, before its loop; its close future becomes ready

        std::scoped_lock lock (queueMutex);
        if (shuttingDown || startupInvokes.empty())
        {
            threadExiting = true;
            return;
        }
    }
}
} // namespace comm
