#pragma once

#include "engine/comm/web-socket/WebSocketOptions.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/multi_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace comm
{
/** A call waiting to be written. */
struct PendingInvoke
{
    int msgId = 0; // 1 or more
    juce::String pluginName;
    juce::String methodName;
    juce::var arg;
    // The reply callback waits in the pending-reply table, not here.
};

/** One call handed to a session: what to call, where its reply goes, and how
    long the reply may take. */
struct InvokeRequest
{
    int msgId = 0; // 1 or more
    juce::String pluginName;
    juce::String methodName;
    juce::var arg;
    std::function<void (juce::var)> onResponse; // none: no reply is awaited
    std::optional<int> maxPending; // under the pressure limit: dropped while more replies than this are awaited
    std::optional<int> timeoutMs; // none: the link's call timeout
    bool expires = false; // dropped unanswered at its deadline
    std::optional<double> madeAtMs; // when the caller made it, by the options' clock (none: now)
};

/** A reply awaited: only calls with a callback have one. An expiring reply
    is dropped unanswered after its deadline (the caller asks again); any other
    is answered with a void value at its deadline or when its session is lost,
    so that no caller waits for good. */
struct PendingResponseEntry
{
    std::function<void (juce::var)> onResponse;
    std::optional<double> deadline; // ms on the options' clock
    bool expires = false;
    bool pressureLimited = false;
};

/** One client session with Sibelius Connect on the loopback address: connects,
    upgrades, exchanges the intro, then writes queued invocations one frame at
    a time (playback calls first) and hands each reply to its callback on the
    message thread. A refused token makes it connect again once without one.

    Always owned through a shared pointer. Built and run on the link's thread,
    whose event loop runs every handler; `sendInvokePluginMsg`, `close` and
    `purgePlaybackPendingResponses` may be called from any thread, under the
    queue mutex that the session shares with its manager. The stream is only
    ever used under that mutex (every step of its work on the loop takes it),
    so a caller that finds the session open and no write in flight writes a
    short call's frame itself; the rest is written on the link's thread, and
    every reply reaches its callback on the message thread. */
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession>
{
public:
    WebSocketSession (boost::asio::io_context& ioContext, WebSocketOptions options);
    ~WebSocketSession();

    /** Called on the link's thread with the token each time the session takes
        one from the host or clears it (empty). */
    std::function<void (juce::String)> onSessionTokenChanged;

    /** Called on the message thread with a failure the user must see. */
    std::function<void (const juce::String&)> onAlert;

    /** The manager's queue mutex; set before `run`. */
    void setQueueMutex (std::recursive_mutex* mutex);

    /** The token for the next intro; does not report a change. */
    void setSessionToken (juce::String token);

    /** Starts connecting to 127.0.0.1 at the port (decimal text); the host text
        goes only into the upgrade request. Link's thread. */
    void run (juce::StringRef host, juce::StringRef port);

    /** Asks for the normal close (code 1000): after a write in flight, at once
        otherwise; a scheduled reconnect or a connection still being opened is
        dropped. Any thread. */
    void close();

    /** Drops the connection now, without a close handshake, and ends the
        session; for a close that the host does not answer. Any thread. */
    void abort();

    /** Ready once the session object is gone. */
    std::shared_future<void> get_close_future() const;

    /** Queues one call or drops it under the pressure limit; its timeout
        counts from when the caller made it. Any thread. */
    void sendInvokePluginMsg (InvokeRequest call);

    /** Drops every expired and every pressure-limited awaited reply. Any thread. */
    void purgePlaybackPendingResponses();

    /** The value a caller gets when its reply will never come. */
    static juce::var lostSessionValue() { return {}; }

    /** Messages the user sees when the link fails. */
    static inline const juce::String connectionLostMessage { "Could not stablish connection with Sibelius. Please retry." };
    static inline const juce::String connectionRefusedMessage {
        "Could not establish connection with Sibelius.\n\n"
        "Please make sure that the Sibelius Connect feature is enabled:\n\n"
        "1. Go to File > Preferences > Input Devices\n"
        "2. Under 'Sibelius Connect', tick the checkbox and set the Network port to 1898."
    };

private:
    using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

    // One TCP connection and its WebSocket state. A reconnect builds a new one,
    // so completions of a dropped connection's operations can tell that they
    // are stale and do nothing.
    struct Connection
    {
        explicit Connection (boost::asio::io_context& ioContext) : stream (ioContext) {}
        Stream stream;
        boost::beast::multi_buffer readBuffer;
        bool upgraded = false;
        bool open = false; // intro exchange complete
    };
    using ConnectionPtr = std::shared_ptr<Connection>;
    using ErrorCode = boost::system::error_code;

    // connection side
    void onConnectThenHandshake (ConnectionPtr, ErrorCode);
    void onHandshakeThenSendSibeliusIntro (ConnectionPtr, ErrorCode);
    void onSendSibeliusIntroThenReadReply (ConnectionPtr, ErrorCode, std::size_t);
    void onReadSibIntroReplyThenReadLoop (ConnectionPtr, ErrorCode, std::size_t);
    void runReadLoop (ConnectionPtr);
    void fail (const ConnectionPtr&, ErrorCode);
    void scheduleReconnect();
    void startClose();
    void dropConnection();
    void setTokenAndReport (const juce::String& token);
    void postAlert (const juce::String& message);
    bool isCurrent (const ConnectionPtr& c) const { return c != nullptr && c == connection; }

    // queue side
    void queueInvokePluginMsg (int msgId,
                               juce::String pluginName,
                               juce::String methodName,
                               juce::var arg,
                               std::function<void (juce::var)> onResponse,
                               std::optional<double> deadline,
                               bool expires,
                               bool pressureLimited);
    void pumpQueues();
    /** Whether the call to be written next is short enough for its caller
        to write (WebSocketOptions::callerWritesUpToBytes). */
    bool nextCallIsShort() const;
    void writeNextFromQueue (std::deque<PendingInvoke>& queue, bool& writingFlag, bool isPlayback);
    void onWriteComplete (ConnectionPtr, bool isPlayback, int msgId, ErrorCode);
    void erasePendingInvokeByMsgId (int msgId);
    void handleIncomingMessage (juce::StringRef text);
    void purgeExpiredPendingResponses();
    void purgePollPendingResponses();
    void dropPendingResponses (const std::function<bool (const PendingResponseEntry&)>& shouldDrop);
    using PendingResponsePredicate = std::function<bool (int msgId, const PendingResponseEntry&)>;
    /** Takes the awaited replies the predicate picks out of the table, with their callbacks. */
    std::vector<std::pair<int, std::function<void (juce::var)>>> takePendingResponses (const PendingResponsePredicate& pick);
    /** Answers the picked callers with the lost-session value; true when there were any. */
    bool answerLostCalls (const PendingResponsePredicate& isLost);
    bool isQueued (int msgId) const;
    void armReplyTimer();
    void endOverdueCalls();
    void tellUserOfLossOnce();
    bool onLinkThread() const;

    std::recursive_mutex* queueMutex = nullptr;
    boost::asio::io_context& ioContext;
    const WebSocketOptions options;
    ConnectionPtr connection;
    juce::String host, port;
    bool writingPlayback = false, writingNormal = false;
    bool readingIntroReply = false;
    std::deque<PendingInvoke> playbackQueue, normalQueue;
    std::unordered_map<int, PendingResponseEntry> pendingResponses;
    bool closeRequested = false; // no new writes, no reconnect
    bool closeStarted = false;
    std::promise<void> closePromise;
    std::shared_future<void> closeFuture;
    juce::String sessionToken;
    boost::asio::steady_timer reconnectTimer;
    boost::asio::steady_timer introTimer; // bounds the wait for the intro reply
    boost::asio::steady_timer replyTimer; // wakes at the earliest bound of an awaited reply, or before it
    std::optional<double> replyTimerWakesAt; // when replyTimer wakes, on the system's clock (platform::systemClock)
    bool userToldOfLoss = false;

    JUCE_DECLARE_NON_COPYABLE (WebSocketSession)
};
} // namespace comm
