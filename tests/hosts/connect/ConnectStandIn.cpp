/*
 * Runs a loopback WebSocket server on its own thread, playing the far side of a connection to the
 * kit and recording what passes. The constructor opens the port and starts an Asio loop; each
 * accepted socket gets a Peer, which goes through HTTP upgrade, intro message and intro reply,
 * then answers invocations. Settings and records sit in Impl under one mutex, so a test thread can
 * change or copy them while the loop runs. Actions on a connection are posted to the loop instead,
 * because sockets and Peer state are used there without a lock. Deviations from the expected
 * protocol are collected as texts, mostly without ending the connection.
 */
#include "tests/hosts/connect/ConnectStandIn.h"

#include "tests/hosts/connect/ConnectJson.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <thread>

namespace qvhosts
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace
{
    // Stands in when no handler is set: true for a connect request, a void var (written as JSON
    // null) for a guest request, and the call's own argument echoed back for any other method.
    juce::var defaultResult (const ConnectStandIn::Invocation& call)
    {
        if (call.methodName == "connectRequest")
            return true;
        if (call.methodName == "HandleGuestRequest")
            return {};
        return call.arg;
    }

    // Reads one client frame (masked, RFC 6455) from the front of `bytes`; false
    // while the frame is incomplete.
    bool takeClientFrame (std::string& bytes, bool& fin, int& opcode, std::string& payload)
    {
        // Nothing is erased from `bytes` until a whole frame is there, so after a false the caller
        // appends more data and the parse starts again from the first byte. `fin` and `opcode` may
        // already have been overwritten by then.
        if (bytes.size() < 2)
            return false;

        const auto byte = [&bytes] (std::size_t i)
        { return (std::uint8_t) bytes[i]; };
        fin = (byte (0) & 0x80) != 0;
        opcode = byte (0) & 0x0f;
        const bool masked = (byte (1) & 0x80) != 0;
        std::uint64_t length = byte (1) & 0x7f;
        std::size_t pos = 2;

        // A 7-bit length of 126 or 127 announces a 16-bit or 64-bit big-endian length instead. For
        // example, second byte 0xFE is masked with marker 126; following bytes 0x01 0x2C give
        // length 300, the mask then ends at offset 8, and the whole frame takes 308 bytes.
        if (length == 126)
        {
            if (bytes.size() < 4)
                return false;
            length = ((std::uint64_t) byte (2) << 8) | byte (3);
            pos = 4;
        }
        else if (length == 127)
        {
            if (bytes.size() < 10)
                return false;
            length = 0;
            for (std::size_t i = 2; i < 10; ++i)
                length = (length << 8) | byte (i);
            pos = 10;
        }

        std::array<std::uint8_t, 4> mask {};
        if (masked)
        {
            if (bytes.size() < pos + 4)
                return false;
            for (std::size_t i = 0; i < 4; ++i)
                mask[i] = byte (pos + i);
            pos += 4;
        }

        if (bytes.size() < pos + length)
            return false;

        payload = bytes.substr (pos, (std::size_t) length);
        // Unmasking XORs each payload byte with the mask byte at its index modulo 4, counted from
        // the start of this frame's payload.
        if (masked)
            for (std::size_t i = 0; i < payload.size(); ++i)
                payload[i] = (char) ((std::uint8_t) payload[i] ^ mask[i % 4]);

        // Bytes after this frame stay in place, as one read can deliver several frames or the
        // start of the next.
        bytes.erase (0, pos + (std::size_t) length);
        return true;
    }
} // namespace

//==============================================================================
struct ConnectStandIn::Impl
{
    struct Peer;

    // Declared first and so destroyed last, since the acceptor below refers to it.
    asio::io_context ioContext;
    tcp::acceptor acceptor { ioContext };
    std::thread thread;

    // Guards the settings and records below, and the ping counters, but not `peers`. It isn't
    // recursive, so code holding it must not call error(), withConnection() or a Peer's record().
    mutable std::mutex mutex;
    Handler handler;
    juce::String issuedToken { "standin-token" };
    Refuse refuse = Refuse::nobody;
    std::optional<std::string> introReplyText;
    bool holdIntroReplies = false, holdReplies = false, duplicateReplies = false, neverAnswerClose = false;
    // Weak pointers, so a held reply doesn't keep a finished connection alive; those that have
    // expired are skipped on release.
    std::vector<std::weak_ptr<Peer>> heldIntros;
    std::vector<std::pair<std::weak_ptr<Peer>, std::string>> heldReplies;

    std::vector<Frame> frames;
    std::vector<Invocation> invocations;
    std::vector<Connection> connections;
    std::vector<std::string> errors;

    std::vector<std::weak_ptr<Peer>> peers; // stand-in thread only
    int pings = 0, pongs = 0;

    void accept();
    std::shared_ptr<Peer> newestLive();

    // Runs `fn` on the stand-in's thread with the newest live connection, if any.
    template <typename Fn>
    void withNewestLive (Fn fn)
    {
        asio::post (ioContext, [this, fn = std::move (fn)]
                    {
                        if (auto p = newestLive())
                            fn (*p); });
    }

    void error (int connection, const std::string& what)
    {
        std::scoped_lock lock (mutex);
        errors.push_back ("connection " + std::to_string (connection) + ": " + what);
    }

    // Runs `fn` on the record of a connection with the mutex held, so `fn` must be short and must
    // not lock again. Ids start at 1 and records are never removed, which makes id - 1 a lasting
    // index.
    template <typename Fn>
    void withConnection (int id, Fn&& fn)
    {
        std::scoped_lock lock (mutex);
        fn (connections.at ((std::size_t) id - 1));
    }
};

// One connection, used on the loop's thread. Its pending asynchronous operations own it through
// the shared pointer each completion handler captures; Impl keeps just a weak one, so a Peer goes
// away once nothing is pending.
struct ConnectStandIn::Impl::Peer : std::enable_shared_from_this<Peer>
{
    Peer (ConnectStandIn::Impl& o, tcp::socket socket, int connectionId)
        : owner (o), ws (std::move (socket)), id (connectionId)
    {
    }

    ConnectStandIn::Impl& owner;
    websocket::stream<beast::tcp_stream> ws;
    int id;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    // Messages waiting to be sent, each with its binary flag. The front one stays here while it is
    // being written, because the write refers to its bytes.
    std::deque<std::pair<bool, std::string>> outbox;
    bool writing = false;
    // Loop-side mark that the connection is over, tested before new reads and writes. markEnded()
    // copies it to the Connection record for other threads.
    bool ended = false;
    bool pinging = false; // one ping at a time, as the stream allows

    // Raw reading, for a peer that must not answer the kit's close.
    bool raw = false;
    std::string rawBytes, rawMessage;
    int rawOpcode = 1;
    std::array<char, 8192> rawChunk {};

    void start()
    {
        http::async_read (ws.next_layer(), buffer, request, [self = shared_from_this()] (ErrorCode ec, std::size_t)
                          { self->onRequest (ec); });
    }

    void onRequest (ErrorCode ec)
    {
        if (ec)
            return markEnded();

        const std::string target (request.target());
        const std::string hostField (request[http::field::host]);
        owner.withConnection (id, [&] (ConnectStandIn::Connection& c)
                              { c.target = target; c.hostField = hostField; });

        if (target != "/")
            owner.error (id, "upgrade target is '" + target + "', not '/'");
        if (hostField != "127.0.0.1")
            owner.error (id, "upgrade Host is '" + hostField + "', not '127.0.0.1'");
        if (! websocket::is_upgrade (request))
        {
            owner.error (id, "not a WebSocket upgrade");
            return markEnded();
        }

        // The callback captures a plain `this` because the stream owning it is a member of this
        // Peer; a shared pointer here would form a cycle and keep the Peer alive. Beast calls it
        // from within reads on the stream, so a connection read raw counts no pongs.
        ws.control_callback ([this] (websocket::frame_type kind, beast::string_view)
                             {
                                 if (kind == websocket::frame_type::pong)
                                 {
                                     std::scoped_lock lock (owner.mutex);
                                     ++owner.pongs;
                                 } });
        ws.async_accept (request, [self = shared_from_this()] (ErrorCode e)
                         { self->onAccept (e); });
    }

    // A ping, unless one is still on its way; answered by a pong the
    // control callback counts.
    void ping()
    {
        if (ended || pinging)
            return;
        pinging = true;
        {
            std::scoped_lock lock (owner.mutex);
            ++owner.pings;
        }
        ws.async_ping ({}, [self = shared_from_this()] (ErrorCode)
                       { self->pinging = false; });
    }

    void onAccept (ErrorCode ec)
    {
        if (ec)
            return markEnded();
        // The buffer used for the HTTP request now collects WebSocket messages, so anything left
        // in it is dropped to let the intro start clean.
        buffer.consume (buffer.size());
        ws.async_read (buffer, [self = shared_from_this()] (ErrorCode e, std::size_t)
                       { self->onIntro (e); });
    }

    // Handles the first message, which has to be the intro. It is recorded and checked before any
    // refusal, so a refused connection still shows its intro and token.
    void onIntro (ErrorCode ec)
    {
        if (ec)
            return onReadError (ec);

        const auto text = takeBuffer();
        record (ConnectStandIn::Direction::fromKit, ! ws.got_text(), text);

        const auto intro = juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
        const auto token = checkIntro (intro);
        owner.withConnection (id, [&] (ConnectStandIn::Connection& c)
                              { c.intro = juce::String::fromUTF8 (text.data(), (int) text.size()); c.presentedToken = token; });

        ConnectStandIn::Refuse refuse;
        bool hold;
        {
            // The settings are sampled once, when the intro arrives. Changing the refusal or the
            // unanswered close later affects connections whose intro is still to come, not this
            // one.
            std::scoped_lock lock (owner.mutex);
            refuse = owner.refuse;
            hold = owner.holdIntroReplies;
            raw = owner.neverAnswerClose;
            // Queued under the same lock that read the flag, so a release can't slip in between. A
            // connection refused below stays in the list too, but sendIntroReply() then returns
            // early because it has ended.
            if (hold)
                owner.heldIntros.push_back (weak_from_this());
        }

        if (refuse == ConnectStandIn::Refuse::everyone || (refuse == ConnectStandIn::Refuse::tokens && token.isNotEmpty()))
        {
            owner.withConnection (id, [] (ConnectStandIn::Connection& c)
                                  { c.refused = true; });
            return reset();
        }

        // Read on while the reply is held: the kit may close meanwhile.
        readNext();
        if (! hold)
            sendIntroReply();
    }

    // Records every broken rule it finds and returns the presented token, or an empty string when
    // there is none. The intro carries either `sessionToken` or `plugins` as its fourth member,
    // never both.
    juce::String checkIntro (const juce::var& intro)
    {
        if (! intro.isObject())
        {
            owner.error (id, "intro is not a JSON object");
            return {};
        }

        const auto names = memberNames (intro);
        const bool withToken = names.contains ("sessionToken");
        const juce::StringArray expected { "message", "clientName", "handshakeVersion", withToken ? "sessionToken" : "plugins" };
        // Compares order as well as names: the same four members in another order, or a fifth one,
        // are reported.
        if (names != expected)
            owner.error (id, "intro members are " + names.joinIntoString (",").toStdString());
        if (intro["message"].toString() != "connect")
            owner.error (id, "intro message is not 'connect'");
        if (intro["clientName"].toString().isEmpty())
            owner.error (id, "intro has no client name");
        if (intro["handshakeVersion"].toString() != "1.0")
            owner.error (id, "intro handshakeVersion is not '1.0'");

        if (withToken)
        {
            if (! intro["sessionToken"].isString() || intro["sessionToken"].toString().isEmpty())
                owner.error (id, "intro sessionToken is not a non-empty text");
            return intro["sessionToken"].toString();
        }

        const auto* plugins = intro["plugins"].getArray();
        if (plugins == nullptr || plugins->size() != 1 || (*plugins)[0].toString() != "KWE")
            owner.error (id, "intro plugins is not [\"KWE\"]");
        return {};
    }

    // Called straight from onIntro() or later from releaseIntroReplies(). The reply is built at
    // that moment, so a token or reply text set while the reply was held still takes effect.
    void sendIntroReply()
    {
        if (ended)
            return;

        std::string reply;
        {
            std::scoped_lock lock (owner.mutex);
            if (owner.introReplyText.has_value())
            {
                reply = *owner.introReplyText;
            }
            else
            {
                // Reads the record directly, as withConnection() would lock the mutex already held
                // here. A token the client presented is handed back to it; without one it gets the
                // issued token.
                const auto presented = owner.connections.at ((std::size_t) id - 1).presentedToken;
                const auto token = presented.isNotEmpty() ? presented : owner.issuedToken;
                reply = juce::JSON::toString (makeObject ({ { "sessionToken", token } }), true).toStdString();
            }
        }
        queueWrite (false, std::move (reply));
    }

    // Starts the next read, either as whole messages through Beast or as raw bytes from the socket
    // below it. Beast answers a close frame by itself when it reads one, so bypassing its reader
    // is what leaves a close unanswered; writes still go through the stream.
    void readNext()
    {
        if (ended)
            return;

        if (raw)
        {
            ws.next_layer().async_read_some (asio::buffer (rawChunk), [self = shared_from_this()] (ErrorCode ec, std::size_t n)
                                             { self->onRaw (ec, n); });
            return;
        }

        ws.async_read (buffer, [self = shared_from_this()] (ErrorCode ec, std::size_t)
                       { self->onFrame (ec); });
    }

    void onFrame (ErrorCode ec)
    {
        if (ec)
            return onReadError (ec);

        const bool binary = ! ws.got_text();
        const auto text = takeBuffer();
        record (ConnectStandIn::Direction::fromKit, binary, text);
        if (binary)
            owner.error (id, "the kit sent a binary frame");
        handleInvocation (text);
        readNext();
    }

    void onRaw (ErrorCode ec, std::size_t n)
    {
        if (ec)
            return markEnded();

        rawBytes.append (rawChunk.data(), n);
        bool fin = false;
        int opcode = 0;
        std::string payload;
        // One chunk may complete several frames or none; an incomplete tail waits in `rawBytes`
        // for the next read.
        while (takeClientFrame (rawBytes, fin, opcode, payload))
        {
            if (opcode == 8)
            {
                // The close code is the first two payload bytes, high byte first: 0x03 0xE8 gives
                // 1000. A payload too short to hold one is recorded as 1005, the WebSocket value
                // for "no status received".
                const int code = payload.size() >= 2 ? (((std::uint8_t) payload[0] << 8) | (std::uint8_t) payload[1]) : 1005;
                owner.withConnection (id, [code] (ConnectStandIn::Connection& c)
                                      { c.closeCodeFromKit = code; });
                continue; // and never answered
            }
            // Control frames are dealt with before the message assembly, since they may arrive
            // between the fragments of a message and must not clear what has been gathered.
            if (opcode == 9 || opcode == 10)
                continue; // pings go unanswered too: this peer is deaf

            // Opcode 0 continues the current message, any other data opcode starts a new one. A
            // text frame "ab" without fin followed by a continuation "cd" with fin becomes the one
            // message "abcd", recorded with the type of its first frame.
            if (opcode != 0)
            {
                rawOpcode = opcode;
                rawMessage.clear();
            }
            rawMessage += payload;
            if (fin)
            {
                record (ConnectStandIn::Direction::fromKit, rawOpcode == 2, rawMessage);
                handleInvocation (rawMessage);
            }
        }
        readNext();
    }

    void onReadError (ErrorCode ec)
    {
        // This error means a close frame was received, so the stream's reason holds the kit's
        // code. Other errors, such as a dropped socket, leave the recorded code as it was.
        if (ec == websocket::error::closed)
        {
            const int code = ws.reason().code;
            owner.withConnection (id, [code] (ConnectStandIn::Connection& c)
                                  { c.closeCodeFromKit = code; });
        }
        markEnded();
    }

    // Checks a message, records it as an invocation and answers it or holds the answer. Both read
    // paths, Beast and raw, end here. A malformed message is reported and gets no reply.
    void handleInvocation (const std::string& text)
    {
        const auto message = juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
        // Looked up before the object check: indexing a var that isn't an object yields a void
        // var, whose getArray() is null, and the condition tests for that before using `args`.
        const auto* args = message["args"].getArray();
        if (! message.isObject() || memberNames (message) != juce::StringArray { "message", "name", "method", "args" }
            || message["message"].toString() != "invokePlugin" || message["name"].toString() != "KWE"
            || message["method"].toString() != "callMethod" || args == nullptr || args->size() != 4
            || ! (*args)[0].isInt() || (int) (*args)[0] < 1 || ! (*args)[1].isString() || ! (*args)[2].isString())
        {
            owner.error (id, "not an invocation: " + text);
            return;
        }

        ConnectStandIn::Invocation call { id, (int) (*args)[0], (*args)[1].toString(), (*args)[2].toString(), (*args)[3] };
        ConnectStandIn::Handler handler;
        {
            std::scoped_lock lock (owner.mutex);
            owner.invocations.push_back (call);
            handler = owner.handler;
        }

        const auto result = handler ? handler (call) : defaultResult (call);
        // The id from the call goes back with the result so that the caller can match them. For id
        // 7 and a result of true the reply holds returnValue with msgId 7 and methodRes true, on a
        // single line.
        auto reply = juce::JSON::toString (makeObject ({ { "returnValue", makeObject ({ { "msgId", call.msgId }, { "methodRes", result } }) } }), true).toStdString();

        bool duplicate;
        {
            std::scoped_lock lock (owner.mutex);
            // Checked after the handler has run, so a held call has already been recorded and
            // evaluated; just its sending is put off.
            if (owner.holdReplies)
            {
                owner.heldReplies.emplace_back (weak_from_this(), std::move (reply));
                return;
            }
            duplicate = owner.duplicateReplies;
        }
        sendReply (reply, duplicate);
    }

    void sendReply (const std::string& reply, bool duplicate)
    {
        if (duplicate)
            queueWrite (false, reply);
        queueWrite (false, reply);
    }

    // Beast allows one message write at a time on a stream, so messages queue up and a write is
    // started here only if none is running. Otherwise the running write's completion picks up the
    // next message.
    void queueWrite (bool binary, std::string payload)
    {
        if (ended)
            return;
        outbox.emplace_back (binary, std::move (payload));
        if (! writing)
            writeNext();
    }

    void writeNext()
    {
        if (ended || outbox.empty())
        {
            writing = false;
            return;
        }

        writing = true;
        // The reference stays good during the write: appending to a deque doesn't move its
        // elements, and the front is popped in the completion handler.
        auto& [binary, payload] = outbox.front();
        // Recorded before the write starts, so a frame toward the kit in the records means it was
        // about to be sent, not that it arrived.
        record (ConnectStandIn::Direction::toKit, binary, payload);
        // The stream keeps this mode until it is changed, so it is set for each message.
        ws.binary (binary);
        ws.async_write (asio::buffer (payload), [self = shared_from_this()] (ErrorCode ec, std::size_t)
                        {
                            self->outbox.pop_front();
                            if (ec)
                                return self->markEnded();
                            self->writeNext(); });
    }

    // Starts a close with the given code without going through the outbox, so it doesn't wait for
    // messages queued there. It doesn't mark the connection ended; that is left to the read or
    // write that then fails.
    void closeWith (std::uint16_t code)
    {
        if (! ended)
            ws.async_close (websocket::close_reason (code), [self = shared_from_this()] (ErrorCode) {});
    }

    void reset()
    {
        ErrorCode ignored;
        auto& socket = beast::get_lowest_layer (ws).socket();
        // Lingering for zero seconds makes the close drop the connection with a TCP reset instead
        // of an orderly end, so the kit sees an abrupt failure and no close frame. Errors are
        // ignored because the socket may already be closed.
        socket.set_option (tcp::socket::linger (true, 0), ignored);
        socket.close (ignored);
        markEnded();
    }

    // May run more than once for a connection, as after reset() the pending operations still
    // complete with errors; repeating it changes nothing.
    void markEnded()
    {
        ended = true;
        owner.withConnection (id, [] (ConnectStandIn::Connection& c)
                              { c.ended = true; });
    }

    std::string takeBuffer()
    {
        auto text = beast::buffers_to_string (buffer.data());
        buffer.consume (buffer.size());
        return text;
    }

    void record (ConnectStandIn::Direction direction, bool binary, const std::string& payload)
    {
        std::scoped_lock lock (owner.mutex);
        owner.frames.push_back ({ id, direction, binary, payload });
    }
};

void ConnectStandIn::Impl::accept()
{
    // Takes one connection, then calls itself to wait for the next. An accept error ends the
    // chain, and no more connections are taken.
    acceptor.async_accept ([this] (ErrorCode ec, tcp::socket socket)
                           {
                               if (ec)
                                   return;

                               int id;
                               {
                                   std::scoped_lock lock (mutex);
                                   Connection c;
                                   // The id is the new size of the list, so the first connection
                                   // is 1 and withConnection() finds it at index 0.
                                   c.id = id = (int) connections.size() + 1;
                                   c.connectedAtMs = juce::Time::getMillisecondCounterHiRes();
                                   connections.push_back (c);
                               }

                               auto peer = std::make_shared<Peer> (*this, std::move (socket), id);
                               peers.push_back (peer);
                               peer->start();
                               accept(); });
}

// Searches from the latest connection backwards, passing over expired and ended ones, so after the
// newest has ended an older one that is still open is chosen. Must run on the loop's thread, as it
// reads `peers` and `ended` without a lock.
std::shared_ptr<ConnectStandIn::Impl::Peer> ConnectStandIn::Impl::newestLive()
{
    for (auto it = peers.rbegin(); it != peers.rend(); ++it)
        if (auto p = it->lock(); p != nullptr && ! p->ended)
            return p;
    return nullptr;
}

//==============================================================================
ConnectStandIn::ConnectStandIn()
    : impl (std::make_shared<Impl>())
{
    // Port 0 lets the system pick a free port, which getPort() reads back. The socket is listening
    // before the constructor returns, so a client may connect at once.
    const tcp::endpoint endpoint (asio::ip::address_v4::loopback(), 0);
    impl->acceptor.open (endpoint.protocol());
    impl->acceptor.set_option (asio::socket_base::reuse_address (true));
    impl->acceptor.bind (endpoint);
    impl->acceptor.listen();
    // The first accept is started before the thread, because run() returns as soon as the loop has
    // no work.
    impl->accept();
    impl->thread = std::thread ([i = impl.get()]
                                { i->ioContext.run(); });
}

ConnectStandIn::~ConnectStandIn()
{
    // Connections still open are dropped with the loop.
    impl->ioContext.stop();
    // The loop must be stopped first: a pending accept would keep run() going and this join
    // waiting. After it no handler runs, so Impl can be destroyed.
    impl->thread.join();
}

int ConnectStandIn::getPort() const
{
    return impl->acceptor.local_endpoint().port();
}

void ConnectStandIn::setInvokeHandler (Handler handler)
{
    std::scoped_lock lock (impl->mutex);
    impl->handler = std::move (handler);
}

void ConnectStandIn::setIssuedToken (const juce::String& token)
{
    std::scoped_lock lock (impl->mutex);
    impl->issuedToken = token;
}

void ConnectStandIn::setRefuse (Refuse whom)
{
    std::scoped_lock lock (impl->mutex);
    impl->refuse = whom;
}

// The given text is sent as it stands, valid JSON or not; nullopt brings back the reply with a
// token.
void ConnectStandIn::setIntroReplyText (std::optional<std::string> text)
{
    std::scoped_lock lock (impl->mutex);
    impl->introReplyText = std::move (text);
}

void ConnectStandIn::setHoldIntroReplies (bool hold)
{
    std::scoped_lock lock (impl->mutex);
    impl->holdIntroReplies = hold;
}

void ConnectStandIn::releaseIntroReplies()
{
    asio::post (impl->ioContext, [i = impl.get()]
                {
                    // The list is swapped out under the lock and sent after it, because sending
                    // records a frame and so locks the mutex again. The hold setting itself isn't
                    // changed: later intros are still held until it is turned off.
                    std::vector<std::weak_ptr<Impl::Peer>> held;
                    {
                        std::scoped_lock lock (i->mutex);
                        held.swap (i->heldIntros);
                    }
                    for (auto& w : held)
                        if (auto p = w.lock())
                            p->sendIntroReply(); });
}

void ConnectStandIn::setHoldReplies (bool hold)
{
    std::scoped_lock lock (impl->mutex);
    impl->holdReplies = hold;
}

void ConnectStandIn::releaseHeldReplies (bool reverseOrder)
{
    asio::post (impl->ioContext, [i = impl.get(), reverseOrder]
                {
                    std::vector<std::pair<std::weak_ptr<Impl::Peer>, std::string>> held;
                    bool duplicate;
                    {
                        std::scoped_lock lock (i->mutex);
                        held.swap (i->heldReplies);
                        // Duplication is decided at release, not when the reply was held.
                        duplicate = i->duplicateReplies;
                    }
                    // Replies held in the order 1, 2, 3 go out as 3, 2, 1, and with duplication as
                    // 3, 3, 2, 2, 1, 1. The order runs over all connections together.
                    if (reverseOrder)
                        std::reverse (held.begin(), held.end());
                    for (auto& [w, reply] : held)
                        if (auto p = w.lock())
                            p->sendReply (reply, duplicate); });
}

int ConnectStandIn::getNumHeldReplies() const
{
    std::scoped_lock lock (impl->mutex);
    return (int) impl->heldReplies.size();
}

void ConnectStandIn::setDuplicateReplies (bool duplicate)
{
    std::scoped_lock lock (impl->mutex);
    impl->duplicateReplies = duplicate;
}

void ConnectStandIn::setNeverAnswerClose (bool never)
{
    std::scoped_lock lock (impl->mutex);
    impl->neverAnswerClose = never;
}

// Sends any text, well-formed or not, through the same outbox as the replies, so it follows those
// already queued. Without a live connection it does nothing.
void ConnectStandIn::sendText (const std::string& text)
{
    impl->withNewestLive ([text] (Impl::Peer& p)
                          { p.queueWrite (false, text); });
}

void ConnectStandIn::sendBinary (const std::string& bytes)
{
    impl->withNewestLive ([bytes] (Impl::Peer& p)
                          { p.queueWrite (true, bytes); });
}

void ConnectStandIn::sendPing()
{
    impl->withNewestLive ([] (Impl::Peer& p)
                          { p.ping(); });
}

std::pair<int, int> ConnectStandIn::getPingsAndPongs() const
{
    std::scoped_lock lock (impl->mutex);
    return { impl->pings, impl->pongs };
}

void ConnectStandIn::closeNewest (std::uint16_t code)
{
    impl->withNewestLive ([code] (Impl::Peer& p)
                          { p.closeWith (code); });
}

void ConnectStandIn::resetNewest()
{
    impl->withNewestLive ([] (Impl::Peer& p)
                          { p.reset(); });
}

// This getter and the three below return copies made under the lock: a snapshot that later traffic
// doesn't change, so a waiting test has to ask again.
std::vector<ConnectStandIn::Frame> ConnectStandIn::getFrames() const
{
    std::scoped_lock lock (impl->mutex);
    return impl->frames;
}

std::vector<ConnectStandIn::Invocation> ConnectStandIn::getInvocations() const
{
    std::scoped_lock lock (impl->mutex);
    return impl->invocations;
}

std::vector<ConnectStandIn::Connection> ConnectStandIn::getConnections() const
{
    std::scoped_lock lock (impl->mutex);
    return impl->connections;
}

std::vector<std::string> ConnectStandIn::getProtocolErrors() const
{
    std::scoped_lock lock (impl->mutex);
    return impl->errors;
}

// Binds a probe to a port the system picks and reports its number. The probe closes on return, so
// nothing of this function listens there afterwards; the port is not reserved.
int ConnectStandIn::findUnusedPort()
{
    asio::io_context context;
    tcp::acceptor probe (context, tcp::endpoint (asio::ip::address_v4::loopback(), 0));
    return probe.local_endpoint().port();
}
} // namespace qvhosts
