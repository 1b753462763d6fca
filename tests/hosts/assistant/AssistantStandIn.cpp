/*
 * Runs a small HTTP server on the loopback address that plays back scripted replies and keeps what
 * its clients sent. A test queues replies by path before its client asks, since a request that
 * finds an empty queue gets a 404. One server thread runs the accept loop and the handlers of the
 * sessions; a session takes one request, records it, checks its headers and then answers, stalls
 * or breaks off as the reply says. The test's thread and the server's meet only in the queues,
 * requests, errors and connection count, under one mutex, with a condition variable to wake the
 * waiting calls.
 */
#include "tests/hosts/assistant/AssistantStandIn.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qvhosts
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

struct AssistantStandIn::Impl
{
    // Declared before the acceptor, so destroyed after it: the acceptor needs its context for as
    // long as it lives.
    asio::io_context io;
    tcp::acceptor acceptor { io };
    std::thread thread;
    // Written before the server thread starts and not changed afterwards, so it is read without
    // the lock.
    int port = 0;

    // Guards queued, requests, protocolErrors and connections. It is not recursive, so code that
    // holds it must not call record or nextReply. Mutable because the const getters and waits take
    // it too.
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<std::string, std::deque<Reply>> queued;
    std::vector<Request> requests;
    juce::StringArray protocolErrors;
    int connections = 0;

    void accept();

    // Changes a request already recorded, then wakes the waiting calls so that they test their
    // condition again. The request is named by index because the vector may move its elements when
    // another one is added. The update runs under the lock and must not take it again.
    void record (size_t index, const std::function<void (Request&)>& update)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            update (requests[index]);
        }
        changed.notify_all();
    }

    // Takes the replies of a path in the order they were queued, each used once. With one reply
    // queued, a second request to the same path gets the 404.
    Reply nextReply (const std::string& path)
    {
        const std::lock_guard<std::mutex> hold (lock);
        auto& queue = queued[path];
        if (queue.empty())
            return { 404, R"({"error":{"code":"not_found","message":"No reply queued."}})" };
        auto reply = queue.front();
        queue.pop_front();
        return reply;
    }
};

namespace
{
    /** One connection: reads one request, then answers as its reply says. */
    class Session : public std::enable_shared_from_this<Session>
    {
    public:
        Session (tcp::socket s, AssistantStandIn::Impl* owner) : socket (std::move (s)), impl (std::move (owner)), timer (socket.get_executor()) {}

        void start()
        {
            // Set before the header is read, because the parser checks a declared Content-Length
            // against the limit as soon as the header ends. Beast's default for requests is 1 MiB,
            // which would refuse larger bodies.
            parser.body_limit (64 * 1024 * 1024);
            // The handler's shared pointer keeps the session alive between steps. After a failed
            // read no new step starts, so the session goes away and no request is recorded.
            http::async_read_header (socket, buffer, parser, [self = shared_from_this()] (ErrorCode ec, size_t)
                                     {
            if (! ec)
                self->onHeader(); });
        }

    private:
        void onHeader()
        {
            const auto& header = parser.get();
            // A client that sends this header may hold its body back until it gets the interim 100
            // response, so that response is written in full before the body is read.
            if (beast::iequals (header[http::field::expect], "100-continue"))
            {
                sawContinue = true;
                // The write refers to the message without copying it, so the handler captures the
                // pointer to keep it alive until the write is done.
                auto cont = std::make_shared<http::response<http::empty_body>> (http::status::continue_, 11);
                http::async_write (socket, *cont, [self = shared_from_this(), cont] (ErrorCode ec, size_t)
                                   {
                if (! ec)
                    self->readBody(); });
                return;
            }
            readBody();
        }

        void readBody()
        {
            // Goes on with the same buffer and parser as the header read, since that read may
            // already have taken in the first bytes of the body.
            http::async_read (socket, buffer, parser, [self = shared_from_this()] (ErrorCode ec, size_t)
                              {
            if (! ec)
                self->onRequest(); });
        }

        void onRequest()
        {
            const auto& message = parser.get();
            AssistantStandIn::Request request;
            request.method = std::string (message.method_string());
            // The target includes any query string, so a reply queued for "/a" is not found by a
            // request for "/a?x=1".
            request.path = std::string (message.target());
            // Names are put in lower case so that checkHeaders finds them however the client wrote
            // them. Where a header is repeated, the last value stays.
            for (const auto& field : message)
                request.headers[juce::String (std::string (field.name_string())).toLowerCase().toStdString()] = std::string (field.value());
            request.body = message.body();
            request.sawContinue = sawContinue;
            const auto problems = AssistantStandIn::checkHeaders (request);
            {
                const std::lock_guard<std::mutex> hold (impl->lock);
                // The position the request is about to take; later updates of bytesSent and
                // clientClosed find it by this index.
                index = impl->requests.size();
                impl->requests.push_back (request);
                for (const auto& p : problems)
                    impl->protocolErrors.add (juce::String (request.path) + ": " + p);
            }
            impl->changed.notify_all();

            // Taken after the lock above is released, as nextReply locks again. The request is
            // already visible by now, so a waiting test may wake before any answer is sent.
            reply = impl->nextReply (request.path);
            using B = AssistantStandIn::Behaviour;
            switch (reply.behaviour)
            {
                case B::answer:
                    answer();
                    break;
                case B::redirect:
                    answer();
                    break;
                case B::close:
                {
                    // Ends the connection without a single byte of response, so the client sees a
                    // closed connection and not a status.
                    ErrorCode ignored;
                    socket.shutdown (tcp::socket::shutdown_both, ignored);
                    socket.close (ignored);
                    break;
                }
                case B::hang:
                    // Nothing is ever written. The pending read is what keeps the session, and
                    // with it the open socket, alive until the client goes.
                    watchForClose();
                    break;
                case B::delay:
                    timer.expires_after (std::chrono::milliseconds (reply.delayMs));
                    timer.async_wait ([self = shared_from_this()] (ErrorCode ec)
                                      {
                    if (! ec)
                        self->answer(); });
                    // Runs beside the timer: a client that leaves during the delay is recorded,
                    // and its timer cancelled so that no answer is tried.
                    watchForClose();
                    break;
                case B::trickle:
                    startTrickle();
                    break;
                case B::raw:
                    watchForClose();
                    rawNext();
                    break;
            }
        }

        // The reply's bytes as given, a piece at a time, and what repeats
        // after them for as long as the client listens.
        void rawNext()
        {
            if (sent >= reply.body.size() && ! reply.repeat.empty())
            {
                reply.body += reply.repeat;
                // What was sent needs no keeping: a reply without end grows
                // no larger than one round of its repeat.
                if (sent > reply.repeat.size())
                {
                    // Drops what has been sent and moves its count to sentBefore, so the total
                    // stays right. With body "AB" and repeat "xy", the second round starts at sent
                    // 4 with "ABxyxy"; the erase leaves "xy", sentBefore 4 and sent 0.
                    reply.body.erase (0, sent);
                    sentBefore += sent;
                    sent = 0;
                }
            }
            if (sent >= reply.body.size())
            {
                // Marks the reply as complete, so that a client closing from here on is not
                // recorded as having left early.
                answered = true;
                // With holdOpen the sending side stays open and the client gets no end of stream;
                // otherwise the half-close tells it that the reply is over.
                if (! reply.holdOpen)
                {
                    ErrorCode ignored;
                    socket.shutdown (tcp::socket::shutdown_send, ignored);
                }
                return;
            }
            // A pieceBytes of 0 sends all that is left. A body of 10 bytes with pieceBytes 4 goes
            // out as 4, 4 and 2.
            const auto piece = std::make_shared<std::string> (reply.body.substr (sent, reply.pieceBytes == 0 ? std::string::npos : reply.pieceBytes));
            // Counts sentBefore too, because sent returns to 0 after a trim and a later piece
            // would otherwise pass for the first and skip its delay.
            const bool first = sent + sentBefore == 0;
            sent += piece->size();
            const auto send = [self = shared_from_this(), piece]
            {
                asio::async_write (self->socket, asio::buffer (*piece), [self, piece] (ErrorCode writeError, size_t)
                                   {
                    if (writeError)
                        return;
                    // The next piece starts only from this handler, so the total covers exactly
                    // the pieces whose writes have finished.
                    const auto total = self->sentBefore + self->sent;
                    self->impl->record (self->index, [total] (AssistantStandIn::Request& r) { r.bytesSent = total; });
                    self->rawNext(); });
            };
            if (reply.delayMs <= 0 || first)
                return send();
            timer.expires_after (std::chrono::milliseconds (reply.delayMs));
            timer.async_wait ([send] (ErrorCode ec)
                              {
                if (! ec)
                    send(); });
        }

        void answer()
        {
            // A redirect goes out as 302 whatever status the reply holds.
            auto response = std::make_shared<http::response<http::string_body>> (static_cast<http::status> (reply.behaviour == AssistantStandIn::Behaviour::redirect ? 302 : reply.status), 11);
            response->set (http::field::content_type, reply.contentType);
            if (reply.behaviour == AssistantStandIn::Behaviour::redirect)
                response->set (http::field::location, reply.location);
            // A session reads one request only, so the client is told not to reuse the connection.
            response->keep_alive (false);
            response->body() = reply.body;
            // Sets the Content-Length from the body, so it has to come after the body is assigned.
            response->prepare_payload();
            // Set before the write, so that in the delayed case a client that closes once it has
            // its answer is not counted as gone early.
            answered = true;
            http::async_write (socket, *response, [self = shared_from_this(), response] (ErrorCode, size_t)
                               {
            ErrorCode ignored;
            self->socket.shutdown (tcp::socket::shutdown_send, ignored); });
        }

        // A read that ends only when the client goes (or sends more than it should).
        void watchForClose()
        {
            socket.async_read_some (asio::buffer (scratch), [self = shared_from_this()] (ErrorCode ec, size_t)
                                    {
            if (ec)
            {
                if (! self->answered)
                    self->impl->record (self->index, [] (AssistantStandIn::Request& r) { r.clientClosed = true; });
                // Wakes a pending delay with an error, and its handler then sends nothing.
                self->timer.cancel();
                return;
            }
            self->watchForClose(); });
        }

        void startTrickle()
        {
            // The head is written by hand and goes out at once, so the client has its status and
            // headers before the first delayed byte of the body.
            auto head = std::make_shared<std::string> ("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            asio::async_write (socket, asio::buffer (*head), [self = shared_from_this(), head] (ErrorCode ec, size_t)
                               {
            if (! ec)
                self->trickleNext(); });
        }

        void trickleNext()
        {
            if (sent >= reply.body.size())
            {
                auto end = std::make_shared<std::string> ("0\r\n\r\n");
                answered = true;
                asio::async_write (socket, asio::buffer (*end), [self = shared_from_this(), end] (ErrorCode, size_t) {});
                return;
            }
            // The delay comes before every byte: a body of 5 bytes with a delayMs of 100 takes at
            // least 500 ms.
            timer.expires_after (std::chrono::milliseconds (reply.delayMs));
            timer.async_wait ([self = shared_from_this()] (ErrorCode ec)
                              {
            if (ec)
                return;
            // One chunk of one byte, its size line first: for the letter "a" the bytes are
            // "1\r\na\r\n".
            auto chunk = std::make_shared<std::string> ("1\r\n" + self->reply.body.substr (self->sent, 1) + "\r\n");
            ++self->sent;
            asio::async_write (self->socket, asio::buffer (*chunk), [self, chunk] (ErrorCode writeError, size_t)
                               {
                // No read watches the client here, so its leaving shows only when a write fails,
                // which can be some chunks after it closed.
                if (writeError)
                {
                    self->impl->record (self->index, [] (AssistantStandIn::Request& r) { r.clientClosed = true; });
                    return;
                }
                self->trickleNext(); }); });
        }

        tcp::socket socket;
        AssistantStandIn::Impl* impl; // outlives every session: the server thread is joined first
        asio::steady_timer timer;
        beast::flat_buffer buffer;
        http::request_parser<http::string_body> parser;
        AssistantStandIn::Reply reply;
        size_t index = 0;
        // The offset in reply.body of the next byte to send, for raw and trickled replies.
        size_t sent = 0;
        size_t sentBefore = 0; // raw: the bytes sent and let go of, of a reply that repeats
        bool sawContinue = false;
        bool answered = false;
        char scratch[512] {};
    };
} // namespace

void AssistantStandIn::Impl::accept()
{
    // Each accepted connection arms the next accept, so several sessions can be open together. An
    // error ends the loop for good.
    acceptor.async_accept ([this] (ErrorCode ec, tcp::socket socket)
                           {
        if (ec)
            return;
        {
            const std::lock_guard<std::mutex> hold (lock);
            // Counted before anything is read, so a connection that never sends a request counts
            // too.
            ++connections;
        }
        std::make_shared<Session> (std::move (socket), this)->start();
        accept(); });
}

AssistantStandIn::AssistantStandIn() : impl (std::make_unique<Impl>())
{
    // Port 0 lets the system pick a free port, which can be read back only after the bind.
    const tcp::endpoint endpoint (asio::ip::make_address ("127.0.0.1"), 0);
    impl->acceptor.open (endpoint.protocol());
    impl->acceptor.bind (endpoint);
    impl->acceptor.listen();
    impl->port = impl->acceptor.local_endpoint().port();
    // Queued before the thread starts, because run returns at once when the context has no work.
    impl->accept();
    impl->thread = std::thread ([i = impl.get()]
                                { i->io.run(); });
}

AssistantStandIn::~AssistantStandIn()
{
    // Stop makes run return without waiting for open sessions, so even a hanging reply cannot
    // block the join. The acceptor is closed after the join because it must not be used from two
    // threads at once.
    impl->io.stop();
    impl->thread.join();
    // Closed now, so that the port refuses at once rather than taking
    // connections nobody will answer.
    ErrorCode ignored;
    impl->acceptor.close (ignored);
}

int AssistantStandIn::getPort() const { return impl->port; }

void AssistantStandIn::enqueue (const std::string& path, Reply reply)
{
    const std::lock_guard<std::mutex> hold (impl->lock);
    impl->queued[path].push_back (std::move (reply));
}

// Builds a reply from a file in the fixtures folder; the content type changes only for an html
// file and otherwise stays at the default of Reply.
AssistantStandIn::Reply AssistantStandIn::fromFixture (int status, const std::string& fixtureName)
{
    const auto file = juce::File (QV_ASSISTANT_FIXTURES).getChildFile (fixtureName);
    jassert (file.existsAsFile());
    Reply reply;
    reply.status = status;
    reply.body = file.loadFileAsString().toStdString();
    if (file.hasFileExtension ("html"))
        reply.contentType = "text/html";
    return reply;
}

std::vector<AssistantStandIn::Request> AssistantStandIn::getRequests() const
{
    // The copy is made under the lock, so the caller can read it while the server thread goes on
    // adding requests.
    const std::lock_guard<std::mutex> hold (impl->lock);
    return impl->requests;
}

// Counts all requests since the start, not those since the call: with two already recorded,
// waiting for 2 returns true at once. False means the time ran out first.
bool AssistantStandIn::waitForRequests (size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold (impl->lock);
    return impl->changed.wait_for (hold, std::chrono::milliseconds (timeoutMs), [&]
                                   { return impl->requests.size() >= n; });
}

// The index counts from 0 in order of arrival, and the wait also covers a request that has not
// come yet. A plain answer or redirect does not watch the client, so it never satisfies this.
bool AssistantStandIn::waitForClientClose (size_t i, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold (impl->lock);
    return impl->changed.wait_for (hold, std::chrono::milliseconds (timeoutMs), [&]
                                   { return i < impl->requests.size() && impl->requests[i].clientClosed; });
}

// Only raw replies record bytesSent. It counts bytes handed to the socket, which the client may
// not have read yet.
bool AssistantStandIn::waitForBytesSent (size_t i, size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold (impl->lock);
    return impl->changed.wait_for (hold, std::chrono::milliseconds (timeoutMs), [&]
                                   { return i < impl->requests.size() && impl->requests[i].bytesSent >= n; });
}

juce::StringArray AssistantStandIn::getProtocolErrors() const
{
    const std::lock_guard<std::mutex> hold (impl->lock);
    return impl->protocolErrors;
}

int AssistantStandIn::getConnectionCount() const
{
    const std::lock_guard<std::mutex> hold (impl->lock);
    return impl->connections;
}

// Returns one line for each rule the request breaks, and an empty list when it keeps them all.
// Paths are compared whole, so one not listed here, or one with a query string, is not checked.
juce::StringArray AssistantStandIn::checkHeaders (const Request& request)
{
    juce::StringArray problems;
    const auto& path = request.path;
    const bool known = path == "/api/cvt/auth/start" || path == "/api/cvt/auth/verify" || path == "/api/cvt/account"
                       || path == "/api/cvt/devices/revoke" || path == "/api/cvt/feedback" || path == "/api/cvt/chat";
    if (! known)
        return problems;

    const bool get = path == "/api/cvt/account";
    if (request.method != (get ? "GET" : "POST"))
        problems.add ("method " + juce::String (request.method));
    if (! request.hasHeader ("x-cvt-version") || request.header ("x-cvt-version").empty())
        problems.add ("no X-CVT-Version");
    if (get && request.hasHeader ("content-type"))
        problems.add ("a Content-Type on a GET");
    // The comparison is exact: "application/json; charset=utf-8" is reported as well.
    if (! get && request.header ("content-type") != "application/json")
        problems.add ("Content-Type is not application/json");

    const bool signedOutPath = path == "/api/cvt/auth/start" || path == "/api/cvt/auth/verify";
    const auto authorization = juce::String (request.header ("authorization"));
    if (signedOutPath && request.hasHeader ("authorization"))
        problems.add ("an Authorization before sign-in");
    // "Bearer " is 7 characters long, so the token starts at index 7; one made only of spaces
    // counts as missing.
    if (! signedOutPath && (! authorization.startsWith ("Bearer ") || authorization.substring (7).trim().isEmpty()))
        problems.add ("no bearer token");

    // The turn header may be left out on these two paths, but must not be empty when sent; on the
    // other known paths it is reported whatever it holds.
    const bool turnPath = path == "/api/cvt/chat" || path == "/api/cvt/feedback";
    if (request.hasHeader ("x-cvt-turn") && (! turnPath || request.header ("x-cvt-turn").empty()))
        problems.add ("an X-CVT-Turn where none belongs");
    return problems;
}
} // namespace qvhosts
