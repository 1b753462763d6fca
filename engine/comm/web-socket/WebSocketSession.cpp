#include "engine/comm/web-socket/WebSocketSession.h"

#include "engine/comm/CaughtException.h"
#include "engine/comm/web-socket/HostInvocation.h"
#include "lang/Limit.h"
#include "platform/Clock.h"
#include "platform/TextDecoding.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace comm
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace
{
    // A "transport" call with a callback but no timeout of its own waits this long.
    constexpr lang::Limit<int> transportReplyTimeoutMs { "transportReplyTimeoutMs", 3000 };

    std::chrono::milliseconds millis (int ms)
    {
        return std::chrono::milliseconds (std::max (0, ms));
    }

    juce::String transportActionOf (const juce::var& arg)
    {
        return arg.getProperty ("transportAction", {}).toString();
    }

    template <typename Predicate>
    void removeFrom (std::deque<PendingInvoke>& queue, Predicate predicate)
    {
        queue.erase (std::remove_if (queue.begin(), queue.end(), predicate), queue.end());
    }

    /** Runs what it is given on the link's event loop with the queue mutex
        held. Every handler of the stream is bound to it, and with them
        every step of the stream's own work (the parts of a read, the pongs
        and pings it sends itself, the ends of writes), so that the stream
        is only ever used under the mutex: a thread that holds it may start a
        write on the stream itself. */
    template <typename Inner>
    class LockedExecutor
    {
    public:
        LockedExecutor (Inner innerExecutor, std::recursive_mutex* mutex) noexcept
            : inner (std::move (innerExecutor)), queueMutex (mutex) {}

        template <typename Property>
        auto query (const Property& property) const noexcept -> decltype (asio::query (std::declval<const Inner&>(), property))
        {
            return asio::query (inner, property);
        }

        template <typename Property>
        auto require (const Property& property) const
            -> LockedExecutor<std::decay_t<decltype (asio::require (std::declval<const Inner&>(), property))>>
        {
            return { asio::require (inner, property), queueMutex };
        }

        template <typename Property>
        auto prefer (const Property& property) const
            -> LockedExecutor<std::decay_t<decltype (asio::prefer (std::declval<const Inner&>(), property))>>
        {
            return { asio::prefer (inner, property), queueMutex };
        }

        template <typename Function>
        void execute (Function f) const
        {
            inner.execute ([mutex = queueMutex, f = std::move (f)]() mutable
                           {
                               std::scoped_lock lock (*mutex);
                               std::move (f)(); });
        }

        friend bool operator== (const LockedExecutor& a, const LockedExecutor& b) noexcept
        {
            return a.inner == b.inner && a.queueMutex == b.queueMutex;
        }

        friend bool operator!= (const LockedExecutor& a, const LockedExecutor& b) noexcept { return ! (a == b); }

    private:
        template <typename>
        friend class LockedExecutor;

        Inner inner;
        std::recursive_mutex* queueMutex;
    };

    /** The handler, run under the queue mutex on the loop. */
    template <typename Handler>
    auto underMutex (asio::io_context& loop, std::recursive_mutex* mutex, Handler&& handler)
    {
        return asio::bind_executor (LockedExecutor<asio::io_context::executor_type> (loop.get_executor(), mutex), std::forward<Handler> (handler));
    }

    // A callback that will never run may still hold a tool's objects: let it go
    // on the message thread, where those objects live.
    void releaseOnMessageThread (std::vector<std::function<void (juce::var)>> callbacks)
    {
        if (! callbacks.empty())
            juce::MessageManager::callAsync ([dropped = std::move (callbacks)] {});
    }
} // namespace

WebSocketSession::WebSocketSession (asio::io_context& context, WebSocketOptions opts)
    : ioContext (context),
      options (std::move (opts)),
      closeFuture (closePromise.get_future().share()),
      reconnectTimer (context),
      introTimer (context),
      replyTimer (context)
{
}

WebSocketSession::~WebSocketSession()
{
    // The kit's own close drops what still waits, for the kit is going away;
    // any other end of the session answers every caller still waiting.
    if (! closeRequested)
        answerLostCalls ([] (int, const PendingResponseEntry& e)
                         { return ! e.expires; });
    dropPendingResponses ([] (const PendingResponseEntry&)
                          { return true; });
    closePromise.set_value();
}

void WebSocketSession::setQueueMutex (std::recursive_mutex* mutex)
{
    queueMutex = mutex;
}

void WebSocketSession::setSessionToken (juce::String token)
{
    std::scoped_lock lock (*queueMutex);
    sessionToken = std::move (token);
}

std::shared_future<void> WebSocketSession::get_close_future() const
{
    return closeFuture;
}

bool WebSocketSession::onLinkThread() const
{
    return ioContext.get_executor().running_in_this_thread();
}

//==============================================================================
// Connection side

void WebSocketSession::run (juce::StringRef hostText, juce::StringRef portText)
{
    std::scoped_lock lock (*queueMutex);
    host = hostText;
    port = portText;

    if (closeRequested)
        return;

    auto c = std::make_shared<Connection> (ioContext);
    connection = c;
    c->stream.read_message_max (options.maxFrameBytes);

    // Nobody else's listener ever hears from the kit: without the user's own
    // Sibelius behind the port, the kit acts as when no host is there.
    if (! options.mayConnectTo (port.getIntValue()))
    {
        asio::post (ioContext, [self = shared_from_this(), c] { self->fail (c, asio::error::connection_refused); });
        return;
    }

    // Always the loopback address: Sibelius Connect listens nowhere else, and
    // no name is ever resolved.
    const asio::ip::tcp::endpoint endpoint (asio::ip::address_v4::loopback(), (unsigned short) port.getIntValue());
    auto& tcp = beast::get_lowest_layer (c->stream);
    tcp.expires_after (millis (options.connectTimeoutMs));
    tcp.async_connect (endpoint, underMutex (ioContext, queueMutex, [self = shared_from_this(), c] (ErrorCode ec)
                                             { self->onConnectThenHandshake (c, ec); }));
}

void WebSocketSession::onConnectThenHandshake (ConnectionPtr c, ErrorCode ec)
{
    std::scoped_lock lock (*queueMutex);
    if (! isCurrent (c))
        return;

    if (ec)
        return fail (c, ec);

    // From here the WebSocket layer keeps its own time: the upgrade is bounded,
    // then a silent peer is pinged and given up after the idle time.
    beast::get_lowest_layer (c->stream).expires_never();
    c->stream.set_option (websocket::stream_base::timeout { millis (options.handshakeTimeoutMs), millis (options.idleTimeoutMs), true });

    c->stream.async_handshake (host.toStdString(), "/", underMutex (ioContext, queueMutex, [self = shared_from_this(), c] (ErrorCode e)
                                                                    { self->onHandshakeThenSendSibeliusIntro (c, e); }));
}

void WebSocketSession::onHandshakeThenSendSibeliusIntro (ConnectionPtr c, ErrorCode ec)
{
    std::scoped_lock lock (*queueMutex);
    if (! isCurrent (c))
        return;

    if (ec)
        return fail (c, ec);

    c->upgraded = true;
    c->stream.text (true);

    auto text = std::make_shared<std::string> (invocation::makeIntro (sessionToken).toStdString());
    c->stream.async_write (asio::buffer (*text), underMutex (ioContext, queueMutex, [self = shared_from_this(), c, text] (ErrorCode e, std::size_t n)
                                                             { self->onSendSibeliusIntroThenReadReply (c, e, n); }));
}

void WebSocketSession::onSendSibeliusIntroThenReadReply (ConnectionPtr c, ErrorCode ec, std::size_t)
{
    std::scoped_lock lock (*queueMutex);
    if (! isCurrent (c))
        return;

    if (ec)
        return fail (c, ec);

    if (readingIntroReply)
        return;

    readingIntroReply = true;

    // A host that answers pings but never the intro would hold every call:
    // the reply gets the upgrade's time, like the upgrade itself.
    introTimer.expires_after (millis (options.handshakeTimeoutMs));
    introTimer.async_wait ([self = shared_from_this(), c] (ErrorCode e)
                           {
                               std::scoped_lock queueLock (*self->queueMutex);
                               if (! e && self->isCurrent (c) && ! c->open)
                                   self->fail (c, asio::error::timed_out); });

    c->stream.async_read (c->readBuffer, underMutex (ioContext, queueMutex, [self = shared_from_this(), c] (ErrorCode e, std::size_t n)
                                                     { self->onReadSibIntroReplyThenReadLoop (c, e, n); }));
}

void WebSocketSession::onReadSibIntroReplyThenReadLoop (ConnectionPtr c, ErrorCode ec, std::size_t)
{
    std::scoped_lock lock (*queueMutex);
    if (! isCurrent (c))
        return;

    readingIntroReply = false;
    introTimer.cancel();
    if (ec)
    {
        // Our own close ends the wait for the intro reply; that is no failure.
        if (closeRequested)
            return dropConnection();
        return fail (c, ec);
    }

    const auto bytes = beast::buffers_to_string (c->readBuffer.data());
    c->readBuffer.clear();
    setTokenAndReport (invocation::readIntroReplyToken (platform::decodeUtf8 (bytes.data(), bytes.size())));

    c->open = true;
    runReadLoop (c);
    pumpQueues();
}

void WebSocketSession::runReadLoop (ConnectionPtr c)
{
    c->stream.async_read (c->readBuffer, underMutex (ioContext, queueMutex, [self = shared_from_this(), c] (ErrorCode ec, std::size_t)
                                                     {
                                                         if (! self->isCurrent (c) || ec == asio::error::operation_aborted)
                                                             return;

                                                         if (ec == websocket::error::closed)
                                                             return self->dropConnection(); // the host closed: no alert, no reconnect

                                                         if (ec)
                                                         {
                                                             if (self->closeRequested)
                                                                 return self->dropConnection();
                                                             return self->fail (c, ec);
                                                         }

                                                         const auto bytes = beast::buffers_to_string (c->readBuffer.data());
                                                         auto text = platform::decodeUtf8 (bytes.data(), bytes.size());
                                                         c->readBuffer.clear();

                                                         // A reply is read without holding up the senders,
                                                         // nor a close: next on this thread, the mutex let go.
                                                         asio::post (self->ioContext, [self, c, text = std::move (text)]
                                                                     {
                                                                         self->handleIncomingMessage (text);
                                                                         std::scoped_lock lock (*self->queueMutex);
                                                                         if (self->isCurrent (c))
                                                                             self->runReadLoop (c); }); }));
}

void WebSocketSession::fail (const ConnectionPtr& c, ErrorCode ec)
{
    std::scoped_lock lock (*queueMutex);
    if (! isCurrent (c))
        return;

    const bool duringIntro = c->upgraded && ! c->open;
    const bool wasOpen = c->open;
    dropConnection();

    if (ec == asio::error::connection_reset || ec == asio::error::connection_aborted)
    {
        // The host refuses a token it does not know by dropping the connection
        // while the intro waits for its answer: only then is the token gone.
        // Without a token the refusal is of the kit itself.
        if (duringIntro && sessionToken.isNotEmpty())
        {
            setTokenAndReport ({});
            scheduleReconnect();
            return;
        }
        // A session that was open is taken up again, with the same token.
        // The calls it had written are lost with the connection; those
        // still queued go out on the next one.
        if (wasOpen)
        {
            answerLostCalls ([this] (int msgId, const PendingResponseEntry& e)
                             { return ! e.expires && ! isQueued (msgId); });
            return scheduleReconnect();
        }
        tellUserOfLossOnce();
    }
    else if (ec == asio::error::connection_refused)
    {
        postAlert (connectionRefusedMessage);
    }
    else if (ec == websocket::error::message_too_big)
    {
        // The host is there and answered; what it sent was too large. Said
        // as it is, and only that: a lost link would send the user to retry
        // the same request.
        userToldOfLoss = true;
        postAlert (invocation::frameTooLargeMessage (options.maxFrameBytes));
    }
    else if ((ec == asio::error::timed_out && duringIntro) || wasOpen)
    {
        // A host that never answered the intro, fell silent or sent a
        // garbled frame: the session ends here and its callers are
        // answered as it goes. None of it says anything about the token,
        // which stays for the next session.
        tellUserOfLossOnce();
    }
}

void WebSocketSession::scheduleReconnect()
{
    std::scoped_lock lock (*queueMutex);
    if (closeRequested)
        return;

    reconnectTimer.expires_after (millis (options.reconnectDelayMs));
    reconnectTimer.async_wait ([self = shared_from_this()] (ErrorCode ec)
                               {
                                   if (ec)
                                       return;
                                   std::scoped_lock lock2 (*self->queueMutex);
                                   self->run (self->host, self->port); });
}

void WebSocketSession::close()
{
    std::scoped_lock lock (*queueMutex);
    closeRequested = true;

    asio::post (ioContext, [weak = weak_from_this()]
                {
                    if (auto self = weak.lock())
                    {
                        std::scoped_lock lock2 (*self->queueMutex);
                        self->reconnectTimer.cancel();
                        if (! self->writingPlayback && ! self->writingNormal)
                            self->startClose();
                    } });
}

void WebSocketSession::abort()
{
    std::scoped_lock lock (*queueMutex);
    closeRequested = true;

    asio::post (ioContext, [weak = weak_from_this()]
                {
                    if (auto self = weak.lock())
                    {
                        std::scoped_lock lock2 (*self->queueMutex);
                        self->closeStarted = true;
                        self->reconnectTimer.cancel();
                        self->dropConnection();
                    } });
}

void WebSocketSession::startClose()
{
    std::scoped_lock lock (*queueMutex);
    if (closeStarted)
        return;

    closeStarted = true;
    reconnectTimer.cancel();

    if (connection == nullptr)
        return;

    // Before the upgrade there is no WebSocket to close: just let go.
    if (! connection->upgraded)
        return dropConnection();

    auto c = connection;
    c->stream.set_option (websocket::stream_base::timeout { millis (options.closeTimeoutMs), millis (options.idleTimeoutMs), true });
    c->stream.async_close (websocket::close_code::normal, underMutex (ioContext, queueMutex, [self = shared_from_this(), c] (ErrorCode ec)
                                                                      {
                                                                          if (! self->isCurrent (c))
                                                                              return;
                                                                          if (ec)
                                                                              return self->fail (c, ec);
                                                                          self->dropConnection(); }));
}

void WebSocketSession::dropConnection()
{
    if (connection != nullptr)
    {
        // Pending operations complete with an error and find themselves stale.
        beast::get_lowest_layer (connection->stream).close();
        connection.reset();
    }
    introTimer.cancel();
    replyTimer.cancel();
    replyTimerWakesAt.reset();
    readingIntroReply = false;
}

void WebSocketSession::setTokenAndReport (const juce::String& token)
{
    sessionToken = token;
    if (onSessionTokenChanged)
        onSessionTokenChanged (token);
}

void WebSocketSession::tellUserOfLossOnce()
{
    if (! std::exchange (userToldOfLoss, true))
        postAlert (connectionLostMessage);
}

void WebSocketSession::postAlert (const juce::String& message)
{
    if (onAlert)
        juce::MessageManager::callAsync ([report = onAlert, message]
                                         { report (message); });
}

//==============================================================================
// Queue side

void WebSocketSession::sendInvokePluginMsg (InvokeRequest call)
{
    std::scoped_lock lock (*queueMutex);
    purgeExpiredPendingResponses();

    if (call.methodName == "transport" && call.onResponse)
    {
        call.expires = true;
        if (! call.timeoutMs.has_value())
            call.timeoutMs = transportReplyTimeoutMs;
    }

    if (call.maxPending.has_value())
    {
        const auto pending = std::count_if (pendingResponses.begin(), pendingResponses.end(), [] (const auto& e)
                                            { return e.second.pressureLimited; });
        if (pending > *call.maxPending)
            return;
    }

    // Every awaited reply has a bound: its own timeout, else the link's.
    std::optional<double> deadline;
    if (call.timeoutMs.has_value())
        deadline = call.madeAtMs.value_or (options.now()) + *call.timeoutMs;
    else if (call.onResponse && ! call.expires)
        deadline = call.madeAtMs.value_or (options.now()) + options.callTimeoutMs;

    queueInvokePluginMsg (call.msgId, std::move (call.pluginName), std::move (call.methodName), std::move (call.arg), std::move (call.onResponse), deadline, call.expires, call.maxPending.has_value());
}

void WebSocketSession::queueInvokePluginMsg (int msgId,
                                             juce::String pluginName,
                                             juce::String methodName,
                                             juce::var arg,
                                             std::function<void (juce::var)> onResponse,
                                             std::optional<double> deadline,
                                             bool expires,
                                             bool pressureLimited)
{
    std::scoped_lock lock (*queueMutex);
    purgeExpiredPendingResponses();

    PendingInvoke call { msgId, std::move (pluginName), std::move (methodName), std::move (arg) };
    const bool isTransport = call.methodName == "transport";
    const auto isUpdate = [] (const PendingInvoke& p)
    { return invocation::isPlaybackUpdateMethod (p.methodName); };

    if (isTransport && call.arg.isObject() && transportActionOf (call.arg) == "Stop")
    {
        purgePollPendingResponses();
        removeFrom (playbackQueue, isUpdate);
    }

    if (invocation::isPlaybackUpdateMethod (call.methodName))
    {
        removeFrom (playbackQueue, isUpdate);
        playbackQueue.push_back (std::move (call));
    }
    else if (isTransport)
    {
        if (call.arg.isObject())
        {
            const auto action = transportActionOf (call.arg);
            removeFrom (playbackQueue, [&action] (const PendingInvoke& p)
                        { return p.methodName == "transport" && p.arg.isObject() && transportActionOf (p.arg) == action; });
        }
        playbackQueue.push_front (std::move (call));
    }
    else
    {
        normalQueue.push_back (std::move (call));
    }

    if (onResponse)
        pendingResponses.try_emplace (msgId, PendingResponseEntry { std::move (onResponse), deadline, expires, pressureLimited });

    pumpQueues();
}

void WebSocketSession::pumpQueues()
{
    // The next call's frame, when it is short, is written by the thread that
    // made the call: the stream is only used under the queue mutex, which it
    // holds (LockedExecutor). A long one is made and written on the link's
    // thread, so that its caller is not held up.
    if (! onLinkThread() && ! nextCallIsShort())
    {
        asio::post (ioContext, [weak = weak_from_this()]
                    {
                        if (auto self = weak.lock())
                        {
                            std::scoped_lock lock (*self->queueMutex);
                            self->pumpQueues();
                        } });
        return;
    }

    writeNextFromQueue (playbackQueue, writingPlayback, true);
    writeNextFromQueue (normalQueue, writingNormal, false);
    armReplyTimer();
}

bool WebSocketSession::nextCallIsShort() const
{
    const auto& queue = playbackQueue.empty() ? normalQueue : playbackQueue;
    return ! queue.empty() && options.callerWritesUpToBytes > 0 && invocation::argumentFitsIn (queue.front().arg, options.callerWritesUpToBytes);
}

void WebSocketSession::armReplyTimer()
{
    std::scoped_lock lock (*queueMutex);

    // Before the session opens, the connect and intro bounds hold instead.
    if (connection == nullptr || ! connection->open)
        return;

    std::optional<double> earliest;
    for (const auto& [msgId, e] : pendingResponses)
        if (! e.expires && e.deadline.has_value())
            earliest = std::min (*e.deadline, earliest.value_or (*e.deadline));

    if (! earliest.has_value())
        return;

    // Armed only to wake sooner: every call pumps the queues twice, and
    // moving the timer each time cost each round trip a system call and a
    // cancelled wait. A timer that wakes for a call already answered finds
    // nothing overdue and is set for the next bound.
    // Compared on the system's clock, which the timer runs on: the
    // options' clock may be moved by a test.
    const int waitMs = (int) std::ceil (*earliest - options.now()) + 1;
    const double wakeAt = platform::systemClock()->now() + std::max (0, waitMs);
    if (replyTimerWakesAt.has_value() && *replyTimerWakesAt <= wakeAt)
        return;

    replyTimerWakesAt = wakeAt;
    replyTimer.expires_after (millis (waitMs));
    replyTimer.async_wait ([weak = weak_from_this()] (ErrorCode ec)
                           {
                               if (ec)
                                   return;
                               if (auto self = weak.lock())
                               {
                                   std::scoped_lock lock2 (*self->queueMutex);
                                   self->replyTimerWakesAt.reset();
                                   self->endOverdueCalls();
                                   self->armReplyTimer();
                               } });
}

void WebSocketSession::endOverdueCalls()
{
    const double now = options.now();
    const bool anyOverdue = answerLostCalls ([now] (int, const PendingResponseEntry& e)
                                             { return ! e.expires && e.deadline.has_value() && *e.deadline <= now; });

    // A host this slow has stopped answering: say so once.
    if (anyOverdue)
        tellUserOfLossOnce();
}

bool WebSocketSession::isQueued (int msgId) const
{
    const auto has = [msgId] (const std::deque<PendingInvoke>& queue)
    { return std::any_of (queue.begin(), queue.end(), [msgId] (const PendingInvoke& p) { return p.msgId == msgId; }); };
    return has (playbackQueue) || has (normalQueue);
}

bool WebSocketSession::answerLostCalls (const PendingResponsePredicate& isLost)
{
    std::optional<std::scoped_lock<std::recursive_mutex>> lock;
    if (queueMutex != nullptr)
        lock.emplace (*queueMutex);

    auto lost = takePendingResponses (isLost);
    for (auto& [msgId, callback] : lost)
    {
        // A call its caller has given up on must not run later either,
        // unless it is already on its way.
        const bool inFlight = (writingPlayback && ! playbackQueue.empty() && playbackQueue.front().msgId == msgId)
                              || (writingNormal && ! normalQueue.empty() && normalQueue.front().msgId == msgId);
        if (! inFlight && queueMutex != nullptr)
            erasePendingInvokeByMsgId (msgId);

        juce::MessageManager::callAsync ([callback = std::move (callback), msgId = msgId]
                                         {
                                             try
                                             {
                                                 callback (lostSessionValue());
                                             }
                                             catch (...)
                                             {
                                                 logCaughtException ("a reply callback threw on a lost call (msg " + juce::String (msgId) + ")");
                                             } });
    }
    return ! lost.empty();
}

void WebSocketSession::writeNextFromQueue (std::deque<PendingInvoke>& queue, bool& writingFlag, bool isPlayback)
{
    std::scoped_lock lock (*queueMutex);
    if (connection == nullptr || ! connection->open || closeRequested
        || writingPlayback || writingNormal || queue.empty())
        return;

    writingFlag = true;
    const auto& call = queue.front();
    const int msgId = call.msgId;
    auto text = std::make_shared<std::string> (invocation::makeInvocation (msgId, call.pluginName, call.methodName, call.arg).toStdString());

    auto c = connection;
    c->stream.async_write (asio::buffer (*text), underMutex (ioContext, queueMutex, [self = shared_from_this(), c, text, isPlayback, msgId] (ErrorCode ec, std::size_t)
                                                             { self->onWriteComplete (c, isPlayback, msgId, ec); }));
}

void WebSocketSession::onWriteComplete (ConnectionPtr c, bool isPlayback, int msgId, ErrorCode ec)
{
    std::scoped_lock lock (*queueMutex);
    (isPlayback ? writingPlayback : writingNormal) = false;

    // A frame of a connection that has gone stays queued and is written again
    // once the next connection is open.
    if (isCurrent (c))
    {
        if (ec)
            return fail (c, ec);

        erasePendingInvokeByMsgId (msgId);
        purgeExpiredPendingResponses();
    }

    if (closeRequested)
        startClose();
    else
        pumpQueues();
}

void WebSocketSession::erasePendingInvokeByMsgId (int msgId)
{
    std::scoped_lock lock (*queueMutex);
    for (auto* queue : { &playbackQueue, &normalQueue })
    {
        auto found = std::find_if (queue->begin(), queue->end(), [msgId] (const PendingInvoke& p)
                                   { return p.msgId == msgId; });
        if (found != queue->end())
        {
            queue->erase (found);
            return;
        }
    }
}

void WebSocketSession::handleIncomingMessage (juce::StringRef text)
{
    auto reply = options.readReply ? options.readReply (text) : invocation::readReply (text);
    if (! reply.has_value())
        return;

    std::function<void (juce::var)> callback;
    {
        std::scoped_lock lock (*queueMutex);
        purgeExpiredPendingResponses();
        if (auto found = pendingResponses.find (reply->msgId); found != pendingResponses.end())
        {
            callback = std::move (found->second.onResponse);
            pendingResponses.erase (found);
        }
        purgeExpiredPendingResponses();
    }

    if (! callback)
        return;

    // The value parsed here crosses to the message thread as it is: this
    // thread lets go of the frame it came in once it is read, and of the
    // value itself once the call is posted, so the callback gets a value that
    // shares nothing with this thread. It used to be written back to text
    // here and parsed again there, which took twice the time and the memory.
    juce::MessageManager::callAsync ([callback = std::move (callback), value = std::move (reply->methodRes), msgId = reply->msgId]
                                     {
                                         try
                                         {
                                             callback (value);
                                         }
                                         catch (...)
                                         {
                                             logCaughtException ("a reply callback threw (msg " + juce::String (msgId) + ")");
                                         } });
}

std::vector<std::pair<int, std::function<void (juce::var)>>> WebSocketSession::takePendingResponses (const PendingResponsePredicate& pick)
{
    std::vector<std::pair<int, std::function<void (juce::var)>>> taken;
    for (auto it = pendingResponses.begin(); it != pendingResponses.end();)
    {
        if (pick (it->first, it->second))
        {
            taken.emplace_back (it->first, std::move (it->second.onResponse));
            it = pendingResponses.erase (it);
        }
        else
        {
            ++it;
        }
    }
    return taken;
}

void WebSocketSession::dropPendingResponses (const std::function<bool (const PendingResponseEntry&)>& shouldDrop)
{
    std::vector<std::function<void (juce::var)>> dropped;
    for (auto& [msgId, callback] : takePendingResponses ([&shouldDrop] (int, const PendingResponseEntry& e) { return shouldDrop (e); }))
        dropped.push_back (std::move (callback));
    releaseOnMessageThread (std::move (dropped));
}

void WebSocketSession::purgeExpiredPendingResponses()
{
    std::scoped_lock lock (*queueMutex);

    // Runs several times a round trip, and most calls never expire: only
    // a table that holds an expiring reply reads the clock and is swept.
    if (std::none_of (pendingResponses.begin(), pendingResponses.end(), [] (const auto& e) { return e.second.expires; }))
        return;

    const double now = options.now();
    dropPendingResponses ([now] (const PendingResponseEntry& e)
                          { return e.expires && e.deadline.has_value() && *e.deadline < now; });
}

void WebSocketSession::purgePollPendingResponses()
{
    std::scoped_lock lock (*queueMutex);
    dropPendingResponses ([] (const PendingResponseEntry& e)
                          { return e.pressureLimited; });
}

void WebSocketSession::purgePlaybackPendingResponses()
{
    std::scoped_lock lock (*queueMutex);
    purgeExpiredPendingResponses();
    purgePollPendingResponses();
}
} // namespace comm
